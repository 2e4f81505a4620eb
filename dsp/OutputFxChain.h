#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::dsp
{
/** Delay, plate reverb, bit crusher, output gain and limiter, in that order. */
class OutputFxChain
{
public:
    void attachParameters (juce::AudioProcessorValueTreeState&) {}
    void prepare (double, int) {}
    void reset() {}
    void updateParameters() {}
    void process (juce::AudioBuffer<float>&) {}
};
} // namespace corvane::dsp
