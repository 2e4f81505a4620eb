/*
 * Label helpers that store a colour-token name in the label's properties under
 * theme_property::label, so that re-theming can find the label and recolour it.
 */
#include "ui/ThemedLabel.h"

#include "ui/ColourTokens.h"
#include "ui/Retheme.h"

namespace corvane::ui::widgets
{
void setThemedLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    // The tag is set only when the colour matches a token; any other colour is applied but stays
    // fixed across theme changes.
    if (const auto token = tokenNameForColour (colour); token.isNotEmpty())
        label.getProperties().set (theme_property::label, token);
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (juce::Justification::centredLeft);
    label.setInterceptsMouseClicks (false, false);
}

void setLabelTextToken (juce::Label& label, const juce::String& token)
{
    label.getProperties().set (theme_property::label, token);
    label.setColour (juce::Label::textColourId, tokenColour (token, label.findColour (juce::Label::textColourId)));
}
} // namespace corvane::ui::widgets
