/*
 * Builds a generic effect card from an EffectCardLayout. The card holds an enable chip, one
 * compact dropdown in a captioned field box per choice, and a row of knobs made by the bindings.
 * The field boxes and knobs are registered as bypassable content. resized lets the base panel lay
 * out first, then stacks an optional choice row and a centred knob row under the title zone. The
 * stored choiceRow mode decides whether the choice row takes space and how its fields are placed.
 */
#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
namespace
{
    constexpr int enableChipWidth = 22;
}

EffectCard::EffectCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor, const EffectCardLayout& layout)
    : halvet::widgets::BypassablePanel (layout.title),
      parameters (tree),
      bindings (tree, processor),
      choiceRow (layout.choiceRow)
{
    enableChip = installEnableControl (parameters, layout.enable.parameterId, layout.enable.chipTitle,
                                       layout.enable.helpText, enableChipWidth);
    addAndMakeVisible (*enableChip);

    for (const auto& choice : layout.choices)
    {
        auto dropdown = std::make_unique<halvet::widgets::ChoiceDropdown> (parameters, choice.parameterId, choice.dropdownTitle);
        dropdown->setJustificationType (juce::Justification::centredLeft);
        dropdown->setCompact (true);
        dropdown->getComboBox().setTooltip (choice.tooltip);

        auto box = std::make_unique<halvet::widgets::FieldBox> (choice.caption);
        box->setCompact (true);
        // The card keeps ownership of the dropdown in dropdowns; the box gets only its address.
        box->setContent (dropdown.get());
        addAndMakeVisible (*box);
        registerBypassableContent (*box);

        dropdowns.push_back (std::move (dropdown));
        fieldBoxes.push_back (std::move (box));
    }

    knobs = bindings.makeKnobs (layout.knobs);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    for (auto& knob : knobs)
        registerBypassableContent (*knob);
}

EffectCard::~EffectCard() = default;

void EffectCard::paint (juce::Graphics& g) { halvet::widgets::SectionFrame::paint (g); }

void EffectCard::resized()
{
    halvet::widgets::BypassablePanel::resized();
    // A card without knobs leaves all layout to the base panel, choice fields included.
    if (knobs.empty())
        return;

    auto area = getLocalBounds().reduced (inset);
    area.removeFromTop (titleZone);

    // keptEmpty also takes this branch. It reserves the row's height, but layOutChoiceRow places
    // nothing, so the knobs sit as low as in cards that have a row.
    if (choiceRow != EffectCardLayout::ChoiceRow::none)
    {
        layOutChoiceRow (area.removeFromTop (choiceRowHeight));
        area.removeFromTop (rowGap);
    }
    layOutKnobRow (area);
}

void EffectCard::layOutChoiceRow (juce::Rectangle<int> row)
{
    if (choiceRow == EffectCardLayout::ChoiceRow::single && ! fieldBoxes.empty())
    {
        fieldBoxes.front()->setBounds (row);
        return;
    }
    if (choiceRow != EffectCardLayout::ChoiceRow::strip || fieldBoxes.empty())
        return;

    // The fields line up with pairs of knobs: each as wide as two knobs and their gap.
    const auto count = (int) fieldBoxes.size();
    // Each field is one knob pair wide (96 = 2·44 + 8). For example, two fields need 4·44 + 3·8 =
    // 200 px; the width is capped at the row width and the strip is centred.
    const auto stripWidth = juce::jmin (row.getWidth(), 2 * count * knobWidth + (2 * count - 1) * knobGap);
    auto strip = row.withWidth (stripWidth).withX (row.getX() + (row.getWidth() - stripWidth) / 2);
    for (auto& box : fieldBoxes)
    {
        box->setBounds (strip.removeFromLeft (juce::jmin (fieldWidth, strip.getWidth())));
        strip.removeFromLeft (juce::jmin (fieldGap, strip.getWidth()));
    }
}

void EffectCard::layOutKnobRow (juce::Rectangle<int> remaining)
{
    // A short area still gets a full-height row, centred over the available space. For example, 80
    // px of room shifts the 96 px row up by 8.
    auto row = remaining.getHeight() >= knobHeight
                   ? remaining.removeFromTop (knobHeight)
                   : remaining.withHeight (knobHeight).translated (0, -(knobHeight - remaining.getHeight()) / 2);

    const auto count = (int) knobs.size();
    // For example, four knobs need 4·44 + 3·8 = 200 px. In a narrower row the last knobs get
    // whatever width is left, down to zero.
    const auto rowWidth = juce::jmin (row.getWidth(), count * knobWidth + (count - 1) * knobGap);
    row = row.withWidth (rowWidth).withX (row.getX() + (row.getWidth() - rowWidth) / 2);

    for (auto& knob : knobs)
    {
        knob->setBounds (row.removeFromLeft (juce::jmin (knobWidth, row.getWidth())));
        row.removeFromLeft (juce::jmin (knobGap, row.getWidth()));
    }
}
} // namespace corvane::ui::widgets
