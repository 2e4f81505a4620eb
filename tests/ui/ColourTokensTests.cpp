/*
 * Tests the live colour tokens against the built-in themes. baseRows gives every base token's RGB
 * under each theme, derivedRows gives the derived control tokens' ARGB start values, and
 * tokenNamed reads a token's current value through colourTokenTable. applyBuiltInTheme writes only
 * the base tokens and leaves the derived ones at their start values. switchToBuiltInTheme also
 * derives the control tokens and pushes the result to the halvet theme. Name lookups are checked
 * in both directions, and the fixture holds a ThemeStateGuard for each test.
 */
#include "ThemeStateGuard.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace corvane::ui;

namespace
{
struct TokenRow
{
    const char* name;
    // Holds RGB only. The checks OR in 0xff000000, so every base token is expected to be opaque.
    std::array<juce::uint32, 5> rgb; // dark, velvetReactor, blueCurrent, emberCircuit, violetPhase
};

// Every base token under each built-in theme; "untitled" repeats "dark".
const TokenRow baseRows[] = {
        { "bg.ground", { 0x030D0A, 0x100804, 0x080912, 0x080C05, 0x10070A } },
        { "bg.surface", { 0x051B1E, 0x1D1608, 0x1A1421, 0x0B1B12, 0x231211 } },
        { "bg.surface2", { 0x0D2A2F, 0x2C2510, 0x2B2032, 0x132B20, 0x351E1B } },
        { "bg.panel", { 0x020604, 0x090403, 0x03050A, 0x050502, 0x080407 } },
        { "border.hair", { 0x487784, 0x786F49, 0x7B6585, 0x4E7968, 0x8C6359 } },
        { "border.focus", { 0xD7FF38, 0xFFE2EA, 0xCCF2FF, 0xFFE7CA, 0xEEE6FF } },
        { "text.primary", { 0xF7F5DD, 0xFFEEF8, 0xDCFBFD, 0xFFF1E8, 0xF2F3FF } },
        { "text.secondary", { 0xBCD3CD, 0xDBC9BD, 0xC8CCDF, 0xC8D1BF, 0xDCC6CE } },
        { "text.tertiary", { 0x89A9AD, 0xACA18A, 0xA79DB4, 0x91A99A, 0xB79A97 } },
        { "text.disabled", { 0x54676D, 0x676353, 0x695F6D, 0x566860, 0x715E5A } },
        { "accent.primary", { 0xC8F500, 0xFF5C99, 0x39D4FE, 0xFFB23E, 0xB98CFF } },
        { "accent.display", { 0x9ABB29, 0xBF4B75, 0x39A1C0, 0xC1893A, 0x8C6CBF } },
        { "accent.primaryText", { 0xECFF7A, 0xFFECF2, 0xDBF8FF, 0xFFEFDF, 0xF2EFFF } },
        { "accent.brand", { 0xC8F500, 0xFF5C99, 0x39D4FE, 0xFFB23E, 0xB98CFF } },
        { "accent.hero", { 0xD7FF38, 0xFFE2EA, 0xCCF2FF, 0xFFE7CA, 0xEEE6FF } },
        { "accent.selection", { 0x1A2700, 0x3A121E, 0x002633, 0x301E00, 0x29193A } },
        { "accent.modRing", { 0x55B9FF, 0xA4BD51, 0xEA8BCA, 0x00C9C6, 0xEE994C } },
        { "accent.ember", { 0xFF7A19, 0xA294FF, 0x38C45C, 0xFF6BA1, 0x00B6EA } },
        { "accent.live", { 0xFF3C76, 0x0099FA, 0x9D9900, 0xCF56E9, 0x00AAA0 } },
        { "semantic.warn", { 0xFFB23E, 0xDFABFF, 0x25E3B8, 0xFFA9A3, 0x96C8FF } },
        { "semantic.error", { 0xFF5E6B, 0x599DFF, 0x95A900, 0xDD68D6, 0x00B3B7 } },
        { "source.velocity", { 0xF7F5DD, 0xFFEEF8, 0xDCFBFD, 0xFFF1E8, 0xF2F3FF } },
        { "source.key", { 0x98BBC5, 0xBCB598, 0xBEADC6, 0x9CBDAF, 0xCCACA3 } },
        { "source.modwheel", { 0x39D4FE, 0xD6C24F, 0xE8A3F7, 0x4ADDB7, 0xFFA88A } },
        { "source.aftertouch", { 0xFF6AC1, 0x00BAEB, 0xD3A000, 0xB690FF, 0x00C791 } },
        { "source.lfo1", { 0x9ABB29, 0xBF4B75, 0x39A1C0, 0xC1893A, 0x8C6CBF } },
        { "source.dcw1", { 0x7BB8FF, 0x97C471, 0xEF93BC, 0x33CAD7, 0xE4A656 } },
        { "source.dcw2", { 0xB98CFF, 0x00C2A9, 0xFD7D53, 0x5BACFF, 0x9EB515 } },
        { "control.fill", { 0x0D2A2F, 0x2C2510, 0x2B2032, 0x132B20, 0x351E1B } },
        { "control.fillActive", { 0x063C3F, 0x423112, 0x392E4B, 0x1D3C27, 0x4B2929 } },
        { "control.border", { 0x5B8F9E, 0x91865C, 0x957B9F, 0x62927F, 0xA77A6E } },
        { "control.borderHover", { 0x79A3B2, 0xA29D79, 0xAA92AF, 0x7CA698, 0xB79284 } },
        { "control.text", { 0xF7F5DD, 0xFFEEF8, 0xDCFBFD, 0xFFF1E8, 0xF2F3FF } },
        { "control.value", { 0x9ABB29, 0xBF4B75, 0x39A1C0, 0xC1893A, 0x8C6CBF } },
};

// The derived control tokens keep their start values whichever built-in theme is applied.
const std::pair<const char*, juce::uint32> derivedRows[] = {
    { "control.valueBg", 0xb80d2a2f },      { "control.valueBgActive", 0xff063c3f },
    { "control.valueBorder", 0xff5b8f9e },  { "control.valueMark", 0xff9abb29 },
    { "control.toggleBg", 0xc20d2a2f },     { "control.toggleBgActive", 0xff063c3f },
    { "control.toggleBorder", 0xff5b8f9e }, { "control.toggleMark", 0xffc8f500 },
    { "control.dropdownBg", 0xc70d2a2f },   { "control.dropdownBgActive", 0xff063c3f },
    { "control.dropdownBorder", 0xff5b8f9e }, { "control.dropdownMark", 0xfff7f5dd },
    { "control.buttonBg", 0xff0d2a2f },     { "control.buttonBgActive", 0xff063c3f },
    { "control.buttonBorder", 0xff5b8f9e }, { "control.buttonMark", 0xffc8f500 },
};

juce::Colour tokenNamed (const std::string& name)
{
    // Reads through the table's colour pointer, so the value is whatever the token holds now. An
    // unknown name fails the test and yields a default, fully transparent colour.
    for (const auto& token : colourTokenTable())
        if (name == token.name)
            return *token.colour;
    ADD_FAILURE() << "no token " << name;
    return {};
}

class ColourTokens : public ::testing::Test
{
protected:
    // A fixture member, so it is built before each test body and destroyed after it.
    corvane::testsupport::ThemeStateGuard guard;
};
} // namespace

TEST_F (ColourTokens, StartValuesAreDark)
{
    // Every test restores what it found, so the start values are still in force here.
    for (const auto& row : baseRows)
        EXPECT_EQ (tokenNamed (row.name).getARGB(), 0xff000000u | row.rgb[0]) << row.name;
    // Compared as whole ARGB values because some derived fills carry an alpha below 0xff.
    for (const auto& [name, argb] : derivedRows)
        EXPECT_EQ (tokenNamed (name).getARGB(), argb) << name;
}

TEST_F (ColourTokens, EveryBuiltInThemeSetsExactlyItsValues)
{
    // Both arrays follow the order of builtInThemes, which the loop checks entry by entry.
    const char* const ids[] = { "dark", "velvetReactor", "blueCurrent", "emberCircuit", "violetPhase", "untitled" };
    const char* const names[] = { "Dark", "Velvet Reactor", "Blue Current", "Ember Circuit", "Violet Phase", "Untitled" };

    ASSERT_EQ (builtInThemes.size(), 6u);
    // 34 base rows plus 16 derived rows, so the table must hold exactly these 50 tokens.
    ASSERT_EQ (colourTokenTable().size(), std::size (baseRows) + std::size (derivedRows));

    for (size_t theme = 0; theme < 6; ++theme)
    {
        SCOPED_TRACE (ids[theme]);
        EXPECT_STREQ (builtInThemes[theme].id, ids[theme]);
        EXPECT_STREQ (builtInThemes[theme].displayName, names[theme]);

        // Start from another theme so a value left unwritten would show.
        applyBuiltInTheme (theme == 1 ? "blueCurrent" : "velvetReactor");
        ASSERT_TRUE (applyBuiltInTheme (ids[theme]));

        // Untitled, index 5, has no column of its own and is checked against dark's column.
        const auto column = theme == 5 ? 0 : theme;
        for (const auto& row : baseRows)
            EXPECT_EQ (tokenNamed (row.name).getARGB(), 0xff000000u | row.rgb[column]) << row.name;
        for (const auto& [name, argb] : derivedRows)
            EXPECT_EQ (tokenNamed (name).getARGB(), argb) << name;
    }
}

TEST_F (ColourTokens, TableListsTokensInDeclarationOrder)
{
    const auto& table = colourTokenTable();
    size_t index = 0;
    // One index runs through both arrays: the table lists every base token first, then the derived
    // ones, each in array order.
    for (const auto& row : baseRows)
        EXPECT_STREQ (table[index++].name, row.name);
    for (const auto& row : derivedRows)
        EXPECT_STREQ (table[index++].name, row.first);
}

TEST_F (ColourTokens, UnknownThemeIdChangesNothing)
{
    // Ember Circuit's bg.ground, 0x080C05 in column 3, is the value that each rejected id must
    // leave in place.
    applyBuiltInTheme ("emberCircuit");
    // Theme ids must match exactly, including letter case, so a display name, an upper-case id and
    // the empty string are all unknown.
    for (const auto* id : { "Dark", "DARK", "", "velvet reactor" })
    {
        EXPECT_FALSE (applyBuiltInTheme (id)) << id;
        EXPECT_EQ (tokens::bg::ground.getARGB(), 0xff080c05u);
    }
}

TEST_F (ColourTokens, SwitchFallsBackToDarkAndPushesToLibrary)
{
    EXPECT_EQ (switchToBuiltInTheme ("violetPhase"), "violetPhase");
    EXPECT_EQ (tokens::accent::primary.getARGB(), 0xffb98cffu);
    EXPECT_EQ (halvet::theme::current().colour (halvet::theme::ColourRole::accentPrimary).getARGB(), 0xffb98cffu);

    // An unknown id falls back to dark, and the call returns "dark", the id it actually applied.
    EXPECT_EQ (switchToBuiltInTheme ("noSuchTheme"), "dark");
    EXPECT_EQ (tokens::accent::primary.getARGB(), 0xffc8f500u);
    EXPECT_EQ (halvet::theme::current().colour (halvet::theme::ColourRole::accentPrimary).getARGB(), 0xffc8f500u);
}

// A built-in theme recolours the controls through and through: the derived tokens follow it (the
// choice fields' arrows stayed the dark theme's teal in every other theme).
TEST_F (ColourTokens, SwitchingToABuiltInThemeDerivesItsControlTokens)
{
    switchToBuiltInTheme ("violetPhase");
    // Each derived token takes the violet theme's base values. The fills keep their alpha byte
    // over control.fill's 0x351E1B, and the active fills copy control.fillActive. The borders copy
    // control.border, and the marks copy control.value, accent.primary and control.text.
    const std::pair<const char*, juce::uint32> violet[] = {
        { "control.valueBg", 0xb8351e1b },      { "control.valueBgActive", 0xff4b2929 },
        { "control.valueBorder", 0xffa77a6e },  { "control.valueMark", 0xff8c6cbf },
        { "control.toggleBg", 0xc2351e1b },     { "control.toggleMark", 0xffb98cff },
        { "control.dropdownBg", 0xc7351e1b },   { "control.dropdownBgActive", 0xff4b2929 },
        { "control.dropdownBorder", 0xffa77a6e }, { "control.dropdownMark", 0xfff2f3ff },
        { "control.buttonBg", 0xff351e1b },     { "control.buttonMark", 0xffb98cff },
    };
    for (const auto& [name, argb] : violet)
        EXPECT_EQ (tokenNamed (name).getARGB(), argb) << name;

    // Back to dark: the start values again.
    switchToBuiltInTheme ("dark");
    for (const auto& [name, argb] : derivedRows)
        EXPECT_EQ (tokenNamed (name).getARGB(), argb) << name;
}

TEST_F (ColourTokens, LookupByName)
{
    // A fallback unlike any token, so every miss shows up as this value.
    const juce::Colour fallback (0xff123456);
    // tokenColour matches names exactly, with no case folding and no trimming. Derived control
    // tokens and transparent are found, while source and grid tokens are not.
    const std::pair<const char*, juce::uint32> cases[] = {
        { "text.primary", 0xfff7f5dd },     { "bg.surface2", 0xff0d2a2f },
        { "semantic.error", 0xffff5e6b },   { "control.borderHover", 0xff79a3b2 },
        { "control.valueBg", 0xb80d2a2f },  { "control.buttonMark", 0xffc8f500 },
        { "transparent", 0x00000000 },
        // No lookup name: the source tokens, other letter cases, the fixed grid colours.
        { "source.velocity", 0xff123456 },  { "Text.Primary", 0xff123456 },
        { "TEXT.PRIMARY", 0xff123456 },     { "gridCell", 0xff123456 },
        { "", 0xff123456 },                 { "text.primary ", 0xff123456 },
    };
    for (const auto& [name, argb] : cases)
        EXPECT_EQ (tokenColour (name, fallback).getARGB(), argb) << name;
}

TEST_F (ColourTokens, NameForColourFollowsLookupOrder)
{
    // tokenNameForColour returns the first name in lookup order whose colour matches all four ARGB
    // bytes, or an empty string when no named token matches.
    const std::pair<juce::uint32, const char*> cases[] = {
        { 0xfff7f5dd, "text.primary" },   // shared with control.text
        { 0xff0d2a2f, "bg.surface2" },    // shared with control.fill and control.buttonBg
        { 0x800d2a2f, "" },               // alpha counts
        { 0xffc8f500, "accent.primary" }, // shared with accent.brand and two marks
        { 0xffd7ff38, "border.focus" },   // shared with accent.hero
        { 0xff063c3f, "control.fillActive" },
        { 0xb80d2a2f, "control.valueBg" },
        { 0xff98bbc5, "" },               // source.key has no name
        { 0x00000000, "transparent" },
        { 0xff7cd8ff, "" },               // grid colours are never named
    };
    for (const auto& [argb, name] : cases)
        EXPECT_EQ (tokenNameForColour (juce::Colour (argb)), juce::String (name)) << std::hex << argb;

    // Where a text token and a bg token meet, the text name wins.
    tokens::bg::ground = tokens::text::disabled;
    EXPECT_EQ (tokenNameForColour (tokens::bg::ground), "text.disabled");
}

TEST_F (ColourTokens, FixedColours)
{
    // Checked against literals only, since none of these is among the 50 rows of colourTokenTable.
    EXPECT_EQ (tokens::transparent.getARGB(), 0x00000000u);
    EXPECT_EQ (tokens::gridCell.getARGB(), 0xff7cd8ffu);
    EXPECT_EQ (tokens::gridSubCell.getARGB(), 0xfff552b5u);
    EXPECT_EQ (tokens::gridArea.getARGB(), 0xffffd5b1u);
    EXPECT_EQ (tokens::gridLabel.getARGB(), 0xfff2f4e8u);
    EXPECT_EQ (tokens::hoverWash.getARGB(), 0x12ffffffu);
}
