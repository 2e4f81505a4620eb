#include "ui/panels/ReverbCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& ReverbCard::layout()
{
    static const EffectCardLayout cardLayout {
        "REVERB",
        { "reverbEnable", "Reverb enable", "Enable plate reverb." },
        {},
        {
            { "PRE", "reverbPredelayMs", formatWholeMilliseconds, "Pre-delay" },
            { "BW", "reverbBandwidth", formatPercentSpaced, "Reverb bandwidth" },
            { "DECAY", "reverbDecay", formatPercentSpaced, "Reverb decay" },
            { "DAMP", "reverbDamping", formatPercentSpaced, "Reverb damping" },
            { "MIX", "reverbMix", formatPercentSpaced, "Reverb mix" },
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
