#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "ui/matrix/DepthGesture.h"
#include "widgets/Buttons.h"

#include <array>

namespace corvane::ui::widgets
{
/** A macro's playing surface: its value dial, editable name, dice button and the depth bars of up
    to four assigned targets. */
class MacroPerformanceCard final : public juce::Component
{
public:
    MacroPerformanceCard (CorvaneAudioProcessor& processor, int macroIndex);
    ~MacroPerformanceCard() override;

    void refresh();
    void setVariationAmount (float amount);
    float getVariationAmount() const noexcept { return variationAmount; }

    /** A value dragged dy pixels up from start (Shift: finer). */
    static float draggedValue (float start, int dy, bool fine);
    /** A depth dragged dx pixels right from start (Shift: finer). */
    static float draggedDepth (float start, int dx, bool fine);
    /** "0%", "+40%", "-35%". */
    static juce::String depthText (float depth);

    juce::Rectangle<int> dialBounds() const;
    juce::Rectangle<int> targetArea() const;
    /** The bars of the shown targets (first four assigned, in target order) with their target index. */
    std::vector<std::pair<int, juce::Rectangle<int>>> barBounds() const;

    juce::Label& getNameLabel() { return nameLabel; }
    juce::Button& getRandomButton() { return randomButton; }
    float getCachedValue() const noexcept { return cachedValue; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    juce::MouseCursor getMouseCursor() override;

private:
    struct TargetRow
    {
        int target;
        juce::Rectangle<int> row, bar, valueText, name;
    };
    std::vector<TargetRow> targetRows() const;
    int barAt (juce::Point<int> position) const;
    bool inDialZone (juce::Point<int> position) const;
    juce::RangedAudioParameter* depthParameter (int target) const;

    CorvaneAudioProcessor& processor;
    const int macroIndex;
    juce::Label nameLabel;
    halvet::widgets::IconButton randomButton;

    juce::String cachedName;
    float cachedValue = 0.0f, variationAmount = 0.3f;
    std::array<CorvaneAudioProcessor::MacroTarget, corvane::MacroBank::numTargets> targets {};
    bool hasCache = false;

    float dragStartValue = 0.0f, dragStartDepth = 0.0f;
    int dragStartY = 0, dragStartX = 0, dragTarget = -1;
    bool draggingValue = false, hovered = false;
    matrix::DepthGesture depthGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacroPerformanceCard)
};
} // namespace corvane::ui::widgets
