#include "ui/panels/ReverbCard.h"

namespace corvane::ui::widgets
{
ReverbCard::ReverbCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Reverb")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
