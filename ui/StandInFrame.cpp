/*
 * Paints the placeholder for parts of the editor not yet built: a translucent rounded card with a
 * hairline edge and its name in the top-left corner. StandInFrame is a section frame whose paint
 * delegates to this function.
 */
#include "ui/StandInFrame.h"

#include "ui/ColourTokens.h"

namespace corvane::ui
{
void paintStandIn (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& name)
{
    // An empty area draws nothing.
    if (bounds.isEmpty())
        return;
    // Insetting by half a pixel keeps the 1 px outline fully inside the bounds.
    const auto area = bounds.toFloat().reduced (0.5f);
    g.setColour (tokenColour ("bg.surface", {}).withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.54f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    g.setColour (tokenColour ("text.tertiary", {}));
    g.setFont (juce::Font (13.0f));
    // The name is inset 10 px by 6 px and shortened with an ellipsis when it does not fit.
    g.drawText (name, bounds.reduced (10, 6), juce::Justification::topLeft, true);
}

StandInFrame::StandInFrame (juce::String name) : standInName (std::move (name)) {}

void StandInFrame::paint (juce::Graphics& g) { paintStandIn (g, getLocalBounds(), standInName); }
} // namespace corvane::ui
