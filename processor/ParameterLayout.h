#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** Builds the instrument's full set of automatable parameters, in index order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
} // namespace corvane
