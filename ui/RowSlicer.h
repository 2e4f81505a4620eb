#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::widgets
{
/** Cuts fixed-width slices off one row, left to right (or right to left), with a gap between
    slices, placing a component in each. */
struct RowSlicer
{
    juce::Rectangle<int>* area = nullptr;
    juce::Rectangle<int> last;
    int gap = 0;
    bool fromRight = false;
    bool hasLast = false;

    /** Takes at most `width` pixels for the component (which may be null); non-positive widths take nothing. */
    RowSlicer& take (juce::Component* component, int width);
};
/** Takes at most `height` pixels off the top of the area, then a gap when more than the gap is left. */
juce::Rectangle<int> sliceTop (juce::Rectangle<int>& area, int height, int gapAfter);
} // namespace corvane::ui::widgets
