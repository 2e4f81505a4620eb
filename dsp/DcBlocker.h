#pragma once

#include "dsp/DspUtilities.h"

namespace corvane::dsp
{
/** One-pole high-pass: y = c (x - x[n-1] + y[n-1]), c = exp(-2 pi fc / fs). */
struct DcBlocker
{
    double sampleRate = 44100.0;
    float cutoffHz = 10.0f;
    float coefficient = 0.995f;
    float lastInput = 0.0f;
    float lastOutput = 0.0f;

    void setCutoff (float hz) noexcept
    {
        const auto highest = sampleRate > 0.0 ? (float) (0.45 * sampleRate) : 20000.0f;
        cutoffHz = hz < 0.0f ? 0.0f : (hz > highest ? highest : hz);
        updateCoefficient();
    }

    float updateCoefficient() noexcept
    {
        coefficient = sampleRate > 0.0 ? (float) std::exp (-2.0 * (double) pi * cutoffHz / sampleRate) : 0.0f;
        return coefficient;
    }

    float process (float x) noexcept
    {
        auto y = coefficient * (x - lastInput + lastOutput);
        if (! std::isfinite (y))
        {
            clear();
            return 0.0f;
        }
        lastInput = x;
        lastOutput = y;
        return y;
    }

    /** A block in place; a local copy keeps the state in registers. */
    void process (float* x, int n) noexcept
    {
        auto blocker = *this;
        for (int i = 0; i < n; ++i)
            x[i] = blocker.process (x[i]);
        *this = blocker;
    }

    void clear() noexcept { lastInput = lastOutput = 0.0f; }
};
} // namespace corvane::dsp
