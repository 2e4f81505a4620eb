/*
 * Builds the modulation matrix page. It shows one RoutingRow per slot, four down each of two
 * columns, a slot inspector below them, and column captions painted over each column. An async
 * listener on every matrix parameter id recounts the slots that have a source and repaints the
 * inspector. Activating a row selects its slot in the inspector; with a positive destination it
 * also flashes each registered knob bound to that destination and notifies the registry.
 * layoutColumns and layoutRows are static, so the header captions and the rows share the same
 * geometry.
 */
#include "ui/pages/MatrixPage.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/RowSlicer.h"
#include "ui/ControlRegistry.h"
#include "ui/FontRoles.h"
#include "ui/Retheme.h"
#include "ui/ThemedLabel.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/matrix/ModulationRoutes.h"
#include "widgets/Knob.h"

namespace corvane::ui::widgets
{
namespace
{
// rowsHeight is 4 × 88 + 3 × 8, which is 376.
constexpr int columnGap = 12, rowHeight = 88, rowGap = 8, rowsPerColumn = 4;
constexpr int rowsHeight = rowsPerColumn * rowHeight + (rowsPerColumn - 1) * rowGap;


// Splits the area around a 12-pixel gap, and the right half takes any odd pixel: a width of 413
// gives 200 on the left and 201 on the right.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> splitColumns (juce::Rectangle<int> area)
{
    const auto left = area.removeFromLeft (juce::jmax (0, (area.getWidth() - columnGap) / 2));
    area.removeFromLeft (juce::jmin (columnGap, area.getWidth()));
    return { left, area };
}

// For each slot this adds the source, mode and curve ids, then each target's destination and depth
// ids. These are exactly the ids the listener watches.
juce::StringArray matrixParameterIds()
{
    juce::StringArray ids;
    for (int slot = 1; slot <= matrix::slotCount; ++slot)
    {
        ids.add (matrix::modSourceParameterId (slot));
        ids.add ("matrix" + juce::String (slot) + "Mode");
        ids.add ("matrix" + juce::String (slot) + "Curve");
        for (int target = 1; target <= matrix::targetsPerSlot; ++target)
        {
            ids.add (matrix::modDestParameterId (slot, target));
            ids.add (matrix::modDepthParameterId (slot, target));
        }
    }
    return ids;
}

const char* const columnHeaders[] { "SLOT", "SOURCE", "DESTINATION", "DEPTH", "MODE", "CURVE" };
} // namespace

MatrixPage::MatrixPage (CorvaneAudioProcessor& p) : processor (p)
{
    setFillColour (tokenColour ("bg.surface", {}));
    setBorderColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.54f));
    setBorderWidth (1.0f);
    getProperties().set (theme_property::hierarchyTier, hierarchyTierName (HierarchyTier::secondary));

    setThemedLabel (titleLabel, "MODULATION MATRIX", fontForRole (FontRole::sectionTitle), tokenColour ("text.secondary", {}));
    setThemedLabel (countLabel, "0 / " + juce::String (matrix::slotCount) + " ACTIVE", fontForRole (FontRole::microLabel), tokenColour ("text.tertiary", {}));
    countLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (countLabel);

    auto& tree = processor.apvts;
    // Slots are numbered from 1, but rows are stored from index 0. Each row's callback captures
    // its own slot number.
    for (int slot = 1; slot <= matrix::slotCount; ++slot)
    {
        auto& row = rows[(size_t) slot - 1];
        row = std::make_unique<RoutingRow> (tree, slot);
        row->onActivated = [this, slot] (int destination) { onRowActivated (slot, destination); };
        addAndMakeVisible (*row);
    }
    // The inspector starts on slot 1 until a row is activated.
    inspector = std::make_unique<MatrixSlotInspector> (tree, 1);
    addAndMakeVisible (*inspector);

    matrixListener = halvet::widgets::AsyncParamListener::forComponent (tree, matrixParameterIds(), *this,
                                                                        [] (MatrixPage& page) { page.updateActiveCount(); });
    // The listener fires only on changes, so the count is computed once here for the initial
    // state.
    updateActiveCount();
    setWantsKeyboardFocus (true);
}

MatrixPage::~MatrixPage() = default;

void MatrixPage::updateActiveCount()
{
    int active = 0;
    for (int slot = 1; slot <= matrix::slotCount; ++slot)
        if (matrix::choiceIndexOf (processor.apvts, matrix::modSourceParameterId (slot)) > 0)
            ++active;
    countLabel.setText (juce::String (active) + " / " + juce::String (matrix::slotCount) + " ACTIVE", juce::dontSendNotification);
    // The inspector reads the parameters when it paints, so a repaint is enough to bring its texts
    // up to date.
    inspector->repaint();
}

void MatrixPage::onRowActivated (int slot, int destination)
{
    // setSelectedSlot's result decides whether the inspector repaints here.
    if (inspector->setSelectedSlot (slot))
        inspector->repaint();
    // A destination of 0 or less only selects the slot; no knobs flash.
    if (destination <= 0)
        return;
    auto& registry = ControlRegistry::forComponent (*this);
    // The registry is pruned before knobs are matched, so the loop walks only registrations that
    // are still live.
    matrix::pruneKnobRegistrations (registry);
    ControlRegistry::forEachLive (registry.knobs, [destination] (juce::Component& control, int knobDestination)
    {
        if (knobDestination == destination)
            if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (&control))
                knob->flash();
    });
    registry.callDestinationHighlighted (destination);
}

MatrixPage::Columns MatrixPage::layoutColumns (juce::Rectangle<int> strip)
{
    // The strip is inset by 16 on each side. Each column is clamped to the width that remains, so
    // a narrow strip collapses the later columns to zero.
    auto area = juce::Rectangle<int> (strip.getX() + 16, strip.getY(), juce::jmax (0, strip.getWidth() - 32),
                                      juce::jmax (0, strip.getHeight()));
    const auto gap = [&area] (bool fromLeft)
    {
        const auto amount = juce::jmin (8, area.getWidth());
        fromLeft ? area.removeFromLeft (amount) : area.removeFromRight (amount);
    };
    const auto left = [&area] (int width) { return area.removeFromLeft (juce::jmin (width, area.getWidth())); };
    const auto right = [&area] (int width) { return area.removeFromRight (juce::jmin (width, area.getWidth())); };

    Columns columns;
    columns[0] = left (44);
    gap (true);
    columns[1] = left (96);
    gap (true);
    columns[2] = left (148);
    gap (true);
    // The right-hand columns are taken before depth, so depth absorbs all slack. With 800 wide,
    // the inner width is 768, the left side uses 312, the right side 308, and depth gets 148.
    columns[6] = right (44);
    gap (false);
    columns[5] = right (88);
    gap (false);
    columns[4] = right (152);
    gap (false);
    columns[3] = area;
    return columns;
}

std::array<juce::Rectangle<int>, matrix::slotCount> MatrixPage::layoutRows (juce::Rectangle<int> area)
{
    std::array<juce::Rectangle<int>, matrix::slotCount> bounds;
    const auto [leftColumn, rightColumn] = splitColumns (area);
    int index = 0;
    for (auto column : { leftColumn, rightColumn })
    {
        // A column is never taller than rowsHeight. Its four rows share the height left after the
        // three gaps, so 376 gives rows 88 tall.
        column = column.withHeight (juce::jmin (column.getHeight(), rowsHeight));
        const auto shared = juce::jmax (0, (column.getHeight() - (rowsPerColumn - 1) * rowGap) / rowsPerColumn);
        for (int row = 0; row < rowsPerColumn - 1; ++row)
        {
            bounds[(size_t) index++] = column.removeFromTop (juce::jmin (shared, column.getHeight()));
            column.removeFromTop (juce::jmin (rowGap, column.getHeight()));
        }
        // The last row takes what remains, so rounding in `shared` never leaves a strip at the
        // bottom.
        bounds[(size_t) index++] = column;
    }
    return bounds;
}

// Takes the same first two bands as resized, so the captions land exactly where the rows expect
// their header.
juce::Rectangle<int> MatrixPage::headerStrip() const
{
    auto area = getContentBounds();
    if (area.isEmpty())
        return {};
    sliceTop (area, 44, 8);
    return area.removeFromTop (juce::jmin (22, area.getHeight()));
}

void MatrixPage::resized()
{
    auto area = getContentBounds();
    if (area.isEmpty())
    {
        // With no content area, every child gets empty bounds rather than keeping its old place.
        titleLabel.setBounds ({});
        countLabel.setBounds ({});
        for (auto& row : rows)
            row->setBounds ({});
        inspector->setBounds ({});
        return;
    }
    auto titleRow = sliceTop (area, 44, 8);
    countLabel.setBounds (titleRow.removeFromRight (juce::jmin (titleRow.getWidth(), 96)));
    titleLabel.setBounds (titleRow);
    sliceTop (area, 22, 8);

    const auto rowBounds = layoutRows (area.removeFromTop (juce::jmin (area.getHeight(), rowsHeight)));
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->setBounds (rowBounds[i]);

    if (! area.isEmpty())
    {
        // The inspector is placed only when space is left below the rows, after a 16-pixel gap.
        area.removeFromTop (juce::jmin (area.getHeight(), 16));
        // Tall enough for the heading, the route line and the values line under its inner margins.
        inspector->setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 112)));
    }
    else
    {
        inspector->setBounds ({});
    }
}

void MatrixPage::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);
    const auto strip = headerStrip();
    if (strip.isEmpty())
        return;
    const auto [leftColumn, rightColumn] = splitColumns (strip);
    paintColumnHeaders (g, leftColumn);
    paintColumnHeaders (g, rightColumn);
}

void MatrixPage::paintColumnHeaders (juce::Graphics& g, juce::Rectangle<int> strip)
{
    const auto columns = layoutColumns (strip);
    const auto colour = tokenColour ("text.tertiary", {}).withMultipliedAlpha (0.78f);
    // Only the first six columns get a caption; the seventh, the clear column, stays blank. Mode
    // and curve are centred, and the rest are drawn left-aligned.
    for (size_t i = 0; i < 6; ++i)
        drawRoleText (g, FontRole::microLabel, columnHeaders[i], columns[i], colour,
                      i >= 4 ? juce::Justification::centred : juce::Justification::centredLeft);
}
} // namespace corvane::ui::widgets
