#include "ui/RowSlicer.h"

namespace corvane::ui::widgets
{
RowSlicer& RowSlicer::take (juce::Component* component, int width)
{
    if (width <= 0 || area == nullptr)
        return *this;

    if (hasLast && gap > 0 && gap < area->getWidth())
    {
        if (fromRight)
            area->removeFromRight (gap);
        else
            area->removeFromLeft (gap);
    }

    const auto length = juce::jmin (width, area->getWidth());
    const auto slice = fromRight ? area->removeFromRight (length) : area->removeFromLeft (length);

    if (component != nullptr)
        component->setBounds (slice);

    last = slice;
    hasLast = true;
    return *this;
}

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
