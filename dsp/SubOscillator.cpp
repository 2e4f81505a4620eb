#include "dsp/SubOscillator.h"

#include "dsp/CycleTrig.h"
#include "dsp/PdWave.h"

#include <cmath>

namespace corvane::dsp
{
float SubOscillatorChannel::Generator::value() const noexcept
{
    return usePd != 0 ? pdWaveSample (wave, phase, dcw, 16.0f) * gain : sineOfCycles (phase);
}

void SubOscillatorChannel::Generator::advance() noexcept
{
    phase += increment;
    if (phase >= 1.0f || phase < 0.0f)
        phase -= std::floor (phase);
}

void SubOscillatorChannel::prepare (double newSampleRate, int newFadeLength) noexcept
{
    sampleRate = newSampleRate;
    incrementFactor = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    fadeLength = newFadeLength < 1 ? 1 : newFadeLength;
    reset();
}

void SubOscillatorChannel::reset() noexcept
{
    generator.phase = generator.increment = 0.0f;
    fading.phase = fading.increment = 0.0f;
    fadeCount = 0;
}

void SubOscillatorChannel::restart() noexcept
{
    fading = generator;
    fadeCount = fadeLength;
    generator.phase = 0.0f;
}

float SubOscillatorChannel::next() noexcept
{
    auto v = generator.value();
    if (fadeCount > 0)
    {
        const auto u = fading.value();
        fading.advance();
        const auto t = 1.0f - (float) fadeCount / (float) fadeLength;
        const auto s = (3.0f - 2.0f * t) * t * t;
        v = (1.0f - s) * u + s * v;
        --fadeCount;
    }
    generator.advance();
    return v;
}
} // namespace corvane::dsp
