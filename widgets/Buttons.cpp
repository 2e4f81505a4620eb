/*
 * Paints the themed command and icon buttons and picks their text and icon colour. Each paint
 * builds a surface-state record from the button, with its toggle state copied in, and paints the
 * shared surface from that record. It then derives the foreground colour from the same record and
 * the button's style. CommandButton lays an optional icon and its caption out as one centred
 * group, while IconButton fills its bounds less a 4 px margin with the icon.
 */
#include "Buttons.h"
#include "Typography.h"

#include <cmath>

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    // Checks run in priority order. Disabled beats everything. A destructive button shows the
    // error colour unless it is pressed or selected. Style 1, selection or a toggled-on state give
    // primary text. Only after that does the resolved state value pick the role, with primary text
    // as the default.
    ColourRole buttonColourRole (const SurfaceState& state, int style)
    {
        if (! state.enabled)
            return ColourRole::textDisabled;
        if (style == buttonStyleDestructive && ! state.pressed)
            return state.selected ? ColourRole::textPrimary : ColourRole::semanticError;
        if (style == 1 || state.selected || state.toggled)
            return ColourRole::textPrimary;

        switch (state.resolve())
        {
            case 7: case 9:   return ColourRole::textMuted;
            case 11:          return ColourRole::semanticWarn;
            case 12:          return ColourRole::semanticError;
            case 14: case 15: return ColourRole::accentLive;
            case 8: case 16:  return ColourRole::accentModRing;
            case 10:          return ColourRole::accentPrimary;
            case 4:           return ColourRole::accentPrimaryText;
            case 5:
            {
                // Only this resolved case looks at the surface kind: kinds 8 to 11 take the
                // display accent.
                const auto kind = (int) state.kind;
                return kind >= 8 && kind <= 11 ? ColourRole::accentDisplay : ColourRole::textPrimary;
            }
            case 6:           return ColourRole::textDisabled;
            default:          return ColourRole::textPrimary;
        }
    }

    SurfaceState stateOf (const juce::Button& button, bool highlighted, bool down, SurfaceKind kind)
    {
        // The toggle state is written after buttonSurfaceState, so it always comes from the button
        // itself.
        auto state = buttonSurfaceState (button, kind, highlighted, down);
        state.toggled = button.getToggleState();
        return state;
    }

    // Text, title and tooltip all get the same string, so the accessible title matches the label.
    void setUpButton (juce::Button& button, const juce::String& title)
    {
        button.setButtonText (title);
        button.setWantsKeyboardFocus (true);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.setTitle (title);
        button.setTooltip (title);
    }
} // namespace

juce::Colour buttonColour (const SurfaceState& state, int style)
{
    return theme::current().colour (buttonColourRole (state, style));
}

CommandButton::CommandButton (const juce::String& buttonText, int styleToUse)
    : juce::Button (buttonText), style (styleToUse)
{
    setUpButton (*this, buttonText);
}

void CommandButton::setIcon (svg_icon::IconPainter painter, int size)
{
    // Repaints at once because the layout of caption and icon depends on the painter and its size.
    iconPainter = std::move (painter);
    iconSize = size;
    repaint();
}

SurfaceState CommandButton::surfaceState (bool highlighted, bool down) const
{
    return stateOf (*this, highlighted, down,
                        style == buttonStyleDestructive ? SurfaceKind::destructiveCommand : SurfaceKind::command);
}

void CommandButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = surfaceState (highlighted, down);
    paintSurface (g, getLocalBounds().toFloat(), state);

    const auto caption = getButtonText().toUpperCase();
    // The caption strip is inset 8 px on each side and clamped to zero width on narrow buttons.
    const juce::Rectangle<int> inner { 8, 0, juce::jmax (getWidth() - 16, 0), juce::jmax (getHeight(), 0) };
    const auto font = typography::font (7);
    const auto colour = buttonColour (state, style);
    g.setFont (font);

    if (! iconPainter)
    {
        g.setColour (colour);
        g.drawFittedText (caption, inner, juce::Justification::centred, 1);
        return;
    }

    // The text width is rounded up so the reserved width covers the whole caption.
    const auto tw = (int) std::ceil (typography::measureTextWidth (font, caption));
    const auto i = juce::jmax (iconSize, 0);
    // The 4 px gap exists only when both icon and text have width. Example: a width of 100 gives
    // an inner strip of 8..92 (84 px). With tw 40 and i 16, cw = 60 and contentLeft = 8 + 12 = 20,
    // so the icon takes 20..36 and the text 40..80.
    const auto gap = i > 0 && tw > 0 ? 4 : 0;
    const auto cw = juce::jmin (tw + gap + i, inner.getWidth());
    const auto contentLeft = inner.getX() + (inner.getWidth() - cw) / 2;
    // When the group is squeezed below the icon size, iw shrinks and the icon square shifts left
    // by half the shortfall, staying centred but overhanging both sides. Example: with inner width
    // 10 and i 16, the icon starts 3 px before the group, and textGap and the text width drop to
    // 0.
    const auto iw = juce::jmin (cw, i);

    iconPainter (g, juce::Rectangle<int> (contentLeft + (iw - i) / 2, inner.getY() + (inner.getHeight() - i) / 2, i, i).toFloat(),
                 colour);

    const auto textGap = juce::jmin (cw - iw, gap);
    g.setColour (colour);
    g.drawFittedText (caption, { contentLeft + iw + textGap, inner.getY(), cw - iw - textGap, inner.getHeight() },
                      juce::Justification::centredLeft, 1);
}

IconButton::IconButton (const juce::String& name, svg_icon::IconPainter painter)
    : juce::Button (name), iconPainter (std::move (painter))
{
    setUpButton (*this, name);
}

SurfaceState IconButton::surfaceState (bool highlighted, bool down) const
{
    return stateOf (*this, highlighted, down,
                        style == buttonStyleDestructive ? SurfaceKind::destructiveCommand : SurfaceKind::iconCommand);
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = surfaceState (highlighted, down);
    paintSurface (g, getLocalBounds().toFloat(), state);

    // With no painter, only the surface is drawn.
    if (iconPainter)
        iconPainter (g, { 4.0f, 4.0f, (float) juce::jmax (getWidth() - 8, 0), (float) juce::jmax (getHeight() - 8, 0) },
                     buttonColour (state, style));
}

} // namespace halvet::widgets
