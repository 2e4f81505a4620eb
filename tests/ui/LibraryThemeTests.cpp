/*
 * Tests the bridge between the editor's colour tokens and the halvet library theme in both
 * directions: pushTokensToHalvetTheme writes the current tokens into halvet::theme::current(),
 * while tokensFromHalvetTheme and installHalvetTheme set the tokens from a library theme's roles.
 * Each test first puts the tokens or the library theme into a known state. It then calls one
 * bridge function and compares ARGB values token by token or role by role, all while a
 * ThemeStateGuard is held for the whole test.
 */
#include "ThemeStateGuard.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"

#include <gtest/gtest.h>

using namespace corvane::ui;
using halvet::theme::ColourRole;
using halvet::theme::SurfaceRole;

namespace
{
class LibraryTheme : public ::testing::Test
{
protected:
    corvane::testsupport::ThemeStateGuard guard;
};

juce::uint32 roleArgb (ColourRole role) { return halvet::theme::current().colour (role).getARGB(); }

// Reads the tokens past the first baseTokenCount entries of colourTokenTable, in table order, so
// two calls taken around a step show whether that step touched them.
std::vector<juce::uint32> derivedTokenValues()
{
    std::vector<juce::uint32> values;
    const auto& table = colourTokenTable();
    for (size_t i = baseTokenCount; i < table.size(); ++i)
        values.push_back (table[i].colour->getARGB());
    return values;
}
} // namespace

TEST_F (LibraryTheme, PushedRolesUnderDark)
{
    applyBuiltInTheme ("dark");
    pushTokensToHalvetTheme();

    const std::pair<ColourRole, juce::uint32> roles[] = {
        { ColourRole::surfaceBase, 0xff030d0a },     { ColourRole::surfaceRaised, 0xff051b1e },
        { ColourRole::surfacePanel, 0xff020604 },    { ColourRole::surfaceOverlay, 0xff0d2a2f },
        { ColourRole::borderSubtle, 0xff487784 },    { ColourRole::borderFocus, 0xffd7ff38 },
        { ColourRole::textPrimary, 0xfff7f5dd },     { ColourRole::textMuted, 0xff89a9ad }, // tertiary, not secondary
        { ColourRole::textDisabled, 0xff54676d },    { ColourRole::accentPrimary, 0xffc8f500 },
        { ColourRole::accentDisplay, 0xff9abb29 },   { ColourRole::accentPrimaryText, 0xffecff7a },
        { ColourRole::accentBrand, 0xffc8f500 },     { ColourRole::accentSecondary, 0xff55b9ff }, // the mod ring
        { ColourRole::accentSelection, 0xff1a2700 }, { ColourRole::accentModRing, 0xff55b9ff },
        { ColourRole::accentEmber, 0xffff7a19 },     { ColourRole::accentLive, 0xffff3c76 },
        { ColourRole::semanticWarn, 0xffffb23e },    { ColourRole::semanticError, 0xffff5e6b },
    };
    for (const auto& [role, argb] : roles)
        EXPECT_EQ (roleArgb (role), argb) << halvet::theme::roleName (role);
}

TEST_F (LibraryTheme, PushKeepsTheDefaultIdentitySurfacesAndShadows)
{
    // A copy of the default theme with its id, card radius and shadow 1 radius changed; after the
    // push all three must read as in a fresh defaultTheme(), so the push replaces more than the
    // colours.
    auto odd = halvet::theme::defaultTheme();
    odd.id = "someone.else";
    odd.surfaces[SurfaceRole::surfaceCard].radius = 17.0f;
    odd.shadows[1].radius = 33;
    halvet::theme::current().replaceWith (odd);

    pushTokensToHalvetTheme();
    const auto fresh = halvet::theme::defaultTheme();
    const auto& now = halvet::theme::current();
    EXPECT_EQ (now.id, fresh.id);
    EXPECT_FLOAT_EQ (now.surface (SurfaceRole::surfaceCard).radius, fresh.surface (SurfaceRole::surfaceCard).radius);
    EXPECT_EQ (now.shadow (1).radius, fresh.shadow (1).radius);
}

TEST_F (LibraryTheme, TokensFromALibraryTheme)
{
    // Every role a colour of its own, so each token shows where it came from.
    halvet::theme::Theme theme;
    // Clearing leaves only the roles set in the loop, so no default value can hide a role the
    // conversion fails to read.
    theme.colours.clear();
    for (const auto& entry : halvet::theme::colourRoleTable)
        theme.colours[entry.role] = juce::Colour (0xff101010u + 0x010203u * (juce::uint32) entry.role);
    const auto role = [&theme] (ColourRole r) { return theme.colour (r).getARGB(); };
    const auto derivedBefore = derivedTokenValues();

    tokensFromHalvetTheme (theme);

    using namespace tokens;
    // Some tokens share a role (text::secondary and text::tertiary both read textMuted,
    // accent::hero reads borderFocus), and fillActive and borderHover are computed from roles
    // rather than copied: brightened by 0.18 and mixed 0.36 toward accentDisplay.
    const std::pair<const juce::Colour*, juce::uint32> expected[] = {
        { &bg::ground, role (ColourRole::surfaceBase) },
        { &bg::surface, role (ColourRole::surfaceRaised) },
        { &bg::surface2, role (ColourRole::surfaceOverlay) },
        { &bg::panel, role (ColourRole::surfacePanel) },
        { &border::hair, role (ColourRole::borderSubtle) },
        { &border::focus, role (ColourRole::borderFocus) },
        { &text::primary, role (ColourRole::textPrimary) },
        { &text::secondary, role (ColourRole::textMuted) },
        { &text::tertiary, role (ColourRole::textMuted) },
        { &text::disabled, role (ColourRole::textDisabled) },
        { &accent::primary, role (ColourRole::accentPrimary) },
        { &accent::display, role (ColourRole::accentDisplay) },
        { &accent::primaryText, role (ColourRole::accentPrimaryText) },
        { &accent::brand, role (ColourRole::accentBrand) },
        { &accent::hero, role (ColourRole::borderFocus) },
        { &accent::selection, role (ColourRole::accentSelection) },
        { &accent::modRing, role (ColourRole::accentModRing) },
        { &accent::ember, role (ColourRole::accentEmber) },
        { &accent::live, role (ColourRole::accentLive) },
        { &semantic::warn, role (ColourRole::semanticWarn) },
        { &semantic::error, role (ColourRole::semanticError) },
        { &source::velocity, role (ColourRole::textPrimary) },
        { &source::key, role (ColourRole::textMuted) },
        { &source::modwheel, role (ColourRole::accentSecondary) },
        { &source::aftertouch, role (ColourRole::accentLive) },
        { &source::lfo1, role (ColourRole::accentDisplay) },
        { &source::dcw1, role (ColourRole::accentModRing) },
        { &source::dcw2, role (ColourRole::accentSecondary) },
        { &control::fill, role (ColourRole::surfaceOverlay) },
        { &control::fillActive, theme.colour (ColourRole::surfaceOverlay).brighter (0.18f).getARGB() },
        { &control::border, role (ColourRole::borderSubtle) },
        { &control::borderHover, theme.colour (ColourRole::borderSubtle)
                                     .interpolatedWith (theme.colour (ColourRole::accentDisplay), 0.36f).getARGB() },
        { &control::text, role (ColourRole::textPrimary) },
        { &control::value, role (ColourRole::accentDisplay) },
    };
    // Failure messages name the token by its position in colourTokenTable, so the expected list
    // must keep the table's order for the names to match.
    int index = 0;
    for (const auto& [token, argb] : expected)
        EXPECT_EQ (token->getARGB(), argb) << colourTokenTable()[(size_t) index++].name;
    EXPECT_EQ (derivedTokenValues(), derivedBefore);
}

TEST_F (LibraryTheme, MissingRolesReadAsTheDefaultTheme)
{
    halvet::theme::Theme sparse;
    sparse.colours.clear();
    sparse.colours[ColourRole::accentPrimary] = juce::Colour (0xffff0000);
    tokensFromHalvetTheme (sparse);

    // Every role absent from sparse must read as in defaultTheme(); ground and dcw2 are two
    // samples, while accentPrimary alone comes from sparse.
    const auto fallback = halvet::theme::defaultTheme();
    EXPECT_EQ (tokens::accent::primary.getARGB(), 0xffff0000u);
    EXPECT_EQ (tokens::bg::ground, fallback.colour (ColourRole::surfaceBase));
    EXPECT_EQ (tokens::source::dcw2, fallback.colour (ColourRole::accentSecondary));
}

TEST_F (LibraryTheme, InstallKeepsTheThemesOwnSurfaces)
{
    auto theme = halvet::theme::defaultTheme();
    theme.id = "user.theme";
    theme.colours[ColourRole::surfaceBase] = juce::Colour (0xff202122);
    // Unlike the push, which resets id and surfaces to the defaults, installing keeps this theme's
    // id and card radius while still setting the tokens from its colours.
    theme.surfaces[SurfaceRole::surfaceCard].radius = 11.0f;

    installHalvetTheme (theme);
    EXPECT_EQ (tokens::bg::ground.getARGB(), 0xff202122u);
    EXPECT_EQ (halvet::theme::current().id, "user.theme");
    EXPECT_FLOAT_EQ (halvet::theme::current().surface (SurfaceRole::surfaceCard).radius, 11.0f);
}

TEST_F (LibraryTheme, ApplyingAThemesBaseValuesLeavesDerivedControlTokens)
{
    ASSERT_TRUE (applyBuiltInTheme ("velvetReactor"));
    EXPECT_EQ (tokens::control::fill.getARGB(), 0xff2c2510u);
    // buttonBg and dropdownBg are expected at the value PushedRolesUnderDark gives surfaceOverlay
    // (dropdownBg with 0.78 alpha), while control::fill takes a value of its own under this theme.
    EXPECT_EQ (tokens::control::buttonBg.getARGB(), 0xff0d2a2fu);
    EXPECT_EQ (tokens::control::dropdownBg, juce::Colour (0xff0d2a2f).withAlpha (0.78f));
}
