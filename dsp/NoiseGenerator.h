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

    /** next() of each of two generators, in that order. Pink pairs run side by side in vector lanes,
        each lane doing the arithmetic next() does, the poles summed in the same order. */
    static void nextPair (NoiseGenerator& left, NoiseGenerator& right, float& outLeft, float& outRight) noexcept
    {
       #if JUCE_USE_SSE_INTRINSICS
        if (left.colour == pink && right.colour == pink)
            return nextPinkPair (left, right, outLeft, outRight);
       #endif
        outLeft = left.next();
        outRight = right.next();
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
    // Paul Kellet's coefficients, padded to two vectors of four; the spare lanes stay 0.
    alignas (16) static constexpr std::array<float, 8> pinkFeedback { 0.99886f, 0.99332f, 0.969f, 0.8665f, 0.55f, -0.7616f, 0.0f, 0.0f };
    alignas (16) static constexpr std::array<float, 8> pinkInputWeight { 0.0555179f, 0.0750759f, 0.153852f, 0.3104856f, 0.5329522f, -0.016898f, 0.0f, 0.0f };
    static constexpr float pinkDirect = 0.5362f, pinkLateWeight = 0.115926f, pinkGain = 0.11f;

   #if JUCE_USE_SSE_INTRINSICS
    static void nextPinkPair (NoiseGenerator& left, NoiseGenerator& right, float& outLeft, float& outRight) noexcept
    {
        // Both xorshift states in lanes 0 and 1.
        auto s = _mm_setr_epi32 ((int) left.state, (int) right.state, 0, 0);
        s = _mm_xor_si128 (s, _mm_slli_epi32 (s, 13));
        s = _mm_xor_si128 (s, _mm_srli_epi32 (s, 17));
        s = _mm_xor_si128 (s, _mm_slli_epi32 (s, 5));
        left.state = (std::uint32_t) _mm_cvtsi128_si32 (s);
        right.state = (std::uint32_t) _mm_cvtsi128_si32 (_mm_shuffle_epi32 (s, _MM_SHUFFLE (1, 1, 1, 1)));
        const auto w = _mm_mul_ps (_mm_cvtepi32_ps (s), _mm_set1_ps (1.0f / 2147483648.0f));

        const auto fb0 = _mm_load_ps (pinkFeedback.data()), fb1 = _mm_load_ps (pinkFeedback.data() + 4);
        const auto iw0 = _mm_load_ps (pinkInputWeight.data()), iw1 = _mm_load_ps (pinkInputWeight.data() + 4);
        struct Poles
        {
            __m128 low, high;
        };
        const auto updatePoles = [&] (NoiseGenerator& g, __m128 input)
        {
            auto* poles = g.pinkPoles.data();
            const Poles updated { _mm_add_ps (_mm_mul_ps (fb0, _mm_load_ps (poles)), _mm_mul_ps (iw0, input)),
                                  _mm_add_ps (_mm_mul_ps (fb1, _mm_load_ps (poles + 4)), _mm_mul_ps (iw1, input)) };
            _mm_store_ps (poles, updated.low);
            _mm_store_ps (poles + 4, updated.high);
            return updated;
        };
        const auto leftPoles = updatePoles (left, _mm_shuffle_ps (w, w, _MM_SHUFFLE (0, 0, 0, 0)));
        const auto rightPoles = updatePoles (right, _mm_shuffle_ps (w, w, _MM_SHUFFLE (1, 1, 1, 1)));
        const auto leftLow = leftPoles.low, leftHigh = leftPoles.high, rightLow = rightPoles.low, rightHigh = rightPoles.high;

        // Pole k of both sides side by side, so the sum runs p0 + p1 + ... + p5 in both lanes at once.
        const auto p01 = _mm_unpacklo_ps (leftLow, rightLow);   // l0 r0 l1 r1
        const auto p23 = _mm_unpackhi_ps (leftLow, rightLow);   // l2 r2 l3 r3
        const auto p45 = _mm_unpacklo_ps (leftHigh, rightHigh); // l4 r4 l5 r5
        auto sum = _mm_add_ps (p01, _mm_movehl_ps (p01, p01));
        sum = _mm_add_ps (sum, p23);
        sum = _mm_add_ps (sum, _mm_movehl_ps (p23, p23));
        sum = _mm_add_ps (sum, p45);
        sum = _mm_add_ps (sum, _mm_movehl_ps (p45, p45));

        const auto late = _mm_setr_ps (left.pinkLate, right.pinkLate, 0.0f, 0.0f);
        const auto result = _mm_mul_ps (_mm_add_ps (_mm_add_ps (sum, late), _mm_mul_ps (_mm_set1_ps (pinkDirect), w)), _mm_set1_ps (pinkGain));
        const auto nextLate = _mm_mul_ps (_mm_set1_ps (pinkLateWeight), w);
        outLeft = _mm_cvtss_f32 (result);
        outRight = _mm_cvtss_f32 (_mm_shuffle_ps (result, result, _MM_SHUFFLE (1, 1, 1, 1)));
        left.pinkLate = _mm_cvtss_f32 (nextLate);
        right.pinkLate = _mm_cvtss_f32 (_mm_shuffle_ps (nextLate, nextLate, _MM_SHUFFLE (1, 1, 1, 1)));
    }
   #endif

    float nextWhite() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (std::int32_t) state * (1.0f / 2147483648.0f);
    }

    float pinkFrom (float w) noexcept
    {
       #if JUCE_USE_SSE_INTRINSICS
        // The poles update independently: each lane does what the scalar loop would.
        const auto input = _mm_set1_ps (w);
        for (size_t half = 0; half < 8; half += 4)
        {
            auto* poles = pinkPoles.data() + half;
            _mm_store_ps (poles, _mm_add_ps (_mm_mul_ps (_mm_load_ps (pinkFeedback.data() + half), _mm_load_ps (poles)),
                                             _mm_mul_ps (_mm_load_ps (pinkInputWeight.data() + half), input)));
        }
       #else
        for (size_t i = 0; i < numPinkPoles; ++i)
            pinkPoles[i] = pinkFeedback[i] * pinkPoles[i] + pinkInputWeight[i] * w;
       #endif

        auto sum = pinkPoles[0];
        for (size_t i = 1; i < numPinkPoles; ++i)
            sum += pinkPoles[i];
        const auto result = (sum + pinkLate + pinkDirect * w) * pinkGain;
        pinkLate = pinkLateWeight * w;
        return result;
    }

    float brownFrom (float w) noexcept
    {
        brownState = std::clamp (brownState + (w - brownState) * brownCoefficient + 0.02f * w, -1.0f, 1.0f);
        return brownState;
    }
};
} // namespace corvane::dsp
