#pragma once

#include "processor/ProcessorTypes.h"
#include "processor/StepPattern.h"

#include <array>
#include <atomic>

namespace corvane
{
/** The arpeggiator and the phrase sequencer.

    Once per block the audio thread hands it the settings, the transport and the held keys as they
    stood at the start of the block; it answers with that block's notes, time-stamped within the block.
    It never talks to the voice itself. It plays a step pattern that its owner keeps and the editor
    edits; the editor reads the playing step and note through the thread-safe accessors. */
class PerformEngine
{
public:
    static constexpr int maxSteps = StepPattern::maxSteps;
    static constexpr int maxEventsPerBlock = 64;
    static constexpr int maxArpKeys = 16;
    static constexpr int chromaticMask = 4095;

    struct NoteEvent
    {
        bool isNoteOff = false;
        int sampleOffset = 0;
        int note = 0;
        float velocity = 0.0f;
    };

    using EventBlock = std::array<NoteEvent, maxEventsPerBlock>;

    enum Mode { modeOff = 0, modeSequencer = 1, modeArpeggiator = 2 };
    enum HoldRelease { releaseStop = 0, releaseFinishLoop = 1, releaseLatch = 2 };
    enum ArpMode { arpUp = 0, arpDown = 1, arpUpDown = 2, arpRandom = 3, arpAsPlayed = 4 };

    /** The perform parameters, copied in once per block. */
    struct Settings
    {
        int performMode = modeOff;
        int patternSyncDiv = 4;
        int arpRate = 4;
        int arpMode = arpUp;
        int arpOctaves = 1;
        float arpGate = 0.5f;
        float arpSwing = 0.0f;
        int holdReleaseMode = releaseStop;
        bool seqRetrigger = false;
        int patternRoot = 60;
        int keyRoot = 0;
        int scaleMask = chromaticMask;
    };

    explicit PerformEngine (const StepPattern& patternToPlay);

    //==============================================================================================
    // Audio thread
    void prepare (double newSampleRate);
    void resetRunState() noexcept;
    void setSettings (const Settings& newSettings) noexcept { settings = newSettings; }
    const Settings& getSettings() const noexcept { return settings; }

    /** Tempo in BPM (at least 20 is used), host position in quarter notes (-1 for none), host running. */
    void setTransport (float tempoBpm, double ppqPosition, bool isHostPlaying) noexcept;

    /** Generates this block's notes from the keys held at its start; returns how many were written. */
    int process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept;

    //==============================================================================================
    // Any thread: the published play position
    bool isPhrasePlaying() const noexcept { return phrasePlaying.load (std::memory_order_relaxed); }
    void setPhrasePlaying (bool shouldPlay) noexcept { phrasePlaying.store (shouldPlay, std::memory_order_relaxed); }
    int getCurrentStep() const noexcept { return currentStep.load (std::memory_order_relaxed); }
    int getShownNote() const noexcept { return shownNote.load (std::memory_order_relaxed); }

    //==============================================================================================
    static int scaleMaskForIndex (int scaleIndex) noexcept;
    static int snapToScale (int note, int mask, int root) noexcept;
    static double divisionInBeats (int divisionIndex) noexcept;

private:
    /** Appends to the block's events; the 65th and later events are dropped. */
    struct EventWriter
    {
        EventBlock& events;
        int count = 0;

        void noteOn (int offset, int note, float velocity) noexcept;
        void noteOff (int offset, int note) noexcept;
    };

    double stepLengthSamples (int divisionIndex) const noexcept;
    void alignToHostStart (int mode) noexcept;
    bool advanceToNextStep (int& remaining, int& offset) noexcept;
    void runSequencerMode (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept;
    void runSequencer (int numSamples, int transpose, float keyVelocity, EventWriter& out) noexcept;
    void runArpeggiatorMode (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept;
    void runArpeggiator (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept;
    /** The list position and octave of the next arpeggio note; the octave moves on after a full pass. */
    struct ArpChoice
    {
        int position = 0;
        int octave = 0;
    };
    ArpChoice nextArpChoice (int listSize) noexcept;
    void endGateIfDue (double limit, EventWriter& out) noexcept;
    void releaseSoundingNote (int offset, EventWriter& out) noexcept;

    const StepPattern& pattern;
    std::atomic<bool> phrasePlaying { false };
    std::atomic<int> currentStep { -1 }, shownNote { -1 };

    Settings settings;
    double sampleRate = 48000.0;
    float tempo = 120.0f;
    double ppq = -1.0;
    bool hostPlaying = false, wasHostPlaying = false;
    int lastMode = modeOff;

    // Run state
    bool running = false;
    int step = -1;
    double samplesToNextStep = 0.0;
    int soundingNote = -1;
    int gateCountdown = -1;
    int arpIndex = 0, arpDirection = 1, arpOctave = 0;
    bool swingOffbeat = false;
    int finishCountdown = 0;
    int lastTopKey = -1, lastHeldCount = 0;

    // Seeded afresh with every restart of the run, so an offline bounce of a random arpeggio repeats.
    juce::Random random { randomSeed };
    static constexpr juce::int64 randomSeed = 0x0A4B3C2D;
};
} // namespace corvane
