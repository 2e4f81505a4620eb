#include "dsp/Voice.h"

namespace corvane::dsp
{
Voice::Voice (VoiceParameterSource& parameterSource, CorvaneAudioProcessor& owner)
    : params (parameterSource), processor (owner)
{
    juce::ignoreUnused (params, processor);
}

void Voice::prepare (double, int) { reset(); }
void Voice::reset() { currentNote = -1; }
void Voice::render (juce::AudioBuffer<float>&, int, int) {}
void Voice::noteOn (int note, float, bool) { currentNote = note; }
void Voice::noteOff() { currentNote = -1; }
} // namespace corvane::dsp
