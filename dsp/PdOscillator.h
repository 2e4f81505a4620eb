#pragma once

#include "dsp/Envelope.h"
#include "dsp/PdWave.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
/** The two-sample polynomial band-limited step residual for a unit-half step: -1..0 just after a
    discontinuity (t < dt), 0..1 just before it (t > 1 - dt), 0 elsewhere and when dt <= 0. A step of
    height h is smoothed by adding h / 2 times this residual. */
float polyBlep (float t, float dt) noexcept;
/** polyBlep in each lane, every case worked out and the lane's own chosen. */
FloatLanes polyBlep (FloatLanes t, FloatLanes dt) noexcept;

/** One channel of a phase-distortion oscillator at the oversampled rate: phase accumulator, its own
    DCW envelope, hard sync with band-limited correction, morph towards the next wave, pulse-width
    warp and a short crossfade that hides phase restarts.

    The output runs one sample behind the phase, so a sync step can be smoothed on both sides of the
    discontinuity; every channel shares that delay, so their alignment is unchanged. */
struct PdOscillator
{
    struct WaveSettings
    {
        int wave = 0;
        float gain = 1.0f;
        float pulseWidth = 0.5f;
        float morph = 0.0f;
    };

    void prepare (double newSampleRate);
    /** Clears phases, fades, the held output, the last DCW and the per-sample settings; the DCW envelope goes idle. */
    void reset() noexcept;

    /** Starts a phase restart: the running voice fades out over 5 ms while the new phase fades in. */
    void restartAt (float newPhase) noexcept;

    /** One output sample. When audible is false the wave is not evaluated (the caller multiplies the
        output by 0) but phase, envelope, sync and fades advance exactly as they would. */
    [[gnu::always_inline]] inline float tick (bool audible = true) noexcept;
    /** One channel pair of tickPairsTwice: a right channel that copies its left one gives the left's
        outputs and takes up its wrap, as the voice's mirrored channels do. */
    struct Pair
    {
        PdOscillator* left;
        PdOscillator* right;
        bool rightCopiesLeft;
        bool audible;
    };
    /** Whether tickPairsTwice gains by deferring a pair's waves: its two sides play, apart, alike. */
    static bool pairsInLanes (const Pair& pair) noexcept
    {
        const auto& l = *pair.left;
        const auto& r = *pair.right;
        return pair.audible && ! pair.rightCopiesLeft && l.wave == r.wave && l.waveGain == r.waveGain && l.pulseWidth == r.pulseWidth
               && l.morphAmount == r.morphAmount;
    }
    /** Two ticks of every channel of the pairs, out[pair][side][step], with the outputs of single ticks
        in pair order; the channels' settings must hold over the two steps. Each step's phase, sync and
        DCW work runs in that order; the waves of pairs that pairsInLanes wait and are then evaluated
        for both steps and sides in the four lanes of one vector. Other pairs tick as they go. */
    template <size_t numPairs>
    static void tickPairsTwice (const Pair (&pairs)[numPairs], float (&out)[numPairs][2][2]) noexcept;
    /** tickPairsTwice of two pairs that both pairsInLanes (the caller's check), for the common case where the two steps
        only move phases and DCW: no channel wraps, syncs or holds a skipped sample, and a pair fades a
        restart on both sides or on neither. Then every channel's phase, DCW, wave and fade work runs in
        vector lanes. Returns false, and leaves the channels untouched, when a step needs more. */
    static bool tickFourInLanes (const Pair (&pairs)[2], float (&out)[2][2][2]) noexcept;
    /** The voice hands out the second of two ticks worked out together at its next step. */
    float outputAhead = 0.0f;
    bool hasOutputAhead = false;

    /** n ticks into out, for a channel whose settings hold over them and that is not synced. */
    void render (float* out, int n, bool audible) noexcept
    {
        if (! audible)
            return skip (out, n);
        auto channel = *this; // a local copy, so the state need not go back to memory every sample
        for (int i = 0; i < n; ++i)
            out[i] = channel.tick (true);
        *this = channel;
    }
    /** n ticks of a channel nobody hears (tick (false)), under the same conditions as render: the
        per-sample values only the last tick leaves behind are worked out once. */
    void skip (float* out, int n) noexcept;

    /** True when this channel's running state equals other's: given the same settings and inputs from
        here on, the two produce the same samples. The DCW envelope is not compared: the voice drives every
        channel's envelope alike. */
    bool runsInStepWith (const PdOscillator& other) const noexcept;

    float shape (float atPhase, float dcw, const WaveSettings& settings, int blepMode) const noexcept;
    float waveValue (int waveIndex, float atPhase, float dcw, float width, float gain, int blepMode) const noexcept;

    /** The top frequency ratio of the resonant waves. */
    static constexpr float engineResonance = 16.0f;

    double sampleRate = 44100.0;
    float inverseSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f;
    float increment = 0.0f;
    float frequencyHz = 0.0f;
    float dcwDepth = 1.0f;
    float waveGain = 1.0f;
    int wave = 0;
    Envelope dcwEnvelope;
    float pulseWidth = 0.5f;
    float morphAmount = 0.0f;
    const PdOscillator* syncSource = nullptr;
    bool syncEnabled = false;
    bool wrapped = false;
    float wrapFraction = 0.0f;
    float heldOutput = 0.0f;
    /** The held sample's tick skipped the wave; skippedPhase (with lastDcw) is where it stood. */
    bool heldSkipped = false;
    float skippedPhase = 0.0f;
    int fadeLength = 1;
    int fadeRemaining = 0;
    float fadePhase = 0.0f, fadeDcw = 0.0f, fadeIncrement = 0.0f;
    WaveSettings fadeWave;
    float lastDcw = 0.0f;
    /** The morph's gain table, fetched once here so the per-sample path skips the first-use guard. */
    const float* waveGains = pdWaveGains();

private:
    /** shape specialised for one wave, alone or morphing: one call per evaluation instead of a switch
        per wave. The wave index only matters to the unknown-wave fallback. */
    using Shaper = float (*) (const PdOscillator&, int waveIndex, float atPhase, float dcw, float gain, float width, float morph, int blepMode) noexcept;
    static const Shaper shapers[numWaveforms][2]; // [wave][morphs]
    /** The same over lanes of phase, DCW and |increment|, pulse edges band-limited. */
    using LaneShaper = FloatLanes (*) (const float* gains, FloatLanes atPhase, FloatLanes dcw, FloatLanes dt, float gain, float width, float morph,
                                       int blepMode) noexcept;
    static const LaneShaper laneShapers[numWaveforms][2];
    template <Waveform waveShape, bool morphs>
    static FloatLanes shapeLanesOf (const float* gains, FloatLanes atPhase, FloatLanes dcw, FloatLanes dt, float gain, float width, float morph,
                                    int blepMode) noexcept;
    /** The shape of one wave, alone or morphing, over T (float or FloatLanes), from the wave's terms. */
    template <Waveform waveShape, bool morphs, typename T>
    static T shapeFromTerms (const PdWaveTermsOf<T>& terms, const float* gains, T atPhase, T dcw, T dt, float gain, float width, float morph, int blepMode) noexcept;
    template <typename T>
    static T pulseIn (T atPhase, T dt, float width, float gain, int blepMode) noexcept;
    static Shaper shaperFor (int waveIndex, float morph) noexcept
    {
        if (waveIndex < 0 || waveIndex >= numWaveforms)
            return &shapeOfUnknownWave;
        return shapers[waveIndex][morph <= 0.0f ? 0 : 1];
    }
    template <Waveform waveShape, bool morphs>
    static float shapeOf (const PdOscillator&, int waveIndex, float atPhase, float dcw, float gain, float width, float morph, int blepMode) noexcept;
    static float shapeOfUnknownWave (const PdOscillator&, int waveIndex, float atPhase, float dcw, float gain, float width, float morph, int blepMode) noexcept;
    /** A wave's terms at a DCW. The bent and held waves divide to get theirs: those are kept for the DCW
        they were last asked for, which holds for long stretches. */
    template <Waveform waveShape>
    PdWaveTerms termsOf (float dcw) const noexcept
    {
        if constexpr (detail::isResonant (waveShape))
            return pdWaveTerms<waveShape> (dcw, engineResonance);
        if (! (dcw == keptTermsDcw && (int) waveShape == keptTermsWave))
        {
            keptTerms = pdWaveTerms<waveShape> (dcw, engineResonance);
            keptTermsDcw = dcw;
            keptTermsWave = (int) waveShape;
        }
        return keptTerms;
    }
    mutable PdWaveTerms keptTerms;
    mutable float keptTermsDcw = -1.0f;
    mutable int keptTermsWave = -1;
    /** The current wave with band-limited pulse edges. */
    float shapeNow (float atPhase, float dcw) const noexcept
    {
        return shaperFor (wave, morphAmount) (*this, wave, atPhase, dcw, waveGain, pulseWidth, morphAmount, 1);
    }

    WaveSettings currentSettings() const noexcept { return { wave, waveGain, pulseWidth, morphAmount }; }
    /** Restarts the phase where the source wrapped; jump is the step in the output, stepTime its age. */
    void syncToSource (float& jump, float& stepTime) noexcept;
    /** Adds each side's half of the residual of a sync step of height jump; returns the new sample. */
    float smoothSyncStep (float out, float jump, float stepTime, float dt) noexcept;
    float applyRestartFade (float out) noexcept;
    /** A tick's first part, up to the wave: the held sample, increment, sync, DCW, and the phase the
        wave is read at. Then the output (finishOutput) and the phase's step (advancePhase), in either
        order, and the output held back a sample (handOver). */
    struct TickStart
    {
        float dt, dcw, jump, stepTime, phase;
        bool synced;
    };
    [[gnu::always_inline]] inline TickStart startTick (bool audible) noexcept;
    /** An audible tick's output from its wave value: sync smoothing and restart fade. */
    [[gnu::always_inline]] inline float finishOutput (float out, const TickStart& start) noexcept;
    /** Holds a tick's output back a sample: returns the one held so far. */
    float handOver (float out) noexcept
    {
        const auto result = heldOutput;
        heldOutput = out;
        return result;
    }
    /** What skipping the wave leaves in place of the wave and finishOutput. */
    float skipTickWave() noexcept;
    /** The waves of channels with these settings at up to four points, in lanes; false for an unknown wave. */
    bool shapeLanes (FloatLanes phases, FloatLanes dcws, FloatLanes dts, const WaveSettings& settings, int blepMode, FloatLanes& out) const noexcept;
    /** A pair's restart fades over two steps in lanes [left, right, left, right], from its wave values at
        those steps: what applyRestartFade gives at each. The pair must fade on both sides for both steps. */
    static FloatLanes fadePairTwice (PdOscillator& left, PdOscillator& right, FloatLanes values) noexcept;
    /** Whether fadePairTwice can take the pair's next two steps; a pair not fading needs nothing. */
    static bool fadesInLanes (const PdOscillator& left, const PdOscillator& right) noexcept;
    void evaluateSkippedSample() noexcept;
    void skipFadeStep() noexcept;
    void advancePhase() noexcept;
    void wrapPhase (float previous) noexcept;
    /** The wave values of both ticks of a pair's audible channels, values[side][step]. */
    [[gnu::always_inline]] static inline void shapeTwice (const Pair& pair, const TickStart (&starts)[2][2], float (&values)[2][2]) noexcept;
};

// Inline: the voice ticks four channels per oversampled sample; the rare paths stay out of line.
inline void PdOscillator::advancePhase() noexcept
{
    const auto previous = phase;
    phase += increment;
    wrapped = phase >= 1.0f || phase < 0.0f;
    if (wrapped)
        wrapPhase (previous);
    else
        wrapFraction = 0.0f;
}

inline PdOscillator::TickStart PdOscillator::startTick (bool audible) noexcept
{
    // The held sample is returned now: when its tick skipped the wave, evaluate it after all.
    if (audible && heldSkipped)
        evaluateSkippedSample();

    increment = frequencyHz * inverseSampleRate;
    TickStart start;
    start.dt = std::abs (increment);

    start.jump = start.stepTime = 0.0f;
    start.synced = syncEnabled && syncSource != nullptr && syncSource->wrapped;
    if (start.synced)
        syncToSource (start.jump, start.stepTime);

    // High notes lose their distortion, which would only alias.
    const auto envelope = dcwEnvelope.getNextSample() * dcwDepth;
    start.dcw = std::min (std::clamp (1.0f - 60.0f * start.dt, 0.0f, 1.0f), std::clamp (envelope, 0.0f, 1.0f));
    lastDcw = start.dcw;
    start.phase = phase;
    return start;
}

inline float PdOscillator::finishOutput (float out, const TickStart& start) noexcept
{
    if (start.synced)
        out = smoothSyncStep (out, start.jump, start.stepTime, start.dt);
    if (fadeRemaining > 0)
        out = applyRestartFade (out);
    return out;
}

inline float PdOscillator::tick (bool audible) noexcept
{
    const auto start = startTick (audible);
    if (! audible)
        return skipTickWave();
    const auto out = finishOutput (shapeNow (phase, start.dcw), start);
    advancePhase();
    return handOver (out);
}
} // namespace corvane::dsp
