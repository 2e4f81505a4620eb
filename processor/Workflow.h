#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <random>

class CorvaneAudioProcessor;

namespace corvane::ui
{
/** Shows a file or folder in the system's file manager. */
using RevealInFileManager = std::function<void (const juce::File&)>;

/** Replaces how files are shown in the file manager (tests install a recorder so that no file
    manager starts); an empty function restores the system's. Message thread only. */
void setRevealInFileManager (RevealInFileManager reveal);
void revealInFileManager (const juce::File& file);

/** The editor's state actions: undo and redo, compare snapshots A and B with recall and morph,
    randomising groups of sound parameters, user preset files and the user folders. Message thread only. */
class WorkflowActions
{
public:
    explicit WorkflowActions (CorvaneAudioProcessor& processorToUse);

    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;

    void captureSnapshot (bool a);
    bool recallSnapshot (bool a);
    bool hasSnapshot (bool a) const;
    bool hasBothSnapshots() const;
    /** Moves every parameter from its value in A towards its value in B by amount (clamped to 0..1). */
    bool morphSnapshots (float amount);

    /** Randomises the group named by scope: "full", "osc", "filter", "drive" or "movement". */
    bool randomise (const juce::String& scope);

    bool loadPresetFile (const juce::File& file);
    /** Writes the current sound as a user preset; false (and nothing changed) when the file cannot be
        written, or when loadPresetFile would not take it back (a state too large for a preset file). */
    bool saveUserPreset (const juce::String& name);

    static juce::String sanitisePresetFileName (const juce::String& name);
    static juce::File userPresetFolder();
    void revealUserPresetFolder();
    /** The themes folder; when it does not exist yet it is created and the template written into it. */
    juce::File themesFolder (const juce::String& templateText);

private:
    enum class Draw
    {
        unit,
        choice
    };

    struct RandomStep
    {
        const char* parameterId;
        Draw draw;
        float span = 0.0f, offset = 0.0f;
    };

    float nextUnit();
    void runRandomStep (const RandomStep& step);
    void setWithGesture (juce::RangedAudioParameter& parameter, float plainValue);

    CorvaneAudioProcessor& processor;
    juce::ValueTree snapshotA, snapshotB;
    std::mt19937 rng;
};
} // namespace corvane::ui
