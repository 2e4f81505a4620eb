#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Delay effect card: time, feedback, tone and mix, stereo or ping-pong. */
class DelayCard final : public EffectCard
{
public:
    DelayCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayCard)
};
} // namespace corvane::ui::widgets
