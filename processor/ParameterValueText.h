#pragma once

#include "dsp/ParameterTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** The unit label hosts show beside a float parameter of this unit; empty when it has none. */
juce::String unitLabel (dsp::Unit unit);

/** A number with a fixed count of decimals, rounding the magnitude half up ("-3.3" for -3.25);
    with 0 decimals, the general form of at most six significant digits ("120", "523.25"). */
juce::String formatNumber (float value, int decimals);

/** The text's first maximumLength characters; the whole text when maximumLength is 0 or less. */
juce::String limitTextLength (const juce::String& text, int maximumLength);

/** The value text of a float parameter of this unit, cut to the host's maximum length. */
juce::String formatParameterValue (dsp::Unit unit, float value, int maximumLength);

/** Reads a typed or host-supplied text back into a plain value. The number is the text's digits,
    points and minus signs; a unit after it converts into the parameter's own unit, so each value
    text reads back as the value it shows ("20.0 kHz" is 20000, "500 ms" on a time in seconds is
    0.5, "50%" on a percentage is 0.5). Text without a unit is taken as the plain value. The caller
    clamps the result into the range. */
float parseParameterText (dsp::Unit unit, const juce::String& text);

/** Choice text to index: an entry matched without regard to case or surrounding white space,
    otherwise the text's integer value clamped to the list. */
int choiceIndexForText (const juce::StringArray& choices, const juce::String& text);

/** Choice index to text: the entry at the index clamped to the list. */
juce::String choiceTextForIndex (const juce::StringArray& choices, int index, int maximumLength);

/** Switch texts: "on" or "off"; "on", "true" (any case) or a non-zero integer read as on. */
juce::String switchText (bool isOn, int maximumLength);
bool switchForText (const juce::String& text);
} // namespace corvane
