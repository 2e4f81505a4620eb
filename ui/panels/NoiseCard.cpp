#include "ui/panels/NoiseCard.h"

namespace corvane::ui::widgets
{
NoiseCard::NoiseCard (CorvaneAudioProcessor& processor) : StandInFrame ("Noise")
{
    juce::ignoreUnused (processor);
}
} // namespace corvane::ui::widgets
