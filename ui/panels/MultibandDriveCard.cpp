#include "ui/panels/MultibandDriveCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& MultibandDriveCard::layout()
{
    static const EffectCardLayout cardLayout {
        "MULTIBAND DRIVE",
        { "mbdEnable", "Multiband drive enable", "Enable multiband drive." },
        {
            { "mbdLowMode", "Multiband low mode", "Low drive mode", "MODE" },
            { "mbdMidMode", "Multiband mid mode", "Mid drive mode", "MODE" },
            { "mbdHighMode", "Multiband high mode", "High drive mode", "MODE" },
        },
        {
            { "LOW", "mbdLowAmount", formatSignedDecibels, "Low drive", false, true },
            { "MID", "mbdMidAmount", formatSignedDecibels, "Mid drive", false, true },
            { "HIGH", "mbdHighAmount", formatSignedDecibels, "High drive", false, true },
            { "X-LOW", "mbdLowCross", formatWholeHertz, "Low crossover" },
            { "X-HI", "mbdHighCross", formatWholeHertz, "High crossover" },
            { "MIX", "mbdMix", formatPercent, "Multiband mix" },
        },
        EffectCardLayout::ChoiceRow::strip,
    };
    return cardLayout;
}

MultibandDriveCard::MultibandDriveCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : EffectCard (tree, processor, layout())
{
}
} // namespace corvane::ui::widgets
