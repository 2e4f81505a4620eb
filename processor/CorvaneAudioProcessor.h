#pragma once

#include "dsp/SynthEngine.h"
#include "processor/PerformEngine.h"
#include "processor/ProcessorTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

/** The instrument: parameters, note handling, perform engine, state and the synth engine. */
class CorvaneAudioProcessor final : public juce::AudioProcessor,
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
    static constexpr int numMacros = 4;

    CorvaneAudioProcessor();
    ~CorvaneAudioProcessor() override;

    //==============================================================================================
    const juce::String getName() const override { return "Corvane"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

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

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================================
    // Readouts
    int readScope (float* dest, int maxSamples) { return engine.readScope (dest, maxSamples); }
    int indexOfParameter (const juce::String& identifier) const;

    //==============================================================================================
    // Public state read and written by the editor
    juce::UndoManager undoManager { 30000, 30 };
    juce::AudioProcessorValueTreeState apvts;
    juce::ChangeBroadcaster macrosChanged, patternChanged;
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

    PerformEngine perform;
    std::array<std::atomic<float>*, 12> performValues {};
    std::array<HeldNote, 128> heldNotes {};
    int heldNoteCount = 0;

    std::vector<juce::RangedAudioParameter*> parameters;
    std::vector<std::atomic<float>*> rawValues;
    std::atomic<float>* lfoSyncBpmValue = nullptr;
    std::array<std::atomic<float>*, numMacros> macroValueRaw {};
    std::array<juce::RangedAudioParameter*, numMacros> macroValueParameter {};
    int currentProgram = 0;

    std::array<int, 129> midiLearnMap {};
    std::unique_ptr<float[]> pendingLearnValue;
    std::unique_ptr<std::atomic<std::uint8_t>[]> pendingLearnFlag;

    std::array<UiEvent, uiRingSize> uiEvents {};
    std::atomic<std::uint64_t> uiWriteIndex { 0 }, uiReadIndex { 0 };

    juce::CriticalSection presetLock;
    juce::String presetName, presetSource;
    int canvasDisclosure = 0;

    juce::CriticalSection macroLock;
    std::array<MacroDefinition, numMacros> macroDefinitions {};
    std::array<std::atomic<float>, numMacros> macroDisplayValues {};
    std::array<bool, numMacros> macroForceRefresh {};
    std::atomic<bool> suppressDirtyTracking { false };
    std::atomic<bool> resetRequested { false };
    DirtyTracker dirtyTracker { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CorvaneAudioProcessor)
};
