#pragma once

#include "dsp/ControlFrame.h"
#include "dsp/HalfBandDecimator.h"
#include "dsp/Lfo.h"
#include "dsp/MacroValueSource.h"
#include "dsp/Memo.h"
#include "dsp/ModulationMatrix.h"
#include "dsp/ModulationMonitor.h"
#include "dsp/ParameterBindings.h"
#include "dsp/VoiceParameterIds.h"
#include "dsp/VoiceParameterSource.h"
#include "dsp/VoicePostPath.h"
#include "dsp/VoiceShaping.h"
#include "dsp/VoiceSources.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <initializer_list>
#include <limits>
#include <vector>

/*
    The voice's signal path, as render runs it for each chunk of a block (VoiceRender.cpp):

    once per chunk (setUpChunk)     selections, parameter targets, matrix slots, envelopes, note, LFO
    each base-rate sample           control step: glide, envelopes, LFO, random walks, matrix, and from them
      (controlStep)                 every setting below: the ControlFrame the samples read, pushes to blocks

    twice per base-rate sample, at the oversampled rate (oversampledStep), on each side; the feedback
    position weighs the feedback between its two inputs:

      VoiceSources    osc1 --+
                      osc2 --+-- mix, or ring --+
                      noise, routed pre --------+                  sub
                                                |                   |
      VoiceShaping                       DC block 15 Hz        sub routing
                                                |               |        |
                                                + <-- send -----'        |
                  +---- feedback, pre drive --> +                        |
                  |                             |                        |
                  |              drive and filter, in either order       |
                  |              (a new order crossfades in)             |
                  |                             |                        |
                  +---- feedback, post filter > +                        |
                  |                             |                        |
                  '---- feedback low-pass <-----+                        |
                        (heard a sample later)  |                        |
                                         multiband drive                 |
                                                + <-- clean -------------'
                                                |
    down to the base rate                half-band decimator
                                                |
      VoicePostPath                             + <-- noise, routed post
                                      x amp gain x fade-in
                                                |
                                        modulation effect
                                                |
                                          post equaliser
                                                |
                                          DC block 10 Hz
                                                |
                                        mono-low stereo stage
                                                |
                                  added into the output (the engine's output chain follows:
                                  delay, plate reverb, bit crusher, output gain, limiter)

    Each stage keeps its speed-ups next to the plain form they must equal; usePlainForms runs the plain
    forms alone, and the tests hold the two to each other bit for bit.
*/
namespace corvane::dsp
{
/** The monophonic voice: two phase-distortion oscillators (each a left and right channel), sub, noise and
    feedback at twice the host rate through drive, filter and multiband drive, then down-sampled through
    the post path and added into the output buffer. */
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

    /** Every stage runs its plain form: each setting worked out every sample, no chunk held, both sides
        and every oscillator channel computed, the multiband drive run as each sample comes. Slower, and
        equal bit for bit to the sped-up forms; for tests that hold them to it. The blocks' own vector and
        block forms, each tested against its per-sample form, stay. */
    void usePlainForms (bool shouldUse) noexcept;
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
    int getFadeInLength() const noexcept { return post.getFadeInLength(); }
    int getPreparedBlockSize() const noexcept { return workBuffer.getNumSamples(); }
    int getSmoothRandomPeriod() const noexcept { return smoothRandomPeriod; }
    int getDriftPeriod() const noexcept { return driftPeriod; }
    int getRoutingFadeLength() const noexcept { return shaping.getRoutingFadeLength(); }
    const PdOscillator& getOscillator (int index) const noexcept { return sources.oscillators[(size_t) index]; }
    const SubOscillatorChannel& getSubChannel (int index) const noexcept { return sources.subChannels[(size_t) index]; }
    const NoiseGenerator& getNoiseGenerator (int index) const noexcept { return sources.noise[(size_t) index]; }
    const Lfo& getLfo() const noexcept { return lfo; }
    /** Pair 0 is the main drive/filter pair, 1 the spare one; side 0 is left. While the sides run as
        one chain, both sides are shaped by the left side's blocks. */
    const VoiceFilter& getFilter (int pair, int side) const noexcept { return shaping.getFilter (pair, side); }
    const DriveShaper& getDriveShaper (int pair, int side) const noexcept { return shaping.getDriveShaper (pair, side); }
    const MultibandDrive& getMultibandDrive (int side) const noexcept { return shaping.getMultibandDrive (side); }
    const ModFx& getModulationEffect (int side) const noexcept { return post.modulationEffects[(size_t) side]; }
    const PostEq& getPostEqualiser (int side) const noexcept { return post.postEqualisers[(size_t) side]; }
    const ModulationMatrix& getModulationMatrix() const noexcept { return matrix; }
    /** The bound raw-value pointer of a table row (null when the source had none). */
    const std::atomic<float>* getBoundParameter (ParameterRow row) const noexcept { return boundParameters[row]; }

private:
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

    /** Which settings of the control step can move within a chunk: a smoother of theirs moves, or a matrix
        source that changes per sample reaches them. The others are worked out on the chunk's first sample
        and held. The default plan moves everything. */
    struct ControlPlan
    {
        // The matrix: rows that read changing sources; every source, even those that stand still within a
        // chunk (velocity, key, note random), while the note's values glide.
        bool matrix = true, allSources = true;
        // Pitch: bend, drift and semitones; osc2's detune, and the stereo spread and beat within it.
        bool pitch = true, osc2Detune = true, stereoSpread = true;
        // Timbre, setting by setting (osc2's move with osc1's where osc2 follows or is locked to osc1).
        bool timbre = true, osc1Dcw = true, osc2Dcw = true, morph = true, subDcw = true, osc1Pw = true, osc2Pw = true;
        bool levels = true, noise = true, subSend = true;
        // The drive as a whole, or only its output gain and the drive and filter mixes.
        bool drive = true, driveMixes = true;
        // The filter as a whole, or the cutoff's base, the resonance, the phase model's settings.
        bool filter = true, cutoffBase = true, resonance = true, phaser = true;
        // The multiband drive as a whole, or a band's amount, or its split (mix and crossovers).
        bool multiband = true, mbdLow = true, mbdMid = true, mbdHigh = true, mbdSplit = true;
        // The feedback as a whole, or its tone.
        bool feedback = true, feedbackTone = true;
        // The effect's and equaliser's own smoothers, which alone move before the chunk's last sample.
        bool modulationEffectSmoothers = true, equaliserSmoothers = true;
        bool ampFactors = true, lfoModulation = true, lfoSteering = true;
    };

    /** The values a note gives the control step. */
    struct NoteValues
    {
        float velocity = 1.0f, key = 0.5f, noteRandom = 0.0f, filterEnvScale = 1.0f, driveScale = 1.0f;
    };
    struct EnvelopeQuartet
    {
        float attack = 0.1f, decay = 0.1f, sustain = 1.0f, release = 0.1f;
        bool operator== (const EnvelopeQuartet& other) const noexcept;
    };

    //==============================================================================================
    // Rendering, along the signal path (VoiceRender.cpp)
    void renderChunk (juce::AudioBuffer<float>& out, int start, int n);
    /** The chunk's selections, parameter targets, matrix slots, envelopes, note and LFO, and its switches. */
    ControlFrame setUpChunk (bool tail) noexcept;
    /** The chunk's control steps and oversampled steps, down-sampled into the work buffer. */
    void renderOversampled (ControlFrame& frame, int n) noexcept;
    /** The chunk from its first control step on, each base-rate sample's control step followed by its two
        oversampled steps. */
    void renderSampleBySample (ControlFrame& frame, float* left, float* right, int n) noexcept;
    [[gnu::always_inline]] inline void oversampledStep (const ControlFrame& frame, float* left, float* right) noexcept;
    /** Whether the shaping stages take no new settings after the chunk's first control step and nothing
        is fed back or faded: then they can run a stage at a time over the chunk. */
    bool shapingHoldsForChunk (const ControlFrame& frame) const noexcept;
    /** The chunk from its first control step on, a stage at a time: control steps and sources first,
        then each shaping stage over the whole oversampled chunk. */
    void renderStagewise (ControlFrame& frame, float* left, float* right, int n) noexcept;
    void postPath (juce::AudioBuffer<float>& out, int start, int n, bool tail) noexcept;
    /** Silences the chunk's first n samples and clears every state of the path from the oscillators on. */
    void clearSignalPath (int n) noexcept;

    // The control step (VoiceControl.cpp)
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
    ControlPlan planControlStep (const ControlFrame& frame) const noexcept;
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
    bool driftWalks() const noexcept { return heldPitch.driftAmount > 0.0f; }
    /** Whether the filter envelope moves the cutoff at all. */
    bool filterEnvelopeMovesCutoff() const noexcept { return heldFilter.envelopeScale != 0.0f; }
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

    // The modulation matrix
    void bindMatrixParameters() { matrix.bindParameters (source); }
    void updateMatrixSlots() noexcept { matrix.updateSlots(); }
    void evaluateMatrix (const ModulationMatrix::SourceValues& values, bool follow) noexcept { matrix.evaluate (values, follow); }
    void keepMatrixOutputs() noexcept;

    // Selections and envelopes, once per chunk and at note-on (VoiceSelections.cpp)
    void applySelections() noexcept;
    void snapSelections() noexcept;
    void applyWaveChoice() noexcept;
    void applySubChoice() noexcept;
    void updateEnvelopeParameters() noexcept;
    EnvelopeQuartet envelopeQuartet (int family) const noexcept;
    void applyEnvelope (int family, const EnvelopeQuartet& quartet) noexcept;
    void readShapingSwitches() noexcept;

    // Binding and parameter reads (Voice.cpp)
    void bindParameters();
    void bindEnvelopeParameters (int family, const char* prefix);
    void bindLfoParameters();
    std::vector<juce::SmoothedValue<float>*> collectSmoothers();
    float raw (ParameterRow row, float fallback = 0.0f) const noexcept;
    int rawInt (ParameterRow row, int fallback = 0) const noexcept { return (int) raw (row, (float) fallback); }
    bool rawSwitch (ParameterRow row, bool fallback = false) const noexcept { return raw (row, fallback ? 1.0f : 0.0f) > 0.5f; }
    bool oscillatorsFollow() const noexcept;
    std::uint8_t feedbackPositionChoice() const noexcept { return raw (param<parameterIndex ("feedbackPosition")>) > 0.5f ? 1 : 0; }

    // Note handling, glide and the LFO (Voice.cpp)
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
    /** The LFO shape the parameter asks for (sine without one). */
    int lfoShapeNow() const noexcept;
    void snapSmoothers() noexcept;

    Envelope& ampEnvelope() noexcept { return envelopes[(size_t) VoiceEnvelope::amp]; }
    const Envelope& ampEnvelope() const noexcept { return envelopes[(size_t) VoiceEnvelope::amp]; }
    Envelope& envelope (VoiceEnvelope family) noexcept { return envelopes[(size_t) family]; }

    //==============================================================================================
    VoiceParameterSource& source;
    const MacroValueSource& macros;

    // The signal path's stages, in the order a sample passes them
    VoiceSources sources;
    VoiceShaping shaping;
    juce::dsp::Oversampling<float> oversampler { 2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false };
    // The oversampler lends its buffer and states the latency; the voice down-samples with its own filter,
    // which runs a mono voice's channels once.
    HalfBandDecimator decimator;
    VoicePostPath post;

    // What the control step runs and reads
    std::array<Envelope, numVoiceEnvelopes> envelopes;
    ModulationMatrix matrix;
    Lfo lfo;

    std::array<juce::SmoothedValue<float>, numLinearSmoothers> linear;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>, numMultiplicativeSmoothers> multiplicative;

    ParameterBindings boundParameters;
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

    // The control step's plan for the chunk, and, stage by stage, what it worked out last for settings
    // that move less often than the sample, with the memos of its costly mappings.
    ControlPlan plan;
    int lastSampleOfChunk = 0;
    struct HeldPitch
    {
        float bend = 0, driftAmount = 0, osc1Ratio = 1, osc2Ratio = 1;
        // Osc2's detune: the spread's factor, the beat, and the offset in Hz or the two sides' ratios.
        float k = 1, beat = 0, hertz = 0, leftRatio = 1, rightRatio = 1;
        float spreadBeat = 0; // k * beat, the right side's share of the beat
        // The note's frequency and the drift's ratio, which osc2's detune starts from, and the beat phase's step.
        float baseHz = 440, driftRatio = 1, beatIncrement = 0;
        Memo noteRatio, bendRatio, osc1SemitoneRatio, osc2SemitoneRatio, osc2LeftDetuneRatio, osc2RightDetuneRatio, subRatio;
    } heldPitch;
    struct HeldFilter
    {
        float cutoffBase = 1000, envelopeScale = 0, resonance = 0, phaseMix = 0, phaseNotch = 0, phaseStereo = 0;
        float envelope = 0; // the filter envelope's value the cutoff was last worked out for
        Memo cutoffRatio;
    } heldFilter;
    struct HeldDrive
    {
        float gain = 1.0f;
        int curve = -1;       // the drive curve the control step last saw
        int makeupCurve = -1; // the curve makeup holds a result for
        Memo makeup;
    } heldDrive;
    struct HeldMultiband
    {
        float low = 0, mid = 0, high = 0, mix = 1, lowCross = 200, highCross = 2000;
    } heldMultiband;
    AmpFactors heldAmpFactors;
    struct HeldLfoSteering
    {
        std::array<float, 3> rateBaseAndPhase { std::numeric_limits<float>::quiet_NaN() };
        Memo syncBeats;
    } heldLfo;
    Memo feedbackCoefficient;

    // Matrix outputs that outlive a sample, and the monitor
    float lfoRateDelta = 0, lfoDepthDelta = 0, osc2PhaseOffsetDegrees = 0;
    std::array<float, 16> envelopeOffsets {};
    ModulationMonitor monitor {};
    ModulationFrame modulation { matrix.offsets(), matrix.absolutes() };

    // Envelope parameters
    std::array<std::array<std::atomic<float>*, 4>, numVoiceEnvelopes> envelopeValues {};
    std::array<EnvelopeQuartet, numVoiceEnvelopes> appliedEnvelopes {};
    std::array<bool, numVoiceEnvelopes> envelopeApplied {};

    float inverseSampleRate = 0.0f; // 0 when the rate is not above 0, so per-sample increments stay finite
    bool plainForms = false;

    juce::AudioBuffer<float> workBuffer;
    std::vector<float> ampGain, postNoiseLeft, postNoiseRight;
    static constexpr juce::int64 driftSeed = 0x5A0D1234;
    static constexpr juce::int64 noteRandomSeed = 0x051A7E11;
    static constexpr juce::int64 smoothRandomSeed = 0x05A771CE;
};
} // namespace corvane::dsp
