#pragma once

#include <cmath>

namespace corvane::dsp
{
/** Clamps value into low..high and stores it when it moved by at least tolerance; returns whether it did. */
inline bool setIfChanged (float& target, float value, float low, float high, float tolerance) noexcept
{
    const auto clamped = value < low ? low : (value > high ? high : value);
    if (std::abs (clamped - target) < tolerance)
        return false;
    target = clamped;
    return true;
}

/** A sample that is not finite becomes silence, so it cannot poison a recursive state. */
inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

/**
    tanh through one exponential: (e^2x - 1) / (e^2x + 1). Absolute error about 1e-7, which is all a
    saturator needs, at a fraction of the library function's cost.
*/
inline float saturate (float x) noexcept
{
    if (std::abs (x) > 9.0f)
        return x > 0.0f ? 1.0f : -1.0f;
    const auto e = std::exp (2.0f * x);
    return (e - 1.0f) / (e + 1.0f);
}

/** 5 ms in samples at the given rate, at least one sample. */
inline int fiveMillisecondFade (double sampleRate) noexcept
{
    const auto length = (int) (sampleRate * 0.005 + 0.5);
    return length > 1 ? length : 1;
}

/** The buffer length for a power-of-two ring holding at least n samples. */
inline int nextPowerOfTwoAtLeast (int n) noexcept
{
    int length = 1;
    while (length < n)
        length <<= 1;
    return length;
}

constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;
} // namespace corvane::dsp
