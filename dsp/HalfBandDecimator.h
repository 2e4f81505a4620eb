#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstring>

namespace corvane::dsp
{
/**
    Two-channel 2x down-sampler: the framework's polyphase IIR half-band (its maximum-quality first
    stage, sample for sample the same arithmetic), with one addition: a chunk whose two channels hold
    the same samples, from the same state, is filtered once.
*/
class HalfBandDecimator
{
public:
    HalfBandDecimator()
    {
        // The framework's maximum-quality single stage: transition width 0.12 / 2, -75 dB stop band.
        auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (0.06f, -75.0f);
        for (auto i = 0; i < structure.directPath.size(); ++i)
            addCoefficient (structure.directPath.getObjectPointer (i)->coefficients[0]);
        directStages = numStages;
        for (auto i = 1; i < structure.delayedPath.size(); ++i)
            addCoefficient (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    }

    void reset() noexcept { channels = {}; }

    /** Filters and decimates 2n samples of each of left and right into n samples each of outLeft and outRight. */
    void process (const float* left, const float* right, float* outLeft, float* outRight, int n) noexcept
    {
        if (channels[1] == channels[0] && std::memcmp (left, right, sizeof (float) * 2 * (size_t) n) == 0)
        {
            processChannel (channels[0], left, outLeft, n);
            channels[1] = channels[0];
            std::memcpy (outRight, outLeft, sizeof (float) * (size_t) n);
            return;
        }
       #if JUCE_USE_SSE_INTRINSICS
        processBoth (left, right, outLeft, outRight, n);
       #else
        processChannel (channels[0], left, outLeft, n);
        processChannel (channels[1], right, outRight, n);
       #endif
    }

private:
    static constexpr int maxStages = 16;

    struct Channel
    {
        std::array<float, maxStages> state {};
        float delay = 0.0f;

        bool operator== (const Channel& other) const noexcept { return std::memcmp (this, &other, sizeof (Channel)) == 0; }
    };

    void addCoefficient (float c) noexcept
    {
        jassert (numStages < maxStages);
        if (numStages < maxStages)
            coefficients[(size_t) numStages++] = c;
    }

   #if JUCE_USE_SSE_INTRINSICS
    /** Both channels at once, left in the first lane and right in the second: each lane does exactly
        the arithmetic processChannel does. */
    void processBoth (const float* left, const float* right, float* outLeft, float* outRight, int n) noexcept
    {
        __m128 v[maxStages], alpha[maxStages];
        for (int s = 0; s < numStages; ++s)
        {
            v[s] = _mm_setr_ps (channels[0].state[(size_t) s], channels[1].state[(size_t) s], 0.0f, 0.0f);
            alpha[s] = _mm_set1_ps (coefficients[(size_t) s]);
        }
        auto delay = _mm_setr_ps (channels[0].delay, channels[1].delay, 0.0f, 0.0f);
        const auto half = _mm_set1_ps (0.5f);
        const auto runStages = [&] (__m128 input, int from, int to)
        {
            for (int s = from; s < to; ++s)
            {
                const auto output = _mm_add_ps (_mm_mul_ps (alpha[s], input), v[s]);
                v[s] = _mm_sub_ps (input, _mm_mul_ps (alpha[s], output));
                input = output;
            }
            return input;
        };
        for (int i = 0; i < n; ++i)
        {
            const auto directOut = runStages (_mm_setr_ps (left[2 * i], right[2 * i], 0.0f, 0.0f), 0, directStages);
            alignas (16) float both[4];
            _mm_store_ps (both, _mm_mul_ps (_mm_add_ps (delay, directOut), half));
            outLeft[i] = both[0];
            outRight[i] = both[1];
            delay = runStages (_mm_setr_ps (left[2 * i + 1], right[2 * i + 1], 0.0f, 0.0f), directStages, numStages);
        }

        alignas (16) float lanes[4];
        for (int s = 0; s < numStages; ++s)
        {
            _mm_store_ps (lanes, v[s]);
            channels[0].state[(size_t) s] = lanes[0];
            channels[1].state[(size_t) s] = lanes[1];
        }
        _mm_store_ps (lanes, delay);
        channels[0].delay = lanes[0];
        channels[1].delay = lanes[1];
        for (auto& channel : channels)
            for (int s = 0; s < numStages; ++s)
                juce::dsp::util::snapToZero (channel.state[(size_t) s]);
    }
   #endif

    void processChannel (Channel& channel, const float* in, float* out, int n) const noexcept
    {
        auto* v = channel.state.data();
        auto delay = channel.delay;
        for (int i = 0; i < n; ++i)
        {
            auto input = in[2 * i];
            for (int s = 0; s < directStages; ++s)
            {
                const auto alpha = coefficients[(size_t) s];
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }
            const auto directOut = input;

            input = in[2 * i + 1];
            for (int s = directStages; s < numStages; ++s)
            {
                const auto alpha = coefficients[(size_t) s];
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }

            out[i] = (delay + directOut) * 0.5f;
            delay = input;
        }
        channel.delay = delay;
        // Denormal states would slow every later sample.
        for (int s = 0; s < numStages; ++s)
            juce::dsp::util::snapToZero (v[s]);
    }

    std::array<float, maxStages> coefficients {};
    int numStages = 0, directStages = 0;
    std::array<Channel, 2> channels {};
};
} // namespace corvane::dsp
