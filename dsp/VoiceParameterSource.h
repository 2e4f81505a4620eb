#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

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
} // namespace corvane::dsp
