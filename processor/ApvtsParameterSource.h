/*
 * Adapts the processor's parameter tree to the engine's parameter-source interface. Raw value
 * pointers come straight from the tree, and ranges come from the named parameter when the tree has
 * one.
 */
#pragma once

#include "dsp/VoiceParameterSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** The engine's parameter source over the processor's parameter tree. */
class ApvtsParameterSource final : public dsp::VoiceParameterSource
{
public:
    explicit ApvtsParameterSource (juce::AudioProcessorValueTreeState& tree) : apvts (tree) {}

    std::atomic<float>* getRawParameterValue (const juce::String& identifier) const override
    {
        return apvts.getRawParameterValue (identifier);
    }

    juce::NormalisableRange<float> getParameterRange (const juce::String& identifier,
                                                      juce::NormalisableRange<float> fallback) const override
    {
        // An identifier with no parameter in the tree returns the caller's fallback range rather
        // than failing.
        if (auto* parameter = apvts.getParameter (identifier))
            return parameter->getNormalisableRange();
        return fallback;
    }

private:
    juce::AudioProcessorValueTreeState& apvts;
};
} // namespace corvane
