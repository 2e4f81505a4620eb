#pragma once

#include <juce_core/juce_core.h>

namespace corvane::ui::widgets
{
struct TimeTextOptions
{
    double zeroThreshold = 0.0;
    bool useZeroThreshold = false;
};

/** Whole milliseconds while they round below a second, else seconds with `decimals` places, the unit
    spaced as every value text spaces it (halvet::widgets::withUnit). */
juce::String formatTimeText (double seconds, int decimals, TimeTextOptions options);
} // namespace corvane::ui::widgets
