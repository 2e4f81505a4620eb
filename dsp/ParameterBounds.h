#pragma once

namespace corvane::dsp
{
/** A float parameter's identifier, range, scale, step and default. The processor's layout builds
    every float parameter from this table and the engine clamps to the same ranges, so the two
    cannot drift apart. */
struct FloatBounds
{
    enum class Scale
    {
        linear,
        geometric // equal ratios per equal travel: frequencies, rates and times
    };

    const char* id; // nullptr for a range that a family of parameters shares
    float low;
    float high;
    float defaultValue;
    Scale scale = Scale::linear;
    float step = 0.0f; // 0: continuous

    constexpr float clamp (float value) const noexcept { return value < low ? low : (high < value ? high : value); }

    /** A parameter of this range under its own identifier and default. */
    constexpr FloatBounds member (const char* memberId, float memberDefault) const noexcept
    {
        return { memberId, low, high, memberDefault, scale, step };
    }
};

/** An envelope's four stages: times, sustain level, time. */
struct EnvelopeBounds
{
    FloatBounds attack, decay, sustain, release;
};

namespace Bounds
{
using Scale = FloatBounds::Scale;

// Ranges that families of parameters share.
inline constexpr FloatBounds unit { nullptr, 0.0f, 1.0f, 0.0f };
inline constexpr FloatBounds envelopeTime { nullptr, 0.001f, 8.0f, 0.0f, Scale::geometric };
inline constexpr FloatBounds semitones24 { nullptr, -24.0f, 24.0f, 0.0f, Scale::linear, 1.0f };
inline constexpr FloatBounds fineCents { nullptr, -50.0f, 50.0f, 0.0f, Scale::linear, 1.0f };
inline constexpr FloatBounds oscillatorLevelDb { nullptr, -90.0f, 6.0f, 0.0f };
/** A macro's value: "macro1Value" .. "macro4Value". */
inline constexpr FloatBounds macroValue = unit;
/** The depth of a matrix slot's or a macro's target: "mod1Target1Depth", "macro1Target1Depth" ... */
inline constexpr FloatBounds routeDepth { nullptr, -1.0f, 1.0f, 0.0f };

// Oscillators.
inline constexpr FloatBounds osc1DcwDepth = unit.member ("osc1DcwDepth", 0.0f);
inline constexpr EnvelopeBounds osc1DcwEnvelope { envelopeTime.member ("osc1DcwAttack", 0.005f), envelopeTime.member ("osc1DcwDecay", 0.5f),
                                               unit.member ("osc1DcwSustain", 0.8f), envelopeTime.member ("osc1DcwRelease", 0.3f) };
inline constexpr FloatBounds osc1Level = oscillatorLevelDb.member ("osc1Level", 0.0f);
inline constexpr FloatBounds osc1PulseWidth { "osc1PulseWidth", 0.05f, 0.95f, 0.5f };
inline constexpr FloatBounds osc1Semitone = semitones24.member ("osc1Semitone", 0.0f);
inline constexpr FloatBounds osc1Fine = fineCents.member ("osc1Fine", 0.0f);
inline constexpr FloatBounds osc2DcwDepth = unit.member ("osc2DcwDepth", 0.0f);
inline constexpr EnvelopeBounds osc2DcwEnvelope { envelopeTime.member ("osc2DcwAttack", 0.005f), envelopeTime.member ("osc2DcwDecay", 0.5f),
                                               unit.member ("osc2DcwSustain", 0.8f), envelopeTime.member ("osc2DcwRelease", 0.3f) };
inline constexpr FloatBounds osc2Level = oscillatorLevelDb.member ("osc2Level", -90.0f);
inline constexpr FloatBounds osc2Detune { "osc2Detune", -100.0f, 100.0f, 0.0f };
inline constexpr FloatBounds osc2DetuneHz { "osc2DetuneHz", -20.0f, 20.0f, 0.0f };
inline constexpr FloatBounds osc2PhaseOffset { "osc2PhaseOffset", -180.0f, 180.0f, 0.0f };
inline constexpr FloatBounds osc2PulseWidth { "osc2PulseWidth", 0.05f, 0.95f, 0.5f };
inline constexpr FloatBounds osc2Semitone = semitones24.member ("osc2Semitone", 0.0f);
inline constexpr FloatBounds osc2Fine = fineCents.member ("osc2Fine", 0.0f);
inline constexpr FloatBounds oscDrift = unit.member ("oscDrift", 0.0f);

// Sub oscillator and noise.
inline constexpr FloatBounds subSemitone { "subSemitone", -12.0f, 12.0f, 0.0f, Scale::linear, 1.0f };
inline constexpr FloatBounds subFine = fineCents.member ("subFine", 0.0f);
inline constexpr FloatBounds subDcwDepth = unit.member ("subDcwDepth", 0.0f);
inline constexpr FloatBounds subLevel { "subLevel", -120.0f, 0.0f, -90.0f };
inline constexpr FloatBounds subDriveSend = unit.member ("subDriveSend", 1.0f);
inline constexpr FloatBounds noiseLevel { "noiseLevel", -90.0f, 0.0f, -90.0f };
inline constexpr FloatBounds noiseRouting = unit.member ("noiseRouting", 0.0f);

// Drive and feedback.
inline constexpr FloatBounds driveMix = unit.member ("driveMix", 1.0f);
inline constexpr FloatBounds drive { "drive", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds velToDrive = unit.member ("velToDrive", 0.0f);
inline constexpr FloatBounds driveGain { "driveGain", -12.0f, 24.0f, 0.0f };
inline constexpr FloatBounds feedbackAmount = unit.member ("feedbackAmount", 0.0f);
inline constexpr FloatBounds feedbackTone { "feedbackTone", 80.0f, 12000.0f, 2500.0f, Scale::geometric };

// Filter and envelopes.
inline constexpr FloatBounds filterCutoff { "filterCutoff", 20.0f, 20000.0f, 20000.0f, Scale::geometric };
inline constexpr FloatBounds filterReso = unit.member ("filterReso", 0.0f);
inline constexpr FloatBounds filterEnvAmount { "filterEnvAmount", -48.0f, 48.0f, 0.0f };
inline constexpr FloatBounds velToFilterEnv = unit.member ("velToFilterEnv", 0.0f);
inline constexpr FloatBounds phaseMix = unit.member ("phaseMix", 0.5f);
inline constexpr FloatBounds phaseStereo = unit.member ("phaseStereo", 0.0f);
inline constexpr FloatBounds phaseNotch = unit.member ("phaseNotch", 1.0f);
inline constexpr EnvelopeBounds filterEnvelope { envelopeTime.member ("filterAttack", 0.005f), envelopeTime.member ("filterDecay", 0.5f),
                                               unit.member ("filterSustain", 0.6f), envelopeTime.member ("filterRelease", 0.3f) };
inline constexpr EnvelopeBounds ampEnvelope { envelopeTime.member ("ampAttack", 0.005f), envelopeTime.member ("ampDecay", 0.1f),
                                               unit.member ("ampSustain", 1.0f), envelopeTime.member ("ampRelease", 0.2f) };

// Voice, stereo and output. The glide's range starts at zero, where no geometric middle exists:
// its travel keeps a fixed skew towards short times.
inline constexpr FloatBounds glideTime { "glideTime", 0.0f, 2.0f, 0.0f, Scale::geometric };
inline constexpr FloatBounds stereoWidth = unit.member ("stereoWidth", 0.0f);
inline constexpr FloatBounds reeseBeat { "reeseBeat", 0.0f, 20.0f, 0.0f };
inline constexpr FloatBounds reeseSpread = unit.member ("reeseSpread", 0.0f);
inline constexpr FloatBounds pdMorphAmount = unit.member ("pdMorphAmount", 0.0f);
inline constexpr FloatBounds monoLowFreq { "monoLowFreq", 40.0f, 300.0f, 120.0f, Scale::geometric };
inline constexpr FloatBounds outputGain { "outputGain", -60.0f, 6.0f, -6.0f };

// LFO.
inline constexpr FloatBounds lfo1Rate { "lfo1Rate", 0.05f, 20.0f, 1.0f, Scale::geometric };
inline constexpr FloatBounds lfo1Depth = unit.member ("lfo1Depth", 0.0f);
inline constexpr FloatBounds lfoSyncBpm { "lfoSyncBpm", 40.0f, 240.0f, 120.0f };
inline constexpr FloatBounds lfo1Phase { "lfo1Phase", -180.0f, 180.0f, 0.0f };

// Multiband drive.
inline constexpr FloatBounds mbdMix = unit.member ("mbdMix", 1.0f);
inline constexpr FloatBounds mbdLowAmount { "mbdLowAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdMidAmount { "mbdMidAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdHighAmount { "mbdHighAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdLowCross { "mbdLowCross", 60.0f, 600.0f, 200.0f, Scale::geometric };
inline constexpr FloatBounds mbdHighCross { "mbdHighCross", 800.0f, 8000.0f, 2200.0f, Scale::geometric };

// Effects.
inline constexpr FloatBounds modFxRate { "modFxRate", 0.05f, 8.0f, 0.6f, Scale::geometric };
inline constexpr FloatBounds modFxDepth = unit.member ("modFxDepth", 0.5f);
inline constexpr FloatBounds modFxFeedback { "modFxFeedback", 0.0f, 0.95f, 0.0f };
inline constexpr FloatBounds modFxMix = unit.member ("modFxMix", 0.5f);
inline constexpr FloatBounds postEqTilt { "postEqTilt", -12.0f, 12.0f, 0.0f };
inline constexpr FloatBounds postEqNotchHz { "postEqNotchHz", 80.0f, 8000.0f, 800.0f, Scale::geometric };
inline constexpr FloatBounds postEqNotchDepth = unit.member ("postEqNotchDepth", 0.0f);
inline constexpr FloatBounds delayTimeMs { "delayTimeMs", 1.0f, 1500.0f, 250.0f, Scale::geometric };
inline constexpr FloatBounds delayFeedback { "delayFeedback", 0.0f, 0.95f, 0.4f };
inline constexpr FloatBounds delayTone { "delayTone", 200.0f, 20000.0f, 6000.0f, Scale::geometric };
inline constexpr FloatBounds delayMix = unit.member ("delayMix", 0.3f);
inline constexpr FloatBounds reverbPredelayMs { "reverbPredelayMs", 0.0f, 200.0f, 10.0f };
inline constexpr FloatBounds reverbBandwidth = unit.member ("reverbBandwidth", 0.7f);
inline constexpr FloatBounds reverbDecay { "reverbDecay", 0.0f, 0.95f, 0.6f };
inline constexpr FloatBounds reverbDamping = unit.member ("reverbDamping", 0.4f);
inline constexpr FloatBounds reverbMix = unit.member ("reverbMix", 0.25f);
inline constexpr FloatBounds crushBits { "crushBits", 4.0f, 16.0f, 12.0f };
inline constexpr FloatBounds crushRateHz { "crushRateHz", 100.0f, 96000.0f, 22050.0f, Scale::geometric };
inline constexpr FloatBounds crushJitter = unit.member ("crushJitter", 0.0f);
inline constexpr FloatBounds crushMix = unit.member ("crushMix", 0.5f);
inline constexpr FloatBounds limiterCeilingDb { "limiterCeilingDb", -12.0f, 0.0f, -0.3f };
inline constexpr FloatBounds limiterReleaseMs { "limiterReleaseMs", 10.0f, 500.0f, 80.0f };

// Perform.
inline constexpr FloatBounds patternRoot { "patternRoot", 0.0f, 127.0f, 60.0f, Scale::linear, 1.0f };
inline constexpr FloatBounds arpOctaves { "arpOctaves", 1.0f, 4.0f, 1.0f, Scale::linear, 1.0f };
inline constexpr FloatBounds arpGate { "arpGate", 0.05f, 1.0f, 0.5f };
inline constexpr FloatBounds arpSwing { "arpSwing", 0.0f, 0.75f, 0.0f };

/** Every entry with an identifier, for the layout's check that each is built from its bounds. */
inline constexpr const FloatBounds* all[] = {
    &osc1DcwDepth, &osc1DcwEnvelope.attack, &osc1DcwEnvelope.decay, &osc1DcwEnvelope.sustain, &osc1DcwEnvelope.release,
    &osc1Level, &osc1PulseWidth, &osc1Semitone, &osc1Fine,
    &osc2DcwDepth, &osc2DcwEnvelope.attack, &osc2DcwEnvelope.decay, &osc2DcwEnvelope.sustain, &osc2DcwEnvelope.release,
    &osc2Level, &osc2Detune, &osc2DetuneHz, &osc2PhaseOffset, &osc2PulseWidth, &osc2Semitone, &osc2Fine, &oscDrift,
    &subSemitone, &subFine, &subDcwDepth, &subLevel, &subDriveSend, &noiseLevel, &noiseRouting,
    &driveMix, &drive, &velToDrive, &driveGain, &feedbackAmount, &feedbackTone,
    &filterCutoff, &filterReso, &filterEnvAmount, &velToFilterEnv, &phaseMix, &phaseStereo, &phaseNotch,
    &filterEnvelope.attack, &filterEnvelope.decay, &filterEnvelope.sustain, &filterEnvelope.release,
    &ampEnvelope.attack, &ampEnvelope.decay, &ampEnvelope.sustain, &ampEnvelope.release,
    &glideTime, &stereoWidth, &reeseBeat, &reeseSpread, &pdMorphAmount, &monoLowFreq, &outputGain,
    &lfo1Rate, &lfo1Depth, &lfoSyncBpm, &lfo1Phase,
    &mbdMix, &mbdLowAmount, &mbdMidAmount, &mbdHighAmount, &mbdLowCross, &mbdHighCross,
    &modFxRate, &modFxDepth, &modFxFeedback, &modFxMix, &postEqTilt, &postEqNotchHz, &postEqNotchDepth,
    &delayTimeMs, &delayFeedback, &delayTone, &delayMix, &reverbPredelayMs, &reverbBandwidth, &reverbDecay,
    &reverbDamping, &reverbMix, &crushBits, &crushRateHz, &crushJitter, &crushMix, &limiterCeilingDb, &limiterReleaseMs,
    &patternRoot, &arpOctaves, &arpGate, &arpSwing
};
} // namespace Bounds
} // namespace corvane::dsp
