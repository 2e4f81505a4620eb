#pragma once

#include "dsp/ParameterTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace corvane
{
/** A continuous parameter: the framework's float parameter with this instrument's value texts. */
class FloatParameter : public juce::AudioParameterFloat
{
public:
    FloatParameter (const juce::ParameterID& identifier, const juce::String& displayName,
                    juce::NormalisableRange<float> valueRange, float defaultValue, dsp::Unit unit);
    ~FloatParameter() override;
};

/** A choice parameter: index texts are the list entries; text entry matches entries loosely. */
class ChoiceParameter : public juce::AudioParameterChoice
{
public:
    ChoiceParameter (const juce::ParameterID& identifier, const juce::String& displayName, const juce::StringArray& entries,
                     int defaultIndex);
    ~ChoiceParameter() override;
};

/** An on/off parameter, shown as "on" and "off". */
class SwitchParameter : public juce::AudioParameterBool
{
public:
    SwitchParameter (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultValue);
    ~SwitchParameter() override;
};

/** Attributes of a float parameter: its unit's label and value texts, its category and meta flag. */
juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& identifier, dsp::Unit unit);

/** The framework's linear or skewed range, with a conversion to 0..1 that maps every reachable value
    back onto itself, so a value read back from a saved state never moves on reload. */
juce::NormalisableRange<float> makeRange (float start, float end, float step, float skew);

/** A range whose middle of travel falls on the geometric mean of its bounds (skew 0.4 when a
    bound is not above 0). */
juce::NormalisableRange<float> makeGeometricRange (float start, float end);

std::unique_ptr<FloatParameter> makeFloat (const juce::ParameterID& identifier, const juce::String& name,
                                           juce::NormalisableRange<float> range, float defaultValue, dsp::Unit unit);
std::unique_ptr<ChoiceParameter> makeChoice (const juce::ParameterID& identifier, const juce::String& name,
                                             const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<SwitchParameter> makeBool (const juce::ParameterID& identifier, const juce::String& name, bool defaultValue);
} // namespace corvane
