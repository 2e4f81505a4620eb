#pragma once

#include "processor/ProcessorTypes.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <atomic>

namespace corvane
{
/** The phrase sequencer's steps and length. Every step is stored in atomics, so the editor edits
    while the audio thread plays without a lock; no call allocates except the state's read and write. */
class StepPattern
{
public:
    static constexpr int maxSteps = 128;
    static constexpr int defaultStepCount = 16;

    // Any thread
    int getStepCount() const noexcept { return stepCount.load (std::memory_order_relaxed); }
    /** Clamped to 1..maxSteps. */
    void setStepCount (int count) noexcept;
    /** An empty step for an index outside the pattern. */
    PatternStep getStep (int index) const noexcept
    {
        if (! juce::isPositiveAndBelow (index, maxSteps))
            return {};

        const auto& shared = steps[(size_t) index];
        return { shared.note.load (std::memory_order_relaxed), shared.flags.load (std::memory_order_relaxed),
                 shared.velocity.load (std::memory_order_relaxed) };
    }
    /** The velocity is clamped to 0..1; an index outside the pattern is ignored. */
    void setStep (int index, PatternStep newStep) noexcept;
    /** Empties every step; the length stays. */
    void clear() noexcept;
    /** Whether a step within the pattern's length holds a note. */
    bool holdsANote() const noexcept;

    // Message thread: the "PATTERN" child of saved states and presets
    /** Replaces any "PATTERN" child of the tree with this pattern (only the steps that hold a note). */
    void writeToState (juce::ValueTree& tree) const;
    /** Takes the tree's "PATTERN" child; a tree without one empties the pattern to 16 steps. */
    void readFromState (const juce::ValueTree& tree);

private:
    struct SharedStep
    {
        std::atomic<int> note { -1 };
        std::atomic<int> flags { 0 };
        std::atomic<float> velocity { 0.72f };
    };

    std::array<SharedStep, maxSteps> steps;
    std::atomic<int> stepCount { defaultStepCount };
};
} // namespace corvane
