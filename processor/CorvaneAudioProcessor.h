#pragma once

#include "dsp/ParameterBindings.h"
#include "dsp/SynthEngine.h"
#include "processor/ApvtsParameterSource.h"
#include "processor/EventRing.h"
#include "processor/HeldNoteStack.h"
#include "processor/MacroBank.h"
#include "processor/MidiLearnMap.h"
#include "processor/PerformEngine.h"
#include "processor/ProcessorTypes.h"
#include "processor/StateChunkReader.h"
#include "processor/UndoSteps.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The instrument: parameters, note handling, perform engine, state and the synth engine. */
class CorvaneAudioProcessor final : public juce::AudioProcessor,
                                    public corvane::dsp::MacroValueSource,
                                    public corvane::StateChunkReader,
                                    private juce::Timer
{
public:
    using UiEvent = corvane::UiEvent;
    using HeldNote = corvane::HeldNote;
    using MacroDefinition = corvane::MacroDefinition;
    using MacroTarget = corvane::MacroTarget;
    using PatternStep = corvane::PatternStep;
    using PerformEngine = corvane::PerformEngine;

    static constexpr int uiRingSize = 256;
    static constexpr int numMacros = corvane::MacroBank::numMacros;

    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    //==============================================================================================
    const juce::String getName() const override { return "Corvane"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    /** Silences the voice and every effect tail at the start of the next block; parameters stay. */
    void reset() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    /** The host's bypass: the instrument plays on unheard, so it still hears every note-off and nothing
        it held sounds on when the bypass ends; its output fades out, and later back in, over 5 ms. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    double getTailLengthSeconds() const override { return 8.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool readStateChunk (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================================
    // Readouts
    int readScope (float* dest, int maxSamples) { return engine.readScope (dest, maxSamples); }
    int indexOfParameter (const juce::String& identifier) const;
    /** The tempo the last block ran at: the host's when it gives one, else "lfoSyncBpm". Any thread. */
    float getPublishedTempo() const noexcept { return publishedTempo.load (std::memory_order_relaxed); }

    //==============================================================================================
    // Preset identity, presets and saved state
    juce::String getPresetName() const;
    juce::String getPresetSource() const;
    /** A name the user typed: kept to its first presets::longestTypedNameLength characters, as a save counts it. */
    void setPresetName (const juce::String& name);
    void setPresetInfo (const juce::String& name, const juce::String& source);

    /** Loads a preset element (factory or user file); false, and nothing changed, when it is refused:
        not a preset, or a sound whose save would not read again. Name and source are the caller's. */
    bool applyPresetXml (const juce::XmlElement& xml);
    /** Whether applyPresetXml would load the element: the preset loader's own check, changing nothing. */
    bool acceptsPresetXml (const juce::XmlElement& xml) const;
    /** The current sound as a preset element: parameters, macro definitions and pattern. */
    std::unique_ptr<juce::XmlElement> createPresetXml();

    /** An audition: a preset sounds for a moment and then the state before it comes back. Until then
        the saved state is the one from before it, byte for byte; any other load or save ends it first.
        False (nothing changed, a running audition included) when the preset loader refuses the element.
        Message thread. */
    bool beginAudition (const juce::XmlElement& preset);
    /** Puts the state from before the audition back; false when none was running. */
    bool endAudition();
    bool isAuditioning() const;
    void loadInitPreset();

    /** Drops parameter identifiers from the parts a save writes afresh and stale duplicate parameter
        values, migrates to the current layout, then clamps every stored parameter value. */
    void sanitiseState (juce::ValueTree& tree) const;
    /** The text of what a save would write of a state loaded as `loaded` (a tree as the load leaves it,
        sanitised), with every part a save writes afresh at its largest: every parameter, macro, step and
        learned controller, numbers at their longest, names as long as a user may make them. The rest a
        save carries over as it is, so the text bounds the save of the state and of every state the user
        makes of it, and is the same for that save: a load is refused unless it reads again as a chunk. */
    juce::MemoryBlock largestSaveText (const juce::ValueTree& loaded) const;
    void writeMacrosToState (juce::ValueTree& tree) const;
    void writePatternToState (juce::ValueTree& tree) const;
    void readMacrosFromState (const juce::ValueTree& tree);
    void readPatternFromState (const juce::ValueTree& tree);

    int getCanvasDisclosure() const noexcept { return canvasDisclosure; }
    void setCanvasDisclosure (int value) noexcept { canvasDisclosure = value; }

    //==============================================================================================
    // Playing: events the editor queues for the audio thread (message thread, lock-free, a full queue drops)
    void pushNoteOn (int note, float velocity);
    void pushNoteOff (int note);
    void pushDirectNoteOn (int note, float velocity);
    void pushReleaseAll (int note);
    void pushPitchBend (float value);
    void pushModWheel (float value);
    void pushPressure (float value);
    void pushPanic();

    // Playing: held keys, HOLD and MIDI learn
    int armMidiLearn (const juce::String& parameterId);
    void cancelMidiLearn();
    bool isMidiLearnArmed (const juce::String& parameterId) const;
    void setHoldNotes (bool shouldHold);
    bool isNoteHeld (int note) const;
    /** Reports parameters moved by learned controllers to the host and the tree's listeners.
        The timer calls it; anything about to read the parameter state may call it first. */
    void reportLearnedParameterChanges();

    // Playing: step pattern and perform engine
    int getStepCount() const;
    void setStepCount (int count);
    int getStepNote (int index) const;
    int getStepFlags (int index) const;
    float getStepVelocity (int index) const;
    void setStep (int index, int note, bool tie, bool accent, float velocity);
    void clearPattern();
    int getCurrentStep() const;
    int getSoundingPatternNote() const;
    bool isPhrasePlaying() const;
    void setPhrasePlaying (bool shouldPlay);
    static int scaleMask (int scaleIndex);

    // Playing: macros
    static std::array<MacroDefinition, numMacros> defaultMacroDefinitions();
    float getMacroValue (int index) const override;
    void setMacroValue (int index, float value, int gesture);
    void randomiseMacro (int index, float amount);
    void randomiseAllMacros (float amount);
    void resetMacros();
    juce::String getMacroName (int index) const;
    /** A name the user typed: kept to its first presets::longestTypedNameLength characters, as a save counts it. */
    void setMacroName (int index, const juce::String& name);
    juce::String getMacroDestination (int index) const;
    MacroTarget getMacroTarget (int index, int target) const;
    std::array<MacroTarget, corvane::MacroBank::numTargets> getMacroTargets (int index) const;
    bool isMacroAssigned (int index) const;

    //==============================================================================================
    // Public state read and written by the editor
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    corvane::UndoSteps undoSteps { *this, apvts, undoManager };
    juce::ChangeBroadcaster macrosChanged, patternChanged;
    // The engine reads the tree through this source: declared between the two so it outlives the engine.
    corvane::ApvtsParameterSource engineParameters { apvts };
    corvane::dsp::SynthEngine engine;

    std::atomic<int> lastNote { -1 };
    std::atomic<bool> holdNotes { false };
    std::array<std::atomic<std::uint64_t>, 2> heldMask {};
    std::atomic<float> cpuLoadPercent { 0.0f };
    std::atomic<bool> presetDirty { false };
    std::atomic<int> activeView { 0 };

private:
    struct DirtyTracker final : juce::AudioProcessorValueTreeState::Listener
    {
        explicit DirtyTracker (CorvaneAudioProcessor& p) : processor (p) {}
        void parameterChanged (const juce::String&, float) override;
        CorvaneAudioProcessor& processor;
    };

    BusesProperties createBusesProperties();
    void cacheParameters();
    void timerCallback() override;

    /** An edit of what is saved beside the parameters (pattern, macro names): the preset is dirty,
        and the host is told, so that it offers to save the project. Message thread. */
    void markEditedBesideParameters();

    corvane::StepPattern pattern;
    PerformEngine perform { pattern };
    // The perform engine's parameters, read once a block.
    corvane::dsp::ParameterBindings performValues;
    corvane::HeldNoteStack heldNotes;

    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<std::atomic<float>*> rawValues;
    std::atomic<float>* lfoSyncBpmValue = nullptr;
    std::atomic<float> publishedTempo { 120.0f };
    int currentProgram = 0;
    // Whether a host has chosen a program (or a loaded state said which it was): only then does the
    // state carry it, so states of sessions that never chose one stay as earlier versions wrote them.
    bool programChosenByHost = false;

    corvane::MidiLearnMap midiLearn;
    std::unique_ptr<std::atomic<float>[]> pendingLearnValue;
    std::unique_ptr<std::atomic<std::uint8_t>[]> pendingLearnFlag;

    corvane::EventRing<UiEvent, uiRingSize> uiEvents;

    /** How a load puts the parameter values in: replacing the tree (and the undo history with it), or
        writing into the tree's own children, which the undo history refers to (an audition, so the
        history from before it survives). */
    enum class LoadMode
    {
        replace,
        inPlace
    };

    /** The tree a preset element loads as: sanitised, completed and checked; invalid when it is refused. */
    juce::ValueTree presetStateToLoad (const juce::XmlElement& xml) const;
    void loadPresetState (const juce::ValueTree& tree, LoadMode mode);
    juce::ValueTree sanitisedState (const juce::XmlElement& stateXml) const;
    bool savesIntoReadableChunk (const juce::ValueTree& loaded) const;
    void restoreState (const juce::ValueTree& sanitised, LoadMode mode);
    void writeParameterValuesInPlace (const juce::ValueTree& tree);

    juce::CriticalSection auditionLock;
    juce::MemoryBlock stateBeforeAudition;

    juce::CriticalSection presetLock;
    juce::String presetName, presetSource;
    int canvasDisclosure = 0;

    corvane::MacroBank macroBank;
    std::atomic<bool> suppressDirtyTracking { false };
    std::atomic<bool> resetRequested { false };
    std::atomic<bool> soundResetRequested { false };
    DirtyTracker dirtyTracker { *this };

    //==============================================================================================
    // Saved state and presets
    juce::ValueTree createSoundState();
    juce::ValueTree createMidiLearnState (const corvane::MidiLearnMap& map) const;
    juce::ValueTree createUiState() const;
    void restoreMidiLearn (const juce::ValueTree& tree);
    void restoreUiState (const juce::ValueTree& tree);
    void replaceParameterState (const juce::ValueTree& tree, LoadMode mode);

    //==============================================================================================
    // Playing: the audio-thread runtime
    struct BlockRenderTarget;

    void bindPerformParameters();
    void pushUiEvent (UiEvent event);
    void drainUiEvents();
    void applyUiEvent (const UiEvent& event);
    void resetPerformState();
    /** Stops every sound and the note and perform run state; HOLD and phrase playback stay as they are. */
    void stopSounding();
    /** All Notes Off: the keys, HOLD and the phrase stop as with a panic, but the voice ends with its
        release instead of being cut. */
    void releaseAllNotes();
    void stopPerforming();
    /** Forgets the held keys and the sequencer's run state; the voice is left to the caller. */
    void clearNoteState();
    void updateTempoAndTransport();
    void updatePerformParameters();
    void handOverVoiceToPattern();
    void updateCpuLoad (std::int64_t startTicks, int numSamples);
    /** One block of the instrument, heard or not. */
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    /** Moves the output's gain towards 1 (heard) or 0 (bypassed), 5 ms from one to the other. */
    void fadeOutputTowards (float target, juce::AudioBuffer<float>& buffer) noexcept;

    void handleMidiMessage (const juce::MidiMessage& message);
    void handleNoteOn (int note, float velocity);
    void handleNoteOff (int note);
    void handleController (int controller, int value);
    bool isPatternEngaged() const;
    void applyVoiceCommand (const corvane::VoiceCommand& command);
    void publishHeldNotes();
    void notifyLearnedChange (size_t index, float normalisedValue);
    /** A load replaces every value, so controller moves not yet reported belong to the old sound. */
    void discardLearnedParameterReports();

    std::atomic<float>* legatoValue = nullptr;

    /** The keys started the voice's current note, so it is theirs to release. */
    bool keysOwnVoice = false;
    /** The gain on the output: 1 while heard, 0 while the host bypasses the instrument (audio thread). */
    float outputFade = 1.0f;
    /** Set by prepareToPlay: the first block after it takes its gain as it is, without a fade. */
    bool outputFadeFromFirstBlock = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
