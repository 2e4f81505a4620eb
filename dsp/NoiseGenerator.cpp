#include "dsp/NoiseGenerator.h"

namespace corvane::dsp
{
void NoiseGenerator::prepare (double newSampleRate, std::uint32_t seed) noexcept
{
    sampleRate = newSampleRate;
    // A 16 Hz leak keeps the integrated (brown) noise centred.
    brownCoefficient = (float) std::clamp (2.0 * 3.141592653589793 * 16.0 / std::max (newSampleRate, 1.0), 0.0, 1.0);
    state = seed;
    clearFilters();
}

void NoiseGenerator::clearFilters() noexcept
{
    pinkPoles.fill (0.0f);
    pinkLate = 0.0f;
    brownState = 0.0f;
}
} // namespace corvane::dsp
