/*
 * Stacks one MacroRow per macro below a 30-pixel header strip and paints the column captions in
 * that strip. The captions take their x positions from the same layoutColumns the rows use, so
 * they line up with each row's controls. refresh just passes through to every row.
 */
#include "ui/pages/MacroAssignmentInspector.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"

namespace corvane::ui::widgets
{
MacroAssignmentInspector::MacroAssignmentInspector (CorvaneAudioProcessor& processor)
{
    for (int macro = 0; macro < (int) rows.size(); ++macro)
    {
        rows[(size_t) macro] = std::make_unique<MacroRow> (processor, macro);
        addAndMakeVisible (*rows[(size_t) macro]);
    }
}

void MacroAssignmentInspector::refresh()
{
    for (auto& row : rows)
        row->refresh();
}

void MacroAssignmentInspector::resized()
{
    auto area = getLocalBounds();
    area.removeFromTop (juce::jmin (area.getHeight(), 30));
    auto block = area.removeFromTop (juce::jmin (area.getHeight(), 252));
    // The block is at most 252 pixels tall. Three 4-pixel gaps come off before dividing by four,
    // so 252 gives rows of 60, and the last row takes whatever is left of the block.
    const auto rowHeight = juce::jmax (0, (block.getHeight() - 12) / 4);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto last = i + 1 == rows.size();
        rows[i]->setBounds (last ? block : block.removeFromTop (juce::jmin (rowHeight, block.getHeight())));
        block.removeFromTop (juce::jmin (4, block.getHeight()));
    }
}

void MacroAssignmentInspector::paint (juce::Graphics& g)
{
    // The captions take the rows' columns but sit in the header strip above the first row.
    const auto columns = MacroRow::layoutColumns (getLocalBounds().withHeight (60));
    const auto colour = tokenColour ("text.tertiary", {});
    // Captions are 22 pixels tall at the very top, inside the 30-pixel strip that resized leaves
    // above the rows.
    const auto line = [] (juce::Rectangle<int> column) { return column.withY (0).withHeight (22); };
    drawRoleText (g, FontRole::caption, "MACRO", line (columns.macro.getUnion (columns.swatch)), colour, juce::Justification::centredLeft);
    drawRoleText (g, FontRole::caption, "NAME", line (columns.name), colour, juce::Justification::centredLeft);
    drawRoleText (g, FontRole::caption, "TARGETS", line (columns.targets.front().getUnion (columns.targets.back())), colour,
                  juce::Justification::centredLeft);
}
} // namespace corvane::ui::widgets
