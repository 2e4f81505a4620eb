#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::ui::widgets
{
/** Which parameters of one parameter tree the user is changing right now with the editor's own
    controls. Listeners that must react to the user's gestures only (and never to preset or state
    loads, undo, morphs, randomising or host automation) ask here. Message thread only. */
namespace userEdits
{
    void begin (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    void end (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);
    bool isEditing (const juce::AudioProcessorValueTreeState& tree, const juce::String& parameterId);

    /** Marks the user's edit of one parameter for the life of the object. */
    class Scope
    {
    public:
        Scope (const juce::AudioProcessorValueTreeState& tree, juce::String parameterId);
        ~Scope();

    private:
        const juce::AudioProcessorValueTreeState& tree;
        juce::String parameterId;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    /** Marks a slider's drags, wheel moves and double-click resets as the user's edits of its parameter. */
    class SliderTracker final : private juce::Slider::Listener
    {
    public:
        SliderTracker (juce::Slider& slider, const juce::AudioProcessorValueTreeState& tree, juce::String parameterId);
        ~SliderTracker() override;

    private:
        void sliderValueChanged (juce::Slider*) override {}
        void sliderDragStarted (juce::Slider*) override;
        void sliderDragEnded (juce::Slider*) override;

        juce::Component::SafePointer<juce::Slider> slider;
        const juce::AudioProcessorValueTreeState& tree;
        juce::String parameterId;
        bool active = false;
        JUCE_DECLARE_NON_COPYABLE (SliderTracker)
    };
} // namespace userEdits
} // namespace corvane::ui::widgets
