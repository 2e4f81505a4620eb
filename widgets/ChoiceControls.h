#pragma once

#include "FloatingPanel.h"
#include "FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace halvet::widgets
{

/** A combo box of a choice parameter's names in capitals, kept in step with the parameter by the
    framework's combo-box attachment. */
class ChoiceDropdown : public juce::Component
{
public:
    ChoiceDropdown (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name);
    ~ChoiceDropdown() override;

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    /** The compact look for header rows (read by `getIdealWidth` and the editor's look-and-feel). */
    void setCompact (bool compact);
    void setJustificationType (juce::Justification justification);
    /** The width that shows the widest item: max(88, widest + 42), compact max(56, widest + 28). */
    int getIdealWidth() const;

    void resized() override;

    static const juce::Identifier compactProperty;
    static const juce::Identifier compactPropertyForEditor;

private:
    juce::ComboBox comboBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceDropdown)
};

/** The dropdown in its compact, left-aligned form for card header rows. */
class HeaderChoice : public ChoiceDropdown
{
public:
    HeaderChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name);
};

/** Every choice of a parameter as a radio segment in a row; sets the parameter itself and follows
    its changes from any thread. */
class SegmentedControl : public juce::Component
{
public:
    std::function<void (int index)> onSelectionChange;

    SegmentedControl (juce::AudioParameterChoice& parameter, juce::StringArray labels);
    ~SegmentedControl() override;

    int getNumCells() const noexcept { return cells.size(); }
    SegmentCell& getCell (int index) { return *cells[index]; }
    int getRadioGroup() const noexcept { return radioGroup; }
    int getTotalWidth() const noexcept { return totalWidth; }

    void resized() override;

private:
    /** Brings value changes to the message thread. A change from the audio thread only raises a
        flag (no allocation, no lock); a short timer picks it up. A change on the message thread is
        delivered at the next message. Nothing posted can outlive the listener. */
    class ParamListener : public juce::AudioProcessorParameter::Listener,
                          private juce::AsyncUpdater,
                          private FrameTimer
    {
    public:
        ParamListener (juce::AudioProcessorParameter& parameter, std::function<void()> callback);
        ~ParamListener() override;
        void parameterValueChanged (int, float) override;
        void parameterGestureChanged (int, bool) override {}

    private:
        void handleAsyncUpdate() override { deliver(); }
        void timerCallback() override { deliver(); }
        void deliver();

        juce::AudioProcessorParameter& parameter;
        std::function<void()> callback;
        std::atomic<bool> pending { false };
    };

    int currentIndex() const;
    void select (int index);
    void refresh();

    juce::AudioParameterChoice& parameter;
    juce::OwnedArray<SegmentCell> cells;
    juce::Array<int> cellWidths;
    int gap = 0;
    int totalWidth = 0;
    int radioGroup = 0;
    std::unique_ptr<ParamListener> listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SegmentedControl)
};

} // namespace halvet::widgets
