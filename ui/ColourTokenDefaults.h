/*
 * A compile-time table gives every themed colour token's start value as 0xAARRGGBB, with names and
 * order the same as colourTokenTable(), together with packing helpers and a few fixed colours. The
 * 34 base entries hold the dark theme's values. The 16 derived control entries follow
 * deriveControlTokens()'s rules in constexpr form, reusing the shared control constants so each
 * one follows from its base. Nothing here is written at run time; the live tokens are the
 * juce::Colour variables in ColourTokens.cpp.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace corvane::ui
{
/** Name of the component property holding a section frame's hierarchy tier. */
inline const juce::Identifier corvaneHierarchyTier { "corvaneHierarchyTier" };

/** Start value of one colour token, as 0xAARRGGBB. */
struct ColourTokenStart
{
    const char* name; // theme section and key, "bg.ground"
    // Alpha is in the top byte, then red, green and blue; a fully opaque colour starts with 0xff.
    juce::uint32 argb;
};

namespace token_start
{
// Sets the alpha byte to 0xff over a 0xRRGGBB value; for example 0x0D2A2F becomes 0xff0D2A2F.
constexpr juce::uint32 opaque (juce::uint32 rgb) { return 0xff000000u | rgb; }

/** Alpha 0..1 as a byte, rounded to the nearest integer. */
constexpr juce::uint32 alphaByte (float alpha) { return (juce::uint32) (alpha * 255.0f + 0.5f); }

// Replaces only the alpha byte. Worked example: alpha 0.72 gives 0.72 × 255 = 183.6, plus 0.5 is
// 184.1, truncated to 184 (0xB8), so withAlpha (controlFill, 0.72f) is 0xB80D2A2F. Alpha is
// expected in 0..1.
constexpr juce::uint32 withAlpha (juce::uint32 argb, float alpha)
{
    return (alphaByte (alpha) << 24) | (argb & 0x00ffffffu);
}

// These are named because the derived entries below reuse them, just as deriveControlTokens()
// reuses control.fill, fillActive, border, text and value.
constexpr juce::uint32 controlFill = opaque (0x0D2A2F);
constexpr juce::uint32 controlFillActive = opaque (0x063C3F);
constexpr juce::uint32 controlBorder = opaque (0x5B8F9E);
constexpr juce::uint32 controlText = opaque (0xF7F5DD);
constexpr juce::uint32 controlValue = opaque (0x9ABB29);
// Shared by accent.primary and the toggle and button marks, which deriveControlTokens() sets from
// accent::primary.
constexpr juce::uint32 accentPrimary = opaque (0xC8F500);
} // namespace token_start

/** The 34 base tokens, in declaration order, then the 16 derived control tokens. */
inline constexpr std::array<ColourTokenStart, 50> colourTokenStartValues { {
    { "bg.ground", token_start::opaque (0x030D0A) },
    { "bg.surface", token_start::opaque (0x051B1E) },
    { "bg.surface2", token_start::opaque (0x0D2A2F) },
    { "bg.panel", token_start::opaque (0x020604) },
    { "border.hair", token_start::opaque (0x487784) },
    { "border.focus", token_start::opaque (0xD7FF38) },
    { "text.primary", token_start::opaque (0xF7F5DD) },
    { "text.secondary", token_start::opaque (0xBCD3CD) },
    { "text.tertiary", token_start::opaque (0x89A9AD) },
    { "text.disabled", token_start::opaque (0x54676D) },
    { "accent.primary", token_start::accentPrimary },
    { "accent.display", token_start::opaque (0x9ABB29) },
    { "accent.primaryText", token_start::opaque (0xECFF7A) },
    { "accent.brand", token_start::opaque (0xC8F500) },
    { "accent.hero", token_start::opaque (0xD7FF38) },
    { "accent.selection", token_start::opaque (0x1A2700) },
    { "accent.modRing", token_start::opaque (0x55B9FF) },
    { "accent.ember", token_start::opaque (0xFF7A19) },
    { "accent.live", token_start::opaque (0xFF3C76) },
    { "semantic.warn", token_start::opaque (0xFFB23E) },
    { "semantic.error", token_start::opaque (0xFF5E6B) },
    { "source.velocity", token_start::opaque (0xF7F5DD) },
    { "source.key", token_start::opaque (0x98BBC5) },
    { "source.modwheel", token_start::opaque (0x39D4FE) },
    { "source.aftertouch", token_start::opaque (0xFF6AC1) },
    { "source.lfo1", token_start::opaque (0x9ABB29) },
    { "source.dcw1", token_start::opaque (0x7BB8FF) },
    { "source.dcw2", token_start::opaque (0xB98CFF) },
    { "control.fill", token_start::controlFill },
    { "control.fillActive", token_start::controlFillActive },
    { "control.border", token_start::controlBorder },
    { "control.borderHover", token_start::opaque (0x79A3B2) },
    { "control.text", token_start::controlText },
    { "control.value", token_start::controlValue },

    { "control.valueBg", token_start::withAlpha (token_start::controlFill, 0.72f) },
    { "control.valueBgActive", token_start::controlFillActive },
    { "control.valueBorder", token_start::controlBorder },
    { "control.valueMark", token_start::controlValue },
    { "control.toggleBg", token_start::withAlpha (token_start::controlFill, 0.76f) },
    { "control.toggleBgActive", token_start::controlFillActive },
    { "control.toggleBorder", token_start::controlBorder },
    { "control.toggleMark", token_start::accentPrimary },
    { "control.dropdownBg", token_start::withAlpha (token_start::controlFill, 0.78f) },
    { "control.dropdownBgActive", token_start::controlFillActive },
    { "control.dropdownBorder", token_start::controlBorder },
    { "control.dropdownMark", token_start::controlText },
    { "control.buttonBg", token_start::controlFill },
    { "control.buttonBgActive", token_start::controlFillActive },
    { "control.buttonBorder", token_start::controlBorder },
    { "control.buttonMark", token_start::accentPrimary },
} };

/** Fixed colours declared beside the tokens; never themed. */
namespace fixed_colours
{
// All four bytes are zero, so alpha is 0 and nothing shows.
inline constexpr juce::uint32 transparent = 0x00000000u;
inline constexpr juce::uint32 gridCell = token_start::opaque (0x7CD8FF);
inline constexpr juce::uint32 gridSubCell = token_start::opaque (0xF552B5);
inline constexpr juce::uint32 gridArea = token_start::opaque (0xFFD5B1);
inline constexpr juce::uint32 gridLabel = token_start::opaque (0xF2F4E8);
// White at alpha 0.07: 0.07 × 255 = 17.85, plus 0.5 is 18.35, truncated to 18, giving 0x12FFFFFF.
inline constexpr juce::uint32 hoverWash = token_start::withAlpha (0xffffffffu, 0.07f);
} // namespace fixed_colours
} // namespace corvane::ui
