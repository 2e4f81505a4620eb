/*
 * Declares the reverb card, an EffectCard built from one static layout.
 */
#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Plate reverb card. */
class ReverbCard final : public EffectCard
{
public:
    ReverbCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    // Returns the same object on every call.
    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ReverbCard)
};
} // namespace corvane::ui::widgets
