#include "ui/panels/DelayCard.h"

namespace corvane::ui::widgets
{
DelayCard::DelayCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Delay")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
