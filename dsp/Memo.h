#pragma once

#include <array>
#include <cstddef>
#include <limits>

namespace corvane::dsp
{
/** Remembers the last argument and result of a costly pure function, so per-sample code only pays for
    it when its input moved (a NaN argument matches nothing, so it is worked out every time). */
struct Memo
{
    float argument = std::numeric_limits<float>::quiet_NaN();
    float result = 0.0f;

    template <typename Function>
    float operator() (float x, Function&& function) noexcept
    {
        if (! (x == argument))
        {
            argument = x;
            result = function (x);
        }
        return result;
    }
};

/** The settings last pushed into a group of blocks: a push of the same values can be skipped. */
template <size_t N>
struct PushedSettings
{
    std::array<float, N> values;

    PushedSettings() noexcept { forget(); }
    void forget() noexcept { values.fill (std::numeric_limits<float>::quiet_NaN()); }
    /** True, and remembered, when now differs from the last values. */
    bool changed (const std::array<float, N>& now) noexcept
    {
        if (now == values)
            return false;
        values = now;
        return true;
    }
};
} // namespace corvane::dsp
