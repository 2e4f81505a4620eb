#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace corvane
{
/** Continuous parameter: the framework's float parameter with this instrument's value texts. */
class P : public juce::AudioParameterFloat
{
public:
    P (const juce::ParameterID& identifier, const juce::String& displayName, juce::NormalisableRange<float> valueRange,
       float defaultValue);
    ~P() override;
};

/** Choice parameter: index texts are the list entries; text entry matches entries loosely. */
class C : public juce::AudioParameterChoice
{
public:
    C (const juce::ParameterID& identifier, const juce::String& displayName, const juce::StringArray& entries,
       int defaultIndex);
    ~C() override;
};

/** On/off parameter, shown as "on" and "off". */
class B : public juce::AudioParameterBool
{
public:
    B (const juce::ParameterID& identifier, const juce::String& displayName, bool defaultValue);
    ~B() override;
};

/** Attributes of a float parameter: unit label, category, meta flag and value texts. */
juce::AudioParameterFloatAttributes floatAttrsFor (const juce::String& identifier, const juce::String& name,
                                                   const juce::NormalisableRange<float>& range);

/** A range whose middle of travel falls on the geometric mean of its bounds (skew 0.4 when a
    bound is not above 0). */
/** The framework's linear or skewed range, with a conversion to 0..1 that maps every reachable value
    back onto itself, so a value read back from a saved state never moves on reload. */
juce::NormalisableRange<float> makeRange (float start, float end, float step, float skew);

juce::NormalisableRange<float> makeGeometricRange (float start, float end);

std::unique_ptr<P> makeFloat (const juce::ParameterID& identifier, const juce::String& name,
                              juce::NormalisableRange<float> range, float defaultValue);
std::unique_ptr<C> makeChoice (const juce::ParameterID& identifier, const juce::String& name,
                               const juce::StringArray& choices, int defaultIndex);
std::unique_ptr<B> makeBool (const juce::ParameterID& identifier, const juce::String& name, bool defaultValue);
} // namespace corvane
