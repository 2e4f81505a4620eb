#pragma once

#include <juce_core/juce_core.h>

namespace corvane::ui::widgets
{
struct TimeTextOptions
{
    double zeroThreshold = 0.0;
    bool useZeroThreshold = false;
};

/** Whole milliseconds while they round below a second, else seconds with `decimals` places; spaced 1
    puts a blank before the unit. */
juce::String formatTimeText (double seconds, int decimals, int spaced, TimeTextOptions options);
} // namespace corvane::ui::widgets
