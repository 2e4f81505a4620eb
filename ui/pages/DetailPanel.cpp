/*
 * Shows one preset entry as a card: the name with clickable keyword chips, the preview status with
 * a play button, the description, signal-flow chips, modulation routes, a macro snapshot and
 * metadata. With no entry it shows an empty state instead. setPreset swaps the entry and its
 * summary and brings the buttons back in step. The panel owns the preview controller, whose state
 * changes drive the play button. Close, load and star clicks only call their callbacks, and tag
 * clicks are matched against the chip rectangles recorded during the last paint.
 */
#include "ui/pages/DetailPanel.h"

#include "processor/UserFiles.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "widgets/SurfaceStylePainters.h"
#include "widgets/Typography.h"

#include <cmath>

namespace corvane::ui::views
{
namespace
{
    // Takes a section of `height` from the top and then the gap, when more than the gap is left.
    juce::Rectangle<int> takeSection (juce::Rectangle<int>& area, int height, int gap)
    {
        // In a 100 px area, a 92 px section leaves 8 px. That is not more than a 16 px gap, so the
        // gap is not taken and 8 px remain.
        auto section = area.removeFromTop (juce::jmin (height, area.getHeight()));
        if (area.getHeight() > gap)
            area.removeFromTop (gap);
        return section;
    }

    void fillBar (juce::Graphics& g, juce::Rectangle<float> track, float fraction, juce::Colour colour)
    {
        // The bar's width is the track's share, at least 3 px and at most the whole track. On a 42
        // px track, 0.5 gives 21 px and 0.01 gives 3 px.
        const auto width = juce::jmax (3.0f, juce::jmin (track.getWidth(), track.getWidth() * fraction));
        g.setColour (colour);
        g.fillRoundedRectangle (track.withWidth (width), 3.0f);
    }
} // namespace

DetailPanel::DetailPanel (CorvaneAudioProcessor& processor, PresetPreviewController::Clock clock)
    : preview (processor, std::move (clock)),
      closeButton ("CLOSE", (int) IconId::x),
      loadButton ("LOAD", (int) IconId::folderOpen)
{
    // Every state change of the preview controller brings the play button back in step.
    preview.onStateChanged = [this] { syncPreviewButton(); };
    closeButton.onClick = [this] { if (onClose) onClose(); };
    loadButton.onClick = [this] { if (onLoad) onLoad(); };
    favouriteButton.onClick = [this] { if (onToggleFavourite) onToggleFavourite(); };
    previewButton.onClick = [this] { togglePreview(); };

    emptyState.setHeading ("Select a preset");
    emptyState.setMessage ("Choose a preset from the results list to inspect it.");
    emptyState.setIcon (iconPainter (IconId::folderOpen, 32));

    for (juce::Component* child : std::initializer_list<juce::Component*> { &closeButton, &loadButton, &favouriteButton,
                                                                            &previewButton, &emptyState })
        addAndMakeVisible (child);
    // The buttons take the keys by Tab only: after a click on the star, Return still loads the selection.
    for (juce::Button* button : std::initializer_list<juce::Button*> { &closeButton, &loadButton, &favouriteButton, &previewButton })
        button->setMouseClickGrabsKeyboardFocus (false);

    // Starting with no entry shows the empty state, hides the play button and disables LOAD and
    // the star.
    setPreset (nullptr, {}, false);
}

DetailPanel::~DetailPanel()
{
    // The callback is cleared first, so stopping the preview cannot call syncPreviewButton on a
    // panel that is being destroyed.
    preview.onStateChanged = nullptr;
    preview.stop();
}

void DetailPanel::setPreset (const presets::PresetEntry* newEntry, const juce::String& label, bool isFavourite)
{
    setPreset (newEntry, label, isFavourite, summarisePreset (newEntry));
}

void DetailPanel::setPreset (const presets::PresetEntry* newEntry, const juce::String& label, bool isFavourite,
                             PresetSummary newSummary)
{
    entry = newEntry;
    categoryLabel = label;
    favourite = isFavourite;
    summary = std::move (newSummary);

    preview.setEntry (newEntry);
    syncPreviewButton();
    favouriteButton.setDisplayState (favourite ? 1 : 0);
    // Each new entry restores LOAD after an earlier CANNOT READ. LOAD is enabled only for an
    // available entry, and the star for any entry.
    loadButton.setButtonText ("LOAD");
    loadButton.setEnabled (entry != nullptr && entry->available);
    favouriteButton.setEnabled (entry != nullptr);
    emptyState.setVisible (entry == nullptr);
    repaint();
}

void DetailPanel::setFavourite (bool isFavourite)
{
    favourite = isFavourite;
    favouriteButton.setDisplayState (favourite ? 1 : 0);
    repaint();
}

void DetailPanel::showLoadFailure()
{
    // The button keeps this caption and stays disabled until the next setPreset.
    loadButton.setButtonText ("CANNOT READ");
    loadButton.setEnabled (false);
}

void DetailPanel::togglePreview()
{
    // In none there is nothing to play, and playing stops. Ready, error and any other state start
    // the preview, so a failed preview can be tried again with another click. The button is synced
    // afterwards because the state may already have changed.
    switch (preview.getState())
    {
        case PresetPreviewController::none: break;
        case PresetPreviewController::playing: preview.stop(); break;
        case PresetPreviewController::ready:
        case PresetPreviewController::error:
        default: preview.start(); break;
    }
    syncPreviewButton();
}

void DetailPanel::syncPreviewButton()
{
    // The button's display state is the controller's state value, and the button is disabled only
    // in none.
    previewButton.setDisplayState (preview.getState());
    previewButton.setEnabled (preview.getState() != PresetPreviewController::none);
    // With no preset shown, a play button has nothing to play and would float above the empty state.
    previewButton.setVisible (entry != nullptr);
    previewButton.repaint();
    repaint();
}

void DetailPanel::resized()
{
    const auto bounds = getLocalBounds();
    auto inner = bounds.reduced (24);
    inner.setSize (juce::jmax (0, inner.getWidth()), juce::jmax (0, inner.getHeight()));

    closeButton.setBounds (inner.getRight() - juce::jmin (96, inner.getWidth()), inner.getY(), juce::jmin (96, inner.getWidth()),
                           juce::jmin (44, inner.getHeight()));

    // 92 + 16 matches the header section and its gap in paint, so the play button sits over the
    // preview status row.
    const auto previewTop = inner.getY() + 92 + 16;
    previewButton.setBounds (inner.getX(), previewTop, juce::jmin (44, inner.getWidth()),
                             juce::jmax (0, juce::jmin (44, inner.getBottom() - previewTop)));

    // The bottom row holds the star at the right, a 16 px gap, then LOAD at two thirds of the
    // inner width. With 300 px, the star takes 44, 240 px remain and LOAD gets 198.
    auto bottom = inner.withTop (inner.getBottom() - juce::jmin (44, inner.getHeight()));
    if (! inner.isEmpty())
        favouriteButton.setBounds (bottom.removeFromRight (juce::jmin (44, bottom.getWidth())));
    if (bottom.getWidth() > 16)
        bottom.removeFromRight (16);
    loadButton.setBounds (bottom.removeFromRight (juce::jmin ((int) std::lround (0.66 * inner.getWidth()), bottom.getWidth())));

    // The empty state fills the space between the close row (24 + 44 + 16 from the top) and the
    // bottom button row with its gap.
    emptyState.setBounds (24, 24 + 44 + 16, juce::jmax (0, bounds.getWidth() - 48),
                          juce::jmax (0, bounds.getHeight() - 48 - 44 - 16 - 44 - 16));
}

void DetailPanel::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceCard);
    if (entry == nullptr)
    {
        // Clearing the hits keeps clicks from finding chips of a preset that is no longer shown.
        chipHits.clear();
        return;
    }

    auto content = getLocalBounds().reduced (24);
    // 52 px at the bottom are kept free for the LOAD and star row.
    content.setHeight (juce::jmax (0, content.getHeight() - 52));

    paintHeader (g, takeSection (content, 92, 16));
    paintPreviewStatus (g, takeSection (content, 44, 24), preview.getState());
    paintDescription (g, takeSection (content, 64, 24));
    paintSignalFlow (g, takeSection (content, 58, 24));
    // With routes the section grows to 124 px, so a 26 px title and three full 30 px rows fit.
    paintModulation (g, takeSection (content, summary.routes.empty() ? 58 : 124, 24));
    // The last two sections are left out, not squeezed, when too little height remains.
    if (content.getHeight() >= 76)
        paintMacroSnapshot (g, takeSection (content, 76, 16));
    if (content.getHeight() >= 58)
        paintMetadata (g, takeSection (content, 58, 0));
}

juce::Rectangle<int> DetailPanel::paintSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const char* title)
{
    const auto row = takeSection (area, 22, 4);
    drawRoleText (g, FontRole::sectionTitle, title, row, browserColour ("text.tertiary"), juce::Justification::centredLeft);
    return area;
}

void DetailPanel::paintHeader (juce::Graphics& g, juce::Rectangle<int> area)
{
    // Hits are rebuilt on every paint, and only the header's keyword chips add to them, so clicks
    // reach only what was last drawn.
    chipHits.clear();
    const auto title = takeSection (area, 44, 8);
    // The title row leaves room for CLOSE at its right.
    drawRoleText (g, FontRole::display, entry->displayName, title.withTrimmedRight (juce::jmin (104, title.getWidth())),
                  browserColour ("text.primary"), juce::Justification::centredLeft);
    paintChips (g, area, summary.keywords, true);
}

void DetailPanel::paintChips (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<juce::String>& labels,
                              bool interactive)
{
    auto x = area.getX(), y = area.getY();
    for (const auto& label : labels)
    {
        // The library measures in its own chip font; the label is drawn in the caption role, which
        // may run wider, and a chip never cuts its own label short when the row has room.
        const auto captionWidth = (int) std::ceil (fontForRole (FontRole::caption).getStringWidthFloat (label)) + 16;
        auto width = juce::jmax (halvet::typography::chipWidthForText (label, false), captionWidth);
        // A chip is at least 48 px wide and at most the row's width, so one long label still gets
        // a row of its own.
        width = width < 48 ? 48 : juce::jmin (width, area.getWidth());
        // A chip that would pass the right edge starts a new row 26 px down (a 22 px chip and a 4
        // px gap). In a 200 px row, 80 px chips sit at 0 and 84, and the third wraps. A chip whose
        // row would pass the bottom ends the loop and is neither drawn nor clickable.
        if (x + width > area.getRight())
        {
            x = area.getX();
            y += 26;
        }
        if (y + 22 > area.getBottom())
            break;

        const juce::Rectangle<int> chip (x, y, width, 22);
        halvet::widgets::paintSurfaceStyle (g, chip, halvet::theme::SurfaceRole::surfaceOverlay, 2.0f, 1.0f);
        drawRoleText (g, FontRole::caption, label, chip.reduced (8, 0),
                      browserColour (interactive ? "accent.primaryText" : "text.secondary"), juce::Justification::centred);
        if (interactive)
            chipHits.push_back ({ chip, label });
        x += width + 4;
    }
}

void DetailPanel::paintDescription (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto rest = paintSectionTitle (g, area, "DESCRIPTION");
    // Without a description, the panel shows readable text taken from the preset's XML.
    drawRoleParagraph (g, FontRole::body, entry->description.isNotEmpty() ? entry->description : files::readableText (entry->xml), rest,
                       browserColour ("text.secondary"), juce::Justification::topLeft, 3);
}

void DetailPanel::paintSignalFlow (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto rest = paintSectionTitle (g, area, "SIGNAL FLOW");
    static const std::vector<juce::String> bare { "OSC 1", "AMP" };
    // A summary without signal-flow chips shows the two bare stages.
    paintChips (g, rest, summary.chips.empty() ? bare : summary.chips, false);
}

void DetailPanel::paintModulation (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto rest = paintSectionTitle (g, area, "MODULATION");
    if (summary.routes.empty())
    {
        drawRoleText (g, FontRole::caption, "NO ACTIVE MATRIX ROUTES", rest, browserColour ("text.disabled"),
                      juce::Justification::centredLeft);
        return;
    }

    // At most four routes are listed. Each sits in a 30 px row whose label leaves 46 px for the 42
    // px bar and a gap.
    for (size_t i = 0; i < juce::jmin<size_t> (4, summary.routes.size()); ++i)
    {
        const auto& route = summary.routes[i];
        const auto row = rest.removeFromTop (juce::jmin (30, rest.getHeight()));
        drawRoleText (g, FontRole::caption, route.sourceLabel + " -> " + route.destinationLabel,
                      row.withWidth (juce::jmax (0, row.getWidth() - 46)), browserColour ("text.primary"),
                      juce::Justification::centredLeft);

        const auto barWidth = (float) juce::jmin (42, row.getWidth());
        const juce::Rectangle<float> track ((float) row.getRight() - barWidth, (float) row.getCentreY() - 3.0f, barWidth, 6.0f);
        g.setColour (browserColour ("border.hair"));
        g.fillRoundedRectangle (track, 3.0f);
        // The bar's length follows the size of the depth and its colour the depth's sign; a zero
        // depth leaves only the empty track.
        if (route.depth != 0.0f)
            fillBar (g, track, std::abs (route.depth), browserColour (route.depth >= 0.0f ? "accent.primary" : "accent.modRing"));
    }
}

void DetailPanel::paintMacroSnapshot (juce::Graphics& g, juce::Rectangle<int> area)
{
    const auto rest = paintSectionTitle (g, area, "MACRO SNAPSHOT");
    // The four macros sit in a 2 by 2 grid: k % 2 picks the column and k / 2 the row, with 8 px
    // between the columns.
    const auto halfWidth = rest.getWidth() / 2, halfHeight = rest.getHeight() / 2;
    const auto cellWidth = juce::jmax (0, halfWidth - 8);
    const auto nameHeight = juce::jmin (22, juce::jmax (0, halfHeight - 2));
    // The bar gets what a half row leaves after the name and a 4 px gap, at most 6 px. A 64 px
    // area gives 32 px half rows, 22 px names and 4 px bars.
    const auto barHeight = juce::jmin (6, juce::jmax (0, juce::jmax (0, halfHeight - 2) - nameHeight - 4));

    for (int k = 0; k < 4; ++k)
    {
        const auto& macro = summary.macros[(size_t) k];
        const auto x = rest.getX() + (k % 2) * (halfWidth + 8), y = rest.getY() + (k / 2) * halfHeight + 1;
        auto nameRow = juce::Rectangle<int> (x, y, cellWidth, nameHeight);
        // The value is shown as a rounded percentage at the right of the name row, so 0.734
        // becomes 73%.
        drawRoleText (g, FontRole::caption, juce::String (std::lround (macro.value * 100.0f)) + "%",
                      nameRow.removeFromRight (juce::jmin (36, cellWidth)), browserColour ("text.tertiary"),
                      juce::Justification::centredRight);
        drawRoleText (g, FontRole::caption, macro.name, nameRow,
                      browserColour (macro.assigned ? "text.primary" : "text.secondary"), juce::Justification::centredLeft);

        const juce::Rectangle<float> track ((float) x, (float) (y + nameHeight + 4), (float) juce::jmax (0, cellWidth - 2),
                                            (float) barHeight);
        g.setColour (browserColour ("border.hair"));
        g.fillRoundedRectangle (track, 3.0f);
        // Unassigned macros still show their value, in the disabled colour at 40% alpha.
        if (macro.value > 0.0f)
            fillBar (g, track, macro.value,
                     macro.assigned ? browserColour ("accent.primary") : browserColour ("text.disabled").withAlpha (0.4f));
    }
}

void DetailPanel::paintMetadata (juce::Graphics& g, juce::Rectangle<int> area)
{
    auto rest = paintSectionTitle (g, area, "METADATA");
    const auto first = rest.removeFromTop (juce::jmin (22, rest.getHeight()));
    // A missing author reads Factory and a missing date reads DATE -. The second line shows the
    // pack, or else the category label given to setPreset.
    drawRoleText (g, FontRole::caption,
                  (summary.author.isNotEmpty() ? summary.author : juce::String ("Factory")) + " / "
                      + (summary.date.isNotEmpty() ? summary.date : juce::String ("DATE -")),
                  first, browserColour ("text.secondary"), juce::Justification::centredLeft);
    drawRoleText (g, FontRole::caption, summary.pack.isNotEmpty() ? summary.pack : categoryLabel,
                  rest.removeFromTop (juce::jmin (22, rest.getHeight())), browserColour ("text.tertiary"),
                  juce::Justification::centredLeft);
}

void DetailPanel::mouseDown (const juce::MouseEvent& event)
{
    // The first chip that contains the point wins; a click anywhere else does nothing.
    for (const auto& hit : chipHits)
    {
        if (hit.bounds.contains (event.getPosition()))
        {
            if (onTagClicked)
                onTagClicked (hit.tag);
            return;
        }
    }
}

juce::MouseCursor DetailPanel::getMouseCursor()
{
    const auto position = getMouseXYRelative();
    for (const auto& hit : chipHits)
        if (hit.bounds.contains (position))
            return juce::MouseCursor::PointingHandCursor;
    return juce::MouseCursor::NormalCursor;
}
} // namespace corvane::ui::views
