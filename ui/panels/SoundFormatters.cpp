/*
 * Turns sound-page parameter values into display text, attaching units through withUnit, and
 * converts detune between cents and a hertz offset at 440 Hz. The level formatters show fixed
 * floor text at or below each source's silence floor.
 */
#include "ui/panels/SoundFormatters.h"

#include "dsp/WaveformTable.h"
#include "ui/FontRoles.h"
#include "ui/ValueFormatters.h"
#include "widgets/UnitText.h"

namespace corvane::ui::widgets
{
using halvet::widgets::withUnit;

namespace
{
    const juce::String unicodeMinusInfinity = juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB");
}

juce::String semitoneLabel (double value)
{
    // Rounds to whole semitones and adds a plus sign only above zero, so 2.6 reads +3 and 0 reads
    // 0.
    const auto n = juce::roundToInt (value);
    return withUnit ((n > 0 ? "+" : "") + juce::String (n), "st");
}

juce::String formatFineCents (double value) { return withUnit (formatSignedValue (value, 0, false, true, false), "c"); }

juce::String formatDecibelsAboveFloor (double decibels, double floor)
{
    // A value equal to the floor counts as silent.
    if (decibels <= floor)
        return unicodeMinusInfinity;
    return withUnit (formatSignedValue (decibels, 1, false, true, false), "dB");
}

juce::String formatLevelDecibels (double decibels) { return formatDecibelsAboveFloor (decibels, oscLevelFloorDb); }
juce::String formatSubLevelDecibels (double decibels) { return formatDecibelsAboveFloor (decibels, subLevelFloorDb); }

juce::String formatDetuneCents (double cents) { return formatSignedIntWithUnit (cents, "ct", true, false); }

juce::String formatDetuneHertz (double hertz) { return withUnit (formatSignedValue (hertz, 1, true, false, false), "Hz"); }

juce::String formatPhaseDegrees (double degrees)
{
    return withUnit (formatSignedInt (juce::roundToInt (degrees), true, false), juce::String::fromUTF8 ("\xc2\xb0"));
}

juce::String subShapeLabel (double value)
{
    // Values above 11 clamp to 11; 1 or below is the sine, and 2 to 11 pick waveformTable entries
    // 0 to 9.
    const auto n = juce::jmin (11, juce::roundToInt (value));
    return n <= 1 ? juce::String ("SINE") : juce::String (dsp::waveformTable[(size_t) (n - 2)].shortName);
}

// The amount moves the cutoff in semitones, so it reads as semitones, as hosts show it.
juce::String formatEnvelopeAmount (double semitones) { return withUnit (formatSignedValue (semitones, 1, true, false, false), "st"); }

// For example, 1200 cents gives (2 - 1) * 440 = 440 Hz.
double detuneCentsToHertz (double cents) { return (std::pow (2.0, cents / 1200.0) - 1.0) * 440.0; }

double detuneHertzToCents (double hertz)
{
    const auto ratio = (hertz + 440.0) / 440.0;
    // At -440 Hz or below the ratio is not positive and the result is 0 cents; 440 Hz gives ratio
    // 2 and 1200 cents.
    return ratio > 0.0 ? 1200.0 * std::log2 (ratio) : 0.0;
}
} // namespace corvane::ui::widgets
