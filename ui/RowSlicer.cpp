/*
 * Lays out a row by cutting slices off a shared rectangle, each `take` shrinking `area` in place
 * so later calls continue where earlier ones stopped.
 */
#include "ui/RowSlicer.h"

namespace corvane::ui::widgets
{
RowSlicer& RowSlicer::take (juce::Component* component, int width)
{
    if (width <= 0 || area == nullptr)
        return *this;

    // The gap goes only between slices, and is skipped when it would use up the rest of the row;
    // e.g. gap 4 and widths 30, 30 from 100 give 0–30 and 34–64.
    if (hasLast && gap > 0 && gap < area->getWidth())
    {
        if (fromRight)
            area->removeFromRight (gap);
        else
            area->removeFromLeft (gap);
    }

    const auto length = juce::jmin (width, area->getWidth());
    const auto slice = fromRight ? area->removeFromRight (length) : area->removeFromLeft (length);

    if (component != nullptr)
        component->setBounds (slice);

    last = slice;
    hasLast = true;
    return *this;
}
juce::Rectangle<int> sliceTop (juce::Rectangle<int>& area, int height, int gapAfter)
{
    const auto part = area.removeFromTop (juce::jmin (height, area.getHeight()));
    // With no more than `gapAfter` pixels left, the remainder is kept rather than swallowed by the
    // gap.
    if (area.getHeight() > gapAfter)
        area.removeFromTop (gapAfter);
    return part;
}
} // namespace corvane::ui::widgets
