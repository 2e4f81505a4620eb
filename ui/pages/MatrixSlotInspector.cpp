/*
 * Paints a read-only summary of one matrix slot's first target, reading the parameter tree each
 * time it paints. describe turns the parameters into display texts. paint draws the heading, a
 * source-coloured dot with the route line, and then depth, mode and curve cells. The component
 * ignores mouse clicks, and the matrix page decides when it repaints.
 */
#include "ui/pages/MatrixSlotInspector.h"

#include "ui/ColourTokens.h"
#include "ui/RowSlicer.h"
#include "ui/FontRoles.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/ModulationSources.h"

namespace corvane::ui::widgets
{
// Returns the text of the current choice. It returns the fallback when the id is not a choice
// parameter or the index lies outside the choices.
juce::String choiceTextOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& fallback)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        if (juce::isPositiveAndBelow (choice->getIndex(), choice->choices.size()))
            return choice->choices[choice->getIndex()];
    return fallback;
}

MatrixSlotInspector::MatrixSlotInspector (juce::AudioProcessorValueTreeState& t, int slot) : tree (&t)
{
    setSelectedSlot (slot);
    setInterceptsMouseClicks (false, false);
}

bool MatrixSlotInspector::setSelectedSlot (int slot)
{
    // The slot is clamped to 1..slotCount, so 12 selects slot 8 and 0 selects slot 1.
    return std::exchange (selectedSlot, juce::jlimit (1, matrix::slotCount, slot)) != selectedSlot;
}

MatrixSlotInspector::Texts MatrixSlotInspector::describe() const
{
    const auto i = selectedSlot;
    Texts texts;
    // A slot counts as routed only when its source index is above 0. Without a route, every value
    // cell shows "--".
    texts.hasRoute = matrix::choiceIndexOf (*tree, matrix::modSourceParameterId (i)) > 0;
    // The slot number is zero-padded, so slot 3 reads "SELECTED ROUTE 03".
    texts.heading = "SELECTED ROUTE " + juce::String::formatted ("%02d", i);
    if (! texts.hasRoute)
    {
        texts.route = "NO ROUTE SELECTED";
        texts.depth = texts.mode = texts.curve = "--";
        return texts;
    }
    texts.route = choiceTextOf (*tree, matrix::modSourceParameterId (i), "OFF") + " -> "
                + choiceTextOf (*tree, matrix::modDestParameterId (i, 1), "OFF");
    const auto depthId = matrix::modDepthParameterId (i, 1);
    // Depth is shown as a magnitude only: -0.42 becomes "42%", dropping the sign. A missing depth
    // parameter shows "0%".
    texts.depth = tree->getParameter (depthId) != nullptr
                      ? juce::String (juce::roundToInt (std::abs (matrix::realValueOf (*tree, depthId)) * 100.0f)) + "%"
                      : juce::String ("0%");
    // When the mode or curve parameter is missing, "+" and "LIN" are shown.
    texts.mode = choiceTextOf (*tree, "matrix" + juce::String (i) + "Mode", "+");
    texts.curve = choiceTextOf (*tree, "matrix" + juce::String (i) + "Curve", "LIN");
    return texts;
}

void MatrixSlotInspector::paint (juce::Graphics& g)
{
    const auto texts = describe();
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (tokenColour ("bg.surface", {}).withMultipliedAlpha (0.72f));
    g.fillRoundedRectangle (bounds, 2.0f);
    g.setColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.72f));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 2.0f, 1.0f);

    // Inside a 16-pixel margin, with nothing more drawn when the component is too small for it.
    auto inner = getLocalBounds().reduced (16);
    if (inner.isEmpty())
        return;
    drawRoleText (g, FontRole::microLabel, texts.heading, sliceTop (inner, 22, 8), tokenColour ("text.tertiary", {}),
                  juce::Justification::centredLeft);

    auto routeLine = inner.removeFromTop (juce::jmin (44, inner.getHeight()));
    const auto dotColumn = routeLine.removeFromLeft (juce::jmin (8, routeLine.getWidth()));
    // The 8-pixel gap after the dot is left only when the line is wider than 8, so a narrow line
    // keeps its space for text.
    if (routeLine.getWidth() > 8)
        routeLine.removeFromLeft (8);
    const auto dotSize = (float) juce::jmin (8, dotColumn.getWidth(), dotColumn.getHeight());
    // The dot takes the colour of the source index and is grey when there is no route.
    g.setColour (texts.hasRoute ? matrix::sourceColour (matrix::choiceIndexOf (*tree, matrix::modSourceParameterId (selectedSlot)))
                                : tokenColour ("text.disabled", {}));
    g.fillEllipse (juce::Rectangle<float> (dotSize, dotSize).withCentre (dotColumn.toFloat().getCentre()));
    drawRoleText (g, FontRole::sectionTitle, texts.route, routeLine,
                  tokenColour (texts.hasRoute ? "text.primary" : "text.disabled", {}), juce::Justification::centredLeft);

    auto valuesLine = inner.removeFromTop (juce::jmin (22, inner.getHeight()));
    const std::pair<const char*, juce::String> cells[] { { "DEPTH", texts.depth }, { "MODE", texts.mode }, { "CURVE", texts.curve } };
    for (const auto& [label, value] : cells)
    {
        // Each cell is at most 96 wide, with an 8-pixel gap after it while room remains.
        // drawValueCell then gives the label up to 44 of that width.
        const auto cell = valuesLine.removeFromLeft (juce::jmin (96, valuesLine.getWidth()));
        if (valuesLine.getWidth() > 8)
            valuesLine.removeFromLeft (8);
        drawValueCell (g, cell, label, value);
    }
}

void MatrixSlotInspector::drawValueCell (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& label,
                                         const juce::String& value)
{
    const auto labelArea = cell.removeFromLeft (juce::jmin (44, cell.getWidth()));
    drawRoleText (g, FontRole::microLabel, label, labelArea, tokenColour ("text.tertiary", {}), juce::Justification::centredLeft);
    drawRoleText (g, FontRole::value, value, cell, tokenColour ("text.secondary", {}), juce::Justification::centredLeft);
}
} // namespace corvane::ui::widgets
