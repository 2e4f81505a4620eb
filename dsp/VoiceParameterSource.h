#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::dsp
{
/** How the engine reads parameters: raw atomic values and ranges, looked up by identifier. */
class VoiceParameterSource
{
public:
    virtual ~VoiceParameterSource() = default;

    /** The parameter's raw value, or nullptr when no parameter has that identifier. */
    virtual std::atomic<float>* getRawParameterValue (const juce::String& identifier) const = 0;

    /** A copy of the parameter's range, or the fallback when no parameter has that identifier. */
    virtual juce::NormalisableRange<float> getParameterRange (const juce::String& identifier,
                                                              juce::NormalisableRange<float> fallback) const = 0;
};

/** The one implementation: reads the processor's parameter tree. */
class ApvtsVoiceParameterSource final : public VoiceParameterSource
{
public:
    explicit ApvtsVoiceParameterSource (juce::AudioProcessorValueTreeState& tree) : apvts (tree) {}

    std::atomic<float>* getRawParameterValue (const juce::String& identifier) const override
    {
        return apvts.getRawParameterValue (identifier);
    }

    juce::NormalisableRange<float> getParameterRange (const juce::String& identifier,
                                                      juce::NormalisableRange<float> fallback) const override
    {
        if (auto* parameter = apvts.getParameter (identifier))
            return parameter->getNormalisableRange();
        return fallback;
    }

private:
    juce::AudioProcessorValueTreeState& apvts;
};
} // namespace corvane::dsp
