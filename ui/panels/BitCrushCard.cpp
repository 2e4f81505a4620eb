/*
 * Describes the bit crusher card as data: a title, an enable toggle, one dither choice on a single
 * row and four knobs with their formatters. EffectCard builds the card from that layout.
 */
#include "ui/panels/BitCrushCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& BitCrushCard::layout()
{
    // A function-local static is built once on first use, so the returned reference stays valid
    // for every card.
    static const EffectCardLayout cardLayout {
        "BIT CRUSH",
        { "crushEnable", "Bit crush enable", "Enable bit crusher." },
        { { "crushDither", "Crush dither", "Dither shape", "DITHER" } },
        {
            { "BITS", "crushBits", formatBitDepth, "Bit depth" },
            { "RATE", "crushRateHz", formatHertzOrKilohertz, "Crush rate" },
            { "JITT", "crushJitter", formatPercent, "Clock jitter" },
            { "MIX", "crushMix", formatPercent, "Crush mix" },
        },
        EffectCardLayout::ChoiceRow::single,
    };
    return cardLayout;
}

// The layout is fetched while the base class is being constructed, before the body of this
// constructor runs.
BitCrushCard::BitCrushCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
