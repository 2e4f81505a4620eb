#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui
{
/** The editor's named text looks. */
enum class FontRole : int
{
    heading = 0,
    dialogTitle,
    sectionTitle,
    body,
    caption,
    value,
    valueLarge,
    label,
    microLabel,
    labelAlt,
    display
};

/** One role's look. Sizes and tracking are in design pixels of the 1332 x 878 canvas. */
struct FontRoleSpec
{
    int typeface;        // embedded face 0..5, see getEmbeddedTypeface
    const char* family;  // used only when the face cannot be created
    const char* style;   // ditto
    float size;
    float tracking;      // extra letter spacing in pixels
    bool uppercase;      // drawRoleText draws the text in capitals
};

/** The role's record; the body record for a value outside the enumeration. */
const FontRoleSpec& fontRoleSpec (FontRole role);

/** Embedded face 0 regular, 1 italic, 2 semibold, 3 bold, 4 wide regular, 5 wide bold; created on
    first use and shared by every editor of the process. Null for any other index. */
juce::Typeface::Ptr getEmbeddedTypeface (int index);

/** A font of the typeface at the role's size; without a typeface, the role's family and style. */
juce::Font makeFont (const FontRoleSpec& spec, juce::Typeface::Ptr typeface);

/** The role's font with its tracking; capitals are the drawer's business. */
juce::Font fontForRole (FontRole role);

/** Draws one line in the role (in capitals for the capital roles), with an ellipsis when it does
    not fit. */
void drawRoleText (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<float> area,
                   juce::Colour colour, juce::Justification justification);
void drawRoleText (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<int> area,
                   juce::Colour colour, juce::Justification justification);

/** Draws the text in the role wrapped at word boundaries onto at most `maxLines` lines of the area,
    never squeezed; text beyond the last line ends it with an ellipsis. */
void drawRoleParagraph (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<int> area,
                        juce::Colour colour, juce::Justification justification, int maxLines);

/** A signed number without unit. Negative values get "-" or, with unicodeMinus, U+2212; positive
    ones "+" when showPlus is set, and zero too with plusAtZero. A value that rounds to zero counts as
    zero (no "-0.0"). decimals > 0: fixed with that many digits; otherwise up to six significant digits. */
juce::String formatSignedValue (double value, int decimals, bool showPlus, bool unicodeMinus, bool plusAtZero);
} // namespace corvane::ui
