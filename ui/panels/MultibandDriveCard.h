#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Three-band drive card; the three amounts are modulation destinations. */
class MultibandDriveCard final : public EffectCard
{
public:
    MultibandDriveCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultibandDriveCard)
};
} // namespace corvane::ui::widgets
