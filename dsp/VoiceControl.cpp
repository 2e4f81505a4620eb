#include "dsp/Voice.h"

#include "dsp/CycleTrig.h"
#include "dsp/ParameterBounds.h"
#include "dsp/SilenceFloors.h"

namespace corvane::dsp
{
namespace
{
float dbToGain (float db, float silentAtOrBelow) noexcept
{
    return db <= silentAtOrBelow ? 0.0f : std::pow (10.0f, db * 0.05f);
}

/** 2^(semitones / 12), exactly 1 at 0. */
float semitoneRatio (float semitones) noexcept { return semitones == 0.0f ? 1.0f : std::exp2 (semitones / 12.0f); }

/** 2^x for |x| up to 1/16 (the drift walk's +-60 cents): the series to y^5 with y = x ln 2 leaves an
    error below 1e-9, under float precision, at a fraction of std::exp2's cost. */
float smallExp2 (float x) noexcept
{
    const auto y = x * 0.6931472f;
    return 1.0f + y * (1.0f + y * (0.5f + y * (1.0f / 6.0f + y * (1.0f / 24.0f + y * (1.0f / 120.0f)))));
}

float clamp01 (float v) noexcept { return Bounds::unit.clamp (v); }

namespace Dest = ModDestination;

// The loudest each destination may go, whatever the matrix stacks on it.
constexpr float maxOscillatorGain = 1.9952623f; // +6 dB
constexpr float maxSubGain = 1.0f;              // 0 dB
constexpr float maxNoiseGain = 1.0f;            // 0 dB
constexpr float maxOutputDb = Bounds::outputGain.high;
constexpr float maxBendSemitones = 48.0f;

float withOffsetDb (float gain, float offsetDb) noexcept { return offsetDb != 0.0f ? gain * dbToGain (offsetDb, silentLevelDb) : gain; }

/** One step of a phase that never falls below 0: below 1 its floor is 0, so only a wrap needs one. */
void advancePhase (float& phase, float increment) noexcept
{
    phase += increment;
    if (phase >= 1.0f)
        phase -= std::floor (phase);
}
} // namespace

bool Voice::EnvelopeQuartet::operator== (const EnvelopeQuartet& other) const noexcept
{
    // NaN never compares equal, so a value that is not a number always counts as changed.
    return attack == other.attack && decay == other.decay && sustain == other.sustain && release == other.release;
}

//==================================================================================================
void Voice::updateParameterTargets() noexcept
{
    const auto follow = oscillatorsFollow();
    const auto set = [this] (Smoother s, float target) { linear[(size_t) s].setTargetValue (target); };
    const auto setClamped = [&set] (Smoother s, float v, float lo, float hi) { set (s, juce::jlimit (lo, hi, v)); };
    const auto setWithin = [&setClamped] (Smoother s, float v, const FloatBounds& b) { setClamped (s, v, b.low, b.high); };

    const auto osc1Level = raw (param<parameterIndex ("osc1Level")>);
    set (sOsc1Level, dbToGain (osc1Level, silentLevelDb));
    set (sOsc2Level, dbToGain (follow ? osc1Level : raw (param<parameterIndex ("osc2Level")>), silentLevelDb));
    set (sSubLevel, dbToGain (raw (param<parameterIndex ("subLevel")>), silentSubDb));
    set (sDrive, raw (param<parameterIndex ("drive")>));
    set (sOsc2Detune, raw (param<parameterIndex ("osc2Detune")>));
    set (sOsc2DetuneHz, raw (param<parameterIndex ("osc2DetuneHz")>));
    setWithin (sStereoWidth, raw (param<parameterIndex ("stereoWidth")>), Bounds::stereoWidth);
    setWithin (sOsc1Dcw, raw (param<parameterIndex ("osc1DcwDepth")>), Bounds::osc1DcwDepth);
    setWithin (sOsc2Dcw, raw (follow ? param<parameterIndex ("osc1DcwDepth")> : param<parameterIndex ("osc2DcwDepth")>), Bounds::osc2DcwDepth);
    setWithin (sDrift, raw (param<parameterIndex ("oscDrift")>), Bounds::oscDrift);
    setWithin (sSubDcw, raw (param<parameterIndex ("subDcwDepth")>), Bounds::subDcwDepth);
    multiplicative[mCutoff].setTargetValue (Bounds::filterCutoff.clamp (raw (param<parameterIndex ("filterCutoff")>)));
    setWithin (sResonance, raw (param<parameterIndex ("filterReso")>), Bounds::filterReso);
    set (sFilterEnvAmount, raw (param<parameterIndex ("filterEnvAmount")>));
    set (sModWheel, modWheel.load (std::memory_order_relaxed));
    set (sPressure, pressure.load (std::memory_order_relaxed));
    set (sBend, bendSemitones);
    setWithin (sLfoRate, raw (param<parameterIndex ("lfo1Rate")>), Bounds::lfo1Rate);
    setWithin (sLfoDepth, raw (param<parameterIndex ("lfo1Depth")>), Bounds::lfo1Depth);
    setWithin (sLfoPhase, raw (param<parameterIndex ("lfo1Phase")>), Bounds::lfo1Phase);
    set (sNoiseLevel, dbToGain (raw (param<parameterIndex ("noiseLevel")>), silentLevelDb));
    setWithin (sNoiseRouting, raw (param<parameterIndex ("noiseRouting")>), Bounds::noiseRouting);
    setWithin (sOsc1PulseWidth, raw (param<parameterIndex ("osc1PulseWidth")>), Bounds::osc1PulseWidth);
    setWithin (sOsc2PulseWidth, raw (follow ? param<parameterIndex ("osc1PulseWidth")> : param<parameterIndex ("osc2PulseWidth")>), Bounds::osc2PulseWidth);
    const auto osc1Pitch = raw (param<parameterIndex ("osc1Semitone")>) + raw (param<parameterIndex ("osc1Fine")>) * 0.01f;
    set (sOsc1Pitch, osc1Pitch);
    set (sOsc2Pitch, follow ? osc1Pitch : raw (param<parameterIndex ("osc2Semitone")>) + raw (param<parameterIndex ("osc2Fine")>) * 0.01f);
    set (sDriveGain, dbToGain (raw (param<parameterIndex ("driveGain")>), silentLevelDb));
    setWithin (sDriveMix, raw (param<parameterIndex ("driveMix")>), Bounds::driveMix);
    set (sFilterEnable, rawSwitch (param<parameterIndex ("filterEnabled")>) ? 1.0f : 0.0f);
    setWithin (sSubDriveSend, raw (param<parameterIndex ("subDriveSend")>, Bounds::subDriveSend.defaultValue), Bounds::subDriveSend);
    set (sMonoLowEnable, rawSwitch (param<parameterIndex ("monoLowEnabled")>, true) ? 1.0f : 0.0f);
    setWithin (sMonoLowFreq, raw (param<parameterIndex ("monoLowFreq")>, Bounds::monoLowFreq.defaultValue), Bounds::monoLowFreq);
    setWithin (sReeseBeat, raw (param<parameterIndex ("reeseBeat")>), Bounds::reeseBeat);
    setWithin (sReeseSpread, raw (param<parameterIndex ("reeseSpread")>), Bounds::reeseSpread);
    setWithin (sMorph, raw (param<parameterIndex ("pdMorphAmount")>), Bounds::pdMorphAmount);
    setWithin (sPhaseMix, raw (param<parameterIndex ("phaseMix")>, Bounds::phaseMix.defaultValue), Bounds::phaseMix);
    setWithin (sPhaseStereo, raw (param<parameterIndex ("phaseStereo")>), Bounds::phaseStereo);
    setWithin (sPhaseNotch, raw (param<parameterIndex ("phaseNotch")>, Bounds::phaseNotch.defaultValue), Bounds::phaseNotch);
    setWithin (sFeedbackAmount, raw (param<parameterIndex ("feedbackAmount")>), Bounds::feedbackAmount);
    setWithin (sFeedbackTone, raw (param<parameterIndex ("feedbackTone")>, Bounds::feedbackTone.defaultValue), Bounds::feedbackTone);

    const auto envelopeTime = [this] (VoiceEnvelope family, int stage, float fallback)
    {
        const auto* value = envelopeValues[(size_t) family][(size_t) stage];
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    };
    setWithin (sFilterAttack, envelopeTime (VoiceEnvelope::filter, 0, Bounds::filterEnvelope.attack.defaultValue), Bounds::filterEnvelope.attack);
    setWithin (sFilterDecay, envelopeTime (VoiceEnvelope::filter, 1, Bounds::filterEnvelope.decay.defaultValue), Bounds::filterEnvelope.decay);
    setWithin (sFilterSustain, envelopeTime (VoiceEnvelope::filter, 2, Bounds::filterEnvelope.sustain.defaultValue), Bounds::filterEnvelope.sustain);
    setWithin (sFilterRelease, envelopeTime (VoiceEnvelope::filter, 3, Bounds::filterEnvelope.release.defaultValue), Bounds::filterEnvelope.release);

    setWithin (sMbdMix, raw (param<parameterIndex ("mbdMix")>, Bounds::mbdMix.defaultValue), Bounds::mbdMix);
    setWithin (sMbdLow, raw (param<parameterIndex ("mbdLowAmount")>), Bounds::mbdLowAmount);
    setWithin (sMbdMid, raw (param<parameterIndex ("mbdMidAmount")>), Bounds::mbdMidAmount);
    setWithin (sMbdHigh, raw (param<parameterIndex ("mbdHighAmount")>), Bounds::mbdHighAmount);
    multiplicative[mMbdLowCross].setTargetValue (Bounds::mbdLowCross.clamp (raw (param<parameterIndex ("mbdLowCross")>, Bounds::mbdLowCross.defaultValue)));
    multiplicative[mMbdHighCross].setTargetValue (Bounds::mbdHighCross.clamp (raw (param<parameterIndex ("mbdHighCross")>, Bounds::mbdHighCross.defaultValue)));
    setWithin (sModFxRate, raw (param<parameterIndex ("modFxRate")>, Bounds::modFxRate.defaultValue), Bounds::modFxRate);
    setWithin (sModFxDepth, raw (param<parameterIndex ("modFxDepth")>, Bounds::modFxDepth.defaultValue), Bounds::modFxDepth);
    setWithin (sModFxFeedback, raw (param<parameterIndex ("modFxFeedback")>), Bounds::modFxFeedback);
    setWithin (sModFxMix, raw (param<parameterIndex ("modFxMix")>, Bounds::modFxMix.defaultValue), Bounds::modFxMix);
    setWithin (sTilt, raw (param<parameterIndex ("postEqTilt")>), Bounds::postEqTilt);
    multiplicative[mNotchHz].setTargetValue (Bounds::postEqNotchHz.clamp (raw (param<parameterIndex ("postEqNotchHz")>, Bounds::postEqNotchHz.defaultValue)));
    setWithin (sNotchDepth, raw (param<parameterIndex ("postEqNotchDepth")>), Bounds::postEqNotchDepth);
}

//==================================================================================================
float Voice::nextSmoothRandom() noexcept
{
    if (smoothRandomCountdown < 1)
    {
        smoothRandomTarget = 2.0f * smoothRandom.nextFloat() - 1.0f;
        smoothRandomCountdown = smoothRandomPeriod;
    }
    --smoothRandomCountdown;
    smoothRandomValue += (smoothRandomTarget - smoothRandomValue) * smoothRandomCoefficient;
    return smoothRandomValue;
}

void Voice::updateDriftWalk (float amount, float& ratio) noexcept
{
    ratio = 1.0f;
    if (amount <= 0.0f)
        return; // below 0 or exactly 0: the walk stands still

    const auto a = juce::jmin (amount, 1.0f);
    if (driftCountdown < 1)
    {
        driftTarget = 2.0f * driftRandom.nextFloat() - 1.0f;
        driftCountdown = driftPeriod;
    }
    --driftCountdown;
    driftValue += (driftTarget - driftValue) * driftCoefficient;
    ratio = smallExp2 (driftValue * a * 60.0f / 1200.0f);
}

bool Voice::groupMoves (std::initializer_list<Smoother> smoothers, std::initializer_list<MultiplicativeSmoother> multiplicativeSmoothers,
                        std::initializer_list<int> destinations) const noexcept
{
    for (auto s : smoothers)
        if (linear[(size_t) s].isSmoothing())
            return true;
    for (auto m : multiplicativeSmoothers)
        if (multiplicative[(size_t) m].isSmoothing())
            return true;
    if (matrix.readsChangingSources())
        for (auto d : destinations)
            if (matrix.movesWithinChunk (d))
                return true;
    return false;
}

Voice::ControlPlan Voice::planControlStep (const ControlFrame& frame) const noexcept
{
    ControlPlan moving;
    // While the drive position fades, pairs swap and forget their settings mid-chunk, and while the note's
    // values glide, whatever they reach moves: follow every sample.
    if (plainForms || shaping.drivePositionFading() || noteGlide.count > 0)
        return moving;

    // A group moves when any of its parts does; each part is named once, in the finest group it belongs to.
    const auto routesMove = [this] (std::initializer_list<int> destinations) { return groupMoves ({}, {}, destinations); };
    moving.matrix = matrix.readsChangingSources();
    moving.allSources = false;

    moving.pitch = groupMoves ({ sBend, sDrift, sOsc1Pitch, sOsc2Pitch }, {}, { Dest::pitch, Dest::drift, Dest::osc1Semi, Dest::osc2Semi });
    moving.stereoSpread = groupMoves ({ sReeseSpread, sStereoWidth, sReeseBeat }, {}, { Dest::reeseSpread, Dest::reeseBeat });
    moving.osc2Detune = moving.stereoSpread || groupMoves ({ sOsc2Detune, sOsc2DetuneHz }, {}, { Dest::osc2DetuneHz, Dest::osc2Detune });

    // Osc2's DCW and pulse width by their own inputs, or with osc1's where osc2 follows osc1 or is locked to it.
    const auto ownRouteMoves = [this] (int d) { return matrix.readsChangingSources() && matrix.movesWithinChunkUnfollowed (d); };
    const auto tied = frame.reeseLocked || frame.follow;
    moving.osc1Dcw = groupMoves ({ sOsc1Dcw }, {}, { Dest::osc1Dcw });
    moving.osc2Dcw = groupMoves ({ sOsc2Dcw }, {}, {}) || ownRouteMoves (Dest::osc2Dcw) || (tied && moving.osc1Dcw);
    moving.morph = groupMoves ({ sMorph }, {}, { Dest::pdMorph });
    moving.subDcw = groupMoves ({ sSubDcw }, {}, { Dest::subDcw });
    moving.osc1Pw = groupMoves ({ sOsc1PulseWidth }, {}, { Dest::osc1Pw });
    moving.osc2Pw = groupMoves ({ sOsc2PulseWidth }, {}, {}) || ownRouteMoves (Dest::osc2Pw) || (tied && moving.osc1Pw);
    moving.timbre = moving.osc1Dcw || moving.osc2Dcw || moving.morph || moving.subDcw || moving.osc1Pw || moving.osc2Pw;

    moving.levels = groupMoves ({ sOsc1Level, sOsc2Level, sSubLevel }, {}, { Dest::osc1Level, Dest::osc2Level, Dest::subLevel });
    moving.noise = groupMoves ({ sNoiseLevel, sNoiseRouting }, {}, { Dest::noiseLevel });
    moving.subSend = groupMoves ({ sSubDriveSend }, {}, {});

    moving.driveMixes = groupMoves ({ sDriveGain, sDriveMix, sFilterEnable }, {}, {});
    moving.drive = moving.driveMixes || groupMoves ({ sDrive }, {}, { Dest::drive });

    // The cutoff's offset alone moves the cutoff, not its base (an absolute cutoff is read every sample).
    moving.cutoffBase = groupMoves ({ sFilterEnvAmount }, { mCutoff }, { Dest::filterEnv });
    moving.resonance = groupMoves ({ sResonance }, {}, { Dest::resonance });
    moving.phaser = groupMoves ({ sPhaseMix, sPhaseNotch, sPhaseStereo }, {}, { Dest::phaseMix, Dest::phaseNotch });
    moving.filter = moving.cutoffBase || moving.resonance || moving.phaser || routesMove ({ Dest::cutoff });

    moving.mbdLow = groupMoves ({ sMbdLow }, {}, { Dest::mbdLow });
    moving.mbdMid = groupMoves ({ sMbdMid }, {}, { Dest::mbdMid });
    moving.mbdHigh = groupMoves ({ sMbdHigh }, {}, { Dest::mbdHigh });
    moving.mbdSplit = groupMoves ({ sMbdMix }, { mMbdLowCross, mMbdHighCross }, {});
    moving.multiband = moving.mbdLow || moving.mbdMid || moving.mbdHigh || moving.mbdSplit;

    moving.feedbackTone = groupMoves ({ sFeedbackTone }, {}, {});
    moving.feedback = moving.feedbackTone || groupMoves ({ sFeedbackAmount }, {}, { Dest::feedback });

    moving.modulationEffectSmoothers = groupMoves ({ sModFxRate, sModFxDepth, sModFxFeedback, sModFxMix }, {}, {});
    moving.equaliserSmoothers = groupMoves ({ sTilt, sNotchDepth }, { mNotchHz }, {});

    moving.ampFactors = routesMove ({ Dest::output, Dest::amp });
    moving.lfoModulation = groupMoves ({ sLfoRate, sLfoDepth }, {}, { Dest::lfo1Rate, Dest::lfo1Depth });
    moving.lfoSteering = groupMoves ({ sLfoRate, sLfoPhase }, {}, { Dest::lfo1Rate });
    return moving;
}

void Voice::controlStep (int i, ControlFrame& frame) noexcept
{
    // A chunk's first sample works everything out; after it, only what can move is redone.
    const auto all = i == 0;
    const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };

    // The note glides; envelopes, mod wheel and pressure take their next values.
    const auto previousNote = currentNote;
    currentNote += (targetNote - currentNote) * glideCoefficient;
    if (noteGlide.count > 0)
        advanceNoteGlide();
    const auto fe = envelope (VoiceEnvelope::filter).getNextSample();
    const auto ae = ampEnvelope().getNextSample();
    const auto mw = next (sModWheel);
    const auto pr = next (sPressure);
    const auto d1 = envelope (VoiceEnvelope::osc1Dcw).getNextSample();
    const auto d2 = envelope (VoiceEnvelope::osc2Dcw).getNextSample();

    // The LFO: rate and depth with last sample's modulation, then its next value.
    // From the third sample on, steering that only the matrix's last output could move stands as it was.
    const auto lfoRate = next (sLfoRate);
    if (i < 2 || plan.lfoSteering)
        steerLfo (juce::jlimit (0.001f, 200.0f, lfoRate + lfoRateDelta), lfoRate, next (sLfoPhase));
    const auto lfoDepthKnob = next (sLfoDepth);
    const auto lfoDepth = clamp01 (lfoDepthKnob + lfoDepthDelta);
    const auto lfoValue = lfo.step (lfoDepth != 0.0f);

    // The modulation sources and the matrix. Rows that read only still sources give the chunk's first sample's
    // outputs throughout; the last sample still refreshes the source values the monitor shows.
    const auto smoothRandomNow = nextSmoothRandom();
    if (all || plan.allSources || i == lastSampleOfChunk)
    {
        const ModulationMatrix::SourceValues values { 0.0f, heardNote.velocity, heardNote.key, mw, pr, lfoDepth * lfoValue, d1, d2, fe, ae,
                                                      heardNote.noteRandom, smoothRandomNow, sineOfCycles (beatPhase),
                                                      frame.macros[0], frame.macros[1], frame.macros[2], frame.macros[3] };
        evaluateMatrix (values, frame.follow);
    }
    else if (plan.matrix)
    {
        // The other sources hold within the chunk; the beat phase's sine is only formed where a row reads it.
        namespace Src = ModSource;
        const auto set = [this] (int id, float value) { matrix.setChangingSource (id, value); };
        set (Src::modWheel, mw);
        set (Src::aftertouch, pr);
        set (Src::lfo1, lfoDepth * lfoValue);
        set (Src::dcwEnvOsc1, d1);
        set (Src::dcwEnvOsc2, d2);
        set (Src::filterEnv, fe);
        set (Src::ampEnv, ae);
        set (Src::smoothRandom, smoothRandomNow);
        if (matrix.readsPerSample (Src::beatPhase))
            set (Src::beatPhase, sineOfCycles (beatPhase));
        matrix.evaluate (frame.follow);
    }

    // Pitch of every oscillator, then the timbre (DCW, morph, pulse width).
    if (all || plan.pitch || currentNote != previousNote || driftWalks())
        updatePitch (frame, all);
    else if (plan.osc2Detune)
        updateOsc2Detune (frame, all);
    sources.updateOsc2Mirroring();
    advancePhase (beatPhase, heldPitch.beatIncrement);
    if (all || plan.timbre)
        updateTimbre (frame, all);

    // Levels, drive, filter, multiband drive, modulation effect and equaliser.
    if (all || plan.levels)
        updateLevels (frame);
    const auto curveMoved = shaping.currentDriveCurve() != heldDrive.curve;
    heldDrive.curve = shaping.currentDriveCurve();
    if (all || plan.drive || curveMoved)
        updateDrive (frame, all);
    if (all || plan.filter || (filterEnvelopeMovesCutoff() && fe != heldFilter.envelope))
        updateFilter (fe, all);
    if (all || plan.multiband || curveMoved)
        updateMultiband (all, curveMoved);
    // The modulation effect and the equaliser run after the chunk's last control step, with the
    // settings pushed last: the samples before it only move their smoothers on (one at rest stays so).
    if (i == lastSampleOfChunk)
    {
        updateModulationEffect();
        updateEqualiser();
    }
    else
    {
        if (plan.modulationEffectSmoothers)
            advanceModulationEffectSmoothers();
        if (plan.equaliserSmoothers)
            advanceEqualiserSmoothers();
    }

    // The sample's amp gain: output level, amp envelope and the amp destinations.
    const auto& mod = modulation;
    const auto identity = [] (float v) { return v; };
    if (all || plan.ampFactors)
        heldAmpFactors = ampFactors();
    ampGain[(size_t) i] = heldAmpFactors.gain (ae);

    // What the matrix does to the LFO's rate and depth, applied at the next sample.
    if (all || plan.lfoModulation)
    {
        lfoRateDelta = mod.absoluteOr (Dest::lfo1Rate, 0.0f, [lfoRate] (float v) { return Bounds::lfo1Rate.atProportion (v) - lfoRate; }) + mod.offset (Dest::lfo1Rate);
        lfoDepthDelta = mod.absoluteOr (Dest::lfo1Depth, 0.0f, [lfoDepthKnob] (float v) { return v - lfoDepthKnob; }) + mod.offset (Dest::lfo1Depth);
    }

    // Noise split between before and after the shaping stages.
    if (all || plan.noise)
        updateNoiseLevels (frame);
    frame.preNoiseGain = (1.0f - frame.noiseRouting) * frame.noiseLevel;
    // Silent noise is not generated: where its sequence stands when it comes back does not matter.
    const auto postNoiseGain = frame.noiseLevel * frame.noiseRouting;
    postNoiseLeft[(size_t) i] = postNoiseGain != 0.0f ? sources.noise[0].next() * frame.noiseLevel * frame.noiseRouting : 0.0f;
    postNoiseRight[(size_t) i] = postNoiseGain != 0.0f ? sources.noise[1].next() * frame.noiseLevel * frame.noiseRouting : 0.0f;

    // The sub's send into the drive.
    if (all || plan.subSend)
    {
        frame.unroutedSubSend = clamp01 (next (sSubDriveSend));
        frame.subSend = shaping.currentSubRouting() == 1 ? 0.0f : frame.unroutedSubSend;
    }

    // Feedback amount and its tone filter.
    if (all || plan.feedback)
    {
        frame.feedbackAmount = clamp01 (smoothedOr (Dest::feedback, sFeedbackAmount, identity) + mod.offset (Dest::feedback)) * 0.35f;
        if (all || plan.feedbackTone)
            frame.feedbackCoefficient = feedbackLowpassCoefficient (next (sFeedbackTone));
    }
}

Voice::AmpFactors Voice::ampFactors() const noexcept
{
    const auto& mod = modulation;
    const auto outDb = juce::jmin (maxOutputDb, mod.absoluteOr (Dest::output, 0.0f, [] (float v) { return Bounds::outputGain.atProportion (v); }) + mod.offset (Dest::output));
    return { outDb == 0.0f ? 1.0f : dbToGain (outDb, silentLevelDb), mod.absoluteOr (Dest::amp, 1.0f, [] (float v) { return v; }), mod.amplitude() };
}

bool Voice::controlRestsForChunk (const ControlFrame& frame) const noexcept
{
    // Noise heard both before and after the shaping draws from one generator in an order the resting
    // steps would not keep.
    const auto noiseSplit = frame.preNoiseGain != 0.0f && frame.noiseLevel * frame.noiseRouting != 0.0f;
    const auto& p = plan;
    const auto modulationEffectMoves = p.modulationEffectSmoothers || groupMoves ({}, {}, { Dest::modFxRate, Dest::modFxDepth });
    const auto equaliserMoves = p.equaliserSmoothers || groupMoves ({}, {}, { Dest::eqNotchHz });
    const auto groupsRest = ! (p.matrix || p.pitch || p.osc2Detune || p.timbre || p.levels || p.drive || p.filter || p.multiband
                               || modulationEffectMoves || equaliserMoves || p.noise || p.subSend || p.feedback);
    auto smoothersRest = true;
    for (auto s : { sModWheel, sPressure, sLfoRate, sLfoPhase, sLfoDepth })
        smoothersRest = smoothersRest && ! linear[(size_t) s].isSmoothing();
    return groupsRest && smoothersRest && ! sources.anySynced() && ! noiseSplit && noteGlide.count == 0 && currentNote == targetNote && ! driftWalks()
           && ! filterEnvelopeMovesCutoff();
}

void Voice::restingControlSteps (ControlFrame& frame, int from, int to) noexcept
{
    if (from >= to)
        return;
    // What controlStep would do with nothing but the envelopes, the LFO's phase and the random walks
    // moving: the matrix outputs, and so every setting they reach, hold. Each source runs on by itself.
    const auto amp = ampFactors();
    auto& ampEnv = ampEnvelope();
    for (auto i = from; i < to; ++i)
        ampGain[(size_t) i] = amp.gain (ampEnv.getNextSample());
    for (auto family : { VoiceEnvelope::filter, VoiceEnvelope::osc1Dcw, VoiceEnvelope::osc2Dcw })
    {
        auto& env = envelope (family);
        for (auto i = from; i < to; ++i)
            env.getNextSample();
    }

    // The LFO's steering only differs from the last step's by the modulation the first step left.
    const auto lfoRate = linear[sLfoRate].getNextValue();
    steerLfo (juce::jlimit (0.001f, 200.0f, lfoRate + lfoRateDelta), lfoRate, linear[sLfoPhase].getNextValue());
    lfo.advance (to - from);

    for (auto i = from; i < to; ++i)
        nextSmoothRandom();
    // Without a beat the phase stops where its first wrap leaves it.
    const auto beatIncrement = heldPitch.beatIncrement;
    for (auto i = from; i < (beatIncrement == 0.0f ? from + 1 : to); ++i)
        advancePhase (beatPhase, beatIncrement);

    const auto postNoiseGain = frame.noiseLevel * frame.noiseRouting;
    for (auto i = from; i < to; ++i)
    {
        postNoiseLeft[(size_t) i] = postNoiseGain != 0.0f ? sources.noise[0].next() * frame.noiseLevel * frame.noiseRouting : 0.0f;
        postNoiseRight[(size_t) i] = postNoiseGain != 0.0f ? sources.noise[1].next() * frame.noiseLevel * frame.noiseRouting : 0.0f;
    }
}

void Voice::updateHeldPitch() noexcept
{
    const auto& mod = modulation;
    const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };
    auto& held = heldPitch;
    held.bend = juce::jlimit (-maxBendSemitones, maxBendSemitones, next (sBend) + mod.offset (Dest::pitch));
    held.driftAmount = smoothedOr (Dest::drift, sDrift, [] (float v) { return v; }) + mod.offset (Dest::drift);
    held.osc1Ratio = held.osc1SemitoneRatio (next (sOsc1Pitch) + mod.offset (Dest::osc1Semi), semitoneRatio);
    held.osc2Ratio = held.osc2SemitoneRatio (next (sOsc2Pitch) + mod.offset (Dest::osc2Semi), semitoneRatio);
}

void Voice::updatePitch (const ControlFrame& frame, bool all) noexcept
{
    // Bend, drift amount and semitones, unless only the glide and the drift walk move.
    auto& held = heldPitch;
    if (all || plan.pitch)
        updateHeldPitch();

    // The played pitch: note, bend, octave and the pitch destination.
    held.baseHz = 440.0f * held.noteRatio (currentNote, [] (float note) { return std::exp2 ((note - 69.0f) / 12.0f); })
                  * held.bendRatio (held.bend, semitoneRatio);

    // Drift and the oscillators' frequencies.
    updateDriftWalk (held.driftAmount, held.driftRatio);
    // No oscillator runs above the oversampled band, however far notes and offsets stack up.
    const auto highestHz = (float) sampleRate;
    sources.setOnPair (VoiceSources::osc1Left, &PdOscillator::frequencyHz, juce::jmin (highestHz, held.osc1Ratio * held.baseHz / held.driftRatio));
    updateOsc2Detune (frame, all);

    // Sub pitch: follows bend and the pitch destination, not drift, semitones or detune
    const auto subPitch = held.subRatio (frame.subOctaves, [] (float x) { return std::exp2 (x); });
    for (auto& channel : sources.subChannels)
        channel.generator.increment = juce::jmin (highestHz, subPitch * held.baseHz) * channel.incrementFactor;
}

void Voice::updateHeldSpread() noexcept
{
    const auto& mod = modulation;
    const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };
    auto& held = heldPitch;
    const auto spread = clamp01 (next (sReeseSpread) + next (sStereoWidth) + mod.offset (Dest::reeseSpread));
    held.k = 1.0f - 2.0f * spread;
    held.beat = juce::jlimit (0.0f, 40.0f, next (sReeseBeat) + mod.offset (Dest::reeseBeat));
    held.spreadBeat = held.k * held.beat;
}

void Voice::updateHeldOsc2Detune (const ControlFrame& frame, bool all) noexcept
{
    const auto& mod = modulation;
    const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };
    auto& held = heldPitch;
    if (all || plan.stereoSpread)
        updateHeldSpread();

    const auto detuneCents = next (sOsc2Detune);
    const auto detuneHz = next (sOsc2DetuneHz);
    if (frame.hertzDetune)
    {
        const auto hz = mod.absoluteOr (Dest::osc2DetuneHz, detuneHz, [] (float v) { return Bounds::osc2DetuneHz.atProportion (v); });
        held.hertz = hz + mod.offset (Dest::osc2DetuneHz) + held.beat;
    }
    else
    {
        const auto cents = mod.absoluteOr (Dest::osc2Detune, detuneCents, [] (float v) { return Bounds::osc2Detune.atProportion (v); });
        const auto o = (cents + mod.offset (Dest::osc2Detune)) / 1200.0f;
        const auto exp2 = [] (float x) { return std::exp2 (x); };
        held.leftRatio = held.osc2LeftDetuneRatio (o, exp2);
        // Without spread both sides detune alike: one power of two serves both.
        const auto rightOctaves = held.k * o;
        held.rightRatio = rightOctaves == o ? held.leftRatio : held.osc2RightDetuneRatio (rightOctaves, exp2);
    }
}

void Voice::updateOsc2Detune (const ControlFrame& frame, bool all) noexcept
{
    // Stereo spread, beat and osc2 detune, unless only the base frequency moves.
    if (all || plan.osc2Detune)
        updateHeldOsc2Detune (frame, all);

    auto& held = heldPitch;
    const auto base = held.baseHz;
    float osc2LeftHz, osc2RightHz;
    if (frame.hertzDetune)
    {
        osc2LeftHz = base + held.hertz;
        osc2RightHz = base + held.k * held.hertz;
    }
    else
    {
        osc2LeftHz = base * held.leftRatio + held.beat;
        osc2RightHz = base * held.rightRatio + held.spreadBeat;
    }
    held.beatIncrement = std::abs (osc2LeftHz - osc2RightHz) * inverseSampleRate;

    const auto highestHz = (float) sampleRate;
    const auto r2 = held.osc2Ratio;
    sources.oscillators[VoiceSources::osc2Left].frequencyHz = juce::jmin (highestHz, r2 * osc2LeftHz * held.driftRatio);
    sources.oscillators[VoiceSources::osc2Right].frequencyHz = juce::jmin (highestHz, r2 * osc2RightHz * held.driftRatio);
}

void Voice::updateTimbre (const ControlFrame& frame, bool all) noexcept
{
    const auto& mod = modulation;
    const auto identity = [] (float v) { return v; };
    const auto& p = plan;
    const auto setPair = [this] (VoiceSources::Channel first, float PdOscillator::*setting, float value) { sources.setOnPair (first, setting, value); };
    constexpr auto osc1Left = VoiceSources::osc1Left, osc2Left = VoiceSources::osc2Left;

    // DCW, morph, sub DCW and pulse width, each only when it can have moved.
    // With lock on, osc2 follows osc1's DCW knob (not its modulation) and osc2's own smoother rests; following
    // gives osc2 osc1's modulation. Either way osc2's settings move with osc1's, as the plan has it.
    const auto locked = frame.reeseLocked;
    if (all || p.osc1Dcw)
        setPair (osc1Left, &PdOscillator::dcwDepth, clamp01 (smoothedOr (Dest::osc1Dcw, sOsc1Dcw, identity) + mod.offset (Dest::osc1Dcw)));
    if (all || p.osc2Dcw)
        setPair (osc2Left, &PdOscillator::dcwDepth,
                 clamp01 ((mod.absolutes.isSet (Dest::osc2Dcw) ? mod.absolutes.get (Dest::osc2Dcw)
                           : (locked ? linear[sOsc1Dcw].getCurrentValue() : linear[sOsc2Dcw].getNextValue()))
                          + mod.offset (Dest::osc2Dcw)));
    if (all || p.morph)
    {
        const auto morph = clamp01 (smoothedOr (Dest::pdMorph, sMorph, identity) + mod.offset (Dest::pdMorph));
        setPair (osc1Left, &PdOscillator::morphAmount, morph);
        setPair (osc2Left, &PdOscillator::morphAmount, morph);
    }
    if (all || p.subDcw)
    {
        const auto subDcw = clamp01 (smoothedOr (Dest::subDcw, sSubDcw, identity) + mod.offset (Dest::subDcw));
        for (auto& channel : sources.subChannels)
            channel.generator.dcw = subDcw;
    }

    if (all || p.osc1Pw || p.osc2Pw)
    {
        // Osc1's smoother rests unless osc1's width moves, so reading it for osc2 alone moves nothing.
        const auto pwMap = [] (float v) { return Bounds::osc1PulseWidth.atProportion (v); };
        const auto osc1Pw = Bounds::osc1PulseWidth.clamp (smoothedOr (Dest::osc1Pw, sOsc1PulseWidth, pwMap) + mod.offset (Dest::osc1Pw));
        setPair (osc1Left, &PdOscillator::pulseWidth, osc1Pw);
        // Osc2's smoother rests unless osc2's width moves, so leaving it unread for osc1 alone skips nothing.
        if (all || p.osc2Pw)
        {
            const auto osc2PwBase = mod.absolutes.isSet (Dest::osc2Pw) ? Bounds::osc2PulseWidth.atProportion (mod.absolutes.get (Dest::osc2Pw))
                                                                        : (locked ? osc1Pw : linear[sOsc2PulseWidth].getNextValue());
            setPair (osc2Left, &PdOscillator::pulseWidth, Bounds::osc2PulseWidth.clamp (osc2PwBase + mod.offset (Dest::osc2Pw)));
        }
    }
}

void Voice::updateLevels (ControlFrame& frame) noexcept
{
    const auto& mod = modulation;
    const auto osc1FromAbsolute = [] (float v) { return dbToGain (Bounds::osc1Level.atProportion (v), silentLevelDb); };
    const auto osc2FromAbsolute = [] (float v) { return dbToGain (Bounds::osc2Level.atProportion (v), silentLevelDb); };
    frame.osc1Gain = juce::jmin (maxOscillatorGain, withOffsetDb (smoothedOr (Dest::osc1Level, sOsc1Level, osc1FromAbsolute), mod.offset (Dest::osc1Level)));
    frame.osc2Gain = juce::jmin (maxOscillatorGain, withOffsetDb (smoothedOr (Dest::osc2Level, sOsc2Level, osc2FromAbsolute), mod.offset (Dest::osc2Level)));
    frame.subGain = juce::jmin (maxSubGain, withOffsetDb (smoothedOr (Dest::subLevel, sSubLevel, [] (float v) { return dbToGain (Bounds::subLevel.atProportion (v), silentLevelDb); }),
                                                          mod.offset (Dest::subLevel)));
}

void Voice::updateDrive (ControlFrame& frame, bool all) noexcept
{
    const auto& mod = modulation;
    const auto next = [this] (Smoother s) { return linear[(size_t) s].getNextValue(); };
    const auto driveDb = smoothedOr (Dest::drive, sDrive, [] (float v) { return Bounds::drive.atProportion (v); }) * heardNote.driveScale
                         + mod.offset (Dest::drive);
    const auto makeup = frame.autoMakeup ? driveMakeupGain (driveDb) : 1.0f;
    // The output gain and the mixes hold while their knobs rest, as the drive alone moves.
    if (all || plan.driveMixes)
    {
        heldDrive.gain = next (sDriveGain);
        frame.driveMix = clamp01 (next (sDriveMix));
        frame.filterMix = clamp01 (next (sFilterEnable));
    }
    frame.driveOutGain = makeup * heldDrive.gain;
    shaping.pushDriveSettings (Bounds::drive.clamp (driveDb));
}

void Voice::updateFilter (float filterEnvelope, bool all) noexcept
{
    const auto& mod = modulation;
    const auto identity = [] (float v) { return v; };
    auto& held = heldFilter;
    held.envelope = filterEnvelope;
    // The cutoff's base and envelope scale, resonance and phaser settings only when they can have moved.
    if (all || plan.cutoffBase || mod.absolutes.isSet (Dest::cutoff))
    {
        held.cutoffBase = mod.absolutes.isSet (Dest::cutoff) ? Bounds::filterCutoff.atProportion (mod.absolutes.get (Dest::cutoff))
                                                             : multiplicative[mCutoff].getNextValue();
        const auto envAmount = smoothedOr (Dest::filterEnv, sFilterEnvAmount, [] (float v) { return Bounds::filterEnvAmount.atProportion (v); });
        held.envelopeScale = envAmount * heardNote.filterEnvScale + mod.offset (Dest::filterEnv);
    }
    // From the top of the range an upward move (a ratio of at least 1) only meets the clamp: no power of two.
    const auto semitones = held.envelopeScale * filterEnvelope + mod.offset (Dest::cutoff);
    const auto top = Bounds::filterCutoff.high;
    const auto cutoff = held.cutoffBase >= top && semitones >= 0.0f ? top
                                                                    : Bounds::filterCutoff.clamp (held.cutoffBase * held.cutoffRatio (semitones, semitoneRatio));
    // After the chunk's first push, settings that cannot move stand as pushed (and the sides have split
    // for any phase stereo), so where only the cutoff can move it goes alone.
    if (! (all || plan.resonance || plan.phaser))
    {
        shaping.pushFilterCutoff (cutoff);
        return;
    }
    if (all || plan.resonance)
        held.resonance = clamp01 (smoothedOr (Dest::resonance, sResonance, identity) + mod.offset (Dest::resonance));
    if (all || plan.phaser)
    {
        held.phaseMix = clamp01 (smoothedOr (Dest::phaseMix, sPhaseMix, identity) + mod.offset (Dest::phaseMix));
        held.phaseNotch = clamp01 (smoothedOr (Dest::phaseNotch, sPhaseNotch, identity) + mod.offset (Dest::phaseNotch));
        held.phaseStereo = clamp01 (linear[sPhaseStereo].getNextValue());
    }
    shaping.pushFilterSettings (cutoff, held.resonance, held.phaseMix, held.phaseNotch, held.phaseStereo);
}

void Voice::updateMultiband (bool all, bool curveMoved) noexcept
{
    const auto& mod = modulation;
    const auto& p = plan;
    auto& held = heldMultiband;
    // Each band's amount, and the mix and crossovers, only when they can have moved.
    const auto bandDb = [&] (bool moves, float& db, int d, Smoother s, const FloatBounds& range)
    {
        if (all || moves)
            db = range.clamp (smoothedOr (d, s, [&range] (float v) { return range.atProportion (v); }) + mod.offset (d));
    };
    bandDb (p.mbdLow, held.low, Dest::mbdLow, sMbdLow, Bounds::mbdLowAmount);
    bandDb (p.mbdMid, held.mid, Dest::mbdMid, sMbdMid, Bounds::mbdMidAmount);
    bandDb (p.mbdHigh, held.high, Dest::mbdHigh, sMbdHigh, Bounds::mbdHighAmount);
    // The switches are read once a chunk and a new drive curve comes with curveMoved: with the split
    // resting too, what was pushed at the chunk's first sample stands, and the amounts go alone.
    if (! (all || p.mbdSplit || curveMoved))
    {
        shaping.pushMultibandAmounts (held.low, held.mid, held.high);
        return;
    }
    if (all || p.mbdSplit)
    {
        held.mix = clamp01 (linear[sMbdMix].getNextValue());
        held.lowCross = Bounds::mbdLowCross.clamp (multiplicative[mMbdLowCross].getNextValue());
        held.highCross = Bounds::mbdHighCross.clamp (multiplicative[mMbdHighCross].getNextValue());
    }
    shaping.pushMultibandSettings (held.low, held.mid, held.high, held.mix, held.lowCross, held.highCross);
}

void Voice::updateModulationEffect() noexcept
{
    const auto& mod = modulation;
    const auto fxRate = Bounds::modFxRate.clamp (
        smoothedOr (Dest::modFxRate, sModFxRate, [] (float v) { return Bounds::modFxRate.atProportion (v); })
        + mod.offset (Dest::modFxRate));
    const auto fxDepth = clamp01 (smoothedOr (Dest::modFxDepth, sModFxDepth, [] (float v) { return v; }) + mod.offset (Dest::modFxDepth));
    post.pushModulationEffectSettings (fxRate, fxDepth, Bounds::modFxFeedback.clamp (linear[sModFxFeedback].getNextValue()),
                                  clamp01 (linear[sModFxMix].getNextValue()));
}

// These read each smoother exactly as the updates above do, so a skipped update leaves them where it would.
void Voice::advanceModulationEffectSmoothers() noexcept
{
    if (! modulation.absolutes.isSet (Dest::modFxRate))
        linear[sModFxRate].getNextValue();
    if (! modulation.absolutes.isSet (Dest::modFxDepth))
        linear[sModFxDepth].getNextValue();
    linear[sModFxFeedback].getNextValue();
    linear[sModFxMix].getNextValue();
}

void Voice::advanceEqualiserSmoothers() noexcept
{
    if (! modulation.absolutes.isSet (Dest::eqNotchHz))
        multiplicative[mNotchHz].getNextValue();
    linear[sTilt].getNextValue();
    linear[sNotchDepth].getNextValue();
}

void Voice::updateEqualiser() noexcept
{
    const auto& mod = modulation;
    auto notchHz = mod.absolutes.isSet (Dest::eqNotchHz) ? Bounds::postEqNotchHz.atProportion (mod.absolutes.get (Dest::eqNotchHz))
                                                         : multiplicative[mNotchHz].getNextValue();
    if (mod.offset (Dest::eqNotchHz) != 0.0f)
        notchHz *= std::exp2 (mod.offset (Dest::eqNotchHz) / 12.0f);
    post.pushPostEqSettings (Bounds::postEqTilt.clamp (linear[sTilt].getNextValue()), juce::jlimit (50.0f, 12000.0f, notchHz),
                        clamp01 (linear[sNotchDepth].getNextValue()));
}

void Voice::updateNoiseLevels (ControlFrame& frame) noexcept
{
    const auto& mod = modulation;
    frame.noiseRouting = clamp01 (linear[sNoiseRouting].getNextValue());
    frame.noiseLevel = juce::jmin (maxNoiseGain, withOffsetDb (smoothedOr (Dest::noiseLevel, sNoiseLevel, [] (float v) { return dbToGain (Bounds::noiseLevel.atProportion (v), silentLevelDb); }),
                                                               mod.offset (Dest::noiseLevel)));
}

float Voice::driveMakeupGain (float driveDb) noexcept
{
    const auto curve = shaping.currentDriveCurve();
    auto& held = heldDrive;
    if (curve != held.makeupCurve)
    {
        held.makeupCurve = curve;
        held.makeup = {};
    }
    // The make-up holds at its value for 24 dB above that (NaN stays NaN), so a drive pushed past it keeps one argument.
    return held.makeup (juce::jmin (driveDb, 24.0f), [curve] (float db) { return DriveShaper::autoMakeupGain (curve, db); });
}

void Voice::keepMatrixOutputs() noexcept
{
    // Read only between chunks: the monitor by the editor, the phase offset by the next note-on and
    // the envelope offsets by the next chunk's envelope set-up. So the chunk's last sample is enough.
    matrix.publish (monitor);
    osc2PhaseOffsetDegrees = modulation.offset (Dest::osc2Phase);
    for (size_t i = 0; i < envelopeOffsets.size(); ++i)
        envelopeOffsets[i] = modulation.offset (Dest::osc1DcwAttack + (int) i);
}

float Voice::macroValue (int index) const noexcept { return macros.getMacroValue (index); }

float Voice::feedbackLowpassCoefficient (float tone) noexcept
{
    const auto oversampledRate = 2.0f * (float) sampleRate;
    return feedbackCoefficient (tone, [oversampledRate] (float hz) { return 1.0f - std::exp (-6.2831855f * hz / oversampledRate); });
}
} // namespace corvane::dsp
