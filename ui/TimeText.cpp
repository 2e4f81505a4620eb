#include "ui/TimeText.h"

#include "widgets/UnitText.h"

namespace corvane::ui::widgets
{
juce::String formatTimeText (double seconds, int decimals, TimeTextOptions options)
{
    using halvet::widgets::withUnit;
    if (options.useZeroThreshold && seconds < options.zeroThreshold)
        return withUnit ("0", "ms");

    // The unit changes where the rounded milliseconds reach a second: 0.9996 s reads as seconds.
    const auto milliseconds = juce::roundToInt (seconds * 1000.0);
    if (milliseconds < 1000)
        return withUnit (juce::String (milliseconds), "ms");

    return withUnit (decimals > 0 ? juce::String (seconds, decimals) : juce::String (juce::roundToInt (seconds)), "s");
}
} // namespace corvane::ui::widgets
