#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Bit crusher card: depth, sample rate, clock jitter and mix, with its dither. */
class BitCrushCard final : public EffectCard
{
public:
    BitCrushCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BitCrushCard)
};
} // namespace corvane::ui::widgets
