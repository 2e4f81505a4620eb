#pragma once

#include <cmath>

namespace corvane::dsp
{
namespace detail
{
    /** cycles minus the nearest whole number, -1/2..1/2, for |cycles| below 2^22. Adding and taking away
        1.5 * 2^23 rounds to a whole number (the sum has no fraction bits left); both steps and the
        difference are exact otherwise, and the compiler keeps them as written without -ffast-math. */
    inline float offsetFromNearestCycle (float cycles) noexcept
    {
        constexpr float roundingShift = 12582912.0f;
        return cycles - ((cycles + roundingShift) - roundingShift);
    }

    /** Taylor coefficient k of cos(2 pi f) as a series in f^2: (-1)^k (2 pi)^2k / (2k)!. */
    constexpr float cosineCoefficient (int k) noexcept
    {
        constexpr double twoPi = 6.283185307179586;
        double c = 1.0;
        for (int i = 1; i <= 2 * k; ++i)
            c *= twoPi / i;
        return (float) (k % 2 == 0 ? c : -c);
    }

    /** cos(2 pi f) for f in 0..1/4. The series is cut after f^12: the next term stays below 1e-8 there. */
    inline float quarterCosine (float f) noexcept
    {
        const auto z = f * f;
        auto p = cosineCoefficient (6);
        p = p * z + cosineCoefficient (5);
        p = p * z + cosineCoefficient (4);
        p = p * z + cosineCoefficient (3);
        p = p * z + cosineCoefficient (2);
        p = p * z + cosineCoefficient (1);
        return p * z + 1.0f;
    }
} // namespace detail

/** cos(2 pi cycles), within 1e-6 of the exact value for any |cycles| below 2^22. It takes the angle in
    cycles, so no rounding of 2 pi times the phase enters; the oscillators call it once per sample. */
inline float cosineOfCycles (float cycles) noexcept
{
    const auto a = std::abs (detail::offsetFromNearestCycle (cycles)); // 0..1/2
    const auto secondQuarter = a > 0.25f;
    const auto p = detail::quarterCosine (secondQuarter ? 0.5f - a : a); // cos(2 pi a) = -cos(2 pi (1/2 - a))
    return secondQuarter ? -p : p;
}

/** sin(2 pi cycles) with the same accuracy; the quarter-cycle shift is taken after the reduction, where
    it rounds least. */
inline float sineOfCycles (float cycles) noexcept { return cosineOfCycles (detail::offsetFromNearestCycle (cycles) - 0.25f); }
} // namespace corvane::dsp
