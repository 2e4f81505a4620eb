#pragma once

#include <juce_core/juce_core.h>

namespace halvet::widgets
{
/** A number and its unit in the one style every value text of the editor uses: a space before a
    unit word (10 ms, -6.0 dB, 440 Hz, 0 st), none before a sign (50%, 90°). */
juce::String withUnit (const juce::String& number, const juce::String& unit);
} // namespace halvet::widgets
