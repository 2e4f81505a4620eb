#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace corvane
{
/** Which parameter each MIDI controller moves, and the parameter armed to take the next controller
    that moves. Every entry is atomic: the audio thread learns and reads while the editor arms and
    the state is saved or restored. Parameter indices are the processor's; -1 is none. */
class MidiLearnMap
{
public:
    static constexpr int numControllers = 128;

    MidiLearnMap() noexcept { clear(); }

    void arm (int parameterIndex) noexcept { armed.store (parameterIndex); }
    void cancel() noexcept { armed.store (-1); }
    int armedIndex() const noexcept { return armed.load(); }

    /** A controller moved (audio thread): an armed parameter takes it unless it is a channel mode
        message (120 and up: hosts send Reset All Controllers on every channel when the transport
        stops, which must not take an armed learn). Returns the controller's parameter. */
    int learnAndFind (int controller, int numParameters) noexcept
    {
        constexpr int firstChannelModeMessage = 120;

        // Taking the armed index with a compare-exchange keeps a re-arm from the editor from being lost.
        auto index = armed.load();
        if (controller < firstChannelModeMessage && index >= 0 && index < numParameters
            && armed.compare_exchange_strong (index, -1))
            map[(std::size_t) controller].store (index);

        return map[(std::size_t) controller].load();
    }

    int parameterFor (int controller) const noexcept { return map[(std::size_t) controller].load (std::memory_order_relaxed); }
    void assign (int controller, int parameterIndex) noexcept { map[(std::size_t) controller].store (parameterIndex, std::memory_order_relaxed); }

    /** Forgets every controller's parameter; an armed learn stays armed. */
    void clear() noexcept
    {
        for (auto& entry : map)
            entry.store (-1, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<int>, numControllers> map;
    std::atomic<int> armed { -1 };
};
} // namespace corvane
