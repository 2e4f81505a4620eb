#include "ui/panels/PostEqCard.h"

namespace corvane::ui::widgets
{
PostEqCard::PostEqCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Post EQ")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
