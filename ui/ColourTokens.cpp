/*
 * Defines the live colour tokens as mutable juce::Colour globals, seeded from the built-in "dark"
 * record, and the lookups that reach them by name. colourTokenTable() pairs each name with a
 * pointer to its token, in a fixed order that BuiltInTheme::apply writes by. tokenColour and
 * tokenNameForColour use a second order, built once from that table. deriveControlTokens() sets
 * the 16 derived control tokens from the base ones; it runs once during static initialisation and
 * again on each built-in theme switch. Lookups go through pointers to the globals, so they see the
 * current values.
 */
#include "ui/ColourTokens.h"

#include "ui/BuiltInThemes.h"

namespace corvane::ui
{
namespace
{
    // Start values come from the "dark" record, which is constant-initialised and so readable here.
    juce::Colour darkCore (size_t index) { return juce::Colour (0xff000000u | darkTheme().core[index]); }
    juce::Colour darkSourceAndControl (size_t index)
    {
        return juce::Colour (0xff000000u | darkTheme().sourceAndControl[index]);
    }
} // namespace

namespace tokens
{
    namespace bg
    {
        // Indices follow the core array's order: index 4 is border.hair and index 20 is
        // semantic.error. They must stay in step with BuiltInTheme's arrays and
        // colourTokenTable().
        juce::Colour ground { darkCore (0) }, surface { darkCore (1) }, surface2 { darkCore (2) }, panel { darkCore (3) };
    }
    namespace border
    {
        juce::Colour hair { darkCore (4) }, focus { darkCore (5) };
    }
    namespace text
    {
        juce::Colour primary { darkCore (6) }, secondary { darkCore (7) }, tertiary { darkCore (8) },
            disabled { darkCore (9) };
    }
    namespace accent
    {
        juce::Colour primary { darkCore (10) }, display { darkCore (11) }, primaryText { darkCore (12) },
            brand { darkCore (13) }, hero { darkCore (14) }, selection { darkCore (15) }, modRing { darkCore (16) },
            ember { darkCore (17) }, live { darkCore (18) };
    }
    namespace semantic
    {
        juce::Colour warn { darkCore (19) }, error { darkCore (20) };
    }
    namespace source
    {
        // Source tokens take sourceAndControl 0 to 6 and the base control tokens 7 to 12, the same
        // split apply() writes.
        juce::Colour velocity { darkSourceAndControl (0) }, key { darkSourceAndControl (1) },
            modwheel { darkSourceAndControl (2) }, aftertouch { darkSourceAndControl (3) },
            lfo1 { darkSourceAndControl (4) }, dcw1 { darkSourceAndControl (5) }, dcw2 { darkSourceAndControl (6) };
    }
    namespace control
    {
        juce::Colour fill { darkSourceAndControl (7) }, fillActive { darkSourceAndControl (8) },
            border { darkSourceAndControl (9) }, borderHover { darkSourceAndControl (10) },
            text { darkSourceAndControl (11) }, value { darkSourceAndControl (12) };

        // Worked out from the base control tokens: at start (below) and by every built-in theme.
        juce::Colour valueBg, valueBgActive, valueBorder, valueMark;
        juce::Colour toggleBg, toggleBgActive, toggleBorder, toggleMark;
        juce::Colour dropdownBg, dropdownBgActive, dropdownBorder, dropdownMark;
        juce::Colour buttonBg, buttonBgActive, buttonBorder, buttonMark;
    } // namespace control

    // These constants are not in colourTokenTable(), so no theme changes them; only "transparent"
    // can be reached by name, through lookupOrder().
    const juce::Colour transparent { 0x00000000u };
    const juce::Colour gridCell { 0xff7cd8ffu };
    const juce::Colour gridSubCell { 0xfff552b5u };
    const juce::Colour gridArea { 0xffffd5b1u };
    const juce::Colour gridLabel { 0xfff2f4e8u };
    const juce::Colour hoverWash { juce::Colours::white.withAlpha (0.07f) };
} // namespace tokens

// Reads only control.fill, fillActive, border, text and value plus accent.primary. It has to run
// after any of those change, or the derived tokens keep the previous theme's colours.
void deriveControlTokens()
{
    using namespace tokens::control;
    using tokens::accent::primary;
    // The three backgrounds share control.fill at rising alpha (0.72, 0.76, 0.78), so value,
    // toggle and dropdown fields differ only in how much shows through.
    valueBg = fill.withAlpha (0.72f);
    valueBgActive = fillActive;
    valueBorder = border;
    valueMark = value;
    toggleBg = fill.withAlpha (0.76f);
    toggleBgActive = fillActive;
    toggleBorder = border;
    // Toggle and button marks take accent.primary, while the value mark takes control.value.
    toggleMark = primary;
    dropdownBg = fill.withAlpha (0.78f);
    dropdownBgActive = fillActive;
    dropdownBorder = border;
    dropdownMark = text;
    buttonBg = fill;
    buttonBgActive = fillActive;
    buttonBorder = border;
    buttonMark = primary;
}

namespace
{
    // The derived tokens' start values, once the base tokens above hold theirs (same file, so
    // initialised in order).
    [[maybe_unused]] const bool derivedAtStart = (deriveControlTokens(), true);
} // namespace

// Built on the first call and kept. The 34 base tokens come first, in BuiltInTheme's array order,
// then the 16 derived ones, so apply() can write by position.
const std::array<ColourToken, themedTokenCount>& colourTokenTable()
{
    using namespace tokens;
    static const std::array<ColourToken, themedTokenCount> table { {
        { "bg.ground", &bg::ground },
        { "bg.surface", &bg::surface },
        { "bg.surface2", &bg::surface2 },
        { "bg.panel", &bg::panel },
        { "border.hair", &border::hair },
        { "border.focus", &border::focus },
        { "text.primary", &text::primary },
        { "text.secondary", &text::secondary },
        { "text.tertiary", &text::tertiary },
        { "text.disabled", &text::disabled },
        { "accent.primary", &accent::primary },
        { "accent.display", &accent::display },
        { "accent.primaryText", &accent::primaryText },
        { "accent.brand", &accent::brand },
        { "accent.hero", &accent::hero },
        { "accent.selection", &accent::selection },
        { "accent.modRing", &accent::modRing },
        { "accent.ember", &accent::ember },
        { "accent.live", &accent::live },
        { "semantic.warn", &semantic::warn },
        { "semantic.error", &semantic::error },
        { "source.velocity", &source::velocity },
        { "source.key", &source::key },
        { "source.modwheel", &source::modwheel },
        { "source.aftertouch", &source::aftertouch },
        { "source.lfo1", &source::lfo1 },
        { "source.dcw1", &source::dcw1 },
        { "source.dcw2", &source::dcw2 },
        { "control.fill", &control::fill },
        { "control.fillActive", &control::fillActive },
        { "control.border", &control::border },
        { "control.borderHover", &control::borderHover },
        { "control.text", &control::text },
        { "control.value", &control::value },
        { "control.valueBg", &control::valueBg },
        { "control.valueBgActive", &control::valueBgActive },
        { "control.valueBorder", &control::valueBorder },
        { "control.valueMark", &control::valueMark },
        { "control.toggleBg", &control::toggleBg },
        { "control.toggleBgActive", &control::toggleBgActive },
        { "control.toggleBorder", &control::toggleBorder },
        { "control.toggleMark", &control::toggleMark },
        { "control.dropdownBg", &control::dropdownBg },
        { "control.dropdownBgActive", &control::dropdownBgActive },
        { "control.dropdownBorder", &control::dropdownBorder },
        { "control.dropdownMark", &control::dropdownMark },
        { "control.buttonBg", &control::buttonBg },
        { "control.buttonBgActive", &control::buttonBgActive },
        { "control.buttonBorder", &control::buttonBorder },
        { "control.buttonMark", &control::buttonMark },
    } };
    return table;
}

namespace
{
    struct NamedColour
    {
        const char* name;
        const juce::Colour* colour;
    };

    /** The tokens known by name, in the order names and colours are matched: text before bg, the
        source tokens left out, "transparent" last. */
    const std::vector<NamedColour>& lookupOrder()
    {
        // Built once, on the first call. Each prefix scans the whole table and keeps table order
        // within its group, giving 4 text, 4 bg, 2 border, 9 accent, 2 semantic and 22 control
        // entries, then transparent: 44 in all.
        static const std::vector<NamedColour> order = [] {
            std::vector<NamedColour> result;
            const auto& table = colourTokenTable();
            const auto add = [&] (const char* prefix) {
                for (const auto& token : table)
                    if (juce::String (token.name).startsWith (prefix))
                        result.push_back ({ token.name, token.colour });
            };
            // The order decides ties in tokenNameForColour. text.primary and control.text start
            // with the same colour, and text comes first, so "text.primary" is the name found.
            for (const auto* group : { "text.", "bg.", "border.", "accent.", "semantic.", "control." })
                add (group);
            result.push_back ({ "transparent", &tokens::transparent });
            return result;
        }();
        return order;
    }
} // namespace

// Matches the name exactly, with case. A source token such as "source.key", or any unknown name,
// yields fallback. The result is the token's value at the time of the call.
juce::Colour tokenColour (const juce::String& name, juce::Colour fallback)
{
    for (const auto& entry : lookupOrder())
        if (name == entry.name)
            return *entry.colour;
    return fallback;
}

// Compares the full ARGB, alpha included, and the first match in lookupOrder() wins. At start,
// accent.primary and accent.brand share a value and "accent.primary" is found first; no match
// gives an empty string.
juce::String tokenNameForColour (juce::Colour colour)
{
    for (const auto& entry : lookupOrder())
        if (entry.colour->getARGB() == colour.getARGB())
            return entry.name;
    return {};
}
} // namespace corvane::ui
