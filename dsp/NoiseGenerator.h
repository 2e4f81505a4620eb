#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace corvane::dsp
{
/** White, pink or brown noise from a 13/17/5 xorshift32 generator. Inline: the voice asks for a
    sample per channel at the oversampled rate. */
struct NoiseGenerator
{
    enum Colour
    {
        white = 0,
        pink,
        brown
    };

    /** Sets the rate and brown coefficient, clears the filters and seeds the generator. */
    void prepare (double newSampleRate, std::uint32_t seed) noexcept;
    /** Clears the colour filters; the generator runs on. */
    void clearFilters() noexcept;

    float next() noexcept
    {
        const auto w = nextWhite();
        switch (colour)
        {
            case white: return w;
            case pink:  return pinkFrom (w);
            case brown: return brownFrom (w);
            default:    return 0.0f;
        }
    }

    double sampleRate = 44100.0;
    std::uint32_t state = 0xC0FFEE13u;
    int colour = white;
    /** Paul Kellet's refined pink filter: six leaky integrators, summed with the input's direct and
        one-sample-late parts. */
    std::array<float, 6> pinkPoles {};
    float pinkLate = 0.0f;
    float brownState = 0.0f;
    float brownCoefficient = 0.0f;

private:
    float nextWhite() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (std::int32_t) state * (1.0f / 2147483648.0f);
    }

    float pinkFrom (float w) noexcept
    {
        static constexpr std::array<float, 6> feedback { 0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, -0.7616f };
        static constexpr std::array<float, 6> inputWeight { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, -0.016898f };
        for (size_t i = 0; i < pinkPoles.size(); ++i)
            pinkPoles[i] = feedback[i] * pinkPoles[i] + inputWeight[i] * w;

        auto sum = pinkPoles[0];
        for (size_t i = 1; i < pinkPoles.size(); ++i)
            sum += pinkPoles[i];
        const auto result = (sum + pinkLate + 0.5362f * w) * 0.11f;
        pinkLate = 0.115926f * w;
        return result;
    }

    float brownFrom (float w) noexcept
    {
        brownState = std::clamp (brownState + (w - brownState) * brownCoefficient + 0.02f * w, -1.0f, 1.0f);
        return brownState;
    }
};
} // namespace corvane::dsp
