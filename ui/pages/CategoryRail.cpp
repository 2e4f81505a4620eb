/*
 * Draws and drives the browser's category column: a titled card with a clipped, scrollable list of
 * fixed-height rows, each with a label and a count. Rows arrive through setRows. A click on an
 * unselected row selects it, scrolls it fully into view and reports its index through onSelect.
 * setSelectedIndex changes the selection without that callback. Hover, selection and scroll all
 * live here and are repainted when they change.
 */
#include "ui/pages/CategoryRail.h"

#include "ui/FontRoles.h"
#include "ui/pages/BrowserParts.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::views
{
void CategoryRail::setRows (std::vector<Row> newRows)
{
    rows = std::move (newRows);
    repaint();
}

void CategoryRail::setSelectedIndex (int index)
{
    selected = index;
    repaint();
}

int CategoryRail::clampScroll (int offset) const
{
    // Scroll runs from 0 to the content height minus the visible height. For example, 12 rows are
    // 528 px, so in a 400 px card (292 px visible) the limit is 236.
    return juce::jlimit (0, juce::jmax (0, (int) rows.size() * rowHeight - visibleHeight()), offset);
}

int CategoryRail::rowAt (juce::Point<int> p) const
{
    // Points in the 24 px side margins, above the rows or in the bottom margin miss. On a card
    // shorter than 108 px the bottom bound stays at rowTop, so nothing hits.
    if (p.x < 24 || p.y < rowTop || p.x >= getWidth() - 24 || p.y >= juce::jmax (rowTop, getHeight() - 24) || rows.empty())
        return -1;
    const auto offset = p.y - rowTop + scroll;
    // With scroll 0, y = 150 gives offset 66 and row 1; offsets past the last row return -1.
    const auto index = offset / rowHeight;
    return offset >= 0 && index < (int) rows.size() ? index : -1;
}

void CategoryRail::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceCard);
    drawRoleText (g, FontRole::sectionTitle, "BROWSE", juce::Rectangle<int> (24, 24, getWidth() - 48, 22),
                  browserColour ("text.tertiary"), juce::Justification::centredLeft);

    const juce::Rectangle<int> rowArea (24, rowTop, getWidth() - 48, visibleHeight());
    // In the card's right margin: the categories below the fold are not hidden without a sign.
    paintScrollIndicator (g, { getWidth() - 15, rowTop, 3, visibleHeight() }, scroll, (int) rows.size() * rowHeight, visibleHeight());
    juce::Graphics::ScopedSaveState saved (g);
    // Clipping keeps rows that are partly scrolled out from painting over the title or the bottom
    // margin.
    g.reduceClipRegion (rowArea);
    for (int i = 0; i < (int) rows.size(); ++i)
    {
        const auto y = rowTop + rowHeight * i - scroll;
        if (y + rowHeight > rowArea.getY() && y < rowArea.getBottom())
            paintRow (g, i, y);
    }
}

void CategoryRail::paintRow (juce::Graphics& g, int index, int y)
{
    const auto& row = rows[(size_t) index];
    const auto w = getWidth();
    const bool isSelected = index == selected, isHovered = index == hovered;
    if (isSelected || isHovered)
        paintRowSurface (g, juce::Rectangle<int> (24, y, w - 48, rowHeight).toFloat(), isHovered, isSelected, true);
    if (isSelected)
    {
        g.setColour (halvet::theme::current().colour (halvet::theme::ColourRole::accentSelection));
        // The selected row also gets a 4 px accent bar at its left edge.
        g.fillRect (24, y, 4, rowHeight);
    }

    // The label stops 42 px short of the right inset, so it never runs into the right-aligned
    // count.
    drawRoleText (g, FontRole::body, row.label, juce::Rectangle<int> (32, y, juce::jmax (0, w - 64 - 42), rowHeight),
                  browserColour (isSelected ? "text.primary" : "text.secondary"), juce::Justification::centredLeft);
    const auto countWidth = juce::jmin (42, juce::jmax (0, w - 64));
    drawRoleText (g, FontRole::caption, juce::String (row.count), juce::Rectangle<int> (w - 32 - countWidth, y, countWidth, rowHeight),
                  browserColour (isSelected ? "accent.primaryText" : "text.tertiary"), juce::Justification::centredRight);
}

void CategoryRail::mouseMove (const juce::MouseEvent& event)
{
    if (const auto row = rowAt (event.getPosition()); row != hovered)
    {
        hovered = row;
        repaint();
    }
}

void CategoryRail::mouseExit (const juce::MouseEvent&)
{
    hovered = -1;
    repaint();
}

void CategoryRail::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel unit moves 160 px, and a positive deltaY scrolls up. Hover is cleared because
    // another row now sits under the pointer.
    scroll = clampScroll (scroll - (int) (wheel.deltaY * 160.0f));
    hovered = -1;
    repaint();
}

void CategoryRail::mouseDown (const juce::MouseEvent& event)
{
    const auto index = rowAt (event.getPosition());
    // Misses and clicks on the row that is already selected change nothing and fire no callback.
    if (index < 0 || index == selected)
        return;

    selected = index;
    const auto top = rowHeight * index;
    // These steps bring the row fully into view. In a 292 px list, row 7 (top 308) ends at 352, so
    // scroll becomes 60; the clamp then keeps it in range.
    if (top < scroll)
        scroll = top;
    else if (top + rowHeight > scroll + visibleHeight())
        scroll = top + rowHeight - visibleHeight();
    scroll = clampScroll (scroll);
    repaint();
    if (onSelect)
        onSelect (index);
}

juce::MouseCursor CategoryRail::getMouseCursor()
{
    return rowAt (getMouseXYRelative()) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor;
}
} // namespace corvane::ui::views
