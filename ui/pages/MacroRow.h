#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "ui/matrix/DepthGesture.h"
#include "widgets/Buttons.h"
#include "widgets/CardParts.h"

#include <array>
#include <memory>

namespace corvane::ui::widgets
{
/** One macro in the assignment inspector: its name, four target destinations with signed depth
    bars, and a button that clears all its targets. */
class MacroRow final : public juce::Component
{
public:
    static constexpr int editableTargets = 4;
    static constexpr const char* unassignedText = "(unassigned)";

    struct Columns
    {
        juce::Rectangle<int> macro, swatch, name, clear;
        std::array<juce::Rectangle<int>, editableTargets> targets;
    };
    /** The columns shared by the inspector's captions and every row. */
    static Columns layoutColumns (juce::Rectangle<int> row);

    MacroRow (CorvaneAudioProcessor& processor, int macroIndex);
    ~MacroRow() override;

    void refresh();
    void showDestinationMenu (int targetIndex);
    void clearRouting();
    /** The menu's destinations for a target: "(unassigned)" (id 1), then every destination but the macros. */
    juce::PopupMenu destinationMenu (int targetIndex);
    void chooseDestination (int targetIndex, int destination);

    juce::Label& getNameField() { return nameField; }
    halvet::widgets::CommandButton& getTargetButton (int index) { return *targetButtons[(size_t) index]; }
    halvet::widgets::BipolarBar& getDepthBar (int index) { return depthBars[(size_t) index]; }
    juce::Button& getClearButton() { return clearButton; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::AudioParameterChoice* destinationParameter (int targetIndex) const;
    juce::RangedAudioParameter* depthParameter (int targetIndex) const;

    CorvaneAudioProcessor& processor;
    const int macroIndex;
    juce::Label nameField;
    std::array<std::unique_ptr<halvet::widgets::CommandButton>, editableTargets> targetButtons;
    std::array<halvet::widgets::BipolarBar, editableTargets> depthBars;
    halvet::widgets::IconButton clearButton;
    std::array<matrix::DepthGesture, editableTargets> depthGestures;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroRow)
};
} // namespace corvane::ui::widgets
