/*
 * Defines the reverb card's fixed layout and passes it to EffectCard whenever a card is built. The
 * layout has an enable toggle, no choice row, and five knobs for pre-delay, bandwidth, decay,
 * damping and mix.
 */
#include "ui/panels/ReverbCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& ReverbCard::layout()
{
    // Built once on the first call; each card gets this same object.
    static const EffectCardLayout cardLayout {
        "REVERB",
        { "reverbEnable", "Reverb enable", "Enable plate reverb." },
        {},
        {
            { "PRE", "reverbPredelayMs", formatWholeMilliseconds, "Pre-delay" },
            { "BW", "reverbBandwidth", formatPercent, "Reverb bandwidth" },
            { "DECAY", "reverbDecay", formatPercent, "Reverb decay" },
            { "DAMP", "reverbDamping", formatPercent, "Reverb damping" },
            { "MIX", "reverbMix", formatPercent, "Reverb mix" },
        },
        EffectCardLayout::ChoiceRow::none,
    };
    return cardLayout;
}

ReverbCard::ReverbCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
