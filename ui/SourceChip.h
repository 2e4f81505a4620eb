#pragma once

#include "widgets/SourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::ui::widgets
{
/** The editor's modulation source chip: coloured by its source, lights every destination while
    dragged, and on a click leaves routing mode, runs its own handler or opens the assignment menu. */
class SourceChip : public halvet::widgets::SourceChip
{
public:
    SourceChip (juce::String key, juce::String chipLabel);
    ~SourceChip() override;

    void setSource (juce::String key, juce::String chipLabel, bool isEmpty);
    void setSourceWithName (juce::String key, juce::String chipLabel, juce::String tooltip, bool isEmpty);
    void setValueTreeState (juce::AudioProcessorValueTreeState* tree) { valueTreeState = tree; }
    void setOnClick (std::function<void()> handler) { onClick = std::move (handler); }

    juce::AudioProcessorValueTreeState* valueTreeState = nullptr;
    std::function<void()> onClick;

    /** The chip's colour for a source key: the source's, else the primary accent. */
    static juce::Colour colourForKey (const juce::String& key);

private:
    void activate();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceChip)
};
} // namespace corvane::ui::widgets
