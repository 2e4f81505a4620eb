#include "ui/panels/DetuneBar.h"

namespace corvane::ui::widgets
{
DetuneBar::DetuneBar (CorvaneAudioProcessor& processor) : StandInFrame ("Link")
{
    juce::ignoreUnused (processor);
}
} // namespace corvane::ui::widgets
