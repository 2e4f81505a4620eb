#pragma once

#include "dsp/VoiceParameterSource.h"

#include <array>
#include <atomic>

class CorvaneAudioProcessor;

namespace corvane::dsp
{
/** Live modulation values published for the editor. */
using ModulationMonitor = std::array<std::atomic<float>, 25>;

/** The monophonic voice. Renders at twice the host rate and adds into the output buffer. */
class Voice
{
public:
    Voice (VoiceParameterSource& parameterSource, CorvaneAudioProcessor& owner);

    void prepare (double sampleRate, int maxBlockSize);
    void reset();
    void render (juce::AudioBuffer<float>& out, int startSample, int numSamples);

    void noteOn (int note, float velocity, bool legato);
    void noteOff();
    int getCurrentNote() const noexcept { return currentNote; }

    void setModWheel (float value) noexcept { modWheel.exchange (value); }
    void setChannelPressure (float value) noexcept { pressure.exchange (value); }
    void setPitchBendSemitones (float semitones) noexcept { pitchBendSemitones = semitones; }
    void setTempoBpm (float bpm) noexcept { tempoBpm = bpm; }

    int getLatencySamples() const noexcept { return 0; }
    const ModulationMonitor& getModulationMonitor() const noexcept { return modulationMonitor; }

private:
    VoiceParameterSource& params;
    CorvaneAudioProcessor& processor;

    int currentNote = -1;
    std::atomic<float> modWheel { 0.0f }, pressure { 0.0f };
    float pitchBendSemitones = 0.0f;
    float tempoBpm = 120.0f;
    ModulationMonitor modulationMonitor {};
};
} // namespace corvane::dsp
