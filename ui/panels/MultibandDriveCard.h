#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Multiband drive effect card. */
class MultibandDriveCard final : public StandInFrame
{
public:
    MultibandDriveCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandDriveCard)
};
} // namespace corvane::ui::widgets
