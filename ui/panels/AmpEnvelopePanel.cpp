#include "ui/panels/AmpEnvelopePanel.h"

namespace corvane::ui::widgets
{
AmpEnvelopePanel::AmpEnvelopePanel (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor) : StandInFrame ("Amp envelope")
{
    juce::ignoreUnused (parameters, processor);
}
} // namespace corvane::ui::widgets
