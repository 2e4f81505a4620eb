#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Chorus, flanger or phaser card; rate and depth are modulation destinations. */
class ModFxCard final : public EffectCard
{
public:
    ModFxCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModFxCard)
};
} // namespace corvane::ui::widgets
