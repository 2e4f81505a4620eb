/*
 * Paints the browser's results card and turns clicks and wheel moves into selection and scroll
 * changes. Rows have a fixed height and are offset by a pixel scroll; the results are non-owning
 * entry pointers, and null ones are skipped when painting. Clicks go through setSelectedIndex,
 * which keeps the row in view and reports through onSelectionChanged, and a double click also
 * calls onActivate. An empty-state panel covers the row area whenever there are no results.
 */
#include "ui/pages/ResultsList.h"

#include "processor/UserFiles.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/pages/BrowserParts.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::views
{
ResultsList::ResultsList()
{
    emptyState.setHeading ("No matching presets");
    emptyState.setMessage ("Clear the search or choose another category.");
    emptyState.setIcon (iconPainter (IconId::search, 32));
    // Added hidden, then shown, since the list starts with no results.
    addChildComponent (emptyState);
    emptyState.setVisible (true);
}

void ResultsList::setResults (std::vector<const presets::PresetEntry*> newResults)
{
    results = std::move (newResults);
    emptyState.setVisible (results.empty());
    repaint();
}

void ResultsList::setSelectedIndex (int index)
{
    if (index < 0 || index >= (int) results.size())
        return;

    selected = index;
    // Scrolls the least amount needed to show the whole row: with rows of 76, index 5 sits at 380,
    // so a 300-high view at scroll 0 moves to 156, and a scroll of 400 moves back to 380.
    const auto top = rowHeight * index;
    scroll = juce::jmin (scroll, top);
    if (scroll + visibleHeight() < top + rowHeight)
        scroll = top + rowHeight - visibleHeight();
    scroll = juce::jmax (0, scroll);
    repaint();
    // Reported on every valid call, even when the index is unchanged.
    if (onSelectionChanged)
        onSelectionChanged (index);
}

void ResultsList::resetSelection (int index)
{
    selected = index;
    scroll = 0;
    repaint();
}

void ResultsList::setHeaderText (const juce::String& text)
{
    header = text;
    repaint();
}

void ResultsList::resized()
{
    emptyState.setBounds (24, rowTop, juce::jmax (0, getWidth() - 48), visibleHeight());
}

void ResultsList::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceCard);
    // The count shows below the search box (at the card's top it sat under it).
    drawRoleText (g, FontRole::sectionTitle, header, juce::Rectangle<int> (24, headerTop, getWidth() - 48, 22),
                  browserColour ("text.tertiary"), juce::Justification::centredLeft);

    const juce::Rectangle<int> rowArea (24, rowTop, getWidth() - 48, visibleHeight());
    // Rows are clipped to the row area, so partly scrolled rows are cut at its edges, and only
    // rows touching it are painted.
    paintScrollIndicator (g, { getWidth() - 15, rowTop, 3, visibleHeight() }, scroll, (int) results.size() * rowHeight, visibleHeight());
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (rowArea);
    for (int i = 0; i < (int) results.size(); ++i)
    {
        const juce::Rectangle<int> row (24, rowTop + rowHeight * i - scroll, getWidth() - 48, rowHeight);
        if (results[(size_t) i] != nullptr && row.intersects (rowArea))
            paintRow (g, i, row);
    }
}

void ResultsList::paintRow (juce::Graphics& g, int index, juce::Rectangle<int> row)
{
    const auto& entry = *results[(size_t) index];
    const bool isSelected = index == selected;
    // The card fills 68 of the row's 76 pixels, inset 4 from the top, so neighbouring cards show a
    // gap.
    const juce::Rectangle<int> card (row.getX(), row.getY() + 4, row.getWidth(), 68);
    paintRowSurface (g, card.toFloat(), false, isSelected, entry.available);
    if (isSelected)
    {
        g.setColour (halvet::theme::current().colour (halvet::theme::ColourRole::accentSelection));
        g.fillRect (card.withWidth (4));
    }

    auto content = juce::Rectangle<int> (row.getX() + 16, row.getY() + 8, juce::jmax (0, row.getWidth() - 32), 60);
    // Numbers are one-based and padded to two digits: index 0 shows "01" and index 99 shows "100".
    drawRoleText (g, FontRole::caption, juce::String (index + 1).paddedLeft ('0', 2),
                  content.removeFromLeft (juce::jmin (36, content.getWidth())), browserColour ("text.tertiary"),
                  juce::Justification::centredLeft);

    const bool favourite = isFavourite && isFavourite (entry.xml);
    const auto starArea = content.removeFromRight (juce::jmin (34, content.getWidth())).toFloat();
    drawStar (g, starArea, browserColour (favourite ? "accent.primary" : "text.disabled"), favourite);

    const auto dim = ! entry.available;
    drawRoleText (g, FontRole::body, entry.displayName, content.withHeight (26),
                  browserColour (dim ? "text.disabled" : "text.primary"), juce::Justification::centredLeft);
    // Without a description, the entry's xml value is shown through files::readableText.
    drawRoleParagraph (g, FontRole::caption, entry.description.isNotEmpty() ? entry.description : files::readableText (entry.xml),
                       content.withY (row.getY() + 32).withHeight (34), browserColour (dim ? "text.disabled" : "text.secondary"),
                       juce::Justification::topLeft, 2);
}

void ResultsList::mouseDown (const juce::MouseEvent& event)
{
    const auto p = event.getPosition();
    if (! juce::Rectangle<int> (24, rowTop, getWidth() - 48, visibleHeight()).contains (p))
        return;

    // A click at y 200 with scroll 0 gives (200 - 104) / 76 = row 1; clicks above the rows were
    // already refused.
    const auto index = (p.y + scroll - rowTop) / rowHeight;
    if (index < 0 || index >= (int) results.size())
        return;
    setSelectedIndex (index);
    if (event.getNumberOfClicks() > 1 && onActivate)
        onActivate (index);
}

void ResultsList::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel unit moves 160 pixels, clamped between 0 and the content height less the visible
    // height, so a list shorter than the view stays at 0.
    scroll = juce::jlimit (0, juce::jmax (0, (int) results.size() * rowHeight - visibleHeight()),
                           scroll - (int) (wheel.deltaY * 160.0f));
    repaint();
}
} // namespace corvane::ui::views
