#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Modulation effect card: chorus, flanger, phaser. */
class ModFxCard final : public StandInFrame
{
public:
    ModFxCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModFxCard)
};
} // namespace corvane::ui::widgets
