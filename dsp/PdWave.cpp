#include "dsp/PdWave.h"

#include "dsp/CycleTrig.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane::dsp
{
namespace
{
// Angles are handed to the cosine in cycles: cosineOfCycles (phi) is cos (2 pi phi).
float frac (float v) noexcept { return v - std::floor (v); }

/** Bends [0, p] onto [0, 0.5] and [p, 1] onto [0.5, 1]; the two lines cross at x = p. */
float bendAtSplit (float x, float p) noexcept
{
    return x + std::min ((0.5f - p) / (1.0f - p) * (1.0f - x), (0.5f - p) / p * x);
}

float sawWave (float x, float d) noexcept
{
    const auto p = std::clamp (0.5f - 0.5f * d, 0.01f, 0.5f);
    return cosineOfCycles (bendAtSplit (x, p));
}

float squareWave (float x, float d) noexcept
{
    const auto w = std::clamp (std::sqrt (std::sqrt (d)), 0.0f, 0.999f); // d to the power 0.25
    const auto f = frac (2.0f * x + 1.0f);
    const auto phi = f - std::min (w / (1.0f - w) * (1.0f - f), f) + (x >= 0.5f ? 1.0f : 0.0f);
    return cosineOfCycles (0.5f * phi);
}

float pulseWave (float x, float d) noexcept
{
    const auto e = std::clamp (d, 0.0f, 0.99f);
    return cosineOfCycles (x - std::min (e / (1.0f - e) * (1.0f - x), x));
}

float sinepulseWave (float x, float d) noexcept
{
    const auto p = std::clamp (0.5f - 0.49f * d, 0.01f, 0.5f);
    return cosineOfCycles (2.0f * bendAtSplit (x, p));
}

float halfsineWave (float x, float d) noexcept
{
    if (x < 0.5f)
        return cosineOfCycles (x);
    const auto p = std::clamp (0.5f - 0.5f * d, 0.01f, 0.5f);
    return cosineOfCycles (std::min ((x - 0.5f) * 0.5f / p + 0.5f, 1.0f));
}

float resonantWave (Waveform wave, float x, float d, float r) noexcept
{
    const auto windows = std::max (1.0f, (r - 1.0f) * d + 1.0f) * x;
    const auto cycle = frac (windows);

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

constexpr int gainPoints = 4096;
constexpr float gainStep = 1.0f / (float) gainPoints; // 2^-12

template <typename Wave>
float rmsOverOneCycle (Wave&& wave) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < gainPoints; ++i)
    {
        const auto v = (double) wave ((float) i * gainStep);
        sum += v * v;
    }
    return std::sqrt ((float) (sum / gainPoints));
}

std::array<float, numWaveforms> buildGains() noexcept
{
    // Reference: the fully distorted saw (split point 0.01), evaluated directly.
    const auto reference = rmsOverOneCycle ([] (float b)
                                            { return cosineOfCycles (b + std::min ((1.0f - b) * 0.4949495f, b * 49.000004f)); });

    std::array<float, numWaveforms> gains {};
    for (int w = 0; w < numWaveforms; ++w)
    {
        const auto rms = rmsOverOneCycle ([w] (float x) { return pdWaveSample (w, x, 1.0f, 16.0f); });
        gains[(size_t) w] = rms > 0.000001f ? reference / rms : 1.0f;
    }
    return gains;
}
} // namespace

float pdWaveSample (int wave, float phase, float dcw, float resonance) noexcept
{
    const auto d = std::clamp (dcw, 0.0f, 1.0f);
    const auto x = phase;

    if (wave < 0 || wave >= numWaveforms)
        return 0.0f;

    switch ((Waveform) wave)
    {
        case Waveform::saw:          return sawWave (x, d);
        case Waveform::square:       return squareWave (x, d);
        case Waveform::pulse:        return pulseWave (x, d);
        case Waveform::sinepulse:    return sinepulseWave (x, d);
        case Waveform::halfsine:     return halfsineWave (x, d);
        case Waveform::ressaw:
        case Waveform::restriangle:
        case Waveform::restrapezoid:
        case Waveform::respulse:     return resonantWave ((Waveform) wave, x, d, resonance);
        case Waveform::pwm:          return x < 0.5f ? 1.0f : -1.0f;
    }
    return 0.0f;
}

const float* pdWaveGains() noexcept
{
    static const auto gains = buildGains();
    return gains.data();
}
} // namespace corvane::dsp
