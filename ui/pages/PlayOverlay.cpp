#include "ui/pages/PlayOverlay.h"

namespace corvane::ui::widgets
{
PlayOverlay::PlayOverlay (CorvaneAudioProcessor& processor) : StandInFrame ("Pattern")
{
    juce::ignoreUnused (processor);
    setWantsKeyboardFocus (true);
}
} // namespace corvane::ui::widgets
