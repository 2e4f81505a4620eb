/*
 * Draws one macro's card: a value dial, a header with the name label and dice button, and depth
 * bars for the first assigned targets. refresh copies name, value and targets from the processor
 * into a local cache that paint draws from, and skips the repaint when nothing changed. Presses
 * are routed by position. A bar starts a depth drag written inside one parameter gesture, and the
 * dial zone starts a value drag sent to the processor with a phase argument. While a bar is
 * dragged, the local target copy leads and refresh is held off until release.
 */
#include "ui/pages/MacroPerformanceCard.h"

#include "processor/StateIO.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/MacroDial.h"
#include "ui/ThemedLabel.h"
#include "ui/matrix/ModulationRoutes.h"
#include "widgets/Theme.h"

namespace corvane::ui::widgets
{
namespace
{
// Pixel layout: outer margin, header height, the vertical pitch and height of a target row, and
// the most target rows shown.
constexpr int margin = 16, headerHeight = 26, rowPitch = 26, rowHeight = 22, shownTargets = 4;

// Every field must match, with depth compared approximately, for refresh to treat a target as
// unchanged.
bool sameTarget (const CorvaneAudioProcessor::MacroTarget& a, const CorvaneAudioProcessor::MacroTarget& b)
{
    return a.targetNumber == b.targetNumber && a.destinationIndex == b.destinationIndex
           && a.destinationName == b.destinationName && juce::approximatelyEqual (a.depth, b.depth) && a.assigned == b.assigned;
}
} // namespace

MacroPerformanceCard::MacroPerformanceCard (CorvaneAudioProcessor& p, int index)
    : processor (p),
      macroIndex (index),
      randomButton ("Randomize macro value " + juce::String (index + 1), iconPainter (IconId::dice5, 14))
{
    nameLabel.setEditable (true, true, false);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (fontForRole (FontRole::sectionTitle));
    setLabelTextToken (nameLabel, "text.primary");
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    nameLabel.setColour (juce::Label::textWhenEditingColourId, tokenColour ("text.primary", {}));
    nameLabel.setColour (juce::Label::backgroundWhenEditingColourId, tokenColour ("bg.surface2", {}));
    nameLabel.setColour (juce::Label::outlineWhenEditingColourId, tokenColour ("accent.selection", {}));
    nameLabel.setTooltip ("Macro name");
    // The trimmed text goes straight to the processor on each committed edit; refresh reads it
    // back later.
    nameLabel.onTextChange = [this] { processor.setMacroName (macroIndex, nameLabel.getText().trim()); };
    nameLabel.onEditorShow = [this] { nameLabel.getCurrentTextEditor()->setInputRestrictions (presets::longestTypedNameLength); };

    randomButton.setTitle ("Randomize macro " + juce::String (macroIndex + 1) + " value");
    randomButton.setTooltip ("Randomize this macro's main value. Target amounts are changed by dragging their bars.");
    // The variation amount is read at click time, so setVariationAmount takes effect on the next
    // click.
    randomButton.onClick = [this] { processor.randomiseMacro (macroIndex, variationAmount); };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (randomButton);
    setWantsKeyboardFocus (true);
    // Fills the cache and the name label before the first paint.
    refresh();
}

MacroPerformanceCard::~MacroPerformanceCard() = default;

void MacroPerformanceCard::setVariationAmount (float amount)
{
    variationAmount = juce::jlimit (0.0f, 1.0f, amount);
}

float MacroPerformanceCard::draggedValue (float start, int dy, bool fine)
{
    // The full range spans 210 pixels of upward drag, or 420 with Shift. Example: start 0.2 with
    // dy 105 gives 0.2 + 0.5 = 0.7, and dy 210 clamps to 1.
    return juce::jlimit (0.0f, 1.0f, (float) dy / (fine ? 420.0f : 210.0f) + start);
}

float MacroPerformanceCard::draggedDepth (float start, int dx, bool fine)
{
    // One unit of depth takes 120 pixels, or 240 with Shift, so the whole -1 to 1 range is 240 or
    // 480 pixels. Example: start 0 with dx -60 gives -0.5.
    return juce::jlimit (-1.0f, 1.0f, (float) dx / (fine ? 240.0f : 120.0f) + start);
}

juce::String MacroPerformanceCard::depthText (float depth)
{
    // Rounds to a whole percent first, so 0.004 reads "0%" with no sign. Negatives carry their own
    // minus, so -0.35 reads "-35%".
    const auto percent = juce::roundToInt (depth * 100.0f);
    return (percent > 0 ? "+" : "") + juce::String (percent) + "%";
}

void MacroPerformanceCard::refresh()
{
    const auto name = processor.getMacroName (macroIndex);
    const auto value = processor.getMacroValue (macroIndex);
    const auto newTargets = processor.getMacroTargets (macroIndex);
    // While a bar is dragged the card's own depth leads; the processor catches up on release.
    if (dragTarget >= 0)
        return;
    // Skips the repaint when the name, the value and every target match the cache. The first call
    // always passes, since hasCache starts false.
    if (hasCache && name == cachedName && juce::approximatelyEqual (value, cachedValue)
        && std::equal (newTargets.begin(), newTargets.end(), targets.begin(), sameTarget))
        return;
    hasCache = true;
    cachedName = name;
    // During a dial drag, the card's own value stays in the cache so the dial does not jump back
    // between processor updates.
    if (! draggingValue)
        cachedValue = value;
    targets = newTargets;
    if (! nameLabel.isBeingEdited())
        nameLabel.setText (name.isEmpty() ? "M" + juce::String (macroIndex + 1) : name, juce::dontSendNotification);
    repaint();
}

juce::Rectangle<int> MacroPerformanceCard::dialBounds() const
{
    const auto iw = juce::jmax (getWidth() - 2 * margin, 0), ih = juce::jmax (getHeight() - 2 * margin, 0);
    // The dial column is two fifths of the inner width, held to 112 to 148 pixels and never wider
    // than the inner width. Example: a 400 by 200 card has an inner area of 368 by 168, giving a
    // column 147 wide starting at y 42 and 142 tall. The dial side clamps 142 into 104 to 124,
    // giving a 124-pixel square centred in the column.
    const auto columnWidth = juce::jmin (iw, juce::jlimit (112, 148, (2 * iw) / 5));
    const auto top = margin + juce::jmin (ih, headerHeight);
    const juce::Rectangle<int> column (margin, top, columnWidth, juce::jmax (0, margin + ih - top));
    const auto side = juce::jmin (juce::jlimit (104, 124, juce::jmin (column.getHeight(), columnWidth)), column.getHeight(), columnWidth);
    return column.withSizeKeepingCentre (side, side);
}

juce::Rectangle<int> MacroPerformanceCard::targetArea() const
{
    const auto iw = juce::jmax (getWidth() - 2 * margin, 0), ih = juce::jmax (getHeight() - 2 * margin, 0);
    const auto columnWidth = juce::jmin (iw, juce::jlimit (112, 148, (2 * iw) / 5));
    // The target area starts 16 pixels right of the dial column. The jmax calls keep right and
    // bottom from crossing left and top on a tiny card.
    const auto left = margin + juce::jmin (iw, columnWidth + 16);
    const auto top = margin + juce::jmin (ih, headerHeight);
    return juce::Rectangle<int>::leftTopRightBottom (left, top, juce::jmax (left, margin + iw), juce::jmax (top, margin + ih));
}

std::vector<MacroPerformanceCard::TargetRow> MacroPerformanceCard::targetRows() const
{
    std::vector<int> shown;
    // Takes the first four assigned targets in target order; assigned targets after those are not
    // shown.
    for (int t = 0; t < (int) targets.size() && (int) shown.size() < shownTargets; ++t)
        if (targets[(size_t) t].assigned)
            shown.push_back (t);

    const auto area = targetArea();
    // n is held to at least 1 so the division below is safe. With no assigned targets, the loop
    // then builds no rows.
    const auto n = juce::jlimit (1, shownTargets, (int) shown.size());
    // The block has no gap after its last row, hence n * 26 - 4, and it is centred vertically in
    // the area.
    const auto blockHeight = juce::jmin (area.getHeight(), n * rowPitch - 4);
    const auto blockTop = area.getY() + (area.getHeight() - blockHeight) / 2;
    // A short card (target editing on) squeezes the rows evenly rather than cutting off the last
    // one's bar.
    const auto pitch = juce::jmin (rowPitch, (blockHeight + 4) / n);
    const auto height = juce::jmin (rowHeight, pitch - 4);
    std::vector<TargetRow> rows;
    for (size_t r = 0; r < shown.size(); ++r)
    {
        TargetRow row;
        row.target = shown[r];
        const auto top = blockTop + (int) r * pitch;
        // Clamped so a row never reaches below the area.
        row.row = juce::Rectangle<int> (area.getX(), top, area.getWidth(), juce::jlimit (0, height, area.getBottom() - top));
        auto rest = row.row;
        // Each row is split from right to left: a 44-pixel value readout, a 44-pixel bar, and the
        // name in whatever is left.
        row.valueText = rest.removeFromRight (juce::jmin (rest.getWidth(), 44));
        row.bar = rest.removeFromRight (juce::jmin (rest.getWidth(), 44));
        // The bar drops 5 pixels from the top and is 10 pixels shorter than its row, so a 22-pixel
        // row has a 12-pixel bar.
        row.bar = row.bar.withTrimmedTop (juce::jmin (5, row.bar.getHeight())).withHeight (juce::jmax (0, row.row.getHeight() - 10));
        row.name = rest;
        rows.push_back (row);
    }
    return rows;
}

std::vector<std::pair<int, juce::Rectangle<int>>> MacroPerformanceCard::barBounds() const
{
    std::vector<std::pair<int, juce::Rectangle<int>>> bars;
    for (const auto& row : targetRows())
        bars.emplace_back (row.target, row.bar);
    return bars;
}

int MacroPerformanceCard::barAt (juce::Point<int> position) const
{
    for (const auto& row : targetRows())
        if (row.bar.withSizeKeepingCentre (row.bar.getWidth() + 6, row.bar.getHeight() + 10).contains (position))
            return row.target;
    return -1;
}

bool MacroPerformanceCard::inDialZone (juce::Point<int> position) const
{
    // The dial takes presses up to 10 pixels outside its square.
    return dialBounds().expanded (10).contains (position);
}

juce::RangedAudioParameter* MacroPerformanceCard::depthParameter (int target) const
{
    // Parameter ids count macros and targets from 1.
    return processor.apvts.getParameter (matrix::macroDepthParameterId (macroIndex + 1, target + 1));
}

void MacroPerformanceCard::resized()
{
    const auto iw = juce::jmax (getWidth() - 2 * margin, 0), ih = juce::jmax (getHeight() - 2 * margin, 0);
    // The header is at most 22 pixels tall. The dice button takes the rightmost 22 pixels, and the
    // name label also loses 22 on the left, so it stays centred on the card.
    auto header = juce::Rectangle<int> (margin, margin, iw, juce::jmin (ih, headerHeight)).withHeight (juce::jmin (ih, 22));
    randomButton.setBounds (header.removeFromRight (juce::jmin (iw, 22)));
    nameLabel.setBounds (header.withTrimmedLeft (juce::jmin (header.getWidth(), 22)));
}

void MacroPerformanceCard::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void MacroPerformanceCard::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

juce::MouseCursor MacroPerformanceCard::getMouseCursor()
{
    const auto position = getMouseXYRelative();
    // Same order as mouseDown: a bar wins over the dial zone.
    if (barAt (position) >= 0)
        return juce::MouseCursor::LeftRightResizeCursor;
    if (inDialZone (position))
        return juce::MouseCursor::UpDownResizeCursor;
    return juce::MouseCursor::NormalCursor;
}

void MacroPerformanceCard::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    if (const auto target = barAt (position); target >= 0)
    {
        dragTarget = target;
        // The start depth comes from the cached targets. The depth parameter's gesture stays open
        // until mouseUp.
        dragStartDepth = targets[(size_t) target].depth;
        dragStartX = position.x;
        if (auto* depth = depthParameter (target))
            depthGesture.open (*depth);
    }
    else if (inDialZone (position))
    {
        dragStartValue = cachedValue;
        draggingValue = true;
        dragStartY = position.y;
        // A press sends phase 0 with the unchanged value, each drag step sends phase 1, and the
        // release sends phase 2.
        processor.setMacroValue (macroIndex, cachedValue, 0);
    }
    else
    {
        // Presses anywhere else leave the card untouched.
        return;
    }
    repaint();
}

void MacroPerformanceCard::mouseDrag (const juce::MouseEvent& e)
{
    const auto fine = e.mods.isShiftDown();
    if (dragTarget >= 0)
    {
        const auto depth = draggedDepth (dragStartDepth, e.getPosition().x - dragStartX, fine);
        if (auto* parameter = depthParameter (dragTarget))
            matrix::writeDepth (*parameter, depth);
        // The local copy is updated too, because refresh returns early during the drag and paint
        // reads depths from targets.
        targets[(size_t) dragTarget].depth = depth;
        repaint();
    }
    else if (draggingValue)
    {
        // Subtracting the current y makes upward movement positive.
        cachedValue = draggedValue (dragStartValue, dragStartY - e.getPosition().y, fine);
        processor.setMacroValue (macroIndex, cachedValue, 1);
        repaint();
    }
}

void MacroPerformanceCard::mouseUp (const juce::MouseEvent&)
{
    if (dragTarget >= 0)
    {
        depthGesture.close();
        // dragTarget is cleared before refresh, so refresh no longer returns early and reloads the
        // processor's targets.
        dragTarget = -1;
        refresh();
    }
    else if (draggingValue)
    {
        draggingValue = false;
        processor.setMacroValue (macroIndex, cachedValue, 2);
        repaint();
    }
}

void MacroPerformanceCard::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! inDialZone (e.getPosition()))
        return;
    // Resets to zero through the same 0, 1, 2 phase sequence that a press, drag and release send.
    cachedValue = 0.0f;
    for (int phase = 0; phase < 3; ++phase)
        processor.setMacroValue (macroIndex, 0.0f, phase);
    repaint();
}

void MacroPerformanceCard::paint (juce::Graphics& g)
{
    const auto assigned = processor.isMacroAssigned (macroIndex);
    const auto mc = macroColour (macroIndex);
    const auto bounds = getLocalBounds().toFloat();

    g.setColour (tokenColour ("bg.surface", {}));
    g.fillRoundedRectangle (bounds, 2.0f);
    // The border takes the macro colour while hovered or dragging, and thickens to 1.5 pixels
    // during a dial drag.
    g.setColour (hovered || draggingValue ? mc.withMultipliedAlpha (0.84f) : tokenColour ("border.hair", {}).withMultipliedAlpha (0.86f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, draggingValue ? 1.5f : 1.0f);
    // The colour strip and the dial arc drop to about a third of their alpha while the macro has
    // no assignments.
    g.setColour (mc.withMultipliedAlpha (assigned ? 0.9f : 0.35f));
    g.fillRoundedRectangle ({ 12.0f, 12.0f, 32.0f, 3.0f }, 1.5f);

    const auto dial = dialBounds();
    MacroDialStyle style;
    style.disc = tokenColour ("bg.surface2", {});
    style.track = tokenColour ("border.hair", {}).withMultipliedAlpha (0.72f);
    style.arc = mc.withMultipliedAlpha (assigned ? 0.92f : 0.36f);
    style.activeTrackAlpha = 0.24f;
    style.inset = 4.0f;
    style.discGrowth = 4.0f;
    style.trackThickness = 3.0f;
    style.valueThickness = 4.0f;
    paintMacroDial (g, dial.toFloat(), cachedValue, style);
    drawRoleText (g, FontRole::label, juce::String (juce::roundToInt (cachedValue * 100.0f)) + "%", dial,
                  tokenColour (assigned ? "text.primary" : "text.disabled", {}), juce::Justification::centred);

    const auto rows = targetRows();
    // Depths read in the macro's colour, lifted where the colour alone would not read on the card.
    const auto depthColour = halvet::theme::readableOn (mc, tokenColour ("bg.surface", {}), 4.5f);
    for (const auto& row : rows)
    {
        const auto depth = targets[(size_t) row.target].depth;
        drawRoleText (g, FontRole::caption, depthText (depth), row.valueText, depthColour, juce::Justification::centredRight);
        const auto bar = row.bar.toFloat();
        g.setColour (tokenColour ("text.tertiary", {}).withMultipliedAlpha (0.28f));
        g.fillRoundedRectangle (bar, 2.0f);
        // The fill is half the bar width per unit of depth, drawn from the centre line. Example: a
        // 44-pixel bar at depth 0.5 fills 11 pixels right of centre; at -0.5 it fills 11 pixels
        // left.
        const auto fill = (float) juce::roundToInt (bar.getWidth() * 0.5f * juce::jlimit (0.0f, 1.0f, std::abs (depth)));
        g.setColour (mc.withMultipliedAlpha (0.86f));
        g.fillRoundedRectangle (depth >= 0.0f ? bar.withX (bar.getCentreX()).withWidth (fill)
                                              : bar.withX (bar.getCentreX() - fill).withWidth (fill), 2.0f);
        g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.6f));
        g.drawVerticalLine (juce::roundToInt (bar.getCentreX()), bar.getY(), bar.getBottom());
        if (row.target == dragTarget)
        {
            g.setColour (mc.withMultipliedAlpha (0.82f));
            g.drawRoundedRectangle (bar.expanded (2.0f, 3.0f), 3.0f, 1.0f);
        }
        drawRoleText (g, FontRole::caption, targets[(size_t) row.target].destinationName, row.name,
                      tokenColour ("text.secondary", {}), juce::Justification::centredLeft);
    }
    if (rows.empty())
        drawRoleText (g, FontRole::caption, "NO TARGETS", targetArea(), tokenColour ("text.disabled", {}), juce::Justification::centred);
}
} // namespace corvane::ui::widgets
