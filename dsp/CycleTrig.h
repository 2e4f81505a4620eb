#pragma once

#include "dsp/FloatLanes.h"

#include <cmath>

namespace corvane::dsp
{
namespace detail
{
    /** cycles minus the nearest whole number, -1/2..1/2, for |cycles| below 2^22. Adding and taking away
        1.5 * 2^23 rounds to a whole number (the sum has no fraction bits left); both steps and the
        difference are exact otherwise, and the compiler keeps them as written without -ffast-math. */
    template <typename T>
    T offsetFromNearestCycle (T cycles) noexcept
    {
        constexpr float roundingShift = 12582912.0f;
        return cycles - ((cycles + roundingShift) - roundingShift);
    }

    /** cos(2 pi f) for f in 0..1/4, as 1 + z (c1 + z (c2 + z (c3 + z c4))) with z = f^2. The coefficients
        are a minimax fit over the quarter cycle (largest error 5.3e-8 before rounding); the constant
        term stays exactly 1, so cos(0) is exact. */
    template <typename T>
    T quarterCosine (T f) noexcept
    {
        const auto z = f * f;
        return 1.0f + z * (-19.739182f + z * (64.935221f + z * (-85.254007f + z * 56.340648f)));
    }

    template <typename T>
    T cosineOfCyclesIn (T cycles) noexcept
    {
        const auto a = absOf (offsetFromNearestCycle (cycles)); // 0..1/2
        const auto secondQuarter = a > T (0.25f);
        const auto p = quarterCosine (select (secondQuarter, 0.5f - a, a)); // cos(2 pi a) = -cos(2 pi (1/2 - a))
        return select (secondQuarter, -p, p);
    }
} // namespace detail

/** cos(2 pi cycles), within 1e-6 of the exact value for any |cycles| below 2^22. It takes the angle in
    cycles, so no rounding of 2 pi times the phase enters; the oscillators call it once per sample. */
inline float cosineOfCycles (float cycles) noexcept { return detail::cosineOfCyclesIn (cycles); }
inline FloatLanes cosineOfCycles (FloatLanes cycles) noexcept { return detail::cosineOfCyclesIn (cycles); }

/** sin(2 pi cycles) with the same accuracy; the quarter-cycle shift is taken after the reduction, where
    it rounds least. */
inline float sineOfCycles (float cycles) noexcept { return cosineOfCycles (detail::offsetFromNearestCycle (cycles) - 0.25f); }
inline FloatLanes sineOfCycles (FloatLanes cycles) noexcept { return cosineOfCycles (detail::offsetFromNearestCycle (cycles) - 0.25f); }
} // namespace corvane::dsp
