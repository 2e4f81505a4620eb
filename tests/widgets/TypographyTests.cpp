/*
 * Tests the typography helpers: the embedded typefaces, a numbered style table, tracking, chip
 * widths, capitals in drawing, and text editor styling. Faces are compared by pointer, so each
 * accessor must hand back the same cached typeface on every call. Fonts from the table are checked
 * for face, height, kerning factor and whether the style draws in capitals. Chip tests derive the
 * needed width from `measureTextWidth` on the same font and check the result against a quantising
 * rule. Drawing tests render into bench images and compare their pixels.
 */
#include "GuiTestBench.h"

#include "widgets/Theme.h"
#include "widgets/Typography.h"

using namespace halvet::typography;

namespace
{
    // Decoding as UTF-8 turns each multi-byte sequence into one character, which the glyph count
    // check below relies on.
    juce::String utf8 (const char* text) { return juce::String::fromUTF8 (text); }
} // namespace

TEST (Typography, FacesAreTheEmbeddedFonts)
{
    struct Row { juce::Typeface::Ptr face; const char* family; const char* style; };
    const Row rows[] = {
        { typefaceRegular(), "Inter", "Regular" },
        { typefaceSemibold(), "Inter", "Semi Bold" },
        { typefaceWide(), "Manrope", "Regular" },
        { typefaceWideBold(), "Manrope", "ExtraBold" },
    };
    for (const auto& row : rows)
    {
        ASSERT_NE (row.face, nullptr) << row.family;
        EXPECT_EQ (row.face->getName(), row.family);
        EXPECT_EQ (row.face->getStyle(), row.style);
    }
    EXPECT_EQ (typefaceRegular().get(), typefaceRegular().get()); // loaded once
}

TEST (Typography, SpecialGlyphsExistInEveryFace)
{
    // − ∞ · … ± ° must come from the embedded faces themselves, not a fallback.
    const auto special = utf8 ("\xe2\x88\x92\xe2\x88\x9e\xc2\xb7\xe2\x80\xa6\xc2\xb1\xc2\xb0");
    for (auto face : { typefaceRegular(), typefaceSemibold(), typefaceWide(), typefaceWideBold() })
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        face->getGlyphPositions (special, glyphs, offsets);
        // This only holds because the string was decoded to characters, not kept as raw bytes.
        ASSERT_EQ (glyphs.size(), special.length()) << face->getName();
        for (int i = 0; i < glyphs.size(); ++i)
            EXPECT_GT (glyphs[i], 0) << face->getName() << " glyph " << i;
    }
}

TEST (Typography, StyleTable)
{
    struct Row { int style; juce::Typeface::Ptr face; float height; float kerning; bool upper; };
    // Kerning is a factor of height: 0.25 px of tracking on a 13 px font is 0.25 / 13. Styles 12
    // and -1 get the same Regular 14 px font as style 3, with no capitals.
    const Row rows[] = {
        { 0, typefaceRegular(), 20, 0, true },           { 1, typefaceSemibold(), 18, 0, true },
        { 2, typefaceSemibold(), 13, 0.25f / 13, true }, { 3, typefaceRegular(), 14, 0, false },
        { 4, typefaceRegular(), 11, 0, false },          { 5, typefaceWide(), 12.5f, 0, false },
        { 6, typefaceWide(), 13, 0, false },             { 7, typefaceWideBold(), 13, 0.8f / 13, true },
        { 8, typefaceWideBold(), 12.5f, 0.72f / 12.5f, true },       { 9, typefaceRegular(), 30, 0, false },
        { 12, typefaceRegular(), 14, 0, false },         { -1, typefaceRegular(), 14, 0, false },
    };
    for (const auto& row : rows)
    {
        const auto f = font (row.style);
        EXPECT_EQ (f.getTypefacePtr().get(), row.face.get()) << row.style;
        EXPECT_FLOAT_EQ (f.getHeight(), row.height) << row.style;
        // Compared with a tolerance because the expected factors come from a division.
        EXPECT_NEAR (f.getExtraKerningFactor(), row.kerning, 1e-6f) << row.style;
        EXPECT_EQ (isUpperCaseStyle (row.style), row.upper) << row.style;
    }
}

TEST (Typography, TrackingAndFallbackFont)
{
    const auto plain = makeFont (typefaceRegular(), 12.0f);
    EXPECT_EQ (withTracking (plain, 0.0f).getExtraKerningFactor(), 0.0f);
    // `withTracking` takes pixels and divides by the font height: 1.2 / 12 = 0.1.
    EXPECT_FLOAT_EQ (withTracking (plain, 1.2f).getExtraKerningFactor(), 0.1f);

    // A null typeface still yields a font of the requested height.
    EXPECT_FLOAT_EQ (makeFont (nullptr, 17.0f).getHeight(), 17.0f);
}

TEST (Typography, ChipWidths)
{
    const auto f = font (8);
    // With no text a chip still takes the 44 px minimum, with or without an icon.
    EXPECT_EQ (measureChipWidth (f, {}, false), 44);
    EXPECT_EQ (measureChipWidth (f, {}, true), 44);

    for (const auto* text : { "lfo", "velocity", "Mod Wheel", "aftertouch pressure", "a much longer label for a chip" })
        for (bool icon : { false, true })
        {
            // The text width rounded up, plus 16 px of padding, or 36 with an icon.
            const auto needed = (int) std::ceil (measureTextWidth (f, text)) + (icon ? 36 : 16);
            const auto width = measureChipWidth (f, text, icon);
            EXPECT_GE (width, needed) << text;
            // Widths step as 44 + 52·k, and the step chosen is the smallest that fits: one step
            // less falls below both the needed width and 44.
            EXPECT_LT (width - 52, juce::jmax (needed, 44)) << text;
            EXPECT_EQ ((width - 44) % 52, 0);
        }

    // Measuring is done on capitals, white space included.
    EXPECT_FLOAT_EQ (measureTextWidth (f, "abc"), measureTextWidth (f, "ABC"));
    // Trailing spaces add width, so the text is not trimmed before measuring.
    EXPECT_GT (measureTextWidth (f, "A  "), measureTextWidth (f, "A"));

    // Short texts use the smaller bold style, nine characters and more the larger.
    EXPECT_EQ (chipWidthForText ("12345678", false), measureChipWidth (font (8), "12345678", false));
    EXPECT_EQ (chipWidthForText ("WWWWWWWWW", false), measureChipWidth (font (7), "WWWWWWWWW", false));
}

TEST (Typography, ChipWidthBoundaries)
{
    // needed = text width + 16 (or + 36 with an icon): a 29 px text needs 45 (65 with an icon),
    // and both get 96; a chip is never narrower than 44.
    struct Row { int needed; int width; };
    // Widths run 44, 96, 148, 200, 252, each rounding up: 45 and 65 go to 96, and 97 to 148. 200
    // is a step itself, while 201 goes to 252. Zero and negative needs get the 44 minimum.
    for (const auto row : { Row { -5, 44 }, Row { 0, 44 }, Row { 16, 44 }, Row { 44, 44 }, Row { 45, 96 }, Row { 65, 96 },
                            Row { 96, 96 }, Row { 97, 148 }, Row { 200, 200 }, Row { 201, 252 } })
        EXPECT_EQ (halvet::typography::quantiseChipWidth (row.needed), row.width) << row.needed;
}

TEST (Typography, DrawTextUpperCasesCapitalStyles)
{
    auto draw = [] (int style, const char* text)
    {
        return bench::render (120, 30, [=] (juce::Graphics& g)
        {
            drawText (g, style, text, { 0, 0, 120, 30 }, juce::Colours::white, juce::Justification::centredLeft);
        });
    };
    // Style 7 draws in capitals, so "mod" and "MOD" give the same pixels; style 3 does not, so
    // theirs differ.
    EXPECT_TRUE (bench::samePixels (draw (7, "mod"), draw (7, "MOD")));
    EXPECT_FALSE (bench::samePixels (draw (3, "mod"), draw (3, "MOD")));
}

TEST (Typography, StyledTextEditor)
{
    using halvet::theme::ColourRole;
    const auto& t = halvet::theme::current();

    juce::TextEditor valueEditor;
    // Style 2 yields the Wide face here, not the Semibold of `font (2)`, with right justification
    // and 8 px side borders.
    styleTextEditor (valueEditor, 2);
    EXPECT_FALSE (valueEditor.isMultiLine());
    EXPECT_FALSE (valueEditor.getReturnKeyStartsNewLine());
    EXPECT_TRUE (valueEditor.getWantsKeyboardFocus());
    EXPECT_EQ (valueEditor.getBorder(), juce::BorderSize<int> (1, 8, 1, 8));
    EXPECT_EQ (valueEditor.getLeftIndent(), 8);
    EXPECT_EQ (valueEditor.getTopIndent(), 0);
    EXPECT_EQ (valueEditor.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (valueEditor.getFont().getTypefacePtr().get(), typefaceWide().get());
    EXPECT_EQ (valueEditor.findColour (juce::TextEditor::backgroundColourId), t.colour (ColourRole::surfaceOverlay));
    // The selection highlight is the primary accent at 35% alpha.
    EXPECT_EQ (valueEditor.findColour (juce::TextEditor::highlightColourId), t.colour (ColourRole::accentPrimary).withAlpha (0.35f));
    EXPECT_EQ (valueEditor.findColour (juce::CaretComponent::caretColourId), t.colour (ColourRole::accentPrimary));
    EXPECT_EQ (valueEditor.findColour (juce::TextEditor::focusedOutlineColourId), t.colour (ColourRole::borderFocus));

    juce::TextEditor textEditor;
    // Style 1 keeps left justification and the Regular face.
    styleTextEditor (textEditor, 1);
    EXPECT_EQ (textEditor.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (textEditor.getFont().getTypefacePtr().get(), typefaceRegular().get());

    juce::TextEditor other;
    other.setJustification (juce::Justification::centredTop);
    const auto before = other.getFont();
    // Style 5 keeps the editor's own justification and font, but still gets the shared border and
    // text colour.
    styleTextEditor (other, 5);
    EXPECT_EQ (other.getJustificationType(), juce::Justification::centredTop);
    EXPECT_EQ (other.getFont(), before);
    EXPECT_EQ (other.getBorder(), juce::BorderSize<int> (1, 8, 1, 8));
    EXPECT_EQ (other.findColour (juce::TextEditor::textColourId), t.colour (ColourRole::textPrimary));
}
