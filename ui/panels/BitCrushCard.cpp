#include "ui/panels/BitCrushCard.h"

namespace corvane::ui::widgets
{
BitCrushCard::BitCrushCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Bit crush")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
