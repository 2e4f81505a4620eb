/*
 * Turns knob values into display texts by rounding them, or fixing their count of decimals, and
 * signing them where asked, then handing them to withUnit with their unit. The two-unit formatters
 * choose the unit from the rounded value.
 */
#include "ui/ValueFormatters.h"

#include "ui/FontRoles.h"
#include "widgets/UnitText.h"

namespace corvane::ui::widgets
{
using halvet::widgets::withUnit;

// A fraction becomes a whole percent, e.g. 0.257 gives 25.7, which rounds to 26.
juce::String formatPercent (double fraction) { return withUnit (juce::String (juce::roundToInt (fraction * 100.0)), "%"); }

juce::String formatIntWithUnit (double value, const char* unit) { return withUnit (juce::String (juce::roundToInt (value)), unit); }

juce::String formatSignedInt (int value, bool plusForPositive, bool unicodeMinus)
{
    if (value < 0)
    {
        const auto minus = unicodeMinus ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("-");
        // Negating as a 64-bit value keeps the smallest int from overflowing when it is made
        // positive.
        return minus + juce::String (-(juce::int64) value);
    }
    // Zero gets no plus even when plusForPositive is set, matching the rule that a zero shows no
    // sign.
    return (plusForPositive && value > 0 ? "+" : "") + juce::String (value);
}

juce::String formatSignedIntWithUnit (double value, const char* unit, bool plusForPositive, bool unicodeMinus)
{
    return withUnit (formatSignedInt (juce::roundToInt (value), plusForPositive, unicodeMinus), unit);
}

juce::String formatHertzOrKilohertz (double hertz)
{
    const auto whole = juce::roundToInt (hertz);
    // The threshold tests the rounded value, so 999.6 Hz rounds to 1000 and is shown in kHz with
    // one decimal, as 1.0.
    if (std::abs (whole) < 1000)
        return withUnit (juce::String (whole), "Hz");
    return withUnit (juce::String (hertz / 1000.0, 1), "kHz");
}

juce::String formatMillisecondsOrSeconds (double milliseconds)
{
    const auto whole = juce::roundToInt (milliseconds);
    // Likewise 99.6 ms rounds to 100 and is shown in seconds with two decimals, as 0.10.
    if (whole < 100)
        return withUnit (juce::String (whole), "ms");
    return withUnit (juce::String (milliseconds * 0.001, 2), "s");
}

juce::String formatWholeMilliseconds (double milliseconds) { return formatIntWithUnit (milliseconds, "ms"); }
juce::String formatWholeHertz (double hertz) { return formatIntWithUnit (hertz, "Hz"); }
juce::String formatDecibelsOneDecimal (double decibels) { return formatSignedDecibels (decibels); }
juce::String formatSignedDecibels (double decibels) { return withUnit (formatSignedValue (decibels, 1, false, false, false), "dB"); }
juce::String formatHertzTwoDecimals (double hertz) { return withUnit (juce::String (hertz, 2), "Hz"); }
juce::String formatBitDepth (double bits) { return withUnit (juce::String (bits, 1), "b"); }
} // namespace corvane::ui::widgets
