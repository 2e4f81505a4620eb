#include "ui/panels/OscCard.h"

namespace corvane::ui::widgets
{
OscCard::OscCard (CorvaneAudioProcessor& processor, int oscillator) : StandInFrame ("Oscillator " + juce::String (oscillator))
{
    juce::ignoreUnused (processor);
}
} // namespace corvane::ui::widgets
