#pragma once

#include <cstdint>

namespace corvane::dsp
{
/** White, pink or brown noise from a 13/17/5 xorshift32 generator. */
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
    float next() noexcept;

    double sampleRate = 44100.0;
    std::uint32_t state = 0xC0FFEE13u;
    int colour = white;
    float b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    float brownState = 0.0f;
    float brownCoefficient = 0.0f;
};
} // namespace corvane::dsp
