#include "dsp/ModFx.h"

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
namespace
{
constexpr double maxDelaySeconds = 0.04;
constexpr float tailDecayPerSample = 0.995f;

} // namespace

//==============================================================================
float FractionalDelayLine::read (float delaySamples) const noexcept
{
    if (buffer.empty())
        return 0.0f;
    const auto n = (int) buffer.size();
    const auto d = std::clamp (delaySamples, 0.0f, (float) (n - 1));
    const auto position = (float) writeIndex - d;
    const auto whole = std::floor (position);
    const auto a = (((int) whole % n) + n) & mask;
    const auto b = (a + 1) & mask;
    return buffer[(size_t) a] + (buffer[(size_t) b] - buffer[(size_t) a]) * (position - whole);
}

void FractionalDelayLine::write (float value) noexcept
{
    if (buffer.empty())
        return;
    buffer[(size_t) writeIndex] = value;
    writeIndex = (writeIndex + 1) & mask;
}

void FractionalDelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

//==============================================================================
void ModFx::prepare (double newSampleRate)
{
    sampleRate = line.sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    line.buffer.assign ((size_t) nextPowerOfTwoAtLeast ((int) std::ceil (maxDelaySeconds * sampleRate) + 4), 0.0f);
    line.mask = (int) line.buffer.size() - 1;
    line.writeIndex = 0;
    for (auto& stage : stages)
    {
        stage.sampleRate = sampleRate;
        stage.x1 = stage.y1 = 0.0f;
    }
    lowpassCoefficient = (float) (1.0 - std::exp (-2.0 * (double) pi * 4000.0 / sampleRate));
    piOverSampleRate = (float) ((double) pi / sampleRate);
    highestCorner = (float) (0.45 * sampleRate);
    reset();
}

void ModFx::reset() noexcept
{
    line.clear();
    for (auto& stage : stages)
        stage.x1 = stage.y1 = 0.0f;
    lfoPhase = phaserLastOutput = chorusLowpassState = tailLevel = 0.0f;
}

float ModFx::process (float x) noexcept
{
    if (! enabled || mix <= 0.0f)
    {
        tailLevel *= tailDecayPerSample;
        return x;
    }

    x = finiteOrZero (x);
    tailLevel = std::max (tailLevel * tailDecayPerSample, std::abs (x));

    const auto lfo = std::sin (lfoPhase + lfoPhaseOffset);
    lfoPhase += twoPi * rateHz / (float) sampleRate;
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;

    const auto samplesPerMs = 0.001f * (float) sampleRate;
    float wet = 0.0f;
    switch (mode)
    {
        case ModFxMode::chorus:
        {
            // 18 ms +- 8 ms, softened above 4 kHz; no feedback.
            const auto delayed = line.read ((depth * 8.0f * lfo + 18.0f) * samplesPerMs);
            line.write (x);
            chorusLowpassState += (delayed - chorusLowpassState) * lowpassCoefficient;
            wet = 0.85f * saturate (1.2f * chorusLowpassState);
            break;
        }
        case ModFxMode::flanger:
            // 4 ms +- 3.5 ms with saturated feedback.
            wet = line.read ((depth * 3.5f * lfo + 4.0f) * samplesPerMs);
            line.write (saturate (wet * feedback) + x);
            break;
        case ModFxMode::phaser:
            wet = processPhaser (x, lfo);
            break;
        default:
            break;
    }

    const auto out = (wet - x) * mix + x;
    if (! std::isfinite (out))
    {
        reset();
        return 0.0f;
    }
    tailLevel = std::max (tailLevel, std::abs (out));
    return out;
}

void ModFx::process (float* x, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] = process (x[i]);
}

float ModFx::processPhaser (float x, float lfo) noexcept
{
    // Centre about 867 Hz at rest, 250 Hz to 3 kHz at full depth.
    const auto centre = expApprox (depth * 1.2450001f * lfo + 6.7650003f);
    constexpr float cornerRatios[] = { 0.5f, 0.85f, 1.2f, 1.6f };

    // The four corners first, side by side in a loop the compiler vectorises, then the stages in series.
    std::array<float, 4> coefficients;
    for (size_t i = 0; i < coefficients.size(); ++i)
    {
        const auto f = std::min (std::max (cornerRatios[i] * centre, 20.0f), highestCorner);
        coefficients[i] = allpassCoefficient (f, piOverSampleRate);
    }

    auto in = feedback * phaserLastOutput + x;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        auto& stage = stages[i];
        stage.coefficient = coefficients[i];
        const auto y = stage.x1 - stage.coefficient * in + stage.coefficient * stage.y1;
        stage.x1 = in;
        stage.y1 = y;
        in = y;
    }
    phaserLastOutput = in;
    return in + x;
}
} // namespace corvane::dsp
