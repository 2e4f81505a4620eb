#include "ui/pages/MatrixPage.h"

namespace corvane::ui::widgets
{
MatrixPage::MatrixPage (CorvaneAudioProcessor& processor) : StandInFrame ("Matrix")
{
    juce::ignoreUnused (processor);
    setWantsKeyboardFocus (true);
}
} // namespace corvane::ui::widgets
