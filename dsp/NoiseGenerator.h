#pragma once

#include <algorithm>
#include <juce_dsp/juce_dsp.h>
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
    static constexpr size_t numPinkPoles = 6;
    alignas (16) std::array<float, 8> pinkPoles {}; // six poles; the last two lanes only pad a vector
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
        // Padded to two vectors of four; the spare lanes stay 0.
        alignas (16) static constexpr std::array<float, 8> feedback { 0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, -0.7616f, 0.0f, 0.0f };
        alignas (16) static constexpr std::array<float, 8> inputWeight { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, -0.016898f, 0.0f, 0.0f };
       #if JUCE_USE_SSE_INTRINSICS
        // The poles update independently: each lane does what the scalar loop would.
        const auto input = _mm_set1_ps (w);
        for (size_t half = 0; half < 8; half += 4)
        {
            auto* poles = pinkPoles.data() + half;
            _mm_store_ps (poles, _mm_add_ps (_mm_mul_ps (_mm_load_ps (feedback.data() + half), _mm_load_ps (poles)),
                                             _mm_mul_ps (_mm_load_ps (inputWeight.data() + half), input)));
        }
       #else
        for (size_t i = 0; i < numPinkPoles; ++i)
            pinkPoles[i] = feedback[i] * pinkPoles[i] + inputWeight[i] * w;
       #endif

        auto sum = pinkPoles[0];
        for (size_t i = 1; i < numPinkPoles; ++i)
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
