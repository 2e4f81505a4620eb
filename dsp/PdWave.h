#pragma once

#include "dsp/CycleTrig.h"
#include "dsp/WaveformTable.h"

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
namespace detail
{
    // Angles are handed to the cosine in cycles: cosineOfCycles (phi) is cos (2 pi phi).
    inline float frac (float v) noexcept { return v - std::floor (v); }

    /** Bends [0, p] onto [0, 0.5] and [p, 1] onto [0.5, 1]; the two lines cross at x = p. */
    inline float bendAtSplit (float x, float p) noexcept
    {
        return x + std::min ((0.5f - p) / (1.0f - p) * (1.0f - x), (0.5f - p) / p * x);
    }

    inline float sawWave (float x, float d) noexcept
    {
        const auto p = std::clamp (0.5f - 0.5f * d, 0.01f, 0.5f);
        return cosineOfCycles (bendAtSplit (x, p));
    }

    inline float squareWave (float x, float d) noexcept
    {
        const auto w = std::clamp (std::sqrt (std::sqrt (d)), 0.0f, 0.999f); // d to the power 0.25
        const auto f = frac (2.0f * x + 1.0f);
        const auto phi = f - std::min (w / (1.0f - w) * (1.0f - f), f) + (x >= 0.5f ? 1.0f : 0.0f);
        return cosineOfCycles (0.5f * phi);
    }

    inline float pulseWave (float x, float d) noexcept
    {
        const auto e = std::clamp (d, 0.0f, 0.99f);
        return cosineOfCycles (x - std::min (e / (1.0f - e) * (1.0f - x), x));
    }

    inline float sinepulseWave (float x, float d) noexcept
    {
        const auto p = std::clamp (0.5f - 0.49f * d, 0.01f, 0.5f);
        return cosineOfCycles (2.0f * bendAtSplit (x, p));
    }

    inline float halfsineWave (float x, float d) noexcept
    {
        if (x < 0.5f)
            return cosineOfCycles (x);
        const auto p = std::clamp (0.5f - 0.5f * d, 0.01f, 0.5f);
        return cosineOfCycles (std::min ((x - 0.5f) * 0.5f / p + 0.5f, 1.0f));
    }

    inline float resonantWave (Waveform wave, float x, float d, float r) noexcept
    {
        // The position inside the current window, frac(windows), needs no separate step: the cosine
        // reduces its argument to the nearest whole cycle exactly, so it gives the same value.
        const auto cycle = std::max (1.0f, (r - 1.0f) * d + 1.0f) * x;

        if (wave == Waveform::ressaw)
            return 1.0f - (0.5f - 0.5f * cosineOfCycles (cycle)) * 2.0f * (1.0f - x);
        if (wave == Waveform::restriangle)
        {
            const auto t = x < 0.5f ? 2.0f * x : 2.0f - 2.0f * x;
            return t * (0.5f * cosineOfCycles (cycle) + 0.5f) * 2.0f - 1.0f;
        }
        if (wave == Waveform::restrapezoid)
            return sineOfCycles (cycle) * std::min (2.0f * (1.0f - x), 1.0f);
        return cosineOfCycles (cycle) * (x < 0.5f ? 1.0f - 2.0f * x : (x - 0.5f) * 2.0f); // respulse
    }
} // namespace detail

/** One sample of a phase-distortion wave. Stateless and reentrant, so the editor draws exactly what
    the engine plays. phase is the position in the cycle (0..1, 1 accepted); dcw is clamped to 0..1;
    resonance is the top frequency ratio of the resonant waves. Unknown wave indices give silence.
    Inline, as the oscillators call it several times per sample. */
inline float pdWaveSample (int wave, float phase, float dcw, float resonance) noexcept
{
    const auto d = std::clamp (dcw, 0.0f, 1.0f);
    const auto x = phase;

    if (wave < 0 || wave >= numWaveforms)
        return 0.0f;

    switch ((Waveform) wave)
    {
        case Waveform::saw:          return detail::sawWave (x, d);
        case Waveform::square:       return detail::squareWave (x, d);
        case Waveform::pulse:        return detail::pulseWave (x, d);
        case Waveform::sinepulse:    return detail::sinepulseWave (x, d);
        case Waveform::halfsine:     return detail::halfsineWave (x, d);
        case Waveform::ressaw:
        case Waveform::restriangle:
        case Waveform::restrapezoid:
        case Waveform::respulse:     return detail::resonantWave ((Waveform) wave, x, d, resonance);
        case Waveform::pwm:          return x < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

/** Loudness-matching gains for the ten waves (index = wave), measured at full distortion. Built on the
    first call under the thread-safe static initialisation; the same table is returned afterwards. */
const float* pdWaveGains() noexcept;
} // namespace corvane::dsp
