#include "ui/ValueFormatters.h"

#include "ui/FontRoles.h"

namespace corvane::ui::widgets
{
juce::String formatPercent (double fraction, bool spaced)
{
    return juce::String (juce::roundToInt (fraction * 100.0)) + (spaced ? " %" : "%");
}

juce::String formatIntWithUnit (double value, const char* unit)
{
    return juce::String (juce::roundToInt (value)) + " " + unit;
}

juce::String formatSignedInt (int value, bool plusForPositive, bool unicodeMinus)
{
    if (value < 0)
    {
        const auto minus = unicodeMinus ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("-");
        return minus + juce::String (-(juce::int64) value);
    }
    return (plusForPositive && value > 0 ? "+" : "") + juce::String (value);
}

juce::String formatSignedIntWithUnit (double value, const char* unit, bool plusForPositive, bool unicodeMinus)
{
    return formatSignedInt (juce::roundToInt (value), plusForPositive, unicodeMinus) + " " + unit;
}

juce::String formatPercentSpaced (double fraction) { return formatPercent (fraction, true); }

juce::String formatHertzOrKilohertz (double hertz)
{
    const auto whole = juce::roundToInt (hertz);
    if (std::abs (whole) < 1000)
        return juce::String (whole) + " Hz";
    return juce::String (hertz / 1000.0, 1) + " kHz";
}

juce::String formatMillisecondsOrSeconds (double milliseconds)
{
    const auto whole = juce::roundToInt (milliseconds);
    if (whole < 100)
        return juce::String (whole) + " ms";
    return juce::String (milliseconds * 0.001, 2) + " s";
}

juce::String formatWholeMilliseconds (double milliseconds) { return juce::String (juce::roundToInt (milliseconds)) + " ms"; }
juce::String formatWholeHertz (double hertz) { return formatIntWithUnit (hertz, "Hz"); }
juce::String formatDecibelsOneDecimal (double decibels) { return juce::String::formatted ("%.1f dB", decibels); }
juce::String formatSignedDecibels (double decibels) { return formatSignedValue (decibels, 1, false, false, false) + " dB"; }
juce::String formatHertzTwoDecimals (double hertz) { return juce::String::formatted ("%.2f Hz", hertz); }
juce::String formatBitDepth (double bits) { return juce::String::formatted ("%.1f b", bits); }
} // namespace corvane::ui::widgets
