#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::typography
{

/** The ten numbered text styles 0..9; any other value draws as style 3. */
using TextStyle = int;

/** The embedded faces, each loaded once on first use and kept until exit. */
juce::Typeface::Ptr typefaceRegular();
juce::Typeface::Ptr typefaceItalic();
juce::Typeface::Ptr typefaceSemibold();
juce::Typeface::Ptr typefaceBold();
juce::Typeface::Ptr typefaceWide();
juce::Typeface::Ptr typefaceWideBold();

/** The style's face at its height and tracking. */
juce::Font font (TextStyle style);
/** A font of the typeface at a pixel height; the default font when the typeface is null. */
juce::Font makeFont (juce::Typeface::Ptr typeface, float height);
/** Adds tracking in pixels as an extra kerning factor relative to the font height. */
juce::Font withTracking (juce::Font font, float tracking);

/** Draws one fitted line in the style (upper-cased for the capital styles 0, 1, 2, 7, 8). */
void drawText (juce::Graphics& g, TextStyle style, const juce::String& text, juce::Rectangle<int> area,
               juce::Colour colour, juce::Justification justification);

/** Whether the style draws its text in capitals. */
bool isUpperCaseStyle (TextStyle style);

/** Width of the upper-cased text as one line of glyphs, white space included. */
float measureTextWidth (const juce::Font& font, const juce::String& text);

/** The smallest chip width of the sequence 44, 96, 148, ... (44 + 52k) that holds `needed`. */
int quantiseChipWidth (int needed);

/** Width of a text chip: the text's width plus padding (and an icon), quantised to 44 + 52k. */
int measureChipWidth (const juce::Font& font, const juce::String& text, bool withIcon);
/** `measureChipWidth` in style 8 for texts shorter than 9 characters, else style 7. */
int chipWidthForText (const juce::String& text, bool withIcon);

/** The library's single-line editor look; kind 0, 1, 3: left text, 2: right value text. */
void styleTextEditor (juce::TextEditor& editor, int kind);

} // namespace halvet::typography
