/*
 * Describes the limiter card through one static layout, built on first use and handed to
 * EffectCard.
 */
#include "ui/panels/LimiterCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& LimiterCard::layout()
{
    // The layout has an enable toggle, two knobs and no choice fields, and its choice row is kept
    // empty.
    static const EffectCardLayout cardLayout {
        "LIMITER",
        { "limiterEnable", "Limiter enable", "Enable final output limiter." },
        {},
        {
            { "CEIL", "limiterCeilingDb", formatDecibelsOneDecimal, "Limiter ceiling" },
            { "REL", "limiterReleaseMs", formatMillisecondsOrSeconds, "Limiter release" },
        },
        EffectCardLayout::ChoiceRow::keptEmpty,
    };
    return cardLayout;
}

// All content comes from layout().
LimiterCard::LimiterCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
