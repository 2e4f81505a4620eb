#pragma once

#include "dsp/CycleTrig.h"
#include "dsp/WaveformTable.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace corvane::dsp
{
/** What a wave's shape takes from DCW (and resonance); which fields a wave reads is up to the wave.
    T is float, or FloatLanes for several samples at once. */
template <typename T>
struct PdWaveTermsOf
{
    T split = 0.5f;      // phase where a bent wave reaches its half cycle (halfsine's early return)
    T earlySlope = 0.0f; // saw, sinepulse: how much faster the phase runs before the split; square, pulse: the hold
    T lateSlope = 0.0f;  // saw, sinepulse: how much slower it runs after the split
    T windows = 1.0f;    // resonant waves: cycles of the resonance per period
};
using PdWaveTerms = PdWaveTermsOf<float>;

namespace detail
{
    // Angles are handed to the cosine in cycles: cosineOfCycles (phi) is cos (2 pi phi).
    template <typename T>
    T frac (T v) noexcept { return v - floorOf (v); }

    /** Bends [0, p] onto [0, 0.5] and [p, 1] onto [0.5, 1]; the two lines cross at x = p. */
    template <typename T>
    PdWaveTermsOf<T> bendTerms (T p) noexcept
    {
        PdWaveTermsOf<T> t;
        t.split = p;
        t.lateSlope = (0.5f - p) / (1.0f - p);
        t.earlySlope = (0.5f - p) / p;
        return t;
    }

    template <typename T>
    T bendAtSplit (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        return x + minOf (t.lateSlope * (1.0f - x), t.earlySlope * x);
    }

    /** The hold of square and pulse: h / (1 - h) for a hold share h below 1. */
    template <typename T>
    PdWaveTermsOf<T> holdTerms (T h) noexcept
    {
        PdWaveTermsOf<T> t;
        t.earlySlope = h / (1.0f - h);
        return t;
    }

    template <typename T>
    T sawWave (T x, const PdWaveTermsOf<T>& t) noexcept { return cosineOfCycles (bendAtSplit (x, t)); }

    template <typename T>
    T squareWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        const auto f = frac (2.0f * x + 1.0f);
        const auto phi = f - minOf (t.earlySlope * (1.0f - f), f) + select (x >= T (0.5f), T (1.0f), T (0.0f));
        return cosineOfCycles (0.5f * phi);
    }

    template <typename T>
    T pulseWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        return cosineOfCycles (x - minOf (t.earlySlope * (1.0f - x), x));
    }

    template <typename T>
    T sinepulseWave (T x, const PdWaveTermsOf<T>& t) noexcept { return cosineOfCycles (2.0f * bendAtSplit (x, t)); }

    template <typename T>
    T halfsineWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        // The first half is the plain cosine; the second runs to the cycle's end from the split on.
        return cosineOfCycles (select (x < T (0.5f), x, minOf ((x - 0.5f) * 0.5f / t.split + 0.5f, T (1.0f))));
    }

    // The position inside the current window, frac(windows x), needs no separate step: the cosine
    // reduces its argument to the nearest whole cycle exactly, so it gives the same value.
    template <typename T>
    T resonantCycle (T x, const PdWaveTermsOf<T>& t) noexcept { return t.windows * x; }

    template <typename T>
    T ressawWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        return 1.0f - (0.5f - 0.5f * cosineOfCycles (resonantCycle (x, t))) * 2.0f * (1.0f - x);
    }

    template <typename T>
    T restriangleWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        const auto ramp = select (x < T (0.5f), 2.0f * x, 2.0f - 2.0f * x);
        return ramp * (0.5f * cosineOfCycles (resonantCycle (x, t)) + 0.5f) * 2.0f - 1.0f;
    }

    template <typename T>
    T restrapezoidWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        return sineOfCycles (resonantCycle (x, t)) * minOf (2.0f * (1.0f - x), T (1.0f));
    }

    template <typename T>
    T respulseWave (T x, const PdWaveTermsOf<T>& t) noexcept
    {
        return cosineOfCycles (resonantCycle (x, t)) * select (x < T (0.5f), 1.0f - 2.0f * x, (x - 0.5f) * 2.0f);
    }

    constexpr bool isResonant (Waveform w) noexcept
    {
        return w == Waveform::ressaw || w == Waveform::restriangle || w == Waveform::restrapezoid || w == Waveform::respulse;
    }
} // namespace detail

template <Waveform wave>
using WaveConstant = std::integral_constant<Waveform, wave>;

/** Calls visit with the wave as a compile-time constant (a WaveConstant), so the per-wave code is
    chosen once; unknown indices give the fallback. */
template <typename Result, typename Visit>
Result visitWave (int wave, Result fallback, Visit&& visit)
{
    switch ((Waveform) wave)
    {
        case Waveform::saw:          return visit (WaveConstant<Waveform::saw> {});
        case Waveform::square:       return visit (WaveConstant<Waveform::square> {});
        case Waveform::pulse:        return visit (WaveConstant<Waveform::pulse> {});
        case Waveform::sinepulse:    return visit (WaveConstant<Waveform::sinepulse> {});
        case Waveform::halfsine:     return visit (WaveConstant<Waveform::halfsine> {});
        case Waveform::ressaw:       return visit (WaveConstant<Waveform::ressaw> {});
        case Waveform::restriangle:  return visit (WaveConstant<Waveform::restriangle> {});
        case Waveform::restrapezoid: return visit (WaveConstant<Waveform::restrapezoid> {});
        case Waveform::pwm:          return visit (WaveConstant<Waveform::pwm> {});
        case Waveform::respulse:     return visit (WaveConstant<Waveform::respulse> {});
    }
    return fallback;
}

/** The terms of one wave at one DCW (clamped to 0..1) and resonance (the top frequency ratio of the
    resonant waves). They depend on DCW alone, so a morph's two waves can share them where they agree. */
template <Waveform wave, typename T = float>
PdWaveTermsOf<T> pdWaveTerms (T dcw, float resonance) noexcept
{
    const auto d = clampOf (dcw, T (0.0f), T (1.0f));
    if constexpr (wave == Waveform::saw)
        return detail::bendTerms (clampOf (0.5f - 0.5f * d, T (0.01f), T (0.5f)));
    else if constexpr (wave == Waveform::square)
        return detail::holdTerms (clampOf (sqrtOf (sqrtOf (d)), T (0.0f), T (0.999f))); // d to the power 0.25
    else if constexpr (wave == Waveform::pulse)
        return detail::holdTerms (clampOf (d, T (0.0f), T (0.99f)));
    else if constexpr (wave == Waveform::sinepulse)
        return detail::bendTerms (clampOf (0.5f - 0.49f * d, T (0.01f), T (0.5f)));
    else if constexpr (wave == Waveform::halfsine)
    {
        PdWaveTermsOf<T> t;
        t.split = clampOf (0.5f - 0.5f * d, T (0.01f), T (0.5f));
        return t;
    }
    else if constexpr (detail::isResonant (wave))
    {
        PdWaveTermsOf<T> t;
        t.windows = maxOf (T (1.0f), (resonance - 1.0f) * d + 1.0f);
        return t;
    }
    else
    {
        return {};
    }
}

/** One sample of the wave at phase 0..1 (1 accepted), from its terms. */
template <Waveform wave, typename T = float>
T pdWaveValue (const PdWaveTermsOf<T>& t, T x) noexcept
{
    if constexpr (wave == Waveform::saw)
        return detail::sawWave (x, t);
    else if constexpr (wave == Waveform::square)
        return detail::squareWave (x, t);
    else if constexpr (wave == Waveform::pulse)
        return detail::pulseWave (x, t);
    else if constexpr (wave == Waveform::sinepulse)
        return detail::sinepulseWave (x, t);
    else if constexpr (wave == Waveform::halfsine)
        return detail::halfsineWave (x, t);
    else if constexpr (wave == Waveform::ressaw)
        return detail::ressawWave (x, t);
    else if constexpr (wave == Waveform::restriangle)
        return detail::restriangleWave (x, t);
    else if constexpr (wave == Waveform::restrapezoid)
        return detail::restrapezoidWave (x, t);
    else if constexpr (wave == Waveform::respulse)
        return detail::respulseWave (x, t);
    else
        return select (x < T (0.5f), T (1.0f), T (-1.0f)); // pwm
}

/** One sample of a phase-distortion wave. Stateless and reentrant, so the editor draws exactly what
    the engine plays. phase is the position in the cycle (0..1, 1 accepted); dcw is clamped to 0..1;
    resonance is the top frequency ratio of the resonant waves. Unknown wave indices give silence.
    Inline, as the oscillators call it several times per sample. */
inline float pdWaveSample (int wave, float phase, float dcw, float resonance) noexcept
{
    return visitWave (wave, 0.0f, [&] (auto w)
    {
        constexpr auto known = decltype (w)::value;
        return pdWaveValue<known> (pdWaveTerms<known> (dcw, resonance), phase);
    });
}

/** Loudness-matching gains for the ten waves (index = wave), measured at full distortion. Built on the
    first call under the thread-safe static initialisation; the same table is returned afterwards. */
const float* pdWaveGains() noexcept;
} // namespace corvane::dsp
