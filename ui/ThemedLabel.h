#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::widgets
{
/** Gives a section or page label its text, font and colour, tagged with the colour's token name so
    that a theme change recolours it. The label lets clicks through. */
void setThemedLabel (juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour);
} // namespace corvane::ui::widgets
