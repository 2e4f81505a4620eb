#pragma once

#include "dsp/ParameterTypes.h"

#include <array>

namespace corvane::dsp
{
/** The parameters the voice binds one raw-value pointer each for, in binding order, each written once:
    its name is its identifier. The parameter table checks at compile time that it holds every one. */
#define CORVANE_VOICE_PARAMETERS(X) \
    X (phaseMode) X (mode) X (detuneMode) X (stereoWidth) X (osc1Wave) X (osc2Wave) X (subWave) X (subMode) \
    X (subOctave) X (subSemitone) X (subFine) X (syncOsc1) X (syncOsc2) X (oscRelation) X (driveMode) \
    X (drivePosition) X (driveAutoMakeup) X (filterModel) X (noiseColour) X (subRouting) X (velToFilterEnv) \
    X (velToDrive) X (osc2PhaseOffset) X (lfo1Retrig) X (glideTime) X (octave) X (osc1Level) X (osc2Level) \
    X (subLevel) X (subDriveSend) X (drive) X (osc2Detune) X (osc2DetuneHz) X (osc1DcwDepth) X (osc2DcwDepth) \
    X (oscDrift) X (subDcwDepth) X (filterCutoff) X (filterReso) X (filterEnvAmount) X (outputGain) X (lfo1Rate) \
    X (lfo1Depth) X (lfo1Phase) X (noiseLevel) X (noiseRouting) X (osc1PulseWidth) X (osc2PulseWidth) X (osc1Semitone) \
    X (osc1Fine) X (osc2Semitone) X (osc2Fine) X (driveGain) X (driveMix) X (filterEnabled) X (monoLowEnabled) \
    X (monoLowFreq) X (reeseBeat) X (reeseSpread) X (reeseLock) X (pdMorphAmount) X (phaseMix) X (phaseStereo) \
    X (phaseNotch) X (feedbackAmount) X (feedbackTone) X (feedbackPosition) X (mbdEnable) X (mbdMix) X (mbdLowAmount) \
    X (mbdMidAmount) X (mbdHighAmount) X (mbdLowCross) X (mbdHighCross) X (mbdLowMode) X (mbdMidMode) X (mbdHighMode) \
    X (modFxEnable) X (modFxMode) X (modFxRate) X (modFxDepth) X (modFxFeedback) X (modFxMix) X (postEqEnable) \
    X (postEqTilt) X (postEqNotchHz) X (postEqNotchDepth)

/** A voice parameter's binding index. */
enum class VoiceParam
{
#define CORVANE_VOICE_PARAMETER_ENUMERATOR(name) name,
    CORVANE_VOICE_PARAMETERS (CORVANE_VOICE_PARAMETER_ENUMERATOR)
#undef CORVANE_VOICE_PARAMETER_ENUMERATOR
    count
};

inline constexpr int numVoiceParams = (int) VoiceParam::count;

/** The identifier of each voice parameter, by binding index. */
inline constexpr std::array<const char*, numVoiceParams> voiceParamIdentifiers {
#define CORVANE_VOICE_PARAMETER_IDENTIFIER(name) #name,
    CORVANE_VOICE_PARAMETERS (CORVANE_VOICE_PARAMETER_IDENTIFIER)
#undef CORVANE_VOICE_PARAMETER_IDENTIFIER
};

/** The envelope families, in binding order, and the identifier prefix each binds its four stages under. */
enum class VoiceEnvelope
{
    amp = 0,
    filter,
    osc1Dcw,
    osc2Dcw,
    count
};

inline constexpr int numVoiceEnvelopes = (int) VoiceEnvelope::count;
inline constexpr std::array<const char*, numVoiceEnvelopes> voiceEnvelopePrefixes { "amp", "filter", "osc1Dcw", "osc2Dcw" };
} // namespace corvane::dsp
