#include "ui/panels/VoiceFilterPanel.h"

namespace corvane::ui::widgets
{
VoiceFilterPanel::VoiceFilterPanel (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Filter")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
