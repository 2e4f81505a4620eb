#include "ui/panels/DriveCard.h"

namespace corvane::ui::widgets
{
DriveCard::DriveCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Drive")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
