#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace corvane::ui
{
/** The editor's colour tokens: process-wide colours that every paint routine reads directly.
    A theme is an assignment of values to them. They start with the "dark" values; the 16 derived
    control tokens are worked out from the base control tokens at start and whenever a built-in
    theme is chosen, and otherwise change only through a token theme file (so colours a user
    imported are never recomputed). Message thread only, shared by every editor of the process. */
namespace tokens
{
    namespace bg
    {
        extern juce::Colour ground, surface, surface2, panel;
    }
    namespace border
    {
        extern juce::Colour hair, focus;
    }
    namespace text
    {
        extern juce::Colour primary, secondary, tertiary, disabled;
    }
    namespace accent
    {
        extern juce::Colour primary, display, primaryText, brand, hero, selection, modRing, ember, live;
    }
    namespace semantic
    {
        extern juce::Colour warn, error;
    }
    namespace source
    {
        extern juce::Colour velocity, key, modwheel, aftertouch, lfo1, dcw1, dcw2;
    }
    namespace control
    {
        // Base control tokens, set by every theme.
        extern juce::Colour fill, fillActive, border, borderHover, text, value;

        // Derived control tokens.
        extern juce::Colour valueBg, valueBgActive, valueBorder, valueMark;
        extern juce::Colour toggleBg, toggleBgActive, toggleBorder, toggleMark;
        extern juce::Colour dropdownBg, dropdownBgActive, dropdownBorder, dropdownMark;
        extern juce::Colour buttonBg, buttonBgActive, buttonBorder, buttonMark;
    }

    // Fixed colours, never themed and never written to theme files.
    extern const juce::Colour transparent;
    extern const juce::Colour gridCell;    // layout grid overlay: cell outlines
    extern const juce::Colour gridSubCell; // layout grid overlay: sub-cells
    extern const juce::Colour gridArea;    // layout grid overlay: workspace wash
    extern const juce::Colour gridLabel;   // layout grid overlay: cell numbers
    extern const juce::Colour hoverWash;   // base of the routing rows' hover wash
} // namespace tokens

/** One themed token: its dotted name ("bg.ground"; for a theme file the section before the dot
    and the key after it) and the token itself. */
struct ColourToken
{
    const char* name;
    juce::Colour* colour;
};

inline constexpr int baseTokenCount = 34;
inline constexpr int derivedTokenCount = 16;
inline constexpr int themedTokenCount = baseTokenCount + derivedTokenCount;

/** Works the 16 derived control tokens out from the current base tokens (fill, fill active, border,
    text, value and the primary accent). */
void deriveControlTokens();

/** All 50 themed tokens in declaration order: the 34 base tokens (bg, border, text, accent,
    semantic, source, the six base control tokens), then the 16 derived control tokens. */
const std::array<ColourToken, themedTokenCount>& colourTokenTable();

/** Current value of the token called `name` (exact, with case), or `fallback` when no token has
    that name. The source tokens have no lookup name; "transparent" is the fixed transparent. */
juce::Colour tokenColour (const juce::String& name, juce::Colour fallback);

/** Name of the first token whose current value equals the colour (ARGB, exact), in lookup order
    (text, bg, border, accent, semantic, control, then "transparent"); empty when none does. */
juce::String tokenNameForColour (juce::Colour colour);
} // namespace corvane::ui
