/*
 * Looks up shell colours by token name, and token names by colour, by scanning the token table in
 * order so the first match wins. It also styles a section frame as a secondary surface, tagged
 * with a tier property.
 */
#include "ui/EditorColours.h"

namespace corvane::ui
{
juce::Colour shellColour (const juce::String& tokenName)
{
    for (const auto& token : colourTokenStartValues)
        if (tokenName == token.name)
            return juce::Colour (token.argb);
    return juce::Colours::transparentBlack;
}

juce::String shellTokenName (juce::Colour colour)
{
    for (const auto& token : colourTokenStartValues)
        if (juce::Colour (token.argb) == colour)
            return token.name;
    return {};
}

void applySecondaryTier (halvet::widgets::SectionFrame& frame)
{
    frame.getProperties().set (corvaneHierarchyTier, "secondary");
    frame.setFillColour (shellColour ("bg.panel"));
    // The hairline border is faded to 34 % of its alpha.
    frame.setBorderColour (shellColour ("border.hair").withMultipliedAlpha (0.34f));
    frame.setBorderWidth (1.0f);
}
} // namespace corvane::ui
