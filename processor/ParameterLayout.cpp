#include "processor/ParameterLayout.h"

namespace corvane
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "outputGain", 1 }, "output gain",
                                                             juce::NormalisableRange<float> (-24.0f, 12.0f), 0.0f));
    return layout;
}
} // namespace corvane
