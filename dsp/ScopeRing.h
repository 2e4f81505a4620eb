#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace corvane::dsp
{
/** Lock-free ring of the last 4096 output samples (mean of left and right) for the voice scope.
    One writer (the audio thread) and one reader (the message thread). Each slot carries a stamp,
    its sequence number plus one, cleared while the slot is written: the reader keeps a sample only
    when the stamp matches before and after the copy, so it never returns a torn or newer sample. */
class ScopeRing
{
public:
    static constexpr int capacity = 4096;

    ScopeRing() noexcept { reset(); }

    void reset() noexcept;
    void push (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Copies the oldest unread samples still held; returns how many (0..min(maxCount, 4096)). */
    int read (float* destination, int maxCount) noexcept;

    std::uint64_t getWriteCount() const noexcept { return writeCount.load (std::memory_order_acquire); }
    std::uint64_t getReadCount() const noexcept { return readCount.load (std::memory_order_acquire); }

    /** Sequence number of the oldest sample still held after written samples (0 until the ring is full). */
    static std::uint64_t oldestHeld (std::uint64_t written) noexcept { return written > capacity ? written - capacity : 0; }

private:
    static constexpr std::uint64_t mask = capacity - 1;

    std::array<std::atomic<float>, capacity> samples;
    std::array<std::atomic<std::uint64_t>, capacity> stamps;
    std::atomic<std::uint64_t> writeCount { 0 }, readCount { 0 };

    static_assert (std::atomic<float>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free);
};
} // namespace corvane::dsp
