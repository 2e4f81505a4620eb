/*
 * Shows and edits one modulation-matrix slot as a table row bound to the slot's parameters: a
 * source chip with a menu, a destination dropdown, a depth bar, mode and curve segments and a
 * clear button. Only the slot's first target is edited here. Listeners on the source and first
 * depth parameters call refreshSource and refreshDepth, which bring the chip, active flag, accent
 * colour, dimming and bar in line with the parameters; edits go back through parameter gestures. A
 * HoverRelay listening to the row and its children keeps the hover state, and its enter reports
 * the destination through onActivated.
 */
#include "ui/pages/RoutingRow.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/ModulationSources.h"
#include "ui/pages/MatrixPage.h"
#include "widgets/DimmedLook.h"
#include "widgets/FloatingPanel.h"
#include "widgets/ThemedComboBox.h"

namespace corvane::ui::widgets
{
namespace
{
std::unique_ptr<halvet::widgets::SegmentedControl> makeSegments (juce::AudioProcessorValueTreeState& tree,
                                                                 const juce::String& id, juce::StringArray labels,
                                                                 const juce::StringArray& tooltips)
{
    // Null when the id is missing or is not a choice parameter, which leaves that control out of
    // the row; tooltips go to as many cells as both lists cover.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id));
    if (choice == nullptr)
        return {};
    auto control = std::make_unique<halvet::widgets::SegmentedControl> (*choice, std::move (labels));
    for (int i = 0; i < juce::jmin (control->getNumCells(), tooltips.size()); ++i)
        control->getCell (i).setTooltip (tooltips[i]);
    return control;
}

void centreIn (juce::Component* component, juce::Rectangle<int> column, int nominalWidth)
{
    // Centres at most the nominal width and 44 pixels of height in the column; a null control is
    // skipped.
    if (component != nullptr)
        component->setBounds (column.withSizeKeepingCentre (juce::jmin (column.getWidth(), nominalWidth),
                                                            juce::jmin (column.getHeight(), 44)));
}
} // namespace

RoutingRow::RoutingRow (juce::AudioProcessorValueTreeState& t, int slotNumber)
    : tree (t),
      slot (slotNumber),
      slotText (slotNumber),
      clearButton ("Clear modulation slot", iconPainter (IconId::x, 16)),
      accentColour (tokenColour ("accent.primary", {}))
{
    sourceChip = std::make_unique<SourceChip> ("off", "OFF");
    sourceChip->setDraggable (false);
    sourceChip->setOnClick ([this] { showSourceMenu(); });
    addAndMakeVisible (*sourceChip);

    destinationBox = std::make_unique<halvet::widgets::ChoiceDropdown> (tree, matrix::modDestParameterId (slot, 1),
                                                                         "Modulation destination");
    destinationBox->getComboBox().setTooltip ("Mod destination");
    addAndMakeVisible (*destinationBox);

    depthBar.setTooltip ("Mod depth");
    depthBar.setEditable (true);
    // A bar drag is wrapped in one parameter gesture, opened only when the depth parameter exists.
    depthBar.onGestureStart = [this]
    {
        if (auto* depth = depthParameter())
            depthGesture.open (*depth);
    };
    // The bar shows a magnitude, so what the user drags is written as a positive depth.
    depthBar.onValueChange = [this] (float value)
    {
        if (auto* depth = depthParameter())
            matrix::writeDepth (*depth, std::abs (value));
    };
    depthBar.onGestureEnd = [this] { depthGesture.close(); };
    addAndMakeVisible (depthBar);

    // Segment ids are prefixed with "matrix" and the slot number, so slot 3 reads "matrix3Mode"
    // and "matrix3Curve".
    const auto prefix = "matrix" + slotText;
    modeControl = makeSegments (tree, prefix + "Mode", { "+", "-", juce::String::fromUTF8 ("\xc2\xb1"), "ABS" },
                                { "Increase only", "Decrease only", "Bidirectional", "Absolute value" });
    curveControl = makeSegments (tree, prefix + "Curve", { "LIN", "EXP" }, { "Linear response", "Exponential response" });
    for (auto* control : { modeControl.get(), curveControl.get() })
        if (control != nullptr)
            addAndMakeVisible (*control);

    clearButton.setTitle ("Clear modulation slot");
    clearButton.setTooltip ("Clear modulation slot");
    clearButton.setDescription ("Remove the source, destination, and amount from this slot.");
    clearButton.onClick = [this] { clearSlot(); };
    addAndMakeVisible (clearButton);

    using halvet::widgets::AsyncParamListener;
    // Changes to the source or depth parameter refresh this row.
    sourceListener = AsyncParamListener::forComponent (tree, { matrix::modSourceParameterId (slot) }, *this,
                                                       [] (RoutingRow& row) { row.refreshSource(); });
    depthListener = AsyncParamListener::forComponent (tree, { matrix::modDepthParameterId (slot, 1) }, *this,
                                                      [] (RoutingRow& row) { row.refreshDepth(); });

    // True: the relay also hears the mouse events of the child controls, so hovering over any of
    // them counts as hovering the row.
    addMouseListener (&hoverRelay, true);
    setSize (704, 88);
    // Sets the initial look from the current parameter values before any listener fires.
    refreshSource();
    refreshDepth();
}

RoutingRow::~RoutingRow()
{
    removeMouseListener (&hoverRelay);
}

juce::RangedAudioParameter* RoutingRow::depthParameter() const
{
    return tree.getParameter (matrix::modDepthParameterId (slot, 1));
}

void RoutingRow::refreshSource()
{
    // The choice index is clamped into the sources table so the lookup stays in range; index 0 is
    // the off source.
    const auto k = juce::jlimit (0, matrix::modulationSourceCount - 1,
                                 matrix::choiceIndexOf (tree, matrix::modSourceParameterId (slot)));
    const auto& source = matrix::modulationSources[(size_t) k];
    sourceChip->setSource (source.key, source.shortLabel, k == 0);
    sourceChip->setDraggable (false);
    active = k != 0;
    accentColour = active ? matrix::sourceColour (k) : tokenColour ("text.disabled", {});
    // An inactive slot hides its depth bar and makes it fully transparent.
    depthBar.setVisible (active);
    depthBar.setAlpha (active ? 1.0f : 0.0f);
    // A slot without a source routes nothing: its choices are shown dimmed until it has one.
    for (auto* control : { static_cast<juce::Component*> (destinationBox.get()), static_cast<juce::Component*> (modeControl.get()),
                           static_cast<juce::Component*> (curveControl.get()) })
        if (control != nullptr)
            halvet::widgets::setDimmed (*control, ! active);
    clearButton.setAlpha (clearButtonAlpha());
    repaint();
}

void RoutingRow::refreshDepth()
{
    // The bar shows a magnitude, so a stored depth of -0.3 shows as 0.3.
    if (auto* depth = depthParameter())
        depthBar.setValue (std::abs (matrix::realValueOf (*depth)));
}

void RoutingRow::showSourceMenu()
{
    const auto id = matrix::modSourceParameterId (slot);
    // Nothing opens when the slot has no source parameter.
    if (tree.getParameter (id) == nullptr)
        return;
    juce::StringArray labels;
    for (const auto& source : matrix::modulationSources)
        labels.add (source.shortLabel);
    juce::PopupMenu menu;
    halvet::apvts::populateChoiceMenu (menu, tree, id, labels);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (sourceChip.get()));
}

void RoutingRow::clearSlot()
{
    // The destination, the other targets, mode and curve stay: without a source the slot is silent.
    for (const auto& [id, value] : { std::pair<juce::String, float> { matrix::modSourceParameterId (slot), -1.0f },
                                     std::pair<juce::String, float> { matrix::modDepthParameterId (slot, 1), 0.0f } })
    {
        if (auto* parameter = tree.getParameter (id))
        {
            parameter->beginChangeGesture();
            // A negative value marks a write of normalised 0, the parameter's lowest value; the
            // depth's 0 is converted through its range, so a range of -1 to 1 writes 0.5. Each
            // write is a complete gesture.
            parameter->setValueNotifyingHost (value < 0.0f ? 0.0f : parameter->convertTo0to1 (value));
            parameter->endChangeGesture();
        }
    }
}

float RoutingRow::clearButtonAlpha() const
{
    // Hovered and active gives 1.0, hovered and inactive 0.62, idle and active 0.88, idle and
    // inactive 0.46, so the button is brightest on a live, hovered row.
    if (hovered)
        return active ? 1.0f : 0.62f;
    return active ? 0.88f : 0.46f;
}

void RoutingRow::setHovered (bool shouldBeHovered)
{
    // An unchanged hover state returns early, so repeated enter and exit events cause no repaint.
    if (hovered == shouldBeHovered)
        return;
    hovered = shouldBeHovered;
    clearButton.setAlpha (clearButtonAlpha());
    repaint();
}

void RoutingRow::HoverRelay::enter()
{
    row->setHovered (true);
    reportDestination();
}

void RoutingRow::HoverRelay::reportDestination()
{
    if (row->onActivated == nullptr)
        return;
    // Destination index 0 is not reported; only a slot with a chosen destination reports it.
    if (const auto destination = matrix::choiceIndexOf (row->tree, matrix::modDestParameterId (row->slot, 1)); destination >= 1)
        row->onActivated (destination);
}

void RoutingRow::HoverRelay::mouseExit (const juce::MouseEvent& e)
{
    // Moving from a child into the row itself stays inside its bounds and keeps the hover; only
    // leaving the row clears it.
    if (row->getLocalBounds().contains (e.getEventRelativeTo (row).getPosition()))
        return;
    row->setHovered (false);
}

void RoutingRow::resized()
{
    // Rows narrower than the full table have no depth column left: the bar then runs under the
    // controls, so depth stays editable at every editor size.
    constexpr int minimumDepthWidth = 96, barStripHeight = 26;
    auto columns = MatrixPage::layoutColumns (getLocalBounds());
    // Column 3 is the depth column. The bar moves below when that column is narrower than 96 and
    // the row is at least 68 tall, as the default 88 is; the columns are then laid out again over
    // the height less 26.
    const auto barBelow = columns[3].getWidth() < minimumDepthWidth && getHeight() >= 2 * barStripHeight + 16;
    if (barBelow)
        columns = MatrixPage::layoutColumns (getLocalBounds().withTrimmedBottom (barStripHeight));

    centreIn (sourceChip.get(), columns[1], 96);
    centreIn (destinationBox.get(), columns[2], 148);
    centreIn (&clearButton, columns[6], 44);
    centreIn (curveControl.get(), columns[5], 88);
    centreIn (modeControl.get(), columns[4], 152);

    auto depthArea = columns[3].withSizeKeepingCentre (columns[3].getWidth(), juce::jmin (columns[3].getHeight(), 44));
    if (barBelow)
        depthArea = juce::Rectangle<int>::leftTopRightBottom (columns[1].getX(), getHeight() - barStripHeight,
                                                              columns[5].getRight(), getHeight() - 6);
    depthBar.setBounds (depthArea);
    // From 148 wide the bar shows its readout, and the track is then 52 narrower than the bar.
    const auto roomy = depthArea.getWidth() >= 148;
    depthBar.setShowsReadout (roomy);
    depthBar.setTrackWidth (roomy ? depthArea.getWidth() - 52 : juce::jmax (depthArea.getWidth(), 96));
}

void RoutingRow::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const auto positive = [] (float v) { return juce::jmax (0.0f, v); };
    // Inactive rows draw the surface at 58% alpha and the border at 48%; active rows add a 3-pixel
    // accent strip on the left, stronger when hovered.
    g.setColour (tokenColour ("bg.surface", {}).withMultipliedAlpha (active ? 1.0f : 0.58f));
    g.fillRoundedRectangle (b, 2.0f);
    if (active)
    {
        g.setColour (accentColour.withMultipliedAlpha (hovered ? 0.95f : 0.72f));
        g.fillRoundedRectangle ({ b.getX(), b.getY() + 1.0f, juce::jmin (b.getWidth(), 3.0f), positive (b.getHeight() - 2.0f) }, 2.0f);
    }
    if (hovered)
    {
        // Lighter than any selection: a wash that only lifts the row.
        g.setColour (active ? accentColour.withMultipliedAlpha (0.08f) : tokens::hoverWash);
        g.fillRoundedRectangle ({ b.getX() + 1.0f, b.getY() + 1.0f, positive (b.getWidth() - 2.0f), positive (b.getHeight() - 2.0f) }, 2.0f);
    }
    g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (active ? 1.0f : 0.48f));
    g.drawRoundedRectangle ({ b.getX() + 0.5f, b.getY() + 0.5f, positive (b.getWidth() - 1.0f), positive (b.getHeight() - 1.0f) }, 2.0f, 1.0f);

    const auto slotColumn = MatrixPage::layoutColumns (getLocalBounds())[0];
    // The slot number has two digits, so 7 shows as "07", and is drawn only when the layout gives
    // the slot column room.
    if (! slotColumn.isEmpty())
        drawRoleText (g, FontRole::label, juce::String::formatted ("%02d", slot), slotColumn,
                      tokenColour (active ? "text.secondary" : "text.tertiary", {}), juce::Justification::centredLeft);
}
} // namespace corvane::ui::widgets
