/*
 * Sets up, clears and restarts a sub channel, and blends the outgoing generator into the new one
 * over fadeLength samples with a smoothstep weight.
 */
#include "dsp/SubOscillator.h"

namespace corvane::dsp
{
void SubOscillatorChannel::prepare (double newSampleRate, int newFadeLength) noexcept
{
    sampleRate = newSampleRate;
    incrementFactor = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    // At least 1, so the division in fadeFromOld is always defined.
    fadeLength = newFadeLength < 1 ? 1 : newFadeLength;
    reset();
}

void SubOscillatorChannel::reset() noexcept
{
    generator.phase = generator.increment = 0.0f;
    fading.phase = fading.increment = 0.0f;
    fadeCount = 0;
    hasAhead = false;
}

void SubOscillatorChannel::restart() noexcept
{
    fading = generator;
    fadeCount = fadeLength;
    generator.phase = 0.0f;
    hasAhead = false;
}

float SubOscillatorChannel::fadeFromOld (float v) noexcept
{
    const auto u = fading.value();
    fading.advance();
    // t runs 0, 1/L, … up to (L-1)/L; with L = 4 that is 0, 0.25, 0.5, 0.75, and s = 3t² − 2t³
    // weights the new generator.
    const auto t = 1.0f - (float) fadeCount / (float) fadeLength;
    const auto s = (3.0f - 2.0f * t) * t * t;
    --fadeCount;
    return (1.0f - s) * u + s * v;
}
} // namespace corvane::dsp
