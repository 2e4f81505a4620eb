#include "dsp/PostEq.h"

#include "dsp/ParameterBounds.h"

#include <algorithm>

namespace corvane::dsp
{
namespace
{
constexpr float lowShelfHz = 200.0f;
constexpr float highShelfHz = 2500.0f;
constexpr float notchQReciprocalHalf = 0.125f; // 1 / (2 Q) with Q = 4
constexpr float deepestNotchDb = 18.0f;

struct ShelfTerms
{
    double A, c, beta;
};

// Cookbook shelf terms with slope 1.
ShelfTerms shelfTerms (double gainDb, double frequency, double sampleRate)
{
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * (double) pi * frequency / sampleRate;
    return { A, std::cos (w), std::sqrt (2.0 * A) * std::sin (w) };
}

void setCoefficients (BiquadSection& s, double b0, double b1, double b2, double a0, double a1, double a2)
{
    s.b0 = (float) (b0 / a0);
    s.b1 = (float) (b1 / a0);
    s.b2 = (float) (b2 / a0);
    s.a1 = (float) (a1 / a0);
    s.a2 = (float) (a2 / a0);
}
} // namespace

void PostEq::prepare (double sampleRate)
{
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    for (auto* section : { &lowShelf, &highShelf, &notch })
    {
        section->sampleRate = rate;
        section->clear();
    }
    updateTilt();
    updateNotch();
}

void PostEq::clear() noexcept
{
    lowShelf.clear();
    highShelf.clear();
    notch.clear();
}

void PostEq::updateTilt() noexcept
{
    {
        // A positive tilt cuts the lows...
        const auto fs = lowShelf.sampleRate;
        const auto [A, c, beta] = shelfTerms (-tiltDb, std::min ((double) lowShelfHz, 0.45 * fs), fs);
        const auto p = A + 1.0, m = (A - 1.0) * c;
        setCoefficients (lowShelf,
                         A * (p - m + beta), 2.0 * A * ((A - 1.0) - p * c), A * (p - m - beta),
                         p + m + beta, -2.0 * ((A - 1.0) + p * c), p + m - beta);
    }
    {
        // ...and lifts the highs by the same amount.
        const auto fs = highShelf.sampleRate;
        const auto [A, c, beta] = shelfTerms (tiltDb, std::min ((double) highShelfHz, 0.45 * fs), fs);
        const auto p = A + 1.0, m = (A - 1.0) * c;
        setCoefficients (highShelf,
                         A * (p + m + beta), -2.0 * A * ((A - 1.0) + p * c), A * (p + m - beta),
                         p - m + beta, 2.0 * ((A - 1.0) - p * c), p - m - beta);
    }
}

void PostEq::updateNotch() noexcept
{
    const auto fs = notch.sampleRate;
    const auto A = std::pow (10.0, -deepestNotchDb * notchDepth / 40.0);
    const auto f = std::clamp ((double) notchHz, 10.0, 0.45 * fs);
    const auto w = 2.0 * (double) pi * f / fs;
    const auto alpha = std::sin (w) * notchQReciprocalHalf;
    setCoefficients (notch, 1.0 + alpha * A, -2.0 * std::cos (w), 1.0 - alpha * A,
                     1.0 + alpha / A, -2.0 * std::cos (w), 1.0 - alpha / A);
}

void PostEq::setEnabled (bool shouldBeEnabled) noexcept
{
    if (enabled && ! shouldBeEnabled)
        clear();
    enabled = shouldBeEnabled;
}

void PostEq::setTilt (float db) noexcept
{
    if (setIfChanged (tiltDb, db, Bounds::postEqTilt.low, Bounds::postEqTilt.high, 0.001f))
        updateTilt();
}

void PostEq::setNotchFrequency (float hz) noexcept
{
    if (setIfChanged (notchHz, hz, 50.0f, 12000.0f, 0.01f))
        updateNotch();
}

void PostEq::setNotchDepth (float depth) noexcept
{
    if (setIfChanged (notchDepth, depth, Bounds::postEqNotchDepth.low, Bounds::postEqNotchDepth.high, 0.001f))
        updateNotch();
}
} // namespace corvane::dsp
