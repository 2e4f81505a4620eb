#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// Marks a lambda on the per-sample path that must be inlined; other compilers choose for themselves.
#if defined(__GNUC__)
    #define CORVANE_INLINE_LAMBDA __attribute__ ((always_inline))
#else
    #define CORVANE_INLINE_LAMBDA
#endif

namespace corvane::dsp
{
constexpr float pi = 3.14159265358979323846f;
constexpr float twoPi = 2.0f * pi;

/** Clamps value into low..high and stores it when it moved by at least tolerance; returns whether it did. */
inline bool setIfChanged (float& target, float value, float low, float high, float tolerance) noexcept
{
    // A broken value (a host may automate NaN) keeps the last good setting rather than poisoning state.
    if (std::isnan (value))
        return false;

    const auto clamped = value < low ? low : (value > high ? high : value);
    if (std::abs (clamped - target) < tolerance)
        return false;
    target = clamped;
    return true;
}

/** A sample that is not finite becomes silence, so it cannot poison a recursive state. */
inline float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }

/** std::floor as an int without a library call; exact for |x| below 2^24, as positions in a line are. */
inline int floorToInt (float x) noexcept
{
    const auto truncated = (int) x;
    return (float) truncated > x ? truncated - 1 : truncated;
}

/** True when every |x[i]| is at most limit; a NaN never is. Written so the compiler can vectorise it. */
inline bool allWithin (const float* x, int n, float limit) noexcept
{
    int outside = 0;
    for (int i = 0; i < n; ++i)
        outside |= ! (std::abs (x[i]) <= limit) ? 1 : 0;
    return outside == 0;
}

/** allWithin for both sides of a stereo block. */
inline bool allWithin (const float* left, const float* right, int n, float limit) noexcept
{
    return allWithin (left, n, limit) && allWithin (right, n, limit);
}

/** Counts how long an effect's input has stayed silent, to say when its state is worth inspecting. */
struct QuietCounter
{
    int samples = 0;

    /** Adds a block; true at every `interval` samples of unbroken silence. */
    bool dueAfter (bool blockSilent, int numSamples, int interval) noexcept
    {
        samples = blockSilent ? samples + numSamples : 0;
        if (samples < interval)
            return false;
        samples = 0;
        return true;
    }
};

/** A wet/dry mix whose wet side is silent, computed as the full mix would: x + (0 - x)·mix. */
inline void mixWithSilence (float* left, float* right, int n, float mix) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        left[i] += (0.0f - left[i]) * mix;
        right[i] += (0.0f - right[i]) * mix;
    }
}

/**
    e^x for |x| <= 80, inline and branch-free so per-sample loops can use it: x = n ln 2 + r with
    |r| <= ln 2 / 2, a degree-7 Taylor series for e^r, and n added to the exponent. Relative error below
    2e-7, the same as the library's expf to within rounding.
*/
inline float expApprox (float x) noexcept
{
    constexpr float log2e = 1.44269504f;
    constexpr float ln2High = 0.693145752f; // ln 2 split so n ln 2 is exact for the high part
    constexpr float ln2Low = 1.42860677e-6f;
    constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to a whole number
    const auto n = (x * log2e + roundingShift) - roundingShift;
    const auto r = (x - n * ln2High) - n * ln2Low;
    // Estrin's scheme: the same polynomial as Horner's, in a quarter of the dependent steps.
    const auto r2 = r * r, r4 = r2 * r2;
    const auto p = 1.0f + ((r + r2 * (0.5f + r * (1.0f / 6.0f)))
                 + r4 * (((1.0f / 24.0f) + r * (1.0f / 120.0f)) + r2 * ((1.0f / 720.0f) + r * (1.0f / 5040.0f))));
    // Bounded as n > -126 ? min (n, 127) : -126, in the operand order of the vector max and min
    // instructions; a NaN still comes out as NaN, through p.
    const auto atLeast = n > -126.0f ? n : -126.0f;
    const auto whole = atLeast < 127.0f ? atLeast : 127.0f;
    const auto exponentBits = (std::uint32_t) ((std::int32_t) whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &exponentBits, sizeof scale);
    return p * scale;
}

/** tan x for |x| <= pi/4: an odd polynomial in x, relative error a few float steps (below 5e-7). */
inline float tanWithinQuarterTurn (float x) noexcept
{
    const auto z = x * x, z2 = z * z, z4 = z2 * z2;
    const auto p = (3.33331568548e-1f + z * 1.33387994085e-1f) + z2 * (5.34112807005e-2f + z * 2.44301354525e-2f)
                 + z4 * (3.11992232697e-3f + z * 9.38540185543e-3f);
    return p * z * x + x;
}

/** tan x for 0 <= x < pi/2, the range of prewarped cutoffs; above pi/4 through tan x = 1 / tan(pi/2 - x). */
inline float prewarpTan (float x) noexcept
{
    constexpr float quarterTurn = 0.785398163f, halfTurn = 1.57079633f;
    const auto folded = x > quarterTurn;
    const auto t = tanWithinQuarterTurn (folded ? halfTurn - x : x);
    return folded ? 1.0f / t : t;
}

/**
    The coefficient (1 - t) / (1 + t), t = tan(pi f / fs), of a first-order all-pass with its corner at f
    (0 < f <= fs / 2), given pi / fs. It equals tan(pi/4 - pi f / fs), one polynomial with no division;
    absolute error below 3e-7, a little less than the quotient itself has in floats.
*/
inline float allpassCoefficient (float frequencyHz, float piOverSampleRate) noexcept
{
    return tanWithinQuarterTurn (0.25f * pi - frequencyHz * piOverSampleRate);
}

/**
    tanh through one exponential: (e^2x - 1) / (e^2x + 1). Absolute error about 1e-7, which is all a
    saturator needs, at a fraction of the library function's cost.
*/
inline float saturate (float x) noexcept
{
    if (std::abs (x) > 9.0f)
        return x > 0.0f ? 1.0f : -1.0f;
    const auto e = expApprox (2.0f * x);
    return (e - 1.0f) / (e + 1.0f);
}

/**
    saturate over a run in place, in two loops the compiler vectorises: beyond +-9, where saturate gives
    +-1, its formula rounds to exactly +-1 as well, so bounding the argument first changes no value.
*/
inline void saturateRun (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = std::min (std::max (x[i], -9.0f), 9.0f);
    for (int i = 0; i < n; ++i)
    {
        const auto e = expApprox (2.0f * x[i]);
        x[i] = (e - 1.0f) / (e + 1.0f);
    }
}

/**
    x unchanged up to the knee, then bent smoothly (slope 1 at the knee) towards the ceiling, which it
    never passes: bounds a signal while leaving its usual range bit for bit as it was.
*/
inline float kneeLimit (float x, float knee, float ceiling) noexcept
{
    const auto magnitude = std::abs (x);
    if (magnitude <= knee)
        return x;
    const auto room = ceiling - knee;
    const auto bent = knee + room * saturate ((magnitude - knee) / room);
    return x > 0.0f ? bent : -bent;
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

} // namespace corvane::dsp
