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
    /** One tick of each of two channels with equal wave settings (wave, gain, pulse width, morph) that
        do not sync to each other, as tick gives them: their waves are evaluated in two lanes at once.
        Channels whose settings differ are ticked one after the other. */
    [[gnu::always_inline]] static inline void tickPair (PdOscillator& left, PdOscillator& right, bool audible, float& outLeft, float& outRight) noexcept;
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
    using LaneShaper = FloatLanes (*) (const float* gains, FloatLanes atPhase, FloatLanes dcw, FloatLanes dt, float gain, float width, float morph) noexcept;
    static const LaneShaper laneShapers[numWaveforms][2];
    template <Waveform waveShape, bool morphs>
    static FloatLanes shapeLanesOf (const float* gains, FloatLanes atPhase, FloatLanes dcw, FloatLanes dt, float gain, float width, float morph) noexcept;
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
    /** A tick's first half, up to the wave: the held sample, increment, sync, DCW. */
    struct TickStart
    {
        float dt, dcw, jump, stepTime;
        bool synced;
    };
    [[gnu::always_inline]] inline TickStart startTick (bool audible) noexcept;
    /** An audible tick's second half, from its wave value: sync smoothing, restart fade, the phase's step. */
    [[gnu::always_inline]] inline float finishTick (float out, const TickStart& start) noexcept;
    /** What skipping the wave leaves in place of finishTick. */
    float skipTickWave() noexcept;
    void evaluateSkippedSample() noexcept;
    void skipFadeStep() noexcept;
    void advancePhase() noexcept;
    void wrapPhase (float previous) noexcept;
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
    return start;
}

inline float PdOscillator::finishTick (float out, const TickStart& start) noexcept
{
    if (start.synced)
        out = smoothSyncStep (out, start.jump, start.stepTime, start.dt);
    if (fadeRemaining > 0)
        out = applyRestartFade (out);

    advancePhase();

    const auto result = heldOutput;
    heldOutput = out;
    return result;
}

inline float PdOscillator::tick (bool audible) noexcept
{
    const auto start = startTick (audible);
    if (! audible)
        return skipTickWave();
    return finishTick (shapeNow (phase, start.dcw), start);
}

inline void PdOscillator::tickPair (PdOscillator& left, PdOscillator& right, bool audible, float& outLeft, float& outRight) noexcept
{
    const auto pairs = audible && left.wave == right.wave && left.waveGain == right.waveGain && left.pulseWidth == right.pulseWidth
                       && left.morphAmount == right.morphAmount && left.wave >= 0 && left.wave < numWaveforms
                       && right.syncSource != &left && left.syncSource != &right;
    if (! pairs)
    {
        outLeft = left.tick (audible);
        outRight = right.tick (audible);
        return;
    }

    // Neither half reads the other channel, so both first halves may run before both second halves.
    const auto startLeft = left.startTick (true);
    const auto startRight = right.startTick (true);
    const auto shaper = laneShapers[left.wave][left.morphAmount <= 0.0f ? 0 : 1];
    const auto shaped = shaper (left.waveGains, FloatLanes::of (left.phase, right.phase), FloatLanes::of (startLeft.dcw, startRight.dcw),
                                FloatLanes::of (startLeft.dt, startRight.dt), left.waveGain, left.pulseWidth, left.morphAmount);
    outLeft = left.finishTick (shaped.lane (0), startLeft);
    outRight = right.finishTick (shaped.lane (1), startRight);
}
} // namespace corvane::dsp
