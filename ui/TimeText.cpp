#include "ui/TimeText.h"

namespace corvane::ui::widgets
{
juce::String formatTimeText (double seconds, int decimals, int spaced, TimeTextOptions options)
{
    const juce::String blank (spaced == 1 ? " " : "");

    if (options.useZeroThreshold && seconds < options.zeroThreshold)
        return "0" + blank + "ms";

    // The unit changes where the rounded milliseconds reach a second: 0.9996 s reads as seconds.
    const auto milliseconds = juce::roundToInt (seconds * 1000.0);
    if (milliseconds < 1000)
        return juce::String (milliseconds) + blank + "ms";

    const auto text = decimals > 0 ? juce::String (seconds, decimals) : juce::String (juce::roundToInt (seconds));
    return text + blank + "s";
}
} // namespace corvane::ui::widgets
