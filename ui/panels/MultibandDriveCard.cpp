#include "ui/panels/MultibandDriveCard.h"

namespace corvane::ui::widgets
{
MultibandDriveCard::MultibandDriveCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Multiband drive")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
