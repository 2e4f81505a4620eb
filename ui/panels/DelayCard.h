#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Delay effect card. */
class DelayCard final : public StandInFrame
{
public:
    DelayCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayCard)
};
} // namespace corvane::ui::widgets
