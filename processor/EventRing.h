#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace corvane
{
/** A lock-free queue from one producer thread to one consumer thread, holding capacity - 1 events.
    No allocation after construction; a push to a full ring drops the event. */
template <typename Event, int capacity>
class EventRing
{
    static_assert (capacity > 1 && (capacity & (capacity - 1)) == 0, "capacity must be a power of two");

public:
    /** Producer side. False when the ring is full and the event was dropped. */
    bool push (const Event& event) noexcept
    {
        const auto write = writeIndex.load (std::memory_order_relaxed);
        const auto next = (write + 1) & mask;
        if (next == readIndex.load (std::memory_order_acquire))
            return false;

        events[(std::size_t) write] = event;
        writeIndex.store (next, std::memory_order_release);
        return true;
    }

    /** Consumer side. Hands apply every event queued before the call, oldest first; later ones wait
        for the next drain. */
    template <typename Apply>
    void drain (Apply&& apply)
    {
        auto read = readIndex.load (std::memory_order_relaxed);
        const auto write = writeIndex.load (std::memory_order_acquire);

        while (read != write)
        {
            apply (events[(std::size_t) read]);
            read = (read + 1) & mask;
            readIndex.store (read, std::memory_order_release);
        }
    }

private:
    static constexpr std::uint64_t mask = (std::uint64_t) capacity - 1;

    std::array<Event, (std::size_t) capacity> events {};
    std::atomic<std::uint64_t> writeIndex { 0 }, readIndex { 0 };
};
} // namespace corvane
