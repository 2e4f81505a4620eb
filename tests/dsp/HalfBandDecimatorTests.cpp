/*
 * Checks that HalfBandDecimator reproduces the framework's 2x polyphase IIR down-sampler bit for
 * bit over eight 64-sample chunks, some with identical channels and some with independent ones.
 * Each chunk's random samples are written straight into the reference's oversampled buffer, and
 * both down-sample that same data.
 */
#include "dsp/HalfBandDecimator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
using corvane::dsp::HalfBandDecimator;

// The voice's down-sampler must keep the framework filter's output sample for sample, whether its
// channels run apart, together (filtered once), or part again after running together.
TEST (HalfBandDecimator, MatchesTheFrameworkFilterThroughMonoAndStereoChunks)
{
    constexpr int chunk = 64;
    // Two channels and one 2x stage, with max quality on and integer latency off.
    juce::dsp::Oversampling<float> reference { 2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false };
    reference.initProcessing ((size_t) chunk);
    reference.reset();
    HalfBandDecimator decimator;

    juce::Random random (7);
    juce::AudioBuffer<float> expected (2, chunk), actual (2, chunk);
    // This order covers every transition: mono to mono, mono to stereo, stereo to mono and stereo
    // to stereo.
    const bool monoChunks[] = { true, true, false, true, false, false, true, true };
    for (const auto mono : monoChunks)
    {
        juce::dsp::AudioBlock<float> block (expected);
        // Up-sampling an empty channel subset only hands back the reference's oversampled buffer
        // to fill.
        auto oversampled = reference.processSamplesUp (block.getSubsetChannelBlock (0, 0));
        auto* left = oversampled.getChannelPointer (0);
        auto* right = oversampled.getChannelPointer (1);
        // Each 64-sample output chunk consumes 128 oversampled inputs per channel.
        for (int i = 0; i < 2 * chunk; ++i)
        {
            left[i] = random.nextFloat() * 2.0f - 1.0f;
            right[i] = mono ? left[i] : random.nextFloat() * 2.0f - 1.0f;
        }
        decimator.process (left, right, actual.getWritePointer (0), actual.getWritePointer (1), chunk);
        reference.processSamplesDown (block);

        // memcmp compares bit patterns, so even a sign-of-zero difference fails.
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (0, std::memcmp (expected.getReadPointer (ch), actual.getReadPointer (ch), sizeof (float) * chunk))
                << "channel " << ch << (mono ? " in a mono chunk" : " in a stereo chunk");
    }
}
} // namespace
