#include "ui/pages/MacrosSlideOut.h"

namespace corvane::ui::widgets
{
MacrosSlideOut::MacrosSlideOut (CorvaneAudioProcessor& processor) : StandInFrame ("Perform")
{
    juce::ignoreUnused (processor);
    setWantsKeyboardFocus (true);
}
} // namespace corvane::ui::widgets
