#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvet::widgets
{

/** A framework combo box painting the library's choice surface; may own a parameter attachment. */
class ComboBox : public juce::ComboBox
{
public:
    ComboBox();
    ~ComboBox() override;

    /** Binds the box to a parameter, replacing (and destroying) any previous attachment. */
    void attachToParameter (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId);

    void paint (juce::Graphics&) override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox)
};

} // namespace halvet::widgets

namespace halvet::apvts
{

/** Adds one ticked item per choice of a choice parameter; picking one sets the parameter in a
    change gesture. Adds nothing for a missing or non-choice parameter, or labels of the wrong count
    (empty labels use the parameter's own choice texts). */
void populateChoiceMenu (juce::PopupMenu& menu, juce::AudioProcessorValueTreeState& tree, const juce::String& paramId,
                         const juce::StringArray& labels);

} // namespace halvet::apvts
