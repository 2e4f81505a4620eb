/*
 * Provides three widgets. SectionHeader paints a heading with an optional right-aligned action
 * text, which becomes clickable and keyboard-triggered when onAction is set. paint also records
 * actionBounds, which the mouse handlers hit-test, so hit-testing uses the layout from the last
 * paint. Tab is a toggle button painted as a themed surface. EmptyState centres an optional icon,
 * a heading and an up-to-three-line message in a column; paint and headingBounds share
 * computeAreas so they agree.
 */
#include "SectionHeader.h"

#include "SurfacePainting.h"
#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    // Cap on the header row; a taller header keeps its content in the top 44 px.
    constexpr int rowHeightMax = 44;
    constexpr int columnWidth = 312;
    // Line height for the empty-state heading and each message line.
    constexpr int lineHeight = 22;
} // namespace

SectionHeader::SectionHeader()
{
    setSize (420, 44);
    setWantsKeyboardFocus (true);
}

void SectionHeader::setHeading (juce::String text)
{
    heading = std::move (text);
    repaint();
}

void SectionHeader::setActionText (juce::String text)
{
    actionText = std::move (text);
    repaint();
}

void SectionHeader::setVariant (int newVariant)
{
    if (newVariant == variant)
        return;
    variant = newVariant;
    repaint();
}

void SectionHeader::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth();
    const auto rh = std::min (bounds.getHeight(), rowHeightMax);
    auto headingArea = juce::Rectangle<int> (x, y, w, rh);

    if (actionText.isNotEmpty())
    {
        const auto textWidth = typography::measureTextWidth (typography::font (7), actionText);
        // Example: w=420 with text measuring 57.3 gives ceil 58 + 4 = 62. With w=100, the width is
        // capped at half, 50.
        const auto aw = std::min ({ (int) std::ceil (textWidth) + 4, w / 2, w });
        // Stored for the mouse handlers; it is updated only here and in the else branch.
        actionBounds = { x + w - aw, y, aw, rh };
        // The heading gives up the action width plus a 4 px gap, or less when under 4 px remain.
        // Example: 420 − 62 − 4 = 354.
        headingArea.setWidth ((w - aw) - std::min (4, w - aw));

        auto colour = themeColour (ColourRole::textMuted);
        // Without a callback the action is plain muted text, with no chip or hover state.
        if (onAction)
        {
            colour = themeColour (ColourRole::textPrimary);
            const auto focused = hasKeyboardFocus (false);
            if (actionHovered || focused)
            {
                const juce::Rectangle<float> chip ((float) actionBounds.getX(), (float) y + 4.0f,
                                                   (float) std::max (aw, 0), (float) std::max (rh - 8, 0));
                // Hover decides the chip fill over focus; focus decides the border colour and its
                // 2 px versus 1 px thickness.
                g.setColour (themeColour (actionHovered ? ColourRole::accentSelection : ColourRole::surfaceOverlay));
                g.fillRoundedRectangle (chip, 2.0f);
                g.setColour (themeColour (focused ? ColourRole::borderFocus : ColourRole::borderSubtle));
                g.drawRoundedRectangle (chip.reduced (0.5f), 2.0f, focused ? 2.0f : 1.0f);
            }
        }
        typography::drawText (g, 7, actionText, actionBounds, colour, juce::Justification::centredRight);
    }
    else
    {
        actionBounds = {};
    }

    if (variant == 1 && heading.isNotEmpty())
    {
        g.setColour (themeColour (ColourRole::borderSubtle, 0.28f));
        // Variant 1 draws a 1×7 px tick at the left, centred vertically. Example: rh 44 puts it at
        // y+18.5. The heading then shifts 4 px right.
        g.fillRoundedRectangle ((float) x, (float) y + (float) (rh - 7) / 2.0f, 1.0f, 7.0f, 1.0f);
        headingArea.removeFromLeft (std::min (4, headingArea.getWidth()));
    }
    // The variant number also serves as the text style index passed to drawText.
    typography::drawText (g, variant, heading, headingArea,
                          themeColour (variant == 1 ? ColourRole::textPrimary : ColourRole::textMuted),
                          juce::Justification::centredLeft);
}

void SectionHeader::setActionHovered (bool hovered)
{
    if (hovered == actionHovered)
        return;
    actionHovered = hovered;
    repaint();
}

void SectionHeader::mouseMove (const juce::MouseEvent& e)
{
    if (! onAction)
        return;
    const auto inside = actionBounds.contains (e.getPosition());
    setActionHovered (inside);
    setMouseCursor (inside ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    // The tooltip shows only while the pointer is over the action.
    setTooltip (inside && actionTooltip.isNotEmpty() ? actionTooltip : juce::String());
}

void SectionHeader::mouseExit (const juce::MouseEvent&)
{
    if (! onAction)
        return;
    // Assigned directly rather than through setActionHovered, so the repaint happens even when it
    // was already false.
    actionHovered = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setTooltip ({});
    repaint();
}

void SectionHeader::mouseDown (const juce::MouseEvent& e)
{
    if (onAction && actionBounds.contains (e.getPosition()))
        onAction();
}

bool SectionHeader::keyPressed (const juce::KeyPress& key)
{
    // Only Return or Space trigger the action. Returning false lets other keys pass on to other
    // key listeners.
    if (! onAction || ! (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey))
        return false;
    onAction();
    return true;
}

//==============================================================================
Tab::Tab (const juce::String& label) : juce::Button (label)
{
    setButtonText (label);
    setClickingTogglesState (true);
    setSize (96, 44);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
}

void Tab::setVariant (int newVariant)
{
    if (newVariant == variant)
        return;
    variant = newVariant;
    repaint();
}

void Tab::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // Variant 1 uses the destructive surface kind. The selected flag is then taken from the toggle
    // state.
    auto state = buttonSurfaceState (*this, variant == 1 ? SurfaceKind::destructiveCommand : SurfaceKind::toggle, highlighted, down);
    state.selected = getToggleState();
    paintSurface (g, getLocalBounds().toFloat(), state);

    auto colour = themeColour (state.selected ? ColourRole::textPrimary : ColourRole::textMuted);
    // Disabled text takes priority over the red hover colour of variant 1.
    if (! isEnabled())
        colour = themeColour (ColourRole::textDisabled);
    else if (variant == 1 && (highlighted || down))
        colour = themeColour (ColourRole::semanticError);
    typography::drawText (g, 7, getButtonText(), getLocalBounds(), colour, juce::Justification::centred);
}

//==============================================================================
EmptyState::EmptyState()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, true);
}

void EmptyState::setHeading (juce::String text)
{
    if (text == heading)
        return;
    heading = std::move (text);
    // The heading and message also serve as the accessibility title and description.
    setTitle (heading);
    repaint();
}

void EmptyState::setMessage (juce::String text)
{
    if (text == message)
        return;
    message = std::move (text);
    setDescription (message);
    repaint();
}

void EmptyState::setIcon (IconPainter painter)
{
    iconPainter = std::move (painter);
    repaint();
}

int EmptyState::messageHeight (int width) const
{
    if (message.isEmpty() || width <= 0)
        return 0;
    juce::AttributedString text;
    text.append (message, typography::font (4));
    juce::TextLayout layout;
    layout.createLayout (text, (float) width);
    // Example: a 50 px wrapped layout gives ceil(50/22) = 3 lines, so 66 px. Longer text is
    // clamped to 3 lines, and any nonempty message gets at least 22 px.
    const auto lines = juce::jlimit (1, 3, (int) std::ceil (layout.getHeight() / (float) lineHeight));
    return lines * lineHeight;
}

EmptyState::Areas EmptyState::computeAreas() const
{
    const auto b = getLocalBounds();
    const auto bx = b.getX(), by = b.getY(), bw = b.getWidth(), bh = b.getHeight();

    // With an icon: 32 icon + 12 gap + 22 heading = 66; without one, only the 22 px heading. A
    // message adds its height plus a 4 px gap.
    auto contentHeight = iconPainter ? 66 : 22;
    if (message.isNotEmpty())
        contentHeight += messageHeight (columnWidth) + 4;

    const auto cw = std::min (bw, columnWidth);
    // Centres the column but keeps it inside the bounds. Example: bw 400 gives 200 − 156 = 44,
    // within [0, 88]. Bounds narrower than 312 pin it to bx.
    const auto x0 = juce::jlimit (bx, bx + std::max (bw - columnWidth, 0), bx + bw / 2 - columnWidth / 2);
    const auto y0 = juce::jlimit (by, by + std::max (bh - contentHeight, 0), by + bh / 2 - contentHeight / 2);
    // remaining shrinks as each part is placed, so the parts never exceed the component height.
    auto remaining = std::min (bh, contentHeight);

    Areas areas;
    auto y = y0;
    if (iconPainter)
    {
        const auto ih = std::min (remaining, 32);
        areas.icon = { x0 + (cw - 32) / 2, y0, 32, ih };
        remaining -= ih;
        const auto gap = std::min (remaining, 12);
        remaining -= gap;
        y = y0 + ih + gap;
    }

    const auto hh = std::min (remaining, lineHeight);
    areas.heading = { x0, y, cw, hh };
    if (message.isNotEmpty())
    {
        remaining -= hh;
        const auto gap = std::min (remaining, 4);
        // Height is the lesser of what remains and the message wrapped at the actual column width.
        areas.message = { x0, y + hh + gap, cw, std::min (remaining - gap, messageHeight (cw)) };
    }
    return areas;
}

juce::Rectangle<int> EmptyState::headingBounds() const
{
    return computeAreas().heading;
}

void EmptyState::paint (juce::Graphics& g)
{
    const auto areas = computeAreas();
    if (iconPainter)
    {
        const auto muted = themeColour (ColourRole::textMuted);
        iconPainter (g, areas.icon.toFloat(), muted.withMultipliedAlpha (0.62f));
    }
    typography::drawText (g, 1, heading, areas.heading, themeColour (ColourRole::textPrimary), juce::Justification::centred);

    if (message.isNotEmpty())
    {
        g.setColour (themeColour (ColourRole::textMuted));
        g.setFont (typography::font (4));
        // Up to 3 lines, with a minimum horizontal scale of 1.0, so the text is never squashed.
        g.drawFittedText (message, areas.message, juce::Justification::centredTop, 3, 1.0f);
    }
}

} // namespace halvet::widgets
