#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Bit-crush effect card. */
class BitCrushCard final : public StandInFrame
{
public:
    BitCrushCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitCrushCard)
};
} // namespace corvane::ui::widgets
