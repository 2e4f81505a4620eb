#pragma once

#include "ui/pages/MacroRow.h"

namespace corvane::ui::widgets
{
/** The perform page's target editor: one row per macro under column captions. */
class MacroAssignmentInspector final : public juce::Component
{
public:
    explicit MacroAssignmentInspector (CorvaneAudioProcessor& processor);

    void refresh();
    MacroRow& getRow (int macroIndex) { return *rows[(size_t) juce::jlimit (0, 3, macroIndex)]; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    std::array<std::unique_ptr<MacroRow>, CorvaneAudioProcessor::numMacros> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroAssignmentInspector)
};
} // namespace corvane::ui::widgets
