#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Sub oscillator card: shape, level and drive send. */
class SubCard final : public StandInFrame
{
public:
    explicit SubCard (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubCard)
};
} // namespace corvane::ui::widgets
