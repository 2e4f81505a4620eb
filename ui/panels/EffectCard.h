#pragma once

#include "ui/panels/ControlBinding.h"
#include "widgets/BypassablePanel.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** What an effect card shows, in the order it shows it. */
struct EffectCardLayout
{
    struct Enable
    {
        const char* parameterId;
        const char* chipTitle;
        const char* helpText;
    };

    struct Choice
    {
        const char* parameterId;
        const char* dropdownTitle;
        const char* tooltip;
        const char* caption;
    };

    enum class ChoiceRow
    {
        none,        // knobs follow the title
        single,      // one field across the card
        strip,       // several narrow fields centred above the knobs
        keptEmpty    // no field, but the knobs sit as low as their neighbours'
    };

    const char* title;
    Enable enable;
    std::vector<Choice> choices;
    std::vector<ControlSpec> knobs;
    ChoiceRow choiceRow = ChoiceRow::none;
};

/** The shared build of the effects page's cards: enable chip, choice fields and a knob row bound
    to their parameters; the content fades while the effect is off. */
class EffectCard : public halvet::widgets::BypassablePanel
{
public:
    static constexpr int inset = 16, titleZone = 38, choiceRowHeight = 66, rowGap = 12;
    static constexpr int knobWidth = 44, knobHeight = 96, knobGap = 8, fieldWidth = 96, fieldGap = 8;

    EffectCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor, const EffectCardLayout& layout);
    ~EffectCard() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumKnobs() const noexcept { return (int) knobs.size(); }
    halvet::widgets::Knob& getKnob (int index) const { return *knobs[(size_t) index]; }
    /** The knob bound to the parameter, or null. */
    halvet::widgets::Knob* findKnob (const juce::String& parameterId) const { return bindings.findKnob (parameterId); }
    int getNumChoiceFields() const noexcept { return (int) fieldBoxes.size(); }
    halvet::widgets::FieldBox& getFieldBox (int index) const { return *fieldBoxes[(size_t) index]; }
    halvet::widgets::ChoiceDropdown& getDropdown (int index) const { return *dropdowns[(size_t) index]; }
    halvet::widgets::BypassToggleChip& getEnableChip() const { return *enableChip; }

private:
    void layOutChoiceRow (juce::Rectangle<int> row);
    void layOutKnobRow (juce::Rectangle<int> remaining);

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::BypassToggleChip> enableChip;
    std::vector<std::unique_ptr<halvet::widgets::ChoiceDropdown>> dropdowns;
    std::vector<std::unique_ptr<halvet::widgets::FieldBox>> fieldBoxes;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs;
    ControlBindings bindings;
    EffectCardLayout::ChoiceRow choiceRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectCard)
};
} // namespace corvane::ui::widgets
