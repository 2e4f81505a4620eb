#include "ui/panels/LfoCard.h"

namespace corvane::ui::widgets
{
LfoCard::LfoCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("LFO")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
