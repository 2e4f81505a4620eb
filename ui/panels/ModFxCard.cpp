#include "ui/panels/ModFxCard.h"

namespace corvane::ui::widgets
{
ModFxCard::ModFxCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Mod FX")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
