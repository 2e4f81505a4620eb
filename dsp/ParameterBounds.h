/*
 * Gives the engine each float parameter's range, default, scale and step as named compile-time
 * constants, all read from the parameter table through boundsOf and envelopeBoundsOf. Each
 * constant looks its identifier up in the table while compiling, so a name the table lacks stops
 * the build instead of giving a range at run time. An envelope set bundles four stage bounds,
 * found by appending Attack, Decay, Sustain and Release to a prefix. Choice and toggle parameters
 * get no constant here.
 */
#pragma once

#include "dsp/ParameterTable.h"

namespace corvane::dsp
{
/** The parameter table's float ranges, by name, for the engine's clamps and fallbacks. */
namespace Bounds
{
using Scale = FloatBounds::Scale;

/** A 0..1 fraction, whatever parameter it comes from. */
inline constexpr FloatBounds unit { nullptr, 0.0f, 1.0f, 0.0f };

// Oscillators.
inline constexpr FloatBounds osc1DcwDepth = boundsOf ("osc1DcwDepth");
// The prefix "osc1Dcw" gives "osc1DcwAttack" through "osc1DcwRelease". Attack, decay and release
// span 0.001..8 s on a geometric scale; sustain spans 0..1.
inline constexpr EnvelopeBounds osc1DcwEnvelope = envelopeBoundsOf ("osc1Dcw");
// Decibels from -90 to 6, default 0. osc2Level has the same range but defaults to -90.
inline constexpr FloatBounds osc1Level = boundsOf ("osc1Level");
inline constexpr FloatBounds osc1PulseWidth = boundsOf ("osc1PulseWidth");
inline constexpr FloatBounds osc1Semitone = boundsOf ("osc1Semitone");
inline constexpr FloatBounds osc1Fine = boundsOf ("osc1Fine");
inline constexpr FloatBounds osc2DcwDepth = boundsOf ("osc2DcwDepth");
inline constexpr EnvelopeBounds osc2DcwEnvelope = envelopeBoundsOf ("osc2Dcw");
inline constexpr FloatBounds osc2Level = boundsOf ("osc2Level");
inline constexpr FloatBounds osc2Detune = boundsOf ("osc2Detune");
// Hertz, -20..20, beside osc2Detune's range in cents, -100..100.
inline constexpr FloatBounds osc2DetuneHz = boundsOf ("osc2DetuneHz");
inline constexpr FloatBounds osc2PhaseOffset = boundsOf ("osc2PhaseOffset");
inline constexpr FloatBounds osc2PulseWidth = boundsOf ("osc2PulseWidth");
inline constexpr FloatBounds osc2Semitone = boundsOf ("osc2Semitone");
inline constexpr FloatBounds osc2Fine = boundsOf ("osc2Fine");
inline constexpr FloatBounds oscDrift = boundsOf ("oscDrift");

// Sub oscillator and noise.
inline constexpr FloatBounds subSemitone = boundsOf ("subSemitone");
inline constexpr FloatBounds subFine = boundsOf ("subFine");
inline constexpr FloatBounds subDcwDepth = boundsOf ("subDcwDepth");
// Reaches down to -120 dB, below the oscillators' -90, and defaults to -90.
inline constexpr FloatBounds subLevel = boundsOf ("subLevel");
inline constexpr FloatBounds subDriveSend = boundsOf ("subDriveSend");
inline constexpr FloatBounds noiseLevel = boundsOf ("noiseLevel");
inline constexpr FloatBounds noiseRouting = boundsOf ("noiseRouting");

// Drive and feedback.
inline constexpr FloatBounds driveMix = boundsOf ("driveMix");
// Decibels 0..24. driveGain below allows -12..24.
inline constexpr FloatBounds drive = boundsOf ("drive");
inline constexpr FloatBounds velToDrive = boundsOf ("velToDrive");
inline constexpr FloatBounds driveGain = boundsOf ("driveGain");
inline constexpr FloatBounds feedbackAmount = boundsOf ("feedbackAmount");
inline constexpr FloatBounds feedbackTone = boundsOf ("feedbackTone");

// Filter and envelopes.
inline constexpr FloatBounds filterCutoff = boundsOf ("filterCutoff");
// A 0..1 fraction. filterCutoff above spans 20..20000 Hz on a geometric scale and defaults to
// fully open at 20000.
inline constexpr FloatBounds filterReso = boundsOf ("filterReso");
inline constexpr FloatBounds filterEnvAmount = boundsOf ("filterEnvAmount");
inline constexpr FloatBounds velToFilterEnv = boundsOf ("velToFilterEnv");
inline constexpr FloatBounds phaseMix = boundsOf ("phaseMix");
inline constexpr FloatBounds phaseStereo = boundsOf ("phaseStereo");
inline constexpr FloatBounds phaseNotch = boundsOf ("phaseNotch");
// The same stage ranges as the oscillator envelopes. The prefixes "filter" and "amp" spell
// "filterAttack", "ampRelease" and the rest.
inline constexpr EnvelopeBounds filterEnvelope = envelopeBoundsOf ("filter");
inline constexpr EnvelopeBounds ampEnvelope = envelopeBoundsOf ("amp");

// Voice, stereo and output.
inline constexpr FloatBounds glideTime = boundsOf ("glideTime");
inline constexpr FloatBounds stereoWidth = boundsOf ("stereoWidth");
inline constexpr FloatBounds reeseBeat = boundsOf ("reeseBeat");
inline constexpr FloatBounds reeseSpread = boundsOf ("reeseSpread");
inline constexpr FloatBounds pdMorphAmount = boundsOf ("pdMorphAmount");
// 40..300 Hz on a geometric scale, default 120.
inline constexpr FloatBounds monoLowFreq = boundsOf ("monoLowFreq");
inline constexpr FloatBounds outputGain = boundsOf ("outputGain");

// LFO.
inline constexpr FloatBounds lfo1Rate = boundsOf ("lfo1Rate");
// A 0..1 fraction. lfo1Rate above spans 0.05..20 on a geometric scale, default 1.
inline constexpr FloatBounds lfo1Depth = boundsOf ("lfo1Depth");
inline constexpr FloatBounds lfoSyncBpm = boundsOf ("lfoSyncBpm");
inline constexpr FloatBounds lfo1Phase = boundsOf ("lfo1Phase");

// Multiband drive.
inline constexpr FloatBounds mbdMix = boundsOf ("mbdMix");
inline constexpr FloatBounds mbdLowAmount = boundsOf ("mbdLowAmount");
inline constexpr FloatBounds mbdMidAmount = boundsOf ("mbdMidAmount");
inline constexpr FloatBounds mbdHighAmount = boundsOf ("mbdHighAmount");
// The low crossover spans 60..600 Hz and the high one 800..8000 Hz, so the ranges never overlap
// and the low crossover always stays below the high.
inline constexpr FloatBounds mbdLowCross = boundsOf ("mbdLowCross");
inline constexpr FloatBounds mbdHighCross = boundsOf ("mbdHighCross");

// Effects.
inline constexpr FloatBounds modFxRate = boundsOf ("modFxRate");
inline constexpr FloatBounds modFxDepth = boundsOf ("modFxDepth");
inline constexpr FloatBounds modFxFeedback = boundsOf ("modFxFeedback");
inline constexpr FloatBounds modFxMix = boundsOf ("modFxMix");
inline constexpr FloatBounds postEqTilt = boundsOf ("postEqTilt");
inline constexpr FloatBounds postEqNotchHz = boundsOf ("postEqNotchHz");
inline constexpr FloatBounds postEqNotchDepth = boundsOf ("postEqNotchDepth");
// 1..1500 ms on a geometric scale, default 250.
inline constexpr FloatBounds delayTimeMs = boundsOf ("delayTimeMs");
inline constexpr FloatBounds delayFeedback = boundsOf ("delayFeedback");
inline constexpr FloatBounds delayTone = boundsOf ("delayTone");
inline constexpr FloatBounds delayMix = boundsOf ("delayMix");
inline constexpr FloatBounds reverbPredelayMs = boundsOf ("reverbPredelayMs");
inline constexpr FloatBounds reverbBandwidth = boundsOf ("reverbBandwidth");
inline constexpr FloatBounds reverbDecay = boundsOf ("reverbDecay");
inline constexpr FloatBounds reverbDamping = boundsOf ("reverbDamping");
inline constexpr FloatBounds reverbMix = boundsOf ("reverbMix");
// 4..16, default 12, with no step. crushRateHz spans 100..96000 Hz, default 22050.
inline constexpr FloatBounds crushBits = boundsOf ("crushBits");
inline constexpr FloatBounds crushRateHz = boundsOf ("crushRateHz");
inline constexpr FloatBounds crushJitter = boundsOf ("crushJitter");
inline constexpr FloatBounds crushMix = boundsOf ("crushMix");
inline constexpr FloatBounds limiterCeilingDb = boundsOf ("limiterCeilingDb");
inline constexpr FloatBounds limiterReleaseMs = boundsOf ("limiterReleaseMs");

// Perform.
inline constexpr FloatBounds patternRoot = boundsOf ("patternRoot");
// A note number, 0..127 with a step of 1, default 60. arpOctaves also steps by 1, over 1..4.
inline constexpr FloatBounds arpOctaves = boundsOf ("arpOctaves");
inline constexpr FloatBounds arpGate = boundsOf ("arpGate");
inline constexpr FloatBounds arpSwing = boundsOf ("arpSwing");
} // namespace Bounds
} // namespace corvane::dsp
