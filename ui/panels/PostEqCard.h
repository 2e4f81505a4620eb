#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Tilt and notch card; the notch frequency is a modulation destination. */
class PostEqCard final : public EffectCard
{
public:
    PostEqCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PostEqCard)
};
} // namespace corvane::ui::widgets
