#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::widgets
{
/** Gives a section or page label its text, font and colour, tagged with the colour's token name so
    that a theme change recolours it. The label lets clicks through. */
void setThemedLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour);

/** Colours a label's text with a token and tags it with the token's name, so that a theme change
    recolours it (for labels that keep their own text and clicks, like editable names). */
void setLabelTextToken (juce::Label& label, const juce::String& token);
} // namespace corvane::ui::widgets
