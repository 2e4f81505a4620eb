#include "ui/panels/MultibandDriveCard.h"

#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
const EffectCardLayout& MultibandDriveCard::layout()
{
    static const EffectCardLayout cardLayout {
        "MULTIBAND DRIVE",
        { "mbdEnable", "Multiband drive enable", "Enable multiband drive." },
        // Each band's mode field stands over its drive knob, which the crossover above the band
        // follows: the strip puts a field over every pair of knobs.
        {
            { "mbdLowMode", "Multiband low mode", "Low drive mode", "LOW MODE" },
            { "mbdMidMode", "Multiband mid mode", "Mid drive mode", "MID MODE" },
            { "mbdHighMode", "Multiband high mode", "High drive mode", "HIGH MODE" },
        },
        {
            { "LOW", "mbdLowAmount", formatSignedDecibels, "Low drive" },
            { "X-LOW", "mbdLowCross", formatWholeHertz, "Low crossover" },
            { "MID", "mbdMidAmount", formatSignedDecibels, "Mid drive" },
            { "X-HI", "mbdHighCross", formatWholeHertz, "High crossover" },
            { "HIGH", "mbdHighAmount", formatSignedDecibels, "High drive" },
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
