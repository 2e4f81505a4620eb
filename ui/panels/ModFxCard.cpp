/*
 * Describes the mod FX card through one static layout, built on first use and passed to
 * EffectCard.
 */
#include "ui/panels/ModFxCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& ModFxCard::layout()
{
    // A single mode choice sits in its own row above four knobs: rate, depth, feedback and mix.
    static const EffectCardLayout cardLayout {
        "MOD FX",
        { "modFxEnable", "Mod FX enable", "Enable mod FX." },
        { { "modFxMode", "Mod FX mode", "Effect type", "MODE" } },
        {
            { "RATE", "modFxRate", formatHertzTwoDecimals, "Mod FX rate" },
            { "DEPTH", "modFxDepth", formatPercent, "Sweep depth" },
            { "FDBK", "modFxFeedback", formatPercent, "Mod FX feedback" },
            { "MIX", "modFxMix", formatPercent, "Mod FX mix" },
        },
        EffectCardLayout::ChoiceRow::single,
    };
    return cardLayout;
}

// All content comes from layout().
ModFxCard::ModFxCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
