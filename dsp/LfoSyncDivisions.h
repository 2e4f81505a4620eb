#pragma once

#include <array>
#include <cmath>

namespace corvane::dsp
{
/** A tempo-locked LFO cycle: its label and its length in beats. */
struct LfoSyncDivision
{
    const char* label;
    float beats;
};

/** While the LFO is synced, the rate knob's normalised position picks a row of this table. */
inline constexpr std::array<LfoSyncDivision, 10> lfoSyncDivisions { {
    { "1/1", 4.0f },
    { "1/2", 2.0f },
    { "1/3", 4.0f / 3.0f },
    { "1/4", 1.0f },
    { "1/6", 2.0f / 3.0f },
    { "1/8", 0.5f },
    { "1/12", 1.0f / 3.0f },
    { "1/16", 0.25f },
    { "1/24", 1.0f / 6.0f },
    { "1/32", 0.125f },
} };

/** The row a normalised rate position picks (0 the first row, 1 the last); a position outside 0..1,
    or not a number, picks the nearer end. */
inline const LfoSyncDivision& lfoSyncDivisionAt (float position) noexcept
{
    constexpr auto lastIndex = (int) lfoSyncDivisions.size() - 1;
    const auto clamped = position > 0.0f ? (position < 1.0f ? position : 1.0f) : 0.0f;
    return lfoSyncDivisions[(size_t) std::lround (clamped * (float) lastIndex)];
}
} // namespace corvane::dsp
