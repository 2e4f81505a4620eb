/*
 * Stores the phrase sequencer's steps as relaxed atomics, one per field, and moves them to and
 * from the "PATTERN" child of a saved state. Every setter clamps its input, so a reader on any
 * thread sees values already in range. readFromState builds the whole pattern in a local array
 * first, then writes it through setStep and setStepCount, so parsing never touches the shared
 * steps.
 */
#include "processor/StepPattern.h"

#include "processor/StateIO.h"

namespace corvane
{
namespace ids = presets::ids;

void StepPattern::setStepCount (int count) noexcept
{
    // A count of 0 becomes 1 and 500 becomes maxSteps (128), so the length is never zero.
    stepCount.store (juce::jlimit (1, maxSteps, count), std::memory_order_relaxed);
}

void StepPattern::setStep (int index, PatternStep newStep) noexcept
{
    if (! juce::isPositiveAndBelow (index, maxSteps))
        return;

    // Each field is its own atomic, so a reader on another thread may briefly see a new note with
    // the previous velocity.
    auto& shared = steps[(size_t) index];
    shared.note.store (newStep.note, std::memory_order_relaxed);
    shared.flags.store (newStep.flags, std::memory_order_relaxed);
    shared.velocity.store (juce::jlimit (0.0f, 1.0f, newStep.velocity), std::memory_order_relaxed);
}

void StepPattern::clear() noexcept
{
    // Writes the default PatternStep into all maxSteps slots, including those past the current
    // length.
    for (int i = 0; i < maxSteps; ++i)
        setStep (i, {});
}

bool StepPattern::holdsANote() const noexcept
{
    // Only the first getStepCount() slots count: a note left at index 20 of a 16-step pattern
    // gives false.
    for (int i = 0, n = getStepCount(); i < n; ++i)
        if (steps[(size_t) i].note.load (std::memory_order_relaxed) >= 0)
            return true;
    return false;
}

//==================================================================================================
void StepPattern::writeToState (juce::ValueTree& tree) const
{
    // Removing any existing child first keeps a single "PATTERN" child, so repeated writes do not
    // stack copies.
    presets::removeAllChildrenOfType (tree, ids::pattern);

    juce::ValueTree pattern (ids::pattern, { { ids::stepCount, getStepCount() } });
    // Every slot up to maxSteps is scanned, so notes past the current length are saved too and
    // return if the length grows again.
    for (int i = 0; i < maxSteps; ++i)
    {
        const auto step = getStep (i);
        if (step.note < 0)
            continue;
        pattern.appendChild (juce::ValueTree (ids::step, { { ids::index, i },
                                                           { ids::note, step.note },
                                                           { ids::tie, (step.flags & 1) != 0 },
                                                           { ids::accent, (step.flags & 2) != 0 },
                                                           { ids::vel, (double) step.velocity } }),
                             nullptr);
    }
    tree.appendChild (pattern, nullptr);
}

void StepPattern::readFromState (const juce::ValueTree& tree)
{
    constexpr PatternStep emptyStep {};
    std::array<PatternStep, maxSteps> read;
    read.fill (emptyStep);
    // Without a "PATTERN" child the result is all empty steps at defaultStepCount.
    int count = defaultStepCount;

    if (const auto pattern = tree.getChildWithName (ids::pattern); pattern.isValid())
    {
        count = juce::jlimit (1, maxSteps, (int) pattern.getProperty (ids::stepCount, defaultStepCount));

        for (const auto& step : pattern)
        {
            if (! step.hasType (ids::step))
                continue;
            const int index = step.getProperty (ids::index, -1);
            const int note = step.getProperty (ids::note, -1);
            // An index of -1 or 128, or a missing note, skips only that child.
            if (index < 0 || index >= maxSteps || note < 0)
                continue;

            // Tie is bit 1 and accent bit 2, matching writeToState: a tied, accented step gets 3.
            const auto flags = ((bool) step.getProperty (ids::accent, false) ? 2 : 0)
                               + ((bool) step.getProperty (ids::tie, false) ? 1 : 0);
            const auto velocity = presets::finiteOr (step[ids::vel], emptyStep.velocity);
            // A note above 127 is cut to 127, and a velocity of 1.5 becomes 1.
            read[(size_t) index] = { juce::jmin (note, 127), flags, juce::jlimit (0.0f, 1.0f, velocity) };
        }
    }

    // Writing every slot empties the steps the tree did not mention; the length is set last.
    for (int i = 0; i < maxSteps; ++i)
        setStep (i, read[(size_t) i]);
    setStepCount (count);
}
} // namespace corvane
