#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cstring>

namespace corvane::dsp
{
/**
    Two-channel 2x down-sampler: the framework's polyphase IIR half-band (its maximum-quality first
    stage, sample for sample the same arithmetic), both channels and both polyphase paths in the lanes
    of one vector; without vectors, a chunk whose two channels hold the same samples, from the same
    state, is filtered once.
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
       #if JUCE_USE_SSE_INTRINSICS
        // Four lanes cost no more than two: a mono chunk is not worth looking for.
        processBoth (left, right, outLeft, outRight, n);
       #else
        if (channels[1] == channels[0] && std::memcmp (left, right, sizeof (float) * 2 * (size_t) n) == 0)
        {
            processChannel (channels[0], left, outLeft, n);
            channels[1] = channels[0];
            std::memcpy (outRight, outLeft, sizeof (float) * (size_t) n);
            return;
        }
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
    /** Both channels and both paths at once: lanes hold left direct, right direct, left delayed and
        right delayed, each doing exactly the arithmetic processChannel does; a stage one path lacks
        passes its lanes through unchanged. */
    void processBoth (const float* left, const float* right, float* outLeft, float* outRight, int n) noexcept
    {
        const auto delayedStages = numStages - directStages;
        const auto stages = juce::jmax (directStages, delayedStages);
        __m128 v[maxStages], alpha[maxStages], active[maxStages];
        for (int s = 0; s < stages; ++s)
        {
            const auto direct = s < directStages, delayed = s < delayedStages;
            const auto d = (size_t) (directStages + s);
            v[s] = _mm_setr_ps (direct ? channels[0].state[(size_t) s] : 0.0f, direct ? channels[1].state[(size_t) s] : 0.0f,
                                delayed ? channels[0].state[d] : 0.0f, delayed ? channels[1].state[d] : 0.0f);
            alpha[s] = _mm_setr_ps (direct ? coefficients[(size_t) s] : 0.0f, direct ? coefficients[(size_t) s] : 0.0f,
                                    delayed ? coefficients[d] : 0.0f, delayed ? coefficients[d] : 0.0f);
            active[s] = _mm_castsi128_ps (_mm_setr_epi32 (direct ? -1 : 0, direct ? -1 : 0, delayed ? -1 : 0, delayed ? -1 : 0));
        }
        const auto fullStages = juce::jmin (directStages, delayedStages);
        // Lanes 2 and 3 hold the delayed path's last output: the next output adds it to the direct one.
        auto paths = _mm_setr_ps (0.0f, 0.0f, channels[0].delay, channels[1].delay);
        const auto half = _mm_set1_ps (0.5f);
        for (int i = 0; i < n; ++i)
        {
            // left[2i], right[2i], left[2i + 1], right[2i + 1]
            const auto pairLeft = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (left + 2 * i)));
            const auto pairRight = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (right + 2 * i)));
            auto input = _mm_unpacklo_ps (pairLeft, pairRight);
            for (int s = 0; s < fullStages; ++s)
            {
                const auto output = _mm_add_ps (_mm_mul_ps (alpha[s], input), v[s]);
                v[s] = _mm_sub_ps (input, _mm_mul_ps (alpha[s], output));
                input = output;
            }
            for (int s = fullStages; s < stages; ++s)
            {
                const auto output = _mm_add_ps (_mm_mul_ps (alpha[s], input), v[s]);
                const auto next = _mm_sub_ps (input, _mm_mul_ps (alpha[s], output));
                v[s] = _mm_or_ps (_mm_and_ps (active[s], next), _mm_andnot_ps (active[s], v[s]));
                input = _mm_or_ps (_mm_and_ps (active[s], output), _mm_andnot_ps (active[s], input));
            }
            // (delay + directOut) * 0.5 in lanes 0 and 1, with the delay the last sample's delayed output.
            const auto out = _mm_mul_ps (_mm_add_ps (_mm_movehl_ps (paths, paths), input), half);
            outLeft[i] = _mm_cvtss_f32 (out);
            outRight[i] = _mm_cvtss_f32 (_mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
            paths = input;
        }

        alignas (16) float lanes[4];
        for (int s = 0; s < stages; ++s)
        {
            _mm_store_ps (lanes, v[s]);
            if (s < directStages)
            {
                channels[0].state[(size_t) s] = lanes[0];
                channels[1].state[(size_t) s] = lanes[1];
            }
            if (s < delayedStages)
            {
                channels[0].state[(size_t) (directStages + s)] = lanes[2];
                channels[1].state[(size_t) (directStages + s)] = lanes[3];
            }
        }
        _mm_store_ps (lanes, paths);
        channels[0].delay = lanes[2];
        channels[1].delay = lanes[3];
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
