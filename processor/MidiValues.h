#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

namespace corvane
{
/** A bend of -1..1 as a 14-bit pitch-wheel value, centred on 8192 and rounded half to even:
    -1 gives 1, 0 gives 8192, +1 gives 16383. */
inline int pitchBendToWheel (float bend) noexcept
{
    const auto wheel = std::nearbyint (juce::jlimit (-1.0f, 1.0f, bend) * 8191.0f + 8192.0f);
    return juce::jlimit (0, 16383, (int) wheel);
}
} // namespace corvane
