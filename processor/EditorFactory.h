#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane
{
/** Makes the processor's editor. The editor defines it, so the processor builds without seeing the
    editor's types and the dependency runs one way only. */
juce::AudioProcessorEditor* createProcessorEditor (CorvaneAudioProcessor& processor);
} // namespace corvane
