/*
 * Builds loudness-matching gains for the waves. Each wave, at full DCW and resonance 16, is
 * sampled at 4096 evenly spaced phases; its RMS divides the RMS of a directly evaluated, fully
 * distorted saw, so louder waves get gains below 1. pdWaveGains builds the table on its first call
 * and returns the same table after that.
 */
#include "dsp/PdWave.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane::dsp
{
namespace
{
constexpr int gainPoints = 4096;
constexpr float gainStep = 1.0f / (float) gainPoints; // 2^-12

template <typename Wave>
float rmsOverOneCycle (Wave&& wave) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < gainPoints; ++i)
    {
        // Phases run 0, 1/4096 … 4095/4096, so the cycle's end at 1 is never sampled.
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
        // A wave that is nearly silent keeps gain 1 rather than being divided by almost zero.
        gains[(size_t) w] = rms > 0.000001f ? reference / rms : 1.0f;
    }
    return gains;
}
} // namespace

const float* pdWaveGains() noexcept
{
    static const auto gains = buildGains();
    return gains.data();
}
} // namespace corvane::dsp
