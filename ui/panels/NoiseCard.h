#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Noise card: colour and level. */
class NoiseCard final : public StandInFrame
{
public:
    explicit NoiseCard (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseCard)
};
} // namespace corvane::ui::widgets
