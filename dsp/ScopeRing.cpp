/*
 * Implements the scope ring's one-writer, one-reader hand-off. push stores the mean of each
 * block's first two channels in slots indexed by a running sequence number, and read copies the
 * oldest unread samples still held. Each slot's stamp is zeroed before its sample is written and
 * set to sequence plus one afterwards. read keeps a sample only when the stamp equals sequence
 * plus one both before and after the load. reset zeroes every slot, stamp and both counters.
 */
#include "dsp/ScopeRing.h"

namespace corvane::dsp
{
void ScopeRing::reset() noexcept
{
    for (int i = 0; i < capacity; ++i)
    {
        stamps[(size_t) i].store (0, std::memory_order_relaxed);
        samples[(size_t) i].store (0.0f, std::memory_order_relaxed);
    }
    writeCount.store (0, std::memory_order_release);
    readCount.store (0, std::memory_order_release);
}

void ScopeRing::push (const juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    const auto channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0)
        return;

    const auto* left = buffer.getReadPointer (0);
    // A mono buffer reads channel 0 for both sides, so the mean is that channel unchanged.
    const auto* right = buffer.getReadPointer (channels >= 2 ? 1 : 0);
    const auto count = juce::jmin (n, capacity);
    // A block longer than the ring keeps only its last 4096 samples: with n = 5000, skip is 904,
    // and seq jumps 904 ahead so the kept samples get the numbers they would have had.
    const auto skip = n - count;
    auto seq = writeCount.load (std::memory_order_relaxed) + (std::uint64_t) skip;

    for (int i = 0; i < count; ++i, ++seq)
    {
        auto& stamp = stamps[(size_t) (seq & mask)];
        stamp.store (0, std::memory_order_relaxed);
        // Orders the cleared stamp before the new sample for any reader that sees the sample.
        std::atomic_thread_fence (std::memory_order_release);
        samples[(size_t) (seq & mask)].store ((left[skip + i] + right[skip + i]) * 0.5f, std::memory_order_relaxed);
        // The stamp is always seq + 1, never 0, so a zeroed stamp (empty or mid-write) can never
        // match what read expects.
        stamp.store (seq + 1, std::memory_order_release);
    }

    // Published after every slot in the block is stamped.
    writeCount.store (seq, std::memory_order_release);
}

int ScopeRing::read (float* destination, int maxCount) noexcept
{
    if (destination == nullptr || maxCount <= 0)
        return 0;

    const auto written = writeCount.load (std::memory_order_acquire);
    // Older samples have been overwritten: after 10000 writes the oldest held is 5904, so a reader
    // still at 2000 starts there.
    const auto start = juce::jmax (readCount.load (std::memory_order_relaxed), oldestHeld (written));
    if (start >= written)
    {
        readCount.store (written, std::memory_order_release);
        return 0;
    }

    const auto limit = (int) juce::jmin (written - start, (std::uint64_t) capacity, (std::uint64_t) maxCount);
    int copied = 0;
    for (; copied < limit; ++copied)
    {
        const auto seq = start + (std::uint64_t) copied;
        const auto& stamp = stamps[(size_t) (seq & mask)];
        const auto before = stamp.load (std::memory_order_acquire);
        // A mismatch means the writer has reused this slot or is rewriting it, so copying stops at
        // the last good sample.
        if (before != seq + 1)
            break;
        const auto value = samples[(size_t) (seq & mask)].load (std::memory_order_relaxed);
        // Orders the sample load before the second stamp load.
        std::atomic_thread_fence (std::memory_order_acquire);
        // A stamp that changed during the load means the sample may be torn or newer than seq.
        if (stamp.load (std::memory_order_relaxed) != before)
            break;
        destination[copied] = value;
    }

    if (copied > 0)
    {
        readCount.store (start + (std::uint64_t) copied, std::memory_order_release);
        return copied;
    }

    // The expected slot was overwritten or is being written: jump to the oldest sample still held.
    readCount.store (oldestHeld (writeCount.load (std::memory_order_acquire)), std::memory_order_release);
    return 0;
}
} // namespace corvane::dsp
