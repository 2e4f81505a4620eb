/*
 * Defines the float, choice and switch parameter classes, each a JUCE parameter whose text
 * conversion goes through shared formatting and parsing helpers, together with the factories that
 * build them. Float ranges use their own mapping functions: NaN lands on the range start, the skew
 * applies as a power, and neighbouring proportions are searched so that a value converts to 0..1
 * and back unchanged. makeGeometricRange picks the skew that puts the range's geometric mean at
 * the midpoint.
 */
#include "processor/ParameterClasses.h"

#include "processor/ParameterValueText.h"

#include <cmath>

namespace corvane
{
namespace
{
// Matches ids such as "macro1Value"; floatAttrsFor marks these as meta parameters.
bool isMacroValue (const juce::String& identifier)
{
    return identifier.startsWith ("macro") && identifier.endsWith ("Value");
}

juce::AudioParameterChoiceAttributes choiceAttrsFor (const juce::StringArray& choices)
{
    // The lambdas capture the choices by value, so each parameter's text functions keep their own
    // copy of the list.
    return juce::AudioParameterChoiceAttributes()
        .withStringFromValueFunction ([choices] (int index, int maximumLength)
                                      { return choiceTextForIndex (choices, index, maximumLength); })
        .withValueFromStringFunction ([choices] (const juce::String& text)
                                      { return choiceIndexForText (choices, text); });
}

juce::AudioParameterBoolAttributes boolAttrs()
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([] (bool isOn, int maximumLength) { return switchText (isOn, maximumLength); })
        .withValueFromStringFunction ([] (const juce::String& text) { return switchForText (text); });
}
} // namespace

FloatParameter::FloatParameter (const juce::ParameterID& identifier, const juce::String& displayName,
                                juce::NormalisableRange<float> valueRange, float defaultValue, dsp::Unit unit)
    : juce::AudioParameterFloat (identifier, displayName, valueRange, defaultValue, floatAttrsFor (identifier.getParamID(), unit))
{
}

FloatParameter::~FloatParameter() = default;

ChoiceParameter::ChoiceParameter (const juce::ParameterID& identifier, const juce::String& displayName,
                                  const juce::StringArray& entries, int defaultIndex)
    : juce::AudioParameterChoice (identifier, displayName, entries, defaultIndex, choiceAttrsFor (entries))
{
}

ChoiceParameter::~ChoiceParameter() = default;

SwitchParameter::SwitchParameter (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultValue)
    : juce::AudioParameterBool (identifier, displayName, defaultValue, boolAttrs())
{
}

SwitchParameter::~SwitchParameter() = default;

juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& identifier, dsp::Unit unit)
{
    using Category = juce::AudioProcessorParameter::Category;

    // Only the id "outputGain" gets the output-gain category; the unit chooses the label and both
    // text conversions.
    return juce::AudioParameterFloatAttributes()
        .withCategory (identifier == "outputGain" ? Category::outputGain : Category::genericParameter)
        .withMeta (isMacroValue (identifier))
        .withAutomatable (true)
        .withInverted (false)
        .withLabel (unitLabel (unit))
        .withStringFromValueFunction ([unit] (float value, int maximumLength) { return formatParameterValue (unit, value, maximumLength); })
        .withValueFromStringFunction ([unit] (const juce::String& text) { return parseParameterText (unit, text); });
}

namespace
{
float fromNormalised (float start, float end, float skew, float proportion)
{
    if (std::isnan (proportion)) // a host automating NaN lands on the range's start, never on NaN
        proportion = 0.0f;

    // This is the inverse of toNormalised's power, proportion^(1/skew) through exp and log,
    // skipped at 0 where log is undefined: with skew 0.5, proportion 0.5 gives 0.25.
    if (skew != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / skew);
    return start + (end - start) * proportion;
}

float toNormalised (float start, float end, float skew, float value)
{
    if (std::isnan (value))
        return 0.0f;

    // Values outside the range clamp to the ends: for 0..10 with skew 1, value 12 gives proportion
    // 1.
    auto proportion = juce::jlimit (0.0f, 1.0f, (value - start) / (end - start));
    if (skew != 1.0f)
        proportion = std::pow (proportion, skew);

    // Single-precision division and multiplication are not exact inverses; a neighbouring
    // proportion that maps back onto the value exactly keeps saved values stable across reloads.
    if (fromNormalised (start, end, skew, proportion) == value)
        return proportion;

    // Tries up to four single steps each way, nearest first; if none maps back exactly, the plain
    // proportion is returned.
    auto below = proportion, above = proportion;
    for (int step = 0; step < 4; ++step)
    {
        below = std::nextafter (below, 0.0f);
        above = std::nextafter (above, 1.0f);
        if (fromNormalised (start, end, skew, below) == value)
            return below;
        if (fromNormalised (start, end, skew, above) == value)
            return above;
    }
    return proportion;
}
} // namespace

juce::NormalisableRange<float> makeRange (float start, float end, float step, float skew)
{
    juce::NormalisableRange<float> range {
        start, end,
        [skew] (float s, float e, float proportion) { return fromNormalised (s, e, skew, proportion); },
        [skew] (float s, float e, float value) { return toNormalised (s, e, skew, value); }
    };
    // The lambdas use their captured skew; the range's own skew field is set to the same value.
    range.interval = step;
    range.skew = skew;
    return range;
}

juce::NormalisableRange<float> makeGeometricRange (float start, float end)
{
    auto skew = 0.4f;
    if (start > 0.0f && end > 0.0f)
        skew = std::log (0.5f) / std::log ((std::sqrt (start * end) - start) / (end - start));

    // Step 0 leaves the range continuous.
    return makeRange (start, end, 0.0f, skew);
}

std::unique_ptr<FloatParameter> makeFloat (const juce::ParameterID& identifier, const juce::String& name,
                                           juce::NormalisableRange<float> range, float defaultValue, dsp::Unit unit)
{
    return std::make_unique<FloatParameter> (identifier, name, range, defaultValue, unit);
}

std::unique_ptr<ChoiceParameter> makeChoice (const juce::ParameterID& identifier, const juce::String& name,
                                             const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<ChoiceParameter> (identifier, name, choices, defaultIndex);
}

std::unique_ptr<SwitchParameter> makeBool (const juce::ParameterID& identifier, const juce::String& name, bool defaultValue)
{
    return std::make_unique<SwitchParameter> (identifier, name, defaultValue);
}
} // namespace corvane
