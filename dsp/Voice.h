#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/DriveShaper.h"
#include "dsp/HalfBandDecimator.h"
#include "dsp/Lfo.h"
#include "dsp/MacroValueSource.h"
#include "dsp/ModFx.h"
#include "dsp/ModulationMatrix.h"
#include "dsp/ModulationMonitor.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/MultibandDrive.h"
#include "dsp/PdOscillator.h"
#include "dsp/PostEq.h"
#include "dsp/SubOscillator.h"
#include "dsp/VoiceFilter.h"
#include "dsp/VoiceParameterIds.h"
#include "dsp/VoiceParameterSource.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <limits>
#include <vector>

namespace corvane::dsp
{
/** The monophonic voice. Renders at twice the host rate through two phase-distortion oscillators
    (each a left/right pair), sub oscillator, noise and feedback, down-samples, runs the post path
    and adds into the output buffer. */
class Voice
{
public:
    Voice (VoiceParameterSource& parameterSource, const MacroValueSource& macroSource);

    void prepare (double sampleRate, int maxBlockSize);
    void reset();
    void render (juce::AudioBuffer<float>& out, int startSample, int numSamples);

    void noteOn (int note, float velocity, bool legato);
    void noteOff();
    int getCurrentNote() const noexcept { return currentMidiNote; }

    void setModWheel (float value) noexcept { modWheel.exchange (value); }
    void setChannelPressure (float value) noexcept { pressure.exchange (value); }
    void setPitchBendSemitones (float semitones) noexcept { bendSemitones = semitones; }
    void setTempoBpm (float bpm) noexcept { tempoBpm = bpm; }

    int getLatencySamples() const noexcept { return (int) oversampler.getLatencyInSamples(); }
    const ModulationMonitor& getModulationMonitor() const noexcept { return monitor; }

    //==============================================================================================
    // Read-outs for tests and tools.
    bool isActive() const noexcept { return ampEnvelope().isActive(); }
    /** How many note-ons the voice has taken, legato or not. */
    int getNoteOnCount() const noexcept { return noteOnCount; }
    float getPitchBendSemitones() const noexcept { return bendSemitones; }
    float getModWheel() const noexcept { return modWheel.load (std::memory_order_relaxed); }
    float getChannelPressure() const noexcept { return pressure.load (std::memory_order_relaxed); }
    float getGlidedNote() const noexcept { return currentNote; }
    float getTargetNote() const noexcept { return targetNote; }
    float getGlideCoefficient() const noexcept { return glideCoefficient; }
    float getKeyValue() const noexcept { return keyValue; }
    float getBeatPhase() const noexcept { return beatPhase; }
    int getFadeInLength() const noexcept { return fadeInLength; }
    int getPreparedBlockSize() const noexcept { return workBuffer.getNumSamples(); }
    int getSmoothRandomPeriod() const noexcept { return smoothRandomPeriod; }
    int getDriftPeriod() const noexcept { return driftPeriod; }
    int getRoutingFadeLength() const noexcept { return drivePositionFade.length; }
    const PdOscillator& getOscillator (int index) const noexcept { return oscillators[(size_t) index]; }
    const SubOscillatorChannel& getSubChannel (int index) const noexcept { return subChannels[(size_t) index]; }
    const NoiseGenerator& getNoiseGenerator (int index) const noexcept { return noise[(size_t) index]; }
    const Lfo& getLfo() const noexcept { return lfo; }
    /** Pair 0 is the main drive/filter pair, 1 the spare one; side 0 is left. While the sides run as
        one chain, both sides are shaped by the left side's blocks. */
    const VoiceFilter& getFilter (int pair, int side) const noexcept { return filters[(size_t) pair][shapingSide (side)]; }
    const DriveShaper& getDriveShaper (int pair, int side) const noexcept { return drives[(size_t) pair][shapingSide (side)]; }
    const MultibandDrive& getMultibandDrive (int side) const noexcept { return multiband[shapingSide (side)]; }
    const ModFx& getModulationEffect (int side) const noexcept { return modulationEffects[(size_t) side]; }
    const PostEq& getPostEqualiser (int side) const noexcept { return postEqualisers[(size_t) side]; }
    const ModulationMatrix& getModulationMatrix() const noexcept { return matrix; }
    /** The bound raw-value pointer of a voice parameter (null when the source had none). */
    const std::atomic<float>* getBoundParameter (VoiceParam id) const noexcept { return rawValues[(size_t) id]; }

private:
    enum Osc
    {
        osc1Left = 0,
        osc1Right,
        osc2Left,
        osc2Right
    };

    /** Linear smoothers, in the order they are collected; the filter envelope's four come last. */
    enum Smoother
    {
        sOsc1Level = 0, sOsc2Level, sSubLevel, sDrive, sOsc2Detune, sOsc2DetuneHz, sStereoWidth,
        sOsc1Dcw, sOsc2Dcw, sDrift, sSubDcw, sResonance, sFilterEnvAmount, sModWheel, sPressure, sBend,
        sLfoRate, sLfoDepth, sLfoPhase, sNoiseLevel, sNoiseRouting, sOsc1PulseWidth, sOsc2PulseWidth,
        sOsc1Pitch, sOsc2Pitch, sDriveGain, sDriveMix, sFilterEnable, sSubDriveSend, sMonoLowEnable,
        sMonoLowFreq, sReeseBeat, sReeseSpread, sMorph, sPhaseMix, sPhaseStereo, sPhaseNotch,
        sFeedbackAmount, sFeedbackTone, sMbdMix, sMbdLow, sMbdMid, sMbdHigh, sModFxRate, sModFxDepth,
        sModFxFeedback, sModFxMix, sTilt, sNotchDepth,
        sFilterAttack, sFilterDecay, sFilterSustain, sFilterRelease,
        numLinearSmoothers
    };

    enum MultiplicativeSmoother
    {
        mCutoff = 0, mMbdLowCross, mMbdHighCross, mNotchHz,
        numMultiplicativeSmoothers
    };

    /** One sample's matrix output as the control step reads it: offsets in each destination's unit,
        absolutes (0..1 when set) and the amplitude multiplier. A view of the matrix's own outputs. */
    struct ModulationFrame
    {
        const ModulationOffsets& offsets;
        const ModulationAbsolutes& absolutes;

        float offset (int destination) const noexcept { return offsets.get (destination); }
        float amplitude() const noexcept { return offsets.amplitude; }
        /** The absolute value mapped by map when set, else the fallback. */
        template <typename Map>
        float absoluteOr (int destination, float fallback, Map&& map) const noexcept
        {
            return absolutes.isSet (destination) ? map (absolutes.get (destination)) : fallback;
        }
    };

    /** Values the control step forms for the two oversampled steps of one base-rate sample. */
    struct ControlFrame
    {
        float osc1Gain = 0, osc2Gain = 0, subGain = 0, preNoiseGain = 0, noiseLevel = 0, noiseRouting = 0;
        float subSend = 0, unroutedSubSend = 0;
        float feedbackAmount = 0, feedbackCoefficient = 1;
        float driveOutGain = 1, driveMix = 1, filterMix = 0;
        // The chunk's switches, read once at its start so every sample of it sees the same set.
        bool ringMode = false, hertzDetune = false, follow = false, autoMakeup = false, reeseLocked = false;
        // Unsmoothed values that hold for the whole chunk: the sub's pitch offset and the macros.
        float subOctaves = 0;
        std::array<float, 4> macros {};
    };

    /** Which parts of the control step can change within a chunk. The others are worked out on its
        first sample only: their smoothers rest and nothing that moves per sample reaches them. */
    struct ControlPlan
    {
        bool matrix = true, pitch = true, osc2Detune = true, timbre = true, levels = true, drive = true, filter = true, multiband = true,
             modulationEffect = true, equaliser = true, noise = true, subSend = true, feedback = true;
        // Finer: the matrix's sources that stand still within a chunk (velocity, key, note random) move
        // while a note glides; the timbre's and the filter's settings each move on their own.
        bool stillSources = true;
        bool osc1Dcw = true, osc2Dcw = true, morph = true, subDcw = true, osc1Pw = true, osc2Pw = true;
        bool cutoffBase = true, resonance = true, phaser = true, stereoSpread = true;
        bool ampFactors = true, lfoModulation = true, lfoSteering = true;
        bool mbdLow = true, mbdMid = true, mbdHigh = true, mbdSplit = true;
        bool driveMixes = true, feedbackTone = true;
        // The effect's and equaliser's own smoothers, which alone move before the chunk's last sample.
        bool modulationEffectSmoothers = true, equaliserSmoothers = true;
    };

    /** Remembers the last argument and result of a costly pure function, so per-sample code only
        pays for it when its input moved. */
    struct Memo
    {
        float argument = std::numeric_limits<float>::quiet_NaN();
        float result = 0.0f;

        template <typename Function>
        float operator() (float x, Function&& function) noexcept
        {
            if (! (x == argument))
            {
                argument = x;
                result = function (x);
            }
            return result;
        }
    };

    /** The shaping blocks' switches and curve choices, read once per chunk. */
    struct ShapingSwitches
    {
        bool multibandOn = false, modulationEffectOn = false, postEqOn = false;
        int modulationEffectMode = 0;
        int lowBandMode = 0, midBandMode = 0, highBandMode = 0;
    };

    /** The settings last pushed into a group of blocks: a push of the same values can be skipped. */
    template <size_t N>
    struct PushedSettings
    {
        std::array<float, N> values;

        PushedSettings() noexcept { forget(); }
        void forget() noexcept { values.fill (std::numeric_limits<float>::quiet_NaN()); }
        /** True, and remembered, when now differs from the last values. */
        bool changed (const std::array<float, N>& now) noexcept
        {
            if (now == values)
                return false;
            values = now;
            return true;
        }
    };

    /** The values a note gives the control step. */
    struct NoteValues
    {
        float velocity = 1.0f, key = 0.5f, noteRandom = 0.0f, filterEnvScale = 1.0f, driveScale = 1.0f;
    };
    struct Crossfade
    {
        int count = 0;
        int length = 1;
    };

    struct EnvelopeQuartet
    {
        float attack = 0.1f, decay = 0.1f, sustain = 1.0f, release = 0.1f;
        bool operator== (const EnvelopeQuartet& other) const noexcept;
    };

    //==============================================================================================
    // Binding and parameter reads
    void bindParameters();
    void bindEnvelopeParameters (int family, const char* prefix);
    void bindLfoParameters();
    std::vector<juce::SmoothedValue<float>*> collectSmoothers();
    float raw (VoiceParam id, float fallback = 0.0f) const noexcept;
    int rawInt (VoiceParam id, int fallback = 0) const noexcept { return (int) raw (id, (float) fallback); }
    bool rawSwitch (VoiceParam id, bool fallback = false) const noexcept { return raw (id, fallback ? 1.0f : 0.0f) > 0.5f; }
    bool oscillatorsFollow() const noexcept;

    // Note handling and glide
    void resetPhases (float osc2PhaseCycles) noexcept;
    void updateNoteTarget (int midiNote) noexcept;
    NoteValues noteValues() const noexcept { return { velocity, keyValue, noteRandomValue, filterEnvVelocityScale, driveVelocityScale }; }
    /** One base-rate step of heardNote towards the note's values while a glide runs. */
    void advanceNoteGlide() noexcept;
    void updateGlideCoefficient() noexcept;
    /** Reads the LFO's shape and sync choices, then steers it. */
    void updateLfo (float rateHz, float baseRateHz, float phaseDegrees) noexcept;
    /** Rate, synced division (picked by baseRateHz) and phase offset: the per-sample part. */
    void steerLfo (float rateHz, float baseRateHz, float phaseDegrees) noexcept;
    void snapSmoothers() noexcept;

    // Control step
    void updateParameterTargets() noexcept;
    void controlStep (int sampleIndex, ControlFrame& frame) noexcept;
    /** The amp gain's factors besides the amp envelope: output level, amp destination, amplitude. */
    struct AmpFactors
    {
        float output = 1.0f, destination = 1.0f, amplitude = 1.0f;
        float gain (float ampEnvelopeValue) const noexcept { return output * ampEnvelopeValue * destination * amplitude; }
    };
    AmpFactors ampFactors() const noexcept;
    /** Whether, after the chunk's first control step, only the envelopes, the LFO's phase and the random
        walks move: no setting changes until the chunk's last sample. */
    bool controlRestsForChunk (const ControlFrame& frame) const noexcept;
    /** The control steps of samples from..to-1 of a chunk that rests, each source run over them in turn. */
    void restingControlSteps (ControlFrame& frame, int from, int to) noexcept;
    ControlPlan planControlStep() const noexcept;
    /** Whether a smoother of the group is moving, or a changing matrix source reaches one of its destinations. */
    bool groupMoves (std::initializer_list<Smoother> smoothers, std::initializer_list<MultiplicativeSmoother> multiplicativeSmoothers,
                     std::initializer_list<int> destinations) const noexcept;
    /** Each update works out everything when all is set, else only what the plan says can move. */
    [[gnu::always_inline]] inline void updatePitch (const ControlFrame& frame, bool all) noexcept;
    /** Bend, drift amount and the semitone ratios: what holds while only the glide and the drift walk move. */
    void updateHeldPitch() noexcept;
    /** Osc2's channels from the note's base frequency that updatePitch last worked out. */
    [[gnu::always_inline]] inline void updateOsc2Detune (const ControlFrame& frame, bool all) noexcept;
    /** Spread, beat and osc2's detune: what holds while only the base frequency moves. */
    [[gnu::always_inline]] inline void updateHeldOsc2Detune (const ControlFrame& frame, bool all) noexcept;
    /** The stereo spread's factor and the beat, held while only osc2's detune moves. */
    void updateHeldSpread() noexcept;
    [[gnu::always_inline]] inline void updateTimbre (const ControlFrame& frame, bool all) noexcept;
    void updateLevels (ControlFrame& frame) noexcept;
    void updateDrive (ControlFrame& frame, bool all) noexcept;
    void updateFilter (float filterEnvelope, bool all) noexcept;
    void updateMultiband (bool all, bool curveMoved) noexcept;
    void updateModulationEffect() noexcept;
    void updateEqualiser() noexcept;
    void advanceModulationEffectSmoothers() noexcept;
    void advanceEqualiserSmoothers() noexcept;
    void updateNoiseLevels (ControlFrame& frame) noexcept;
    [[gnu::always_inline]] inline void updateDriftWalk (float amount, float& ratio) noexcept;
    float nextSmoothRandom() noexcept;
    float macroValue (int index) const noexcept;
    float feedbackLowpassCoefficient (float tone) noexcept;
    /** The left drive shaper's make-up factor for its present curve. */
    float driveMakeupGain (float driveDb) noexcept;
    /** The matrix's absolute value for a destination, mapped, when set; else the smoother's next value
        (so a smoother advances exactly when its value is taken). */
    template <typename Map>
    float smoothedOr (int destination, Smoother smoother, Map&& map) noexcept
    {
        return modulation.absolutes.isSet (destination) ? map (modulation.absolutes.get (destination))
                                                        : linear[(size_t) smoother].getNextValue();
    }

    // Selections and envelopes
    void applySelections() noexcept;
    void snapSelections() noexcept;
    void applyWaveChoice() noexcept;
    void applySubChoice() noexcept;
    void updateEnvelopeParameters() noexcept;
    EnvelopeQuartet envelopeQuartet (int family) const noexcept;
    void applyEnvelope (int family, const EnvelopeQuartet& quartet) noexcept;

    /** One oversampled sample of the sources: the oscillator mix with pre-shaping noise per side, and
        the sub before its level. */
    struct SourceSample
    {
        float left, right, sub;
    };

    // Rendering
    void renderChunk (juce::AudioBuffer<float>& out, int start, int n);
    [[gnu::always_inline]] inline SourceSample nextSources (const ControlFrame& frame) noexcept;
    [[gnu::always_inline]] inline void oversampledStep (const ControlFrame& frame, float* left, float* right) noexcept;
    /** Whether the shaping stages take no new settings after the chunk's first control step and nothing
        is fed back or faded: then they can run a stage at a time over the chunk. */
    bool shapingHoldsForChunk (const ControlFrame& frame) const noexcept;
    /** The chunk from its first control step on, a stage at a time: control steps and sources first,
        then each shaping stage over the whole oversampled chunk. */
    void renderStagewise (ControlFrame& frame, float* left, float* right, int n) noexcept;
    void shapeSide (int side, const ControlFrame& frame, float* x, int m) noexcept;
    /** The oversampled sources of a chunk whose control rests: each oscillator, the sub and the noise
        over the whole chunk, then the mix. Returns whether both sides came out equal throughout. */
    bool renderRestingSources (const ControlFrame& frame, float* left, float* right, int m) noexcept;
    float* sourceBuffer (int index) noexcept { return sourceSamples.data() + (size_t) index * (size_t) (2 * workBuffer.getNumSamples()); }
    void postPath (juce::AudioBuffer<float>& out, int start, int n, bool tail) noexcept;
    float subRoutingWeights (const ControlFrame& frame, float& send) noexcept;
    float feedbackPositionWeight() noexcept;
    float driveAndFilterInOrder (int pair, int side, int position, float x, const ControlFrame& frame) noexcept;
    void finishDrivePositionFade() noexcept;
    /** Silences the chunk's first n samples and clears every state of the path from the oscillators on. */
    void clearSignalPath (int n) noexcept;
    /** The right channel of an oscillator pair that copies its left one: takes the left output and the
        wrap its sync partner reads. */
    float mirrorRight (int rightIndex, float leftOutput) noexcept;
    /** A mirrored right channel takes up the state of the left one it has been copying. */
    void takeUpLeftState (int rightIndex) noexcept;
    /** Osc2's right channel copies its left one while the two run in step at one frequency. */
    void updateOsc2Mirroring() noexcept;
    void setOsc1Sync (bool enabled) noexcept;
    float monoLowCoefficient (float frequency) noexcept;

    // Shaping stages
    void bindMatrixParameters() { matrix.bindParameters (source); }
    void updateMatrixSlots() noexcept { matrix.updateSlots(); }
    void evaluateMatrix (const ModulationMatrix::SourceValues& sources, bool follow) noexcept;
    void keepMatrixOutputs() noexcept;
    void readShapingSwitches() noexcept;
    void forgetPushedSettings() noexcept;
    /** The spare drive/filter pair only runs, and so only needs settings, while the drive position fades. */
    size_t drivePairsRunning() const noexcept { return drivePositionFade.count > 0 ? 2 : 1; }
    void pushDriveSettings (float driveDb) noexcept;
    void pushFilterSettings (float cutoff, float resonance, float phaseMix, float phaseNotch, float phaseStereo) noexcept;
    /** The cutoff alone, where the filter's other settings are known to stand as last pushed. */
    void pushFilterCutoff (float cutoff) noexcept;
    void pushMultibandSettings (float lowDb, float midDb, float highDb, float mix, float lowCross, float highCross) noexcept;
    /** The band amounts alone, where the multiband drive's other settings are known to stand as last pushed. */
    void pushMultibandAmounts (float lowDb, float midDb, float highDb) noexcept;
    /** The per-sample path leaves the multiband drive and the clean sub to a block pass: nothing after them
        feeds back. Pending samples run before any multiband setting but the band amounts moves, and at
        the chunk's end; the amounts they pass on the way are kept for the pass. */
    void deferMultiband (float* left, float* right) noexcept;
    void runDeferredMultiband() noexcept;
    void pushModulationEffectSettings (float rate, float depth, float feedback, float mix) noexcept;
    void pushPostEqSettings (float tilt, float notchHz, float notchDepth) noexcept;
    void requestDriveCurve (int curve) noexcept;
    void requestFilterModel (int model) noexcept;
    void snapDriveCurveAndFilterModel() noexcept;
    float shapeDrive (int pair, int side, float x) noexcept { return drives[(size_t) pair][(size_t) side].process (x); }
    float filterSample (int pair, int side, float x) noexcept { return filters[(size_t) pair][(size_t) side].process (x); }
    void resetSparePair() noexcept;
    void exchangeDrivePairs() noexcept;
    void prepareShapingStages (double baseRate);
    void resetShapingStages() noexcept;
    /** True when the right side's oversampled shaping blocks (DC blocker, drives, filters, multiband drive
        and the feedback path) hold byte for byte what the left side's hold. */
    bool rightShapingMatchesLeft() const noexcept;
    /** The right side's shaping blocks take up the left side's state, which they have been copying. */
    void splitShaping() noexcept;
    /** While mirrored, the right side's blocks rest and take no settings: they take up the left side's
        state and settings when the sides part. */
    size_t shapingSidesRunning() const noexcept { return shapingMirrored ? 1 : 2; }
    size_t shapingSide (int side) const noexcept { return shapingMirrored ? 0 : (size_t) side; }
    int currentDriveCurve() const noexcept { return drives[0][0].mode; }
    float blockDcOversampled (int side, float x) noexcept { return dcBlockers[(size_t) side].process (x); }
    void blockDcBaseRate (int side, float* x, int n) noexcept { dcBlockers[2 + (size_t) side].process (x, n); }
    float modulationEffectTail (int side) const noexcept { return modulationEffects[(size_t) side].tailLevel; }
    bool modulationEffectRings() const noexcept { return modulationEffectTail (0) > 1e-5f || modulationEffectTail (1) > 1e-5f; }

    Envelope& ampEnvelope() noexcept { return envelopes[(size_t) VoiceEnvelope::amp]; }
    const Envelope& ampEnvelope() const noexcept { return envelopes[(size_t) VoiceEnvelope::amp]; }
    Envelope& envelope (VoiceEnvelope family) noexcept { return envelopes[(size_t) family]; }

    //==============================================================================================
    VoiceParameterSource& source;
    const MacroValueSource& macros;

    std::array<PdOscillator, 4> oscillators;
    std::array<SubOscillatorChannel, 2> subChannels;
    std::array<NoiseGenerator, 2> noise;
    std::array<Envelope, numVoiceEnvelopes> envelopes;
    // Shaping blocks, left and right. Drives and filters come in two pairs, main and spare: the spare
    // pair runs the new order while a drive-position change fades in.
    std::array<DcBlocker, 4> dcBlockers {}; // oversampled left, right; base-rate left, right
    std::array<std::array<DriveShaper, 2>, 2> drives {};
    std::array<std::array<VoiceFilter, 2>, 2> filters {};
    std::array<MultibandDrive, 2> multiband {};
    std::array<ModFx, 2> modulationEffects {};
    std::array<PostEq, 2> postEqualisers {};
    ModulationMatrix matrix;
    ShapingSwitches switches;
    PushedSettings<2> pushedDriveSettings, pushedCutoff, pushedResonance, pushedPhaseSpread;
    PushedSettings<3> pushedPhaser;
    PushedSettings<8> pushedMultibandSettings;
    PushedSettings<6> pushedModulationEffectSettings;
    PushedSettings<4> pushedPostEqSettings;
    Lfo lfo;
    juce::dsp::Oversampling<float> oversampler { 2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false };
    // The oversampler lends its buffer and states the latency; the voice down-samples with its own filter,
    // which runs a mono voice's channels once.
    HalfBandDecimator decimator;

    std::array<juce::SmoothedValue<float>, numLinearSmoothers> linear;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, numMultiplicativeSmoothers> multiplicative;

    std::array<std::atomic<float>*, numVoiceParams> rawValues {};
    std::atomic<float>* lfoShapeValue = nullptr;
    std::atomic<float>* lfoSyncValue = nullptr;
    juce::NormalisableRange<float> lfoRateRange { 0.05f, 20.0f };

    std::atomic<float> modWheel { 0.0f }, pressure { 0.0f };
    float bendSemitones = 0.0f;
    float tempoBpm = 0.0f;
    double sampleRate = 44100.0;

    // Note state
    float currentNote = 0.0f, targetNote = 0.0f, glideCoefficient = 1.0f;
    float velocity = 1.0f, keyValue = 0.5f;
    float filterEnvVelocityScale = 1.0f, driveVelocityScale = 1.0f;
    // The note's values as the control step hears them. A note-on over a sounding voice glides them from
    // the old note's to the new one's over the restart fade, so levels, cutoff and drive do not step.
    NoteValues heardNote, glideFromNote;
    Crossfade noteGlide;
    int currentMidiNote = -1;
    int noteOnCount = 0;

    // Drift walk and random sources
    juce::Random driftRandom { driftSeed };
    float driftValue = 0, driftTarget = 0, driftCoefficient = 0;
    int driftCountdown = 0, driftPeriod = 1;
    juce::Random noteRandom { noteRandomSeed }, smoothRandom { smoothRandomSeed };
    float noteRandomValue = 0, smoothRandomValue = 0, smoothRandomTarget = 0, smoothRandomCoefficient = 0;
    int smoothRandomCountdown = 0, smoothRandomPeriod = 1;
    float beatPhase = 0;

    // The control step's plan for the chunk, and what its skipped parts last saw
    ControlPlan plan;
    int lastSampleOfChunk = 0;
    float beatIncrement = 0.0f;
    bool driftWalking = false;
    float controlledFilterEnvelope = 0.0f;
    float pitchBaseHz = 440.0f, pitchDriftRatio = 1.0f, osc2SemitoneRatio = 1.0f; // for updateOsc2Detune
    // What the control step worked out last for settings that move less often than the sample.
    struct HeldPitch
    {
        float bend = 0, driftAmount = 0, osc1Ratio = 1;
        // Osc2's detune: the spread's factor, the beat, and the offset in Hz or the two sides' ratios.
        float k = 1, beat = 0, hertz = 0, leftRatio = 1, rightRatio = 1;
        float spreadBeat = 0; // k * beat, the right side's share of the beat
    } heldPitch;
    // Whether osc2's DCW and pulse width move within the chunk: by their own inputs, or with osc1's where osc2
    // follows osc1 or is locked to it.
    struct TimbreMoves
    {
        bool osc2Dcw = true, osc2Pw = true;
    } timbreMoves;
    struct HeldFilter
    {
        float cutoffBase = 1000, envelopeScale = 0, resonance = 0, phaseMix = 0, phaseNotch = 0, phaseStereo = 0;
    } heldFilter;
    AmpFactors heldAmpFactors;
    float heldDriveGain = 1.0f;
    struct HeldMultiband
    {
        float low = 0, mid = 0, high = 0, mix = 1, lowCross = 200, highCross = 2000;
    } heldMultiband;
    bool filterEnvelopeScaled = true; // whether the filter envelope moves the cutoff at all
    int controlledDriveCurve = -1;
    std::array<float, 3> lfoSteering { std::numeric_limits<float>::quiet_NaN() };

    // Routing state
    float feedbackLeft = 0, feedbackRight = 0, feedbackLowpassLeft = 0, feedbackLowpassRight = 0;
    int drivePosition = 0, previousDrivePosition = 0;
    int subRouting = 0, previousSubRouting = 0;
    std::uint8_t feedbackPosition = 0, previousFeedbackPosition = 0;
    Crossfade drivePositionFade, subRoutingFade, feedbackPositionFade;
    int fadeInLength = 1, fadeInCount = 0;
    // Without sync, osc1's right channel gets exactly the left one's inputs, so while both started
    // from the same state the voice computes the left one only and copies it.
    bool osc1Mirrored = true;
    // Osc2's right channel gets the left one's inputs except its frequency (spread and detune move it):
    // while both run at one frequency from one state, it is copied too.
    bool osc2Mirrored = true;
    // While both sides' shaping blocks hold the same state and meet the same input, the right side's
    // output is the left side's: mono patches run one chain.
    bool shapingMirrored = true;
    // The chunk's oversampled sides and the samples in them that still await the multiband drive
    float* deferredLeft = nullptr;
    float* deferredRight = nullptr;
    int deferredFrom = 0, deferredTo = 0;
    // Band amounts pushed while samples awaited the multiband drive, counted from the first of them
    std::array<MultibandDrive::BandAmounts, 128> deferredAmounts {};
    int deferredAmountCount = 0;

    // Matrix outputs that outlive a sample, and the monitor
    float lfoRateDelta = 0, lfoDepthDelta = 0, osc2PhaseOffsetDegrees = 0;
    std::array<float, 16> envelopeOffsets {};
    ModulationMonitor monitor {};
    ModulationFrame modulation { matrix.offsets(), matrix.absolutes() };

    // Envelope parameters
    std::array<std::array<std::atomic<float>*, 4>, numVoiceEnvelopes> envelopeValues {};
    std::array<EnvelopeQuartet, numVoiceEnvelopes> appliedEnvelopes {};
    std::array<bool, numVoiceEnvelopes> envelopeApplied {};

    // Per-sample state for the post path
    float monoLowSideLast = 0, monoLowOutputLast = 0;
    Memo noteRatio, bendRatio, osc1PitchRatio, osc2PitchRatio, osc2LeftDetuneRatio, osc2RightDetuneRatio, subRatio, cutoffRatio,
         lfoSyncBeats, feedbackCoefficient, monoLowCoefficientMemo, makeupGain;
    int makeupCurve = -1; // the curve makeupGain holds a result for
    float inverseSampleRate = 0.0f; // 0 when the rate is not above 0, so per-sample increments stay finite

    juce::AudioBuffer<float> workBuffer;
    std::vector<float> ampGain, postNoiseLeft, postNoiseRight;
    // The stage-wise path's oversampled sub (sent into the shaping, and added after it) and a scratch buffer
    std::vector<float> subSendSamples, cleanSubSamples, shapingScratch;
    // Oversampled oscillator channels and noise sides of a chunk whose control rests
    static constexpr int numSourceBuffers = 6;
    std::vector<float> sourceSamples;

    static constexpr juce::int64 driftSeed = 0x5A0D1234;
    static constexpr juce::int64 noteRandomSeed = 0x051A7E11;
    static constexpr juce::int64 smoothRandomSeed = 0x05A771CE;
};
} // namespace corvane::dsp
