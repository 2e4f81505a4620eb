/*
 * Declares the perform page. It is a section frame that shows the perform controls, the voice
 * scope and one card per macro, and it swaps the scope for the assignment inspector while target
 * editing is on. The page keeps the edit flag and the dice variation amount as state, and a
 * private frame timer refreshes it.
 */
#pragma once

#include "ui/pages/MacroAssignmentInspector.h"
#include "ui/pages/MacroPerformanceCard.h"
#include "ui/pages/PerformControls.h"
#include "ui/panels/VoiceScope.h"
#include "widgets/FrameTimer.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The perform page: voice and phrase controls, the voice scope, the four macro cards and, while
    target editing is on, the macro assignment inspector in place of the scope. */
class MacrosSlideOut final : public halvet::widgets::SectionFrame,
                             private halvet::widgets::FrameTimer
{
public:
    explicit MacrosSlideOut (CorvaneAudioProcessor& processor);
    ~MacrosSlideOut() override;

    /** The dice amount after `amount` in the cycle 0.3, 0.6, 0.15. */
    static float nextVariationAmount (float amount);

    bool isEditingTargets() const noexcept { return editTargets; }
    void setEditingTargets (bool shouldEdit);
    float getVariationAmount() const noexcept { return variationAmount; }

    juce::Button& getEditTargetsButton() { return editTargetsButton; }
    juce::Button& getVariationAmountButton() { return variationAmountButton; }
    juce::Button& getVariateButton() { return variateButton; }
    juce::Button& getResetButton() { return resetButton; }
    PerformControls& getPerformControls() { return *performControls; }
    // The index is clamped to 0..3, so -1 returns the first card and 9 returns the fourth.
    MacroPerformanceCard& getCard (int macroIndex) { return *cards[(size_t) juce::jlimit (0, 3, macroIndex)]; }
    MacroAssignmentInspector& getInspector() { return inspector; }
    juce::Component& getScope() { return scope; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    // Besides the timer, the async macro listener and visibilityChanged also call this.
    void timerCallback() override;
    void showVariationAmount();

    CorvaneAudioProcessor& processor;
    juce::Label titleLabel, macrosLabel, inspectorLabel;
    halvet::widgets::CommandButton editTargetsButton { "EDIT TARGETS" };
    halvet::widgets::IconButton variateButton;
    // The starting caption matches the default variationAmount of 0.3 until showVariationAmount
    // rewrites it.
    halvet::widgets::CommandButton variationAmountButton { "30%" };
    halvet::widgets::CommandButton resetButton { "RESET" };
    std::unique_ptr<PerformControls> performControls;
    VoiceScope scope;
    std::array<std::unique_ptr<MacroPerformanceCard>, CorvaneAudioProcessor::numMacros> cards;
    MacroAssignmentInspector inspector;
    // Members are destroyed in reverse order, so this listener goes before the cards and the
    // inspector that its callback refreshes.
    std::unique_ptr<halvet::widgets::AsyncChangeListener> macroListener;
    // Always matches the visibility of the inspector and its label; only setEditingTargets changes
    // it.
    bool editTargets = false;
    float variationAmount = 0.3f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MacrosSlideOut)
};
} // namespace corvane::ui::widgets
