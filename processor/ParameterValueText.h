#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** How a float parameter's value is written as text and read back. The first matching rule
    wins; identifiers decide most of it, a few display names and ranges the rest. */
enum class ValueTextRule
{
    semitones,    // "-7"
    frequency,    // "63.5 Hz", "440 Hz", "1.00 kHz", "20.0 kHz"
    milliseconds, // "5.0 ms", "250 ms" (the value is in milliseconds)
    time,         // "5.0 ms", "500 ms", "1.50 s", "8.0 s" (the value is in seconds)
    decibels,     // "-0.30 dB", "-12.0 dB"
    degrees,      // "-90 deg"
    whole,        // "60"
    cents,        // "12.0 ct"
    percent,      // "5.0%", "50%", "95.0%" (the value is a 0..1 fraction)
    plain         // "0.50"
};

ValueTextRule valueTextRuleFor (const juce::String& identifier, const juce::String& displayName,
                                const juce::NormalisableRange<float>& range);

/** The unit label hosts show beside a float parameter; empty when it has none. */
juce::String unitLabelFor (const juce::String& identifier, const juce::NormalisableRange<float>& range);

/** A number with a fixed count of decimals, rounding the magnitude half up ("-3.3" for -3.25);
    with 0 decimals, the general form of at most six significant digits ("120", "523.25"). */
juce::String formatNumber (float value, int decimals);

/** The text's first maximumLength characters; the whole text when maximumLength is 0 or less. */
juce::String limitTextLength (const juce::String& text, int maximumLength);

/** The value text of a float parameter, cut to the host's maximum length. */
juce::String formatParameterValue (const juce::String& identifier, const juce::String& displayName,
                                   const juce::NormalisableRange<float>& range, float value, int maximumLength);

/** Reads a typed or host-supplied text back into a plain value. The number is the text's digits,
    points and minus signs; a unit after it converts into the parameter's own unit, so each value
    text reads back as the value it shows ("20.0 kHz" is 20000, "500 ms" on a time in seconds is
    0.5, "50%" on a 0..1 range is 0.5). Text without a unit is taken as the plain value. The caller
    clamps the result into the range. */
float parseParameterText (const juce::String& identifier, const juce::String& displayName,
                          const juce::NormalisableRange<float>& range, const juce::String& text);

/** Choice text to index: an entry matched without regard to case or surrounding white space,
    otherwise the text's integer value clamped to the list. */
int choiceIndexForText (const juce::StringArray& choices, const juce::String& text);

/** Choice index to text: the entry at the index clamped to the list. */
juce::String choiceTextForIndex (const juce::StringArray& choices, int index, int maximumLength);

/** Switch texts: "on" or "off"; "on", "true" (any case) or a non-zero integer read as on. */
juce::String switchText (bool isOn, int maximumLength);
bool switchForText (const juce::String& text);
} // namespace corvane
