/*
 * Tests for ScopeRing, which keeps a mono scope history of stereo blocks. Each pushed block is
 * stored sample by sample as the mean of left and right; a mono block is stored as it is. read
 * copies out samples the reader has not yet seen, in order. The tests show that only the last 4096
 * samples are held, that a reader who falls behind skips ahead to the oldest one still held, and
 * that a reader on another thread sees whole samples in rising order.
 */
#include "dsp/ScopeRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using corvane::dsp::ScopeRing;

namespace
{
/** A stereo block whose left channel counts up from first and whose right channel is its negation
    plus twice the count, so the stored mean equals the count itself. */
juce::AudioBuffer<float> countingBlock (int length, int first, int channels = 2)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int i = 0; i < length; ++i)
    {
        // Left is one below the count and right is one above it, so their mean is the count: with
        // first 10 and i 2, left is 11, right is 13, and the mean is 12.
        buffer.setSample (0, i, (float) (first + i) - 1.0f);
        if (channels > 1)
            buffer.setSample (1, i, (float) (first + i) + 1.0f);
    }
    return buffer;
}

std::vector<float> readAll (ScopeRing& ring, int maxCount)
{
    // The buffer is filled with -1 so unwritten slots are easy to spot, then cut down to the
    // number of samples read returned.
    std::vector<float> out ((size_t) maxCount, -1.0f);
    out.resize ((size_t) ring.read (out.data(), maxCount));
    return out;
}
} // namespace

TEST (ScopeRing, StoresTheMeanOfLeftAndRightInOrder)
{
    auto ring = std::make_unique<ScopeRing>();
    ring->push (countingBlock (100, 0));
    const auto got = readAll (*ring, 60);
    ASSERT_EQ (got.size(), 60u);
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_FLOAT_EQ (got[i], (float) i);

    const auto rest = readAll (*ring, 1000);
    ASSERT_EQ (rest.size(), 40u);
    EXPECT_FLOAT_EQ (rest.front(), 60.0f);
}

TEST (ScopeRing, MonoBufferIsStoredUnchanged)
{
    auto ring = std::make_unique<ScopeRing>();
    juce::AudioBuffer<float> mono (1, 3);
    mono.setSample (0, 0, 0.25f);
    mono.setSample (0, 1, -0.5f);
    mono.setSample (0, 2, 1.0f);
    ring->push (mono);
    EXPECT_EQ (readAll (*ring, 10), (std::vector<float> { 0.25f, -0.5f, 1.0f }));
}

TEST (ScopeRing, OversizedBlockKeepsItsLast4096Samples)
{
    auto ring = std::make_unique<ScopeRing>();
    ring->push (countingBlock (10000, 0));
    EXPECT_EQ (ring->getWriteCount(), 10000u);
    const auto got = readAll (*ring, 5000);
    ASSERT_EQ (got.size(), 4096u);
    // Of the 10000 samples written, only the last 4096 are held, so the first one read is 10000 -
    // 4096 = 5904.
    EXPECT_FLOAT_EQ (got.front(), 10000.0f - 4096.0f);
    EXPECT_FLOAT_EQ (got.back(), 9999.0f);
}

TEST (ScopeRing, ReaderThatFellBehindJumpsToTheOldestHeldSample)
{
    auto ring = std::make_unique<ScopeRing>();
    ring->push (countingBlock (10, 0));
    EXPECT_EQ (readAll (*ring, 5).size(), 5u);
    for (int block = 0; block < 20; ++block)
        ring->push (countingBlock (256, 10 + block * 256));

    const auto written = ring->getWriteCount();
    const auto got = readAll (*ring, 4096);
    ASSERT_EQ (got.size(), 4096u);
    // In total 10 + 20 × 256 = 5130 samples were written, while the reader stood at 5. That is
    // more than 4096 behind, so reading starts at 5130 - 4096 = 1034.
    EXPECT_FLOAT_EQ (got.front(), (float) (written - 4096));
}

TEST (ScopeRing, EdgeReadsChangeNothingOrCatchUp)
{
    auto ring = std::make_unique<ScopeRing>();
    ring->push (countingBlock (20, 0));
    float sink[4] {};
    EXPECT_EQ (ring->read (nullptr, 100), 0);
    EXPECT_EQ (ring->read (sink, 0), 0);
    EXPECT_EQ (ring->getReadCount(), 0u);

    EXPECT_EQ (readAll (*ring, 100).size(), 20u);
    // Once the reader has caught up with the writer, a read returns nothing until more samples are
    // pushed.
    EXPECT_EQ (ring->read (sink, 4), 0); // nothing new
    EXPECT_EQ (ring->getReadCount(), ring->getWriteCount());

    ring->reset();
    EXPECT_EQ (ring->getWriteCount(), 0u);
    EXPECT_EQ (ring->read (sink, 4), 0);
}

TEST (ScopeRing, OldestHeldSampleNeverUnderflows)
{
    struct Case { std::uint64_t written, oldest; };
    // Each case is the write count less 4096, clamped at zero: 4097 gives 1, and 100 gives 0.
    for (const auto c : { Case { 0, 0 }, Case { 100, 0 }, Case { 4096, 0 }, Case { 4097, 1 }, Case { 10000, 5904 } })
        EXPECT_EQ (ScopeRing::oldestHeld (c.written), c.oldest) << c.written;
}

TEST (ScopeRing, ConcurrentReaderSeesOnlyWholeInOrderSamples)
{
    auto ring = std::make_unique<ScopeRing>();
    std::atomic<bool> done { false };

    std::thread writer ([&]
    {
        for (int block = 0; block < 4000; ++block)
            ring->push (countingBlock (64, block * 64));
        done = true;
    });

    std::vector<float> got (4096);
    float last = -1.0f;
    bool ordered = true;
    while (! done.load())
    {
        const auto n = ring->read (got.data(), (int) got.size());
        for (int i = 0; i < n; ++i)
        {
            // Every sample the writer pushes is a whole count one above the last. Any sample that
            // is out of order, or that is not a whole number, clears the ordered flag.
            ordered = ordered && got[(size_t) i] > last && got[(size_t) i] == std::floor (got[(size_t) i]);
            last = got[(size_t) i];
        }
    }
    writer.join();
    EXPECT_TRUE (ordered);
}
