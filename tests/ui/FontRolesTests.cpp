/*
 * Checks the font-role table and the helpers built on it. Each role must give its typeface index,
 * size, tracking and capitals flag, and the font made for the role must carry the same height,
 * kerning and shared typeface. Role values outside the table must fall back to the body record.
 * The six embedded faces are each decoded once, and makeFont without a face falls back to family
 * and style names. Further tests check drawRoleText's capitals and clipping by comparing rendered
 * pixels, and formatSignedValue's signs and rounding.
 */
#include "ui/FontRoles.h"

#include "../widgets/GuiTestBench.h"

#include <gtest/gtest.h>

using namespace corvane::ui;

TEST (FontRoles, RoleTable)
{
    // One expected spec: typeface index, size in points, tracking, and whether text is drawn in
    // capitals.
    struct Row
    {
        FontRole role;
        int face;
        float size, tracking;
        bool capitals;
    };
    const Row rows[] = {
        { FontRole::heading, 0, 20.0f, 0.0f, true },     { FontRole::dialogTitle, 2, 18.0f, 0.0f, true },
        { FontRole::sectionTitle, 2, 13.0f, 0.25f, true }, { FontRole::body, 0, 14.0f, 0.0f, false },
        { FontRole::caption, 0, 11.0f, 0.0f, false },    { FontRole::value, 4, 12.5f, 0.0f, false },
        { FontRole::valueLarge, 4, 13.0f, 0.0f, false }, { FontRole::label, 5, 13.0f, 0.8f, true },
        { FontRole::microLabel, 5, 12.5f, 0.72f, true }, { FontRole::labelAlt, 5, 13.0f, 0.8f, true },
        { FontRole::display, 0, 30.0f, 0.0f, false },
        // Outside the table: the body record.
        { static_cast<FontRole> (11), 0, 14.0f, 0.0f, false }, { static_cast<FontRole> (-1), 0, 14.0f, 0.0f, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (static_cast<int> (row.role));
        const auto& spec = fontRoleSpec (row.role);
        EXPECT_EQ (spec.typeface, row.face);
        EXPECT_FLOAT_EQ (spec.size, row.size);
        EXPECT_FLOAT_EQ (spec.tracking, row.tracking);
        EXPECT_EQ (spec.uppercase, row.capitals);

        const auto font = fontForRole (row.role);
        EXPECT_FLOAT_EQ (font.getHeight(), row.size);
        // Tracking is stored in points but the font takes a factor of its height: sectionTitle
        // gives 0.25 / 13 ≈ 0.0192.
        EXPECT_NEAR (font.getExtraKerningFactor(), row.tracking / row.size, 1.0e-6f);
        // Pointer equality with the embedded face shows the font uses the shared typeface rather
        // than loading another.
        EXPECT_EQ (font.getTypefacePtr(), getEmbeddedTypeface (row.face));
    }
}

TEST (FontRoles, EmbeddedFacesAreSharedAndDistinct)
{
    const char* const expected[][2] = { { "Inter", "Regular" },   { "Inter", "Italic" },
                                         { "Inter", "Semi Bold" }, { "Inter", "Bold" },
                                         { "Manrope", "Regular" }, { "Manrope", "ExtraBold" } };
    // Valid face indices run from 0 to 5. Index 6 and index -1 both give null.
    for (int index = 0; index < 6; ++index)
    {
        const auto face = getEmbeddedTypeface (index);
        ASSERT_NE (face, nullptr) << index;
        // Two calls returning the same pointer show the face is cached after its first decode.
        EXPECT_EQ (face, getEmbeddedTypeface (index)) << "decoded once";
        EXPECT_EQ (face->getName(), expected[index][0]) << index;
        EXPECT_EQ (face->getStyle(), expected[index][1]) << index;
    }
    EXPECT_EQ (getEmbeddedTypeface (6), nullptr);
    EXPECT_EQ (getEmbeddedTypeface (-1), nullptr);
}

TEST (FontRoles, MakeFontWithoutFaceUsesFamilyAndStyle)
{
    const FontRoleSpec semibold { 2, "Inter", "Semi Bold", 18.0f, 0.0f, true };
    const auto font = makeFont (semibold, nullptr);
    EXPECT_EQ (font.getTypefaceName(), "Inter");
    EXPECT_EQ (font.getTypefaceStyle(), "Semi Bold");
    EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);

    const FontRoleSpec regular { 0, "Inter", "Regular", 14.0f, 0.0f, false };
    // A regular face with no typeface must match the style of a plain juce::Font of the same
    // height, whatever that style is on the platform.
    EXPECT_EQ (makeFont (regular, nullptr).getTypefaceStyle(), juce::Font (14.0f).getTypefaceStyle());
}

TEST (FontRoles, RoleTextCapitals)
{
    // Renders one line of text into a 200×30 image through the bench, at the same area each time,
    // so results can be compared pixel for pixel.
    const auto draw = [] (FontRole role, const char* text) {
        return bench::render (200, 30, [&] (juce::Graphics& g) {
            drawRoleText (g, role, text, juce::Rectangle<int> (4, 4, 192, 22), juce::Colours::white,
                          juce::Justification::centredLeft);
        });
    };
    const auto titleMixed = draw (FontRole::sectionTitle, "Filter Envelope");
    // The section title draws in capitals, so mixed-case and upper-case input give identical
    // pixels. Body text keeps its case, so the two differ.
    EXPECT_TRUE (bench::samePixels (titleMixed, draw (FontRole::sectionTitle, "FILTER ENVELOPE")));
    EXPECT_FALSE (bench::samePixels (draw (FontRole::body, "Filter Envelope"), draw (FontRole::body, "FILTER ENVELOPE")));
    // Saved as an image for looking at; this adds no check.
    bench::savePng (titleMixed, "ui-role-text-section-title");

    // The float and int areas draw alike; a text too long is shortened, not spilled.
    const auto floatArea = bench::render (200, 30, [] (juce::Graphics& g) {
        drawRoleText (g, FontRole::body, "Filter Envelope", juce::Rectangle<float> (4, 4, 192, 22), juce::Colours::white,
                      juce::Justification::centredLeft);
    });
    EXPECT_TRUE (bench::samePixels (floatArea, draw (FontRole::body, "Filter Envelope")));
    const auto clipped = bench::render (60, 30, [] (juce::Graphics& g) {
        drawRoleText (g, FontRole::display, "Wide display text", juce::Rectangle<int> (0, 0, 40, 30),
                      juce::Colours::white, juce::Justification::centredLeft);
    });
    // Columns 40 to 59 stay black: text wider than its 40 px area is not drawn beyond it.
    for (int y = 0; y < 30; ++y)
        for (int x = 40; x < 60; ++x)
            ASSERT_TRUE (bench::pixelNear (clipped, x, y, juce::Colours::black));
}

TEST (FontRoles, SignedValueTexts)
{
    // The Unicode minus sign (U+2212), built from its UTF-8 bytes.
    const juce::String minus (juce::CharPointer_UTF8 ("\xe2\x88\x92"));
    struct Case
    {
        double value;
        int decimals;
        bool showPlus, unicodeMinus, plusAtZero;
        juce::String expected;
    };
    // A value that rounds to zero loses its sign, so -0.0 and -0.04 give no minus, and a plus
    // appears at zero only with plusAtZero. A value that rounds away from zero keeps its sign:
    // -0.06 → minus 0.1. Zero or negative decimals switch to general notation: 3.0 → "3", 0.5 →
    // "0.5", 0.00001 → "1e-05".
    const Case cases[] = {
        { 2.5, 1, true, true, false, "+2.5" },
        { -2.5, 1, true, true, false, minus + "2.5" },
        { -2.5, 1, false, false, false, "-2.5" },
        { 0.0, 1, true, false, false, "0.0" },
        { 0.0, 1, true, false, true, "+0.0" },
        { -0.0, 1, true, false, true, "+0.0" },
        { 3.0, 0, false, false, false, "3" },
        { 12.0, 2, false, false, false, "12.00" },
        { -0.04, 1, false, true, false, "0.0" }, // rounds to zero: no sign (never "-0.0")
        { 0.04, 1, true, false, false, "0.0" },
        { 0.04, 1, true, false, true, "+0.0" },
        { -0.06, 1, false, true, false, minus + "0.1" },
        { 1.25, 1, false, false, false, "1.2" },         // fixed notation rounds as printf does
        { 2.675, 2, false, false, false, "2.67" },
        { 1234.5678, 0, true, false, false, "+1234.57" }, // six significant digits
        { 0.5, -3, false, false, false, "0.5" },
        { 0.00001, 0, false, false, false, "1e-05" },
        { 2000000.0, 0, false, false, false, "2e+06" },
        { -440.0, 0, false, true, false, minus + "440" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (formatSignedValue (c.value, c.decimals, c.showPlus, c.unicodeMinus, c.plusAtZero), c.expected)
            << c.value << " with " << c.decimals << " decimals";
}
