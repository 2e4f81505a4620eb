#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Oscillator card: wave cells, DCW curves and envelope, level and pitch of one oscillator. */
class OscCard final : public StandInFrame
{
public:
    OscCard (CorvaneAudioProcessor& processor, int oscillator);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscCard)
};
} // namespace corvane::ui::widgets
