/*
 * Defines the post EQ card's fixed layout and passes it to EffectCard from the constructor. The
 * layout has a titled enable toggle, no choice row, and knobs for bipolar tilt, notch frequency
 * and notch depth.
 */
#include "ui/panels/PostEqCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& PostEqCard::layout()
{
    // Built on the first call and shared by every card.
    static const EffectCardLayout cardLayout {
        "POST EQ",
        { "postEqEnable", "Post EQ enable", "Enable post EQ." },
        {},
        {
            { "TILT", "postEqTilt", formatSignedDecibels, "Spectral tilt", controlFlags::bipolar },
            { "NOTCH", "postEqNotchHz", formatWholeHertz, "Notch frequency" },
            { "DEPTH", "postEqNotchDepth", formatPercent, "Notch depth" },
        },
        EffectCardLayout::ChoiceRow::none,
    };
    return cardLayout;
}

PostEqCard::PostEqCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
