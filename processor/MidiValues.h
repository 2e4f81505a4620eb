#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace corvane
{
/** A value from the editor kept within lo..hi; one that is not a number (a strip with no size, say)
    becomes whenNotANumber, so it can never reach the sound. */
inline float clampEditorValue (float value, float lo, float hi, float whenNotANumber) noexcept
{
    return std::isnan (value) ? whenNotANumber : juce::jlimit (lo, hi, value);
}

/** A bend of -1..1 as a 14-bit pitch-wheel value, centred on 8192 and rounded half to even:
    -1 gives 1, 0 gives 8192, +1 gives 16383. */
inline int pitchBendToWheel (float bend) noexcept
{
    const auto wheel = std::nearbyint (clampEditorValue (bend, -1.0f, 1.0f, 0.0f) * 8191.0f + 8192.0f);
    return juce::jlimit (0, 16383, (int) wheel);
}
} // namespace corvane
