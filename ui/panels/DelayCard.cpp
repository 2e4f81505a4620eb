/*
 * Defines the delay card entirely through a static layout: the enable toggle, a single mode
 * choice, and four knobs, each with its parameter id, formatter and tooltip. The constructor hands
 * that layout to EffectCard.
 */
#include "ui/panels/DelayCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& DelayCard::layout()
{
    // A function-local static, built once on first use, so layout() returns the same object every
    // time, even before any card exists.
    static const EffectCardLayout cardLayout {
        "DELAY",
        { "delayEnable", "Delay enable", "Enable master delay." },
        { { "delayPingPong", "Delay mode", "Delay mode", "MODE" } },
        {
            { "TIME", "delayTimeMs", formatMillisecondsOrSeconds, "Delay time" },
            { "FDBK", "delayFeedback", formatPercent, "Delay feedback" },
            { "TONE", "delayTone", formatHertzOrKilohertz, "Delay tone" },
            { "MIX", "delayMix", formatPercent, "Delay mix" },
        },
        EffectCardLayout::ChoiceRow::single,
    };
    return cardLayout;
}

DelayCard::DelayCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
