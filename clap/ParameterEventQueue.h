#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace corvane::clap
{
/** One parameter report on its way from the processor to the host. */
struct ParameterReport
{
    enum class Kind : std::uint8_t { gestureBegin, value, gestureEnd };

    Kind kind = Kind::value;
    int parameterIndex = -1;
    double plainValue = 0.0;
};

/** Bounded lock-free queue of parameter reports: any thread may push (the editor and timers on
    the message thread, now and then the audio thread), one consumer pops inside process or
    flush. Each cell carries a sequence number that tells producers and the consumer whose
    turn it is, so neither side ever waits. A push into a full queue fails. */
class ParameterEventQueue
{
public:
    static constexpr std::size_t capacity = 4096; // a power of two

    ParameterEventQueue()
    {
        for (std::size_t i = 0; i < capacity; ++i)
            cells[i].sequence.store (i, std::memory_order_relaxed);
    }

    bool push (const ParameterReport& report) noexcept
    {
        auto position = writePosition.load (std::memory_order_relaxed);
        for (;;)
        {
            auto& cell = cells[position & mask];
            const auto sequence = cell.sequence.load (std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t> (sequence) - static_cast<std::ptrdiff_t> (position);

            if (lag == 0)
            {
                if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                {
                    cell.report = report;
                    cell.sequence.store (position + 1, std::memory_order_release);
                    return true;
                }
            }
            else if (lag < 0)
            {
                return false; // full
            }
            else
            {
                position = writePosition.load (std::memory_order_relaxed);
            }
        }
    }

    bool pop (ParameterReport& report) noexcept
    {
        const auto position = readPosition.load (std::memory_order_relaxed);
        auto& cell = cells[position & mask];
        if (cell.sequence.load (std::memory_order_acquire) != position + 1)
            return false; // empty, or the producer of this cell has not finished

        report = cell.report;
        cell.sequence.store (position + capacity, std::memory_order_release);
        readPosition.store (position + 1, std::memory_order_relaxed);
        return true;
    }

    /** Peeks at the next report without taking it. */
    const ParameterReport* front() const noexcept
    {
        const auto position = readPosition.load (std::memory_order_relaxed);
        const auto& cell = cells[position & mask];
        return cell.sequence.load (std::memory_order_acquire) == position + 1 ? &cell.report : nullptr;
    }

private:
    static constexpr std::size_t mask = capacity - 1;
    static_assert ((capacity & mask) == 0);

    struct Cell
    {
        std::atomic<std::size_t> sequence { 0 };
        ParameterReport report;
    };

    std::array<Cell, capacity> cells;
    alignas (64) std::atomic<std::size_t> writePosition { 0 };
    alignas (64) std::atomic<std::size_t> readPosition { 0 };
};
} // namespace corvane::clap
