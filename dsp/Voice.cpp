/*
 * Holds the voice's control side: binding parameters, preparing blocks, smoothers and random
 * sources for a sample rate, and handling notes, glide and LFO steering. prepare must run before
 * audio. It sizes buffers, seeds the generators, binds parameters, then sets smoother targets and
 * snaps them, so the first block starts at the knob values. reset brings running state back to
 * that start without rebinding. noteOn checks the amp envelope to choose between a fresh start and
 * a glide from the values last heard, which advanceNoteGlide eases toward the new note.
 */
#include "dsp/Voice.h"

#include "dsp/PdWave.h"

#include "dsp/LfoSyncDivisions.h"
#include "dsp/ParameterBounds.h"

namespace corvane::dsp
{
namespace
{
constexpr double smootherRampSeconds = 0.005;
constexpr double routingFadeSeconds = 0.005;
constexpr double fadeInSeconds = 0.003;
constexpr double driftPeriodSeconds = 0.22;
constexpr double driftTimeConstant = 0.035;
constexpr double smoothRandomPeriodSeconds = 0.125;
constexpr double smoothRandomTimeConstant = 0.05;
constexpr float maxGlideSeconds = 2.0f;
constexpr int minimumBlockSize = 64;

int roundedAtLeastOne (double v) { return juce::jmax (1, juce::roundToInt (v)); }
// Per-sample one-pole coefficient: at 48 kHz with 0.035 s it is 1 − exp(−1/1680) ≈ 0.000595. A
// non-positive rate gives 1, so the value jumps at once.
double onePoleCoefficient (double fs, double seconds) { return fs > 0.0 ? 1.0 - std::exp (-1.0 / (fs * seconds)) : 1.0; }
} // namespace

Voice::Voice (VoiceParameterSource& parameterSource, const MacroValueSource& macroSource)
    : source (parameterSource), macros (macroSource)
{
    for (auto& value : monitor)
        value.store (0.0f, std::memory_order_relaxed);
    // A multiplicative ramp cannot move away from zero, so these start at 1.
    for (auto& smoother : multiplicative)
        smoother.setCurrentAndTargetValue (1.0f);
}

//==================================================================================================
// Binding

void Voice::bindParameters()
{
    boundParameters.bind (source);
}

void Voice::bindEnvelopeParameters (int family, const char* prefix)
{
    for (size_t stage = 0; stage < envelopeStageSuffixes.size(); ++stage)
        envelopeValues[(size_t) family][stage] = source.getRawParameterValue (juce::String (prefix) + envelopeStageSuffixes[stage]);
}

void Voice::bindLfoParameters()
{
    lfoShapeValue = source.getRawParameterValue ("lfo1Shape");
    lfoSyncValue = source.getRawParameterValue ("lfo1Sync");
    lfoRateRange = source.getParameterRange (Bounds::lfo1Rate.id, juce::NormalisableRange<float> (Bounds::lfo1Rate.low, Bounds::lfo1Rate.high));
}

// Only the linear smoothers are gathered; prepare resets the multiplicative ones in a loop of
// their own.
std::vector<juce::SmoothedValue<float>*> Voice::collectSmoothers()
{
    std::vector<juce::SmoothedValue<float>*> all;
    all.reserve (linear.size());
    for (auto& smoother : linear)
        all.push_back (&smoother);
    return all;
}

float Voice::raw (ParameterRow row, float fallback) const noexcept
{
    return boundParameters.read (row, fallback);
}

bool Voice::oscillatorsFollow() const noexcept
{
    constexpr auto follow = choiceIndex ("oscRelation", "follow");
    return selectsEntry (raw (param<parameterIndex ("oscRelation")>), follow);
}

void Voice::snapSmoothers() noexcept
{
    for (auto& smoother : linear)
        smoother.setCurrentAndTargetValue (smoother.getTargetValue());
    for (auto& smoother : multiplicative)
        smoother.setCurrentAndTargetValue (smoother.getTargetValue());
}

//==================================================================================================
// Prepare and reset

void Voice::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    inverseSampleRate = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    // The sources and shaping run at twice the host rate; the envelopes, LFO and post stage run at
    // the host rate.
    const auto oversampledRate = 2.0 * newSampleRate;
    pdWaveGains(); // built here, never on the audio thread

    // 5 ms at the oversampled rate: a 48 kHz host gives 96 kHz and 480 samples.
    const auto routingFadeLength = juce::jmax (1, juce::roundToInt (oversampledRate * routingFadeSeconds));

    // Buffers hold at least 64 samples, even when the host reports a smaller or zero block size.
    const auto blockSize = juce::jmax (maxBlockSize, minimumBlockSize);
    sources.prepare (oversampledRate, newSampleRate, routingFadeLength, blockSize);

    // Fixed seeds make drift and the random sources repeat the same sequence after each prepare.
    driftRandom.setSeed (driftSeed);
    driftValue = 0.0f;
    driftCountdown = 0;
    driftPeriod = roundedAtLeastOne (newSampleRate * driftPeriodSeconds);
    driftCoefficient = (float) onePoleCoefficient (newSampleRate, driftTimeConstant);

    noteRandom.setSeed (noteRandomSeed);
    smoothRandom.setSeed (smoothRandomSeed);
    noteRandomValue = smoothRandomValue = smoothRandomTarget = 0.0f;
    smoothRandomCountdown = 0;
    smoothRandomPeriod = roundedAtLeastOne (newSampleRate * smoothRandomPeriodSeconds);
    smoothRandomCoefficient = (float) onePoleCoefficient (newSampleRate, smoothRandomTimeConstant);
    beatPhase = 0.0f;

    shaping.prepare (oversampledRate, routingFadeLength, blockSize);
    noteGlide = { 0, roundedAtLeastOne (newSampleRate * routingFadeSeconds) };

    feedbackCoefficient = {};
    heldLfo.syncBeats = {};

    if (newSampleRate > 0.0)
        for (auto& env : envelopes)
            env.setSampleRate (newSampleRate);

    lfo.prepare (newSampleRate);

    oversampler.initProcessing ((size_t) blockSize);
    oversampler.reset();
    decimator.reset();
    ampGain.assign ((size_t) blockSize, 0.0f);
    postNoiseLeft.assign ((size_t) blockSize, 0.0f);
    postNoiseRight.assign ((size_t) blockSize, 0.0f);
    post.prepare (newSampleRate, roundedAtLeastOne (newSampleRate * fadeInSeconds));
    // Reallocates only when the shape differs; otherwise the existing buffer is zeroed.
    if (workBuffer.getNumSamples() != blockSize || workBuffer.getNumChannels() != 2)
        workBuffer.setSize (2, blockSize);
    else
        workBuffer.clear();

    // Binding has to come before updateParameterTargets, which reads through the bound values.
    bindParameters();
    bindMatrixParameters();
    for (int family = 0; family < numVoiceEnvelopes; ++family)
        bindEnvelopeParameters (family, voiceEnvelopePrefixes[(size_t) family]);
    bindLfoParameters();
    readShapingSwitches();

    // A non-positive rate falls back to 44100, so the ramp length stays finite.
    const auto rampRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    for (auto* smoother : collectSmoothers())
        smoother->reset (rampRate, smootherRampSeconds);
    for (auto& smoother : multiplicative)
        smoother.reset (rampRate, smootherRampSeconds);

    updateParameterTargets();
    updateMatrixSlots();
    // Targets are set from the knobs and then snapped, so no ramp runs on from the constructor's
    // values.
    snapSmoothers();
    // The current rate serves as both rate and base rate, since no modulation has been applied
    // yet.
    updateLfo (linear[sLfoRate].getCurrentValue(), linear[sLfoRate].getCurrentValue(), linear[sLfoPhase].getCurrentValue());
}

void Voice::reset()
{
    sources.reset();

    shaping.reset();
    post.reset();

    for (auto& env : envelopes)
        env.reset();
    envelopeApplied.fill (false);

    // The shape as it stands now, not as the last chunk saw it: a restart draws only for sample-and-hold.
    lfo.shape = lfoShapeNow();
    lfo.restartSequence();
    oversampler.reset();
    decimator.reset();


    lfoRateDelta = lfoDepthDelta = osc2PhaseOffsetDegrees = 0.0f;
    currentNote = 0.0f;
    glideCoefficient = 1.0f;
    velocity = 1.0f;
    keyValue = 0.5f;
    filterEnvVelocityScale = driveVelocityScale = 1.0f;
    driftRandom.setSeed (driftSeed);
    driftValue = 0.0f;
    driftCountdown = 0;
    currentMidiNote = -1;
    noteRandom.setSeed (noteRandomSeed);
    smoothRandom.setSeed (smoothRandomSeed);
    noteRandomValue = smoothRandomValue = smoothRandomTarget = 0.0f;
    smoothRandomCountdown = 0;
    beatPhase = 0.0f;
    noteGlide.count = 0;
    heardNote = noteValues();

    envelopeOffsets.fill (0.0f);
    matrix.reset();
    for (auto& value : monitor)
        value.store (0.0f, std::memory_order_relaxed);

    // Start from the present knob positions, never from a stale ramp, and with the present waves, curves
    // and routing: a restart fades from these, so what was played before must leave no trace. The shaping
    // blocks are cleared, so the drive position can take its place at once.
    updateParameterTargets();
    snapSmoothers();
    // The shaping blocks were just cleared, so the drive position is placed directly instead of
    // crossfaded.
    shaping.placeDrivePosition (rawInt (param<parameterIndex ("drivePosition")>));
    snapSelections();
}

void Voice::usePlainForms (bool shouldUse) noexcept
{
    plainForms = shouldUse;
    sources.usePlainForms (shouldUse);
    shaping.usePlainForms (shouldUse);
    post.usePlainForms (shouldUse);
}

//==================================================================================================
// Notes

void Voice::updateNoteTarget (int midiNote) noexcept
{
    // The octave index shifts by 12 semitones per step around 2: a note of 60 at index 3 becomes
    // 72. With no octave parameter bound, the note is left as it is.
    const auto shifted = boundParameters[param<parameterIndex ("octave")>] != nullptr
                             ? midiNote + 12 * rawInt (param<parameterIndex ("octave")>) - 24
                             : midiNote;
    // Clamped to the MIDI range, so keyValue stays within 0..1.
    const auto clamped = juce::jlimit (0, 127, shifted);
    targetNote = (float) clamped;
    keyValue = (float) clamped / 127.0f;
}

void Voice::updateGlideCoefficient() noexcept
{
    const auto t = raw (param<parameterIndex ("glideTime")>);
    const auto seconds = juce::jmin (t, maxGlideSeconds);
    // Glide time 0.1 s at 48 kHz gives 1 − exp(−1/4800) ≈ 0.000208. Times above 2 s are capped,
    // and zero or negative times give 1, so the pitch jumps at once.
    glideCoefficient = (t < 0.0f || seconds <= 0.0f) ? 1.0f : 1.0f - std::exp (-1.0f / ((float) sampleRate * seconds));
}

void Voice::noteOn (int note, float newVelocity, bool legato)
{
    // When the amp envelope has finished, the pitch jumps to the new note and the per-note values
    // switch at once. Otherwise they glide from those last heard over noteGlide.length samples.
    const auto wasIdle = ! ampEnvelope().isActive();
    currentMidiNote = note;
    ++noteOnCount;
    if (wasIdle)
    {
        noteGlide.count = 0;
    }
    else
    {
        glideFromNote = heardNote;
        noteGlide.count = noteGlide.length;
    }

    updateNoteTarget (note);
    if (wasIdle)
        currentNote = targetNote;

    velocity = juce::jlimit (0.0f, 1.0f, newVelocity);
    noteRandomValue = 2.0f * noteRandom.nextFloat() - 1.0f;

    // The scale is 1 at full velocity: velocity 0.2 with amount 0.5 gives 1 − 0.8 × 0.5 = 0.6.
    const auto velocityScale = [this] (ParameterRow amount)
    { return (velocity - 1.0f) * juce::jlimit (0.0f, 1.0f, raw (amount)) + 1.0f; };
    filterEnvVelocityScale = velocityScale (param<parameterIndex ("velToFilterEnv")>);
    driveVelocityScale = velocityScale (param<parameterIndex ("velToDrive")>);

    updateGlideCoefficient();
    // With no glide running, the heard values switch to the new note's at once.
    if (noteGlide.count <= 0)
        heardNote = noteValues();

    if (! legato)
    {
        const auto osc2PhaseCycles = (raw (param<parameterIndex ("osc2PhaseOffset")>) + osc2PhaseOffsetDegrees) / 360.0f;
        const auto phaseMode = rawInt (param<parameterIndex ("phaseMode")>);
        // Mode 2 restarts phases on every non-legato note, and mode 1 only when the voice was
        // idle.
        if (phaseMode == 2 || (phaseMode == 1 && wasIdle))
            resetPhases (osc2PhaseCycles);

        if (rawInt (param<parameterIndex ("lfo1Retrig")>) == 1)
            lfo.restart();
    }

    snapSelections();

    // From idle, the smoothers jump to the knob values and the post stage starts its fade-in, so
    // the note does not carry a leftover ramp.
    if (wasIdle)
    {
        updateParameterTargets();
        snapSmoothers();
        post.startFadeIn();
    }

    // Legato keeps the envelopes running; only the note target and per-note values changed.
    if (legato)
        return;

    for (auto& oscillator : sources.oscillators)
        oscillator.dcwEnvelope.noteOn();
    for (auto& env : envelopes)
        env.noteOn();
}

void Voice::noteOff()
{
    for (auto& oscillator : sources.oscillators)
        oscillator.dcwEnvelope.noteOff();
    for (auto& env : envelopes)
        env.noteOff();
    currentMidiNote = -1;
}

void Voice::resetPhases (float osc2PhaseCycles) noexcept
{
    sources.restartPhases (osc2PhaseCycles);
    lfo.restart();
}

void Voice::advanceNoteGlide() noexcept
{
    if (noteGlide.count <= 0)
        return;
    --noteGlide.count;
    const auto target = noteValues();
    const auto t = 1.0f - (float) noteGlide.count / (float) noteGlide.length; // reaches 1 on the last step
    // A smoothstep with zero slope at both ends: with a length of 240, a count of 120 gives t =
    // 0.5 and s = 0.5.
    const auto s = (3.0f - 2.0f * t) * t * t;
    const auto glide = [s] (float from, float to) { return from + (to - from) * s; };
    heardNote = { glide (glideFromNote.velocity, target.velocity), glide (glideFromNote.key, target.key),
                  glide (glideFromNote.noteRandom, target.noteRandom), glide (glideFromNote.filterEnvScale, target.filterEnvScale),
                  glide (glideFromNote.driveScale, target.driveScale) };
}

//==================================================================================================
// LFO control

void Voice::updateLfo (float rateHz, float baseRateHz, float phaseDegrees) noexcept
{
    lfo.setShape (lfoShapeNow());
    lfo.synced = lfoSyncValue != nullptr && (int) lfoSyncValue->load (std::memory_order_relaxed) == 1;
    // NaN never compares equal, so the next steerLfo call cannot skip its recompute.
    heldLfo.rateBaseAndPhase.fill (std::numeric_limits<float>::quiet_NaN()); // shape, sync or tempo may have moved
    steerLfo (rateHz, baseRateHz, phaseDegrees);
}

int Voice::lfoShapeNow() const noexcept
{
    return lfoShapeValue != nullptr ? juce::jlimit (0, 3, (int) lfoShapeValue->load (std::memory_order_relaxed)) : 0;
}

void Voice::steerLfo (float rateHz, float baseRateHz, float phaseDegrees) noexcept
{
    const std::array<float, 3> steering { rateHz, baseRateHz, phaseDegrees };
    // The same rate, base and phase as last time leave the LFO untouched.
    if (steering == heldLfo.rateBaseAndPhase)
        return;
    heldLfo.rateBaseAndPhase = steering;
    lfo.rateHz = juce::jlimit (0.001f, 200.0f, rateHz);
    lfo.beats = heldLfo.syncBeats (baseRateHz, [this] (float hz)
    {
        // The base rate's position in the rate range picks a sync division, held between 1/32 and
        // 16 beats.
        return juce::jlimit (1.0f / 32.0f, 16.0f, lfoSyncDivisionAt (lfoRateRange.convertTo0to1 (hz)).beats);
    });
    lfo.updateIncrement();
    // Degrees become cycles, so 90 degrees gives 0.25.
    lfo.phaseOffset = phaseDegrees * 0.017453292f * 0.15915494f;
}
} // namespace corvane::dsp
