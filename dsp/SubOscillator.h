#pragma once

#include "dsp/CycleTrig.h"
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

    /** Moves on a sample as next does, without computing what a silent sub would play. */
    void skip() noexcept
    {
        if (fadeCount > 0)
        {
            fading.advance();
            --fadeCount;
        }
        generator.advance();
    }

    double sampleRate = 44100.0;
    float incrementFactor = 1.0f / 44100.0f;
    Generator generator;
    int fadeLength = 1;
    int fadeCount = 0;
    Generator fading;

private:
    float fadeFromOld (float v) noexcept;
};
} // namespace corvane::dsp
