#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane
{
/** Cuts the parameter tree's undo history into one step per edit.

    The tree copies parameter values into its undoable state on its own timer, and the undo manager
    keeps adding to one transaction until it is told to start another. Left alone, Ctrl+Z right after
    an edit could miss it, and a later one would take back every edit since the last preset load.
    So a change gesture that starts on the message thread opens a new step, and one that ends writes
    the edit into it at once. An action that sets several parameters (a morph, a randomise) holds a
    `Batch`, which makes all of it one step. Gestures on other threads (a host's) leave the history
    as it is. */
class UndoSteps final : private juce::AudioProcessorListener
{
public:
    UndoSteps (juce::AudioProcessor&, juce::AudioProcessorValueTreeState&, juce::UndoManager&);
    ~UndoSteps() override;

    /** Writes what the parameters hold into the undoable tree now. Message thread. */
    void commit();

    /** Everything set while it lives is one undo step. Message thread. */
    class Batch
    {
    public:
        explicit Batch (UndoSteps&);
        ~Batch();

    private:
        UndoSteps& steps;
        JUCE_DECLARE_NON_COPYABLE (Batch)
    };

private:
    void startStep();

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override;

    juce::AudioProcessor& processor;
    juce::AudioProcessorValueTreeState& tree;
    juce::UndoManager& undoManager;
    int openBatches = 0;

    JUCE_DECLARE_NON_COPYABLE (UndoSteps)
};
} // namespace corvane
