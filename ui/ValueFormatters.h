#pragma once

#include <juce_core/juce_core.h>

namespace corvane::ui::widgets
{
// Value texts of the cards' knobs. Whole numbers round halves to the even neighbour; a text that
// changes unit does so where the rounded value reaches the larger unit, so "1000 Hz" or "100 ms"
// never show next to the larger unit's texts. Every text spaces its unit as
// halvet::widgets::withUnit does, and a value that rounds to zero shows no sign.

juce::String formatPercent (double fraction);
juce::String formatIntWithUnit (double value, const char* unit);
juce::String formatSignedInt (int value, bool plusForPositive, bool unicodeMinus);
juce::String formatSignedIntWithUnit (double value, const char* unit, bool plusForPositive, bool unicodeMinus);

juce::String formatHertzOrKilohertz (double hertz);
juce::String formatMillisecondsOrSeconds (double milliseconds);
juce::String formatWholeMilliseconds (double milliseconds);
juce::String formatWholeHertz (double hertz);
juce::String formatDecibelsOneDecimal (double decibels);
juce::String formatSignedDecibels (double decibels);
juce::String formatHertzTwoDecimals (double hertz);
juce::String formatBitDepth (double bits);
} // namespace corvane::ui::widgets
