/*
 * Builds one editable row of the macro inspector: the macro number and colour swatch, a name
 * field, a button and depth bar for each editable target, and a clear button. Destinations and
 * depths live in processor parameters looked up by macro and target id. The row writes them
 * through host gestures, then calls refresh to read them back into its controls. layoutColumns is
 * static, so the inspector places its captions over the same columns that resized and paint use.
 */
#include "ui/pages/MacroRow.h"

#include "processor/StateIO.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/MacroDial.h"
#include "ui/ThemedLabel.h"
#include "ui/matrix/ModulationRoutes.h"

namespace corvane::ui::widgets
{
namespace
{
// With a 22-pixel button and a 4-pixel gap, a target block under 34 pixels cannot fit a usable bar
// stacked below the button.
constexpr int minimumBarHeight = 8;

// Every write here is one gesture of its own, so the host can undo it as one step.
void writeInGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
} // namespace

MacroRow::Columns MacroRow::layoutColumns (juce::Rectangle<int> row)
{
    // Short rows (a small editor window) give up their vertical margin before their controls.
    const auto inset = juce::jlimit (0, 8, (row.getHeight() - 22) / 2);
    auto inner = juce::Rectangle<int> (row.getX() + 16, row.getY() + inset, juce::jmax (row.getWidth() - 32, 0),
                                       juce::jmax (row.getHeight() - 2 * inset, 0));
    // Each take is clamped to the width left, so a narrow row hands later columns zero width
    // rather than a negative one.
    const auto left = [&inner] (int width) { return inner.removeFromLeft (juce::jmin (width, inner.getWidth())); };
    Columns columns;
    columns.macro = left (44);
    columns.swatch = left (22);
    left (16);
    columns.name = left (108);
    left (8);
    columns.clear = inner.removeFromRight (juce::jmin (44, inner.getWidth()));
    inner.removeFromRight (juce::jmin (8, inner.getWidth()));
    // Three 4-pixel gaps come off and the rest is split four ways, never below 96 pixels. Example:
    // the default 704 by 60 row has 422 pixels left after the fixed columns, giving target columns
    // of 102 with 2 pixels spare.
    const auto width = juce::jmax ((inner.getWidth() - 12) / 4, 96);
    for (size_t t = 0; t < columns.targets.size(); ++t)
    {
        if (t > 0)
            left (4);
        columns.targets[t] = left (width);
    }
    return columns;
}

MacroRow::MacroRow (CorvaneAudioProcessor& p, int index)
    : processor (p), macroIndex (index), clearButton ("Clear macro routing", iconPainter (IconId::x, 16))
{
    nameField.setEditable (true, true, false);
    nameField.setJustificationType (juce::Justification::centredLeft);
    setLabelTextToken (nameField, "text.primary");
    // The field's box is painted by the row, in the theme in force.
    nameField.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    nameField.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    nameField.setFont (fontForRole (FontRole::label));
    nameField.setTooltip ("Macro name");
    nameField.onTextChange = [this] { processor.setMacroName (macroIndex, nameField.getText().trim()); };
    nameField.onEditorShow = [this] { nameField.getCurrentTextEditor()->setInputRestrictions (presets::longestTypedNameLength); };
    addAndMakeVisible (nameField);

    for (int t = 0; t < editableTargets; ++t)
    {
        auto& button = targetButtons[(size_t) t];
        // The button text is filled in by refresh from the destination parameter.
        button = std::make_unique<halvet::widgets::CommandButton> (juce::String());
        button->setTooltip ("Macro target " + juce::String (t + 1));
        button->onClick = [this, t] { showDestinationMenu (t); };
        addAndMakeVisible (*button);

        auto& bar = depthBars[(size_t) t];
        bar.setTooltip ("Macro target " + juce::String (t + 1) + " depth");
        bar.setEditable (true);
        bar.setShowsReadout (false);
        // A drag opens a DepthGesture on the depth parameter, each value change writes through it,
        // and the end closes it, so one drag is one host gesture.
        bar.onGestureStart = [this, t]
        {
            if (auto* depth = depthParameter (t))
                depthGestures[(size_t) t].open (*depth);
        };
        bar.onValueChange = [this, t] (float value)
        {
            if (auto* depth = depthParameter (t))
                matrix::writeDepth (*depth, value);
        };
        bar.onGestureEnd = [this, t] { depthGestures[(size_t) t].close(); };
        // The bar is added hidden; refresh shows it only for assigned targets.
        addChildComponent (bar);
    }

    clearButton.setTitle ("Clear macro routing");
    clearButton.setTooltip ("Clear macro routing");
    clearButton.setHelpText ("Remove this macro's destination assignment.");
    clearButton.onClick = [this] { clearRouting(); };
    addAndMakeVisible (clearButton);

    // This is the default size; the inspector's resized sets the real bounds.
    setSize (704, 60);
    refresh();
}

MacroRow::~MacroRow() = default;

juce::AudioParameterChoice* MacroRow::destinationParameter (int targetIndex) const
{
    // The cast gives null when the parameter is missing or is not a choice parameter, and every
    // caller checks for that.
    return dynamic_cast<juce::AudioParameterChoice*> (
        processor.apvts.getParameter (matrix::macroDestParameterId (macroIndex + 1, targetIndex + 1)));
}

juce::RangedAudioParameter* MacroRow::depthParameter (int targetIndex) const
{
    return processor.apvts.getParameter (matrix::macroDepthParameterId (macroIndex + 1, targetIndex + 1));
}

void MacroRow::refresh()
{
    if (! nameField.isBeingEdited())
        nameField.setText (processor.getMacroName (macroIndex), juce::dontSendNotification);
    for (int t = 0; t < editableTargets; ++t)
    {
        juce::String text (unassignedText);
        if (auto* destination = destinationParameter (t))
            if (const auto index = destination->getIndex(); index >= 1 && index < destination->choices.size())
                text = destination->choices[index];
        const auto assigned = text != unassignedText;
        auto& button = *targetButtons[(size_t) t];
        button.setButtonText (text);
        // Unassigned targets get a button dimmed to 62% and a hidden depth bar.
        button.setAlpha (assigned ? 1.0f : 0.62f);
        auto& bar = depthBars[(size_t) t];
        if (auto* depth = depthParameter (t))
            bar.setValue (matrix::realValueOf (*depth));
        bar.setVisible (assigned);
    }
    repaint();
}

juce::PopupMenu MacroRow::destinationMenu (int targetIndex)
{
    juce::PopupMenu menu;
    auto* destination = destinationParameter (targetIndex);
    if (destination == nullptr)
        return menu;
    const auto current = destination->getIndex();
    // Menu ids are the choice index plus one, because a result of 0 means the menu was dismissed.
    // Id 1 is choice 0, the unassigned entry.
    menu.addItem (1, unassignedText, true, current == 0);
    menu.addSeparator();
    for (int i = 1; i < destination->choices.size(); ++i)
        if (! destination->choices[i].startsWithIgnoreCase ("macro "))
            menu.addItem (i + 1, destination->choices[i], true, i == current);
    return menu;
}

void MacroRow::showDestinationMenu (int targetIndex)
{
    if (destinationParameter (targetIndex) == nullptr)
        return;
    // The menu is asynchronous, so the callback checks that the row still exists. A result of 0 is
    // a dismissal and does nothing.
    juce::Component::SafePointer<MacroRow> safe (this);
    destinationMenu (targetIndex).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (targetButtons[(size_t) targetIndex].get()),
        [safe, targetIndex] (int result)
        {
            if (safe != nullptr && result > 0)
                safe->chooseDestination (targetIndex, result - 1);
        });
}

void MacroRow::chooseDestination (int targetIndex, int destinationIndex)
{
    auto* destination = destinationParameter (targetIndex);
    if (destination == nullptr)
        return;
    // An unchanged destination writes nothing.
    if (destination->getIndex() != destinationIndex)
        writeInGesture (*destination, destination->convertTo0to1 ((float) destinationIndex));
    // A fresh target starts audible; a depth already set keeps its sign and size.
    if (auto* depth = depthParameter (targetIndex); depth != nullptr && destinationIndex > 0
                                                    && ! matrix::isAudibleDepth (matrix::realValueOf (*depth)))
        writeInGesture (*depth, depth->convertTo0to1 (matrix::newMacroTargetDepth));
    refresh();
}

void MacroRow::clearRouting()
{
    // Loops over matrix::targetsPerSlot targets with 1-based ids. Each parameter that differs from
    // its cleared value is reset in its own gesture; ones already clear are not written.
    for (int target = 1; target <= matrix::targetsPerSlot; ++target)
    {
        if (auto* destination = processor.apvts.getParameter (matrix::macroDestParameterId (macroIndex + 1, target)))
            if (destination->getValue() != 0.0f)
                writeInGesture (*destination, 0.0f);
        if (auto* depth = processor.apvts.getParameter (matrix::macroDepthParameterId (macroIndex + 1, target)))
            if (const auto zero = depth->convertTo0to1 (0.0f); depth->getValue() != zero)
                writeInGesture (*depth, zero);
    }
    refresh();
}

void MacroRow::resized()
{
    const auto columns = layoutColumns (getLocalBounds());
    // The name field is capped at 44 pixels tall.
    nameField.setBounds (columns.name.withHeight (juce::jmin (columns.name.getHeight(), 44)));
    clearButton.setBounds (columns.clear.withSizeKeepingCentre (juce::jmin (44, columns.clear.getWidth()),
                                                                juce::jmin (44, columns.clear.getHeight())));
    for (size_t t = 0; t < columns.targets.size(); ++t)
    {
        const auto column = columns.targets[t];
        auto block = column.withSizeKeepingCentre (column.getWidth(), juce::jmin (column.getHeight(), 44));
        // Example: a 60-pixel row gives a 44-pixel block, so the button takes 22, the gap 4 and
        // the bar 18 below it. A block under 34 pixels switches to side by side instead.
        if (block.getHeight() < 22 + 4 + minimumBarHeight)
        {
            // Too short to stack them: the depth bar moves beside its button, so it stays visible
            // and draggable.
            auto bar = block.removeFromRight (juce::jmin (96, block.getWidth() / 3));
            // The bar has taken a third of the block on the right, at most 96 pixels. The 8-pixel
            // gap before the button comes off here.
            block.removeFromRight (juce::jmin (8, block.getWidth()));
            targetButtons[t]->setBounds (block.withSizeKeepingCentre (block.getWidth(), juce::jmin (block.getHeight(), 22)));
            depthBars[t].setBounds (bar.withSizeKeepingCentre (bar.getWidth(), juce::jmin (bar.getHeight(), 18)));
            depthBars[t].setTrackWidth (bar.getWidth());
            continue;
        }
        targetButtons[t]->setBounds (block.removeFromTop (juce::jmin (block.getHeight(), 22)));
        if (block.getHeight() >= 5)
            block.removeFromTop (4);
        depthBars[t].setBounds (block.withHeight (juce::jmin (block.getHeight(), 18)));
        // A stacked bar's track spans the whole column, while a side-by-side bar's track spans
        // only its own width.
        depthBars[t].setTrackWidth (column.getWidth());
    }
}

void MacroRow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (tokenColour ("bg.surface", {}).withMultipliedAlpha (0.56f));
    g.fillRoundedRectangle (bounds, 2.0f);
    g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.64f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 1.0f);
    const auto columns = layoutColumns (getLocalBounds());
    drawRoleText (g, FontRole::label, "M" + juce::String (macroIndex + 1), columns.macro, tokenColour ("text.secondary", {}),
                  juce::Justification::centredLeft);
    // The name field's box is painted here, under the label, using the bounds resized gave it.
    const auto field = nameField.getBounds().toFloat();
    g.setColour (tokenColour ("bg.surface2", {}).withMultipliedAlpha (0.72f));
    g.fillRect (field);
    g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.72f));
    g.drawRect (field, 1.0f);
    g.setColour (macroColour (macroIndex));
    // Draws an 8-pixel dot in the macro's colour, centred in the swatch column.
    g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (columns.swatch.toFloat().getCentre()));
}
} // namespace corvane::ui::widgets
