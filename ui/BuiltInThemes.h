#pragma once

#include "widgets/Theme.h"

#include <juce_core/juce_core.h>

#include <array>

namespace corvane::ui
{
/** A theme shipped with the editor: values 0xRRGGBB for the 34 base tokens. */
struct BuiltInTheme
{
    const char* id;
    const char* displayName;
    /** bg.ground to semantic.error, in declaration order. */
    std::array<juce::uint32, 21> core;
    /** source.velocity to source.dcw2, then control.fill to control.value. */
    std::array<juce::uint32, 13> sourceAndControl;

    /** Writes the 34 values, opaque, into the base tokens; derived tokens keep their values (a
        theme switch derives them afterwards, see switchToBuiltInTheme). */
    void apply() const;
};

/** The six built-in themes in the order of the settings overlay's list; "dark" first. */
extern const std::array<BuiltInTheme, 6> builtInThemes;

/** The "dark" record (the tokens' start values). */
const BuiltInTheme& darkTheme();

/** Applies the record whose id equals `id` (exact, with case). False, and nothing changes, when
    there is none. */
bool applyBuiltInTheme (const juce::String& id);

/** Applies the chosen built-in theme, or "dark" when the id is unknown, works the derived control
    tokens out from it, and pushes the tokens into the library theme. Returns the id now in force
    (the one to store). Callers then re-theme the open editors (see rethemeAllThemeRoots). */
juce::String switchToBuiltInTheme (const juce::String& id);

/** A library theme built from the library's default theme with its 20 colour roles set from the
    tokens. */
halvet::theme::Theme halvetThemeFromTokens();

/** Installs halvetThemeFromTokens() as the library's current theme. */
void pushTokensToHalvetTheme();

/** Sets the 34 base tokens from a library theme's colour roles; derived tokens are untouched. */
void tokensFromHalvetTheme (const halvet::theme::Theme& theme);

/** tokensFromHalvetTheme, then the theme (its own surfaces and shadows included) becomes the
    library's current theme. */
void installHalvetTheme (halvet::theme::Theme theme);
} // namespace corvane::ui
