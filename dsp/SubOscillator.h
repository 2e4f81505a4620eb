#pragma once

#include "dsp/CycleTrig.h"
#include "dsp/FloatLanes.h"
#include "dsp/PdWave.h"

#include <cmath>

namespace corvane::dsp
{
/** One channel of the sub oscillator: a sine or a phase-distortion wave, with a 5 ms smoothstep
    crossfade from the old generator when its phase restarts. Inline: it runs at the oversampled rate. */
struct SubOscillatorChannel
{
    struct Generator
    {
        float phase = 0.0f;
        float increment = 0.0f;
        int usePd = 0;
        int wave = 0;
        float dcw = 0.0f;
        float gain = 1.0f;

        float value() const noexcept { return usePd != 0 ? pdWaveSample (wave, phase, dcw, 16.0f) * gain : sineOfCycles (phase); }

        /** The values at the phases in the lanes, each as value gives it at that phase. */
        FloatLanes values (FloatLanes phases) const noexcept
        {
            if (usePd == 0)
                return sineOfCycles (phases);
            return visitWave (wave, FloatLanes (0.0f), [&] (auto w)
            {
                constexpr auto known = decltype (w)::value;
                return pdWaveValue<known> (pdWaveTerms<known> (FloatLanes (dcw), 16.0f), phases) * FloatLanes (gain);
            });
        }

        void advance() noexcept
        {
            phase += increment;
            if (phase >= 1.0f || phase < 0.0f)
                phase -= std::floor (phase);
        }
    };

    void prepare (double newSampleRate, int newFadeLength) noexcept;
    void reset() noexcept;
    void restart() noexcept;

    float next() noexcept
    {
        auto v = generator.value();
        if (fadeCount > 0)
            v = fadeFromOld (v);
        generator.advance();
        return v;
    }

    /** next, for a caller whose settings hold over each pair of samples it takes (a control step's two
        oversampled samples): the first of a pair works out both in vector lanes, the second takes what
        the first left. */
    float nextOfPair() noexcept
    {
        if (hasAhead)
        {
            hasAhead = false;
            return ahead;
        }
        if (fadeCount > 0)
        {
            const auto v = next();
            ahead = next();
            hasAhead = true;
            return v;
        }
        const auto first = generator.phase;
        generator.advance();
        const auto second = generator.phase;
        generator.advance();
        const auto v = generator.values (FloatLanes::of (first, second));
        ahead = v.lane (1);
        hasAhead = true;
        return v.lane (0);
    }

    /** next into out, m times over: with no crossfade running, four samples at a time in vector lanes. */
    void render (float* out, int m) noexcept
    {
        auto k = 0;
        for (; k < m && (hasAhead || fadeCount > 0); ++k)
            out[k] = nextOfPair();
        for (; k + 4 <= m; k += 4)
        {
            float phases[4];
            for (auto& p : phases)
            {
                p = generator.phase;
                generator.advance();
            }
            const auto v = generator.values (FloatLanes::of (phases[0], phases[1], phases[2], phases[3]));
            for (int lane = 0; lane < 4; ++lane)
                out[k + lane] = v.lane (lane);
        }
        for (; k < m; ++k)
            out[k] = next();
    }

    /** Moves on a sample as next does, without computing what a silent sub would play. */
    void skip() noexcept
    {
        if (hasAhead) // the pair's first sample moved past it already
        {
            hasAhead = false;
            return;
        }
        if (fadeCount > 0)
        {
            fading.advance();
            --fadeCount;
        }
        generator.advance();
    }

    /** skip, count times over. */
    void skip (int count) noexcept
    {
        if (count > 0 && hasAhead)
        {
            hasAhead = false;
            --count;
        }
        for (; count > 0 && fadeCount > 0; --count)
        {
            fading.advance();
            --fadeCount;
            generator.advance();
        }
        // The phase stays in a register: the steps are the ones advance takes.
        auto moving = generator;
        for (; count > 0; --count)
            moving.advance();
        generator.phase = moving.phase;
    }

    double sampleRate = 44100.0;
    float incrementFactor = 1.0f / 44100.0f;
    Generator generator;
    int fadeLength = 1;
    int fadeCount = 0;
    Generator fading;
    float ahead = 0.0f; // nextOfPair's second sample, while hasAhead
    bool hasAhead = false;

private:
    float fadeFromOld (float v) noexcept;
};
} // namespace corvane::dsp
