#include "ui/panels/LimiterCard.h"

namespace corvane::ui::widgets
{
LimiterCard::LimiterCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Limiter")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
