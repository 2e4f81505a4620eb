#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Post equaliser card: tilt and notch. */
class PostEqCard final : public StandInFrame
{
public:
    PostEqCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostEqCard)
};
} // namespace corvane::ui::widgets
