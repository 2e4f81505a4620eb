/*
 * Turns a control's state flags into painted layers over a themed surface. surfacePaletteFor maps
 * each SurfaceKind to its idle and active surface roles, indicator colour, corner radius and bar
 * style. paintSurface paints the chosen surface through paintSurfaceStyle, then stacks hover,
 * press, indicator bar, outlines, the disabled or dimmed veil and the focus ring in that fixed
 * order, so each later layer sits on top. buttonSurfaceState fills the pointer, focus and enabled
 * flags from a juce::Button, and resolve folds all flags into a single number by a fixed priority.
 */
#include "SurfacePainting.h"
#include "FocusRing.h"
#include "SurfaceStylePainters.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
    using theme::SurfaceRole;

    // Shrinks every side by inset and clamps width and height at zero: a 3 px wide area inset by 2
    // would be -1 wide and becomes 0.
    juce::Rectangle<float> insetBy (juce::Rectangle<float> area, float inset)
    {
        return { area.getX() + inset, area.getY() + inset,
                 juce::jmax (area.getWidth() - 2 * inset, 0.0f), juce::jmax (area.getHeight() - 2 * inset, 0.0f) };
    }

    // drawRoundedRectangle centres its stroke on the edge, so inset moves the line inward from the
    // area's border.
    void outline (juce::Graphics& g, juce::Rectangle<float> area, float inset, float radius,
                  float lineWidth, juce::Colour colour)
    {
        g.setColour (colour);
        g.drawRoundedRectangle (insetBy (area, inset), radius, lineWidth);
    }

    // A translucent fill over the whole rounded area, used to lighten, darken or dim what lies
    // beneath.
    void veil (juce::Graphics& g, juce::Rectangle<float> area, float radius, juce::Colour colour)
    {
        g.setColour (colour);
        g.fillRoundedRectangle (area, radius);
    }
} // namespace

// The first true flag wins, so the order of the tests is the priority. A disabled control reports
// 6 even while pressed, an erroring one reports 12 even when selected, and with no flags set the
// result is 0.
int SurfaceState::resolve() const
{
    if (! enabled)       return 6;
    if (pressed)         return 2;
    if (focused)         return 3;
    if (hasError)        return 12;
    if (hasWarning)      return 11;
    if (selected)        return 4;
    if (live)            return 14;
    if (liveAlternate)   return 15;
    if (targetOutline)   return 13;
    if (toggled)         return 5;
    if (targetHighlight) return 16;
    if (hovered)         return 1;
    if (dimmed)          return 7;
    return 0;
}

// Only the button's own focus counts, since false excludes focused children; toggled and selected
// stay false for the caller to set.
SurfaceState buttonSurfaceState (const juce::Button& button, SurfaceKind kind, bool highlighted, bool down)
{
    SurfaceState state;
    state.kind = kind;
    state.hovered = highlighted;
    state.pressed = down;
    state.focused = button.hasKeyboardFocus (false);
    state.enabled = button.isEnabled();
    return state;
}

SurfacePalette surfacePaletteFor (SurfaceKind kind)
{
    using S = SurfaceRole;
    using C = ColourRole;
    constexpr auto active = S::surfaceControlActive;

    // In kind order, 0 to 17.
    static constexpr SurfacePalette palettes[] = {
        { S::controlCommand, active, C::accentPrimary, 4, false },                   // command
        { S::controlCommand, active, C::semanticError, 4, false },                   // destructiveCommand
        { S::controlCommand, active, C::accentPrimary, 2, false },                   // iconCommand
        { S::controlChoice, active, C::textPrimary, 2, true },                       // choice
        { S::controlChoice, active, C::accentSelection, 2, true },                   // menuChoice
        { S::surfaceControl, active, C::borderFocus, 2, false },                     // stepper
        { S::controlToggle, active, C::accentPrimary, 4, true },                     // toggle
        { S::controlValue, S::controlValue, C::borderFocus, 2, false },              // textInput
        { S::controlValue, active, C::accentDisplay, 2, false },                     // valueInput
        { S::controlValue, active, C::accentDisplay, 2, false },                     // scrubValue
        { S::surfaceDisplayWell, S::surfaceDisplayWell, C::accentDisplay, 2, false },// readout
        { S::controlValue, active, C::accentDisplay, 2, false },                     // value
        { S::surfaceControl, active, C::borderFocus, 2, false },                     // icon
        { S::surfaceControl, active, C::textPrimary, 2, true },                      // waveCell
        { S::surfaceOverlay, active, C::accentPrimary, 2, true },                    // statusChip
        { S::surfaceControl, active, C::accentSelection, 4, true },                  // row
        { S::surfaceControl, active, C::accentDisplay, 4, false },                   // macro
        { S::surfaceDisplayWell, S::surfaceDisplayWell, C::accentDisplay, 4, false },// plot
    };
    static constexpr SurfacePalette fallback { S::surfaceControl, active, C::accentPrimary, 4, false };

    const auto index = (int) kind;
    // The index comes straight from the enum value, so the table rows must stay in SurfaceKind
    // order. A value outside 0..17 cast into the enum gets the fallback.
    return index >= 0 && index < (int) std::size (palettes) ? palettes[index] : fallback;
}

void paintSurface (juce::Graphics& g, juce::Rectangle<float> area, const SurfaceState& state)
{
    const auto& t = theme::current();
    const auto pal = surfacePaletteFor (state.kind);
    const auto r = pal.radius;
    const auto active = state.isActive();
    const auto enabled = state.enabled;

    // The radius comes from the kind's palette and the stroke is fixed at 1 px. The active role
    // replaces the idle one when the control is toggled, selected or live.
    paintSurfaceStyle (g, area, active ? pal.activeSurface : pal.surface, r, 1.0f);

    // The hover lightening is dropped while pressed, so a pressed control shows only the darker
    // veil.
    if (state.hovered && enabled && ! state.pressed)
        veil (g, area, r, t.colour (ColourRole::surfaceOverlay).withAlpha (0.07f));

    if (state.pressed && enabled)
        veil (g, area, r, juce::Colours::black.withAlpha (0.24f));

    if (active && enabled)
    {
        // A selected control uses the selection accent for its bar instead of the kind's own
        // indicator.
        g.setColour (t.colour (state.selected ? ColourRole::accentSelection : pal.indicator));
        // Inset bars start 1 px in from the left and top and lose 2 px of width, clamped at 0; the
        // others span the full top edge. Both kinds are 2 px tall.
        g.fillRect (pal.insetBar ? juce::Rectangle<float> { area.getX() + 1, area.getY() + 1, juce::jmax (area.getWidth() - 2, 0.0f), 2 }
                                 : area.withHeight (2.0f));
    }

    // Outlines are skipped when disabled. The error outline is drawn last, so it covers the
    // warning and target outlines when several flags are set.
    if (enabled)
    {
        const auto modRing = t.colour (ColourRole::accentModRing);
        if (state.targetHighlight) outline (g, area, 0.5f, r, 1.5f, modRing.withAlpha (0.72f));
        if (state.targetOutline)   outline (g, area, 1.0f, r, 2.0f, modRing);
        if (state.hasWarning)      outline (g, area, 0.5f, r, 1.0f, t.colour (ColourRole::semanticWarn));
        if (state.hasError)        outline (g, area, 0.5f, r, 2.0f, t.colour (ColourRole::semanticError));
    }

    // A disabled control gets the darker black veil and no dimming, so the two veils never stack.
    if (! enabled)
        veil (g, area, r, juce::Colours::black.withAlpha (0.4f));
    else if (state.dimmed)
        veil (g, area, r, t.colour (ColourRole::surfaceBase).withAlpha (0.58f));

    // Painted last, above every veil, and only for enabled controls.
    if (state.focused && enabled)
        paintFocusRing (g, area, focusRingRounded, r);
}

} // namespace halvet::widgets
