#pragma once

#include "ui/StandInFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Oscillator link bar: detune, beat, spread, drift, phase, width and morph. */
class DetuneBar final : public StandInFrame
{
public:
    explicit DetuneBar (CorvaneAudioProcessor& processor);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DetuneBar)
};
} // namespace corvane::ui::widgets
