#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane::dsp
{
/** Lock-free ring of the last 4096 output samples (mean of left and right) for the voice scope. */
class ScopeRing
{
public:
    static constexpr int capacity = 4096;

    void reset() noexcept {}
    void push (const juce::AudioBuffer<float>&) noexcept {}
    int read (float*, int) noexcept { return 0; }
};
} // namespace corvane::dsp
