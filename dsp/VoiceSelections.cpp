/*
 * Carries the voice's selections (oscillator and sub waves, drive curve, filter model, noise
 * colour, routing and envelope stages) into its sources, shaping and envelopes. applySelections
 * asks the shaping for changes that fade in. snapSelections makes everything sound at once for a
 * fresh note; only the drive position still moves through its crossfade. envelopeQuartet builds
 * each envelope family's four stages from stored values and the voice's offset table, and
 * applyEnvelope records and sets them. updateEnvelopeParameters re-applies a family only when its
 * quartet differs from the one last applied.
 */
#include "dsp/PdWave.h"
#include "dsp/Voice.h"

namespace corvane::dsp
{
namespace
{
// Keeps the wave within 0..numWaveforms-1 so it can index the gain table: a raw value of
// numWaveforms becomes numWaveforms-1, and -1 becomes 0.
int clampWave (int wave) noexcept { return juce::jlimit (0, numWaveforms - 1, wave); }

/** Where each envelope family's four matrix offsets sit in the voice's offset table
    (osc1 DCW, osc2 DCW, amp, filter), indexed by family (amp, filter, osc1 DCW, osc2 DCW). */
constexpr std::array<size_t, numVoiceEnvelopes> offsetBlocks { 8, 12, 0, 4 };
// The start of four consecutive offsets, which envelopeQuartet reads as attack, decay, sustain and
// release.
size_t offsetBlock (VoiceEnvelope family) noexcept { return offsetBlocks[(size_t) family]; }
} // namespace

void Voice::applyWaveChoice() noexcept
{
    const auto* gains = pdWaveGains();
    const auto w1 = clampWave (rawInt (param<parameterIndex ("osc1Wave")>));
    // osc2 takes osc1's wave when the oscillators follow or the reese lock is on.
    const auto w2 = (oscillatorsFollow() || rawSwitch (param<parameterIndex ("reeseLock")>)) ? w1 : clampWave (rawInt (param<parameterIndex ("osc2Wave")>));

    for (int osc = 0; osc < 4; ++osc)
    {
        auto& oscillator = sources.oscillators[(size_t) osc];
        // Slots below osc2Left hold osc1's left and right, and the rest hold osc2's.
        oscillator.wave = osc < VoiceSources::osc2Left ? w1 : w2;
        oscillator.waveGain = gains[oscillator.wave];
    }
}

void Voice::applySubChoice() noexcept
{
    const auto wave = clampWave (rawInt (param<parameterIndex ("subWave")>));
    for (auto& channel : sources.subChannels)
    {
        channel.generator.usePd = rawInt (param<parameterIndex ("subMode")>);
        channel.generator.wave = wave;
        channel.generator.gain = pdWaveGains()[wave];
    }
}

void Voice::applySelections() noexcept
{
    applyWaveChoice();
    applySubChoice();
    shaping.requestDriveCurve (rawInt (param<parameterIndex ("driveMode")>));
    shaping.requestFilterModel (rawInt (param<parameterIndex ("filterModel")>));
    for (auto& generator : sources.noise)
        generator.colour = rawInt (param<parameterIndex ("noiseColour")>);

    shaping.selectDrivePosition (rawInt (param<parameterIndex ("drivePosition")>));
    shaping.selectSubRouting (rawInt (param<parameterIndex ("subRouting")>));
    shaping.selectFeedbackPosition (feedbackPositionChoice());
}

void Voice::readShapingSwitches() noexcept
{
    shaping.setMultibandSwitches (rawSwitch (param<parameterIndex ("mbdEnable")>), rawInt (param<parameterIndex ("mbdLowMode")>), rawInt (param<parameterIndex ("mbdMidMode")>),
                                  rawInt (param<parameterIndex ("mbdHighMode")>));
    post.setSwitches (rawSwitch (param<parameterIndex ("modFxEnable")>), rawInt (param<parameterIndex ("modFxMode")>), rawSwitch (param<parameterIndex ("postEqEnable")>));
}

void Voice::snapSelections() noexcept
{
    applyWaveChoice();
    // Envelopes are applied here without updateEnvelopeParameters' change check, and each family
    // is marked applied. The osc1 envelopes come after the wave choice and before the sub.
    applyEnvelope ((int) VoiceEnvelope::osc1Dcw, envelopeQuartet ((int) VoiceEnvelope::osc1Dcw));
    applyEnvelope ((int) VoiceEnvelope::osc2Dcw, envelopeQuartet ((int) VoiceEnvelope::osc2Dcw));
    applySubChoice();
    applyEnvelope ((int) VoiceEnvelope::amp, envelopeQuartet ((int) VoiceEnvelope::amp));
    applyEnvelope ((int) VoiceEnvelope::filter, envelopeQuartet ((int) VoiceEnvelope::filter));

    sources.setOsc1Sync (rawSwitch (param<parameterIndex ("syncOsc1")>));
    sources.setOsc2Sync (rawSwitch (param<parameterIndex ("syncOsc2")>));

    shaping.snapDriveCurveAndFilterModel (rawInt (param<parameterIndex ("driveMode")>), rawInt (param<parameterIndex ("filterModel")>), rawInt (param<parameterIndex ("mbdLowMode")>),
                                          rawInt (param<parameterIndex ("mbdMidMode")>), rawInt (param<parameterIndex ("mbdHighMode")>));
    for (auto& generator : sources.noise)
        generator.colour = rawInt (param<parameterIndex ("noiseColour")>);

    // The drive position moves as it does between notes, over its crossfade: each pair's filter holds a
    // state for its own order, and run through the other order at once it would meet the make-up gain twice.
    shaping.selectDrivePosition (rawInt (param<parameterIndex ("drivePosition")>));
    shaping.snapSubRoutingAndFeedback (rawInt (param<parameterIndex ("subRouting")>), feedbackPositionChoice());
}

Voice::EnvelopeQuartet Voice::envelopeQuartet (int familyIndex) const noexcept
{
    auto family = (VoiceEnvelope) familyIndex;
    // Replacing the family before both the stage lookup and the offset lookup gives osc2's DCW
    // envelope osc1's stages and osc1's offsets.
    if (family == VoiceEnvelope::osc2Dcw && oscillatorsFollow())
        family = VoiceEnvelope::osc1Dcw;

    float stages[4];
    if (family == VoiceEnvelope::filter)
    {
        // The filter's stages come from the current values of the smoothed linear parameters, not
        // from the shared atomic table.
        stages[0] = linear[sFilterAttack].getCurrentValue();
        stages[1] = linear[sFilterDecay].getCurrentValue();
        stages[2] = linear[sFilterSustain].getCurrentValue();
        stages[3] = linear[sFilterRelease].getCurrentValue();
    }
    else
    {
        for (size_t stage = 0; stage < 4; ++stage)
        {
            const auto* value = envelopeValues[(size_t) family][stage];
            // A stage with no stored value reads as 0.
            stages[stage] = value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
        }
    }

    const auto* offsets = envelopeOffsets.data() + offsetBlock (family);
    // Offsets act in octaves on the three time stages: an offset of 1 turns a 0.1 attack into 0.2,
    // and -1 halves it. The sustain offset is added and clamped to 0..1, so 0.8 plus 0.5 gives 1.
    return { std::exp2 (offsets[0]) * stages[0],
             std::exp2 (offsets[1]) * stages[1],
             juce::jlimit (0.0f, 1.0f, stages[2] + offsets[2]),
             std::exp2 (offsets[3]) * stages[3] };
}

void Voice::applyEnvelope (int family, const EnvelopeQuartet& quartet) noexcept
{
    // Kept so updateEnvelopeParameters can tell whether a later quartet differs.
    appliedEnvelopes[(size_t) family] = quartet;
    envelopeApplied[(size_t) family] = true;

    const Envelope::Parameters parameters { quartet.attack, quartet.decay, quartet.sustain, quartet.release };
    envelopes[(size_t) family].setParameters (parameters);

    // A DCW family also sets the DCW envelopes of both oscillators in its pair, at first and first
    // + 1.
    if (family == (int) VoiceEnvelope::osc1Dcw || family == (int) VoiceEnvelope::osc2Dcw)
    {
        const auto first = family == (int) VoiceEnvelope::osc1Dcw ? VoiceSources::osc1Left : VoiceSources::osc2Left;
        sources.oscillators[(size_t) first].dcwEnvelope.setParameters (parameters);
        sources.oscillators[(size_t) first + 1].dcwEnvelope.setParameters (parameters);
    }
}

void Voice::updateEnvelopeParameters() noexcept
{
    for (int family = 0; family < numVoiceEnvelopes; ++family)
    {
        const auto quartet = envelopeQuartet (family);
        // A family that was never applied is always applied. After that, one whose quartet equals
        // the last applied one skips setParameters.
        if (! envelopeApplied[(size_t) family] || ! (quartet == appliedEnvelopes[(size_t) family]))
            applyEnvelope (family, quartet);
    }
}
} // namespace corvane::dsp
