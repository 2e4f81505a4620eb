#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{
/** Moves the smoothed processing load (percent) towards this block's load. The block's length in
    seconds, kept within 0.005..0.5, is the step, so longer blocks move the estimate faster. */
inline float smoothLoadEstimate (float previousPercent, double elapsedSeconds, int numSamples, double sampleRate) noexcept
{
    if (sampleRate <= 0.0 || numSamples <= 0)
        return previousPercent;

    const auto blockSeconds = (double) numSamples / sampleRate;
    const auto load = (float) (elapsedSeconds / blockSeconds * 100.0);
    const auto step = juce::jlimit (0.005f, 0.5f, (float) blockSeconds);
    return previousPercent + (load - previousPercent) * step;
}
} // namespace corvane
