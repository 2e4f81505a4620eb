#include "ui/panels/SubCard.h"

namespace corvane::ui::widgets
{
SubCard::SubCard (CorvaneAudioProcessor& processor) : StandInFrame ("Sub")
{
    juce::ignoreUnused (processor);
}
} // namespace corvane::ui::widgets
