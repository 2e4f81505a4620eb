/*
 * Declares the limiter card, an EffectCard built from the static layout that layout() returns.
 */
#pragma once

#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
/** Final output limiter card. */
class LimiterCard final : public EffectCard
{
public:
    LimiterCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor);

    // Returns the same static instance on every call.
    static const EffectCardLayout& layout();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LimiterCard)
};
} // namespace corvane::ui::widgets
