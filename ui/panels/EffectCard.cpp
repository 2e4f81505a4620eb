#include "ui/panels/EffectCard.h"

#include "dsp/ModulationTables.h"
#include "ui/matrix/KnobWiring.h"

namespace corvane::ui::widgets
{
namespace
{
    constexpr int enableChipWidth = 22;
}

std::unique_ptr<halvet::widgets::Knob> makeCardKnob (const juce::String& caption, ValueFormatter formatter)
{
    return makeCardKnob (caption, std::move (formatter), 0, false, false);
}

std::unique_ptr<halvet::widgets::Knob> makeCardKnob (const juce::String& caption, ValueFormatter formatter,
                                                     int knobType, bool bipolar, bool modulated)
{
    auto knob = std::make_unique<halvet::widgets::Knob> (knobType, bipolar, modulated);
    knob->setCaption (caption);
    if (formatter)
        knob->setValueFormatter (std::move (formatter));
    return knob;
}

EffectCard::EffectCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor, const EffectCardLayout& layout)
    : halvet::widgets::BypassablePanel (layout.title),
      parameters (tree),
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
        box->setContent (dropdown.get());
        addAndMakeVisible (*box);
        registerBypassableContent (*box);

        dropdowns.push_back (std::move (dropdown));
        fieldBoxes.push_back (std::move (box));
    }

    for (const auto& spec : layout.knobs)
    {
        knobs.push_back (makeCardKnob (spec.caption, spec.formatter, 0, spec.bipolar, false));
        knobs.back()->setTooltip (spec.tooltip);
        knobParameterIds.emplace_back (spec.parameterId);
    }
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    for (auto& knob : knobs)
        registerBypassableContent (*knob);

    for (size_t i = 0; i < knobs.size(); ++i)
        if (parameters.getParameter (knobParameterIds[i]) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                parameters, knobParameterIds[i], *knobs[i]));

    for (size_t i = 0; i < knobs.size(); ++i)
        if (layout.knobs[i].modulationDestination)
            matrix::wireKnob (*knobs[i], processor, knobParameterIds[i], dsp::destinationIndexForParameter (knobParameterIds[i]));
}

EffectCard::~EffectCard()
{
    // Attachments hold their knobs; they go first.
    attachments.clear();
}

halvet::widgets::Knob* EffectCard::findKnob (const juce::String& parameterId) const
{
    for (size_t i = 0; i < knobs.size(); ++i)
        if (knobParameterIds[i] == parameterId)
            return knobs[i].get();
    return nullptr;
}

void EffectCard::paint (juce::Graphics& g) { halvet::widgets::SectionFrame::paint (g); }

void EffectCard::resized()
{
    halvet::widgets::BypassablePanel::resized();
    if (knobs.empty())
        return;

    auto area = getLocalBounds().reduced (inset);
    area.removeFromTop (titleZone);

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
    auto row = remaining.getHeight() >= knobHeight
                   ? remaining.removeFromTop (knobHeight)
                   : remaining.withHeight (knobHeight).translated (0, -(knobHeight - remaining.getHeight()) / 2);

    const auto count = (int) knobs.size();
    const auto rowWidth = juce::jmin (row.getWidth(), count * knobWidth + (count - 1) * knobGap);
    row = row.withWidth (rowWidth).withX (row.getX() + (row.getWidth() - rowWidth) / 2);

    for (auto& knob : knobs)
    {
        knob->setBounds (row.removeFromLeft (juce::jmin (knobWidth, row.getWidth())));
        row.removeFromLeft (juce::jmin (knobGap, row.getWidth()));
    }
}
} // namespace corvane::ui::widgets
