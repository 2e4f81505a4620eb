/*
 * Produces the voice's oversampled sources, the two oscillators' left and right channels, the sub
 * and the two noise sides, and renders a held chunk in block form. prepare must run before
 * renderHeld, since it sizes the held buffers and links each oscillator channel to its same-side
 * partner as sync source. The mirroring flags decide which right channels are copied rather than
 * computed. prepare and reset set them afresh, and usePlainForms, setOsc1Sync and
 * updateOsc2Mirroring clear them. Whenever a copied right channel stops being copied,
 * takeUpLeftState first hands it the left channel's state.
 */
#include "dsp/VoiceSources.h"

#include <algorithm>

namespace corvane::dsp
{
namespace
{
// Distinct fixed seeds make the two sides' noise differ, while each side repeats the same sequence
// after every prepare.
constexpr std::uint32_t leftNoiseSeed = 0xA1B2C3D4u;
constexpr std::uint32_t rightNoiseSeed = 0xD4C3B2A1u;

/** One side's oversampled mix, as next forms it (the sides add the oscillators in a different order,
    which the sum does not notice but a copy of it keeps). */
void mixSources (float* __restrict out, const float* __restrict noise, const float* __restrict osc1, const float* __restrict osc2,
                 float g1, float g2, float noiseGain, bool ringMode, bool osc1First, int m) noexcept
{
    if (ringMode)
        for (int k = 0; k < m; ++k)
            out[k] = noiseGain * noise[k] + (g1 * osc1[k]) * (g2 * osc2[k]);
    else if (osc1First)
        for (int k = 0; k < m; ++k)
            out[k] = noiseGain * noise[k] + (g1 * osc1[k] + g2 * osc2[k]);
    else
        for (int k = 0; k < m; ++k)
            out[k] = noiseGain * noise[k] + (g2 * osc2[k] + g1 * osc1[k]);
}
} // namespace

void VoiceSources::prepare (double oversampledRate, double baseRate, int restartFadeLength, int maxBlockSize)
{
    for (auto& oscillator : oscillators)
        oscillator.prepare (oversampledRate);
    // Osc1's right channel is copied only when not plain and unsynced. Osc2's is copied whenever
    // not plain, and updateOsc2Mirroring stops that once the frequencies differ.
    osc1Mirrored = ! plain && ! oscillators[osc1Left].syncEnabled;
    osc2Mirrored = ! plain;
    // Each side's osc1 and osc2 read each other for sync. takeUpLeftState keeps these pointers, so
    // the right side never reads the left side's partner.
    oscillators[osc1Left].syncSource = &oscillators[osc2Left];
    oscillators[osc2Left].syncSource = &oscillators[osc1Left];
    oscillators[osc1Right].syncSource = &oscillators[osc2Right];
    oscillators[osc2Right].syncSource = &oscillators[osc1Right];

    for (auto& channel : subChannels)
        channel.prepare (oversampledRate, restartFadeLength);

    // The generators start from fixed seeds; the brown noise's leak is set for the base rate.
    noise[0].prepare (baseRate, leftNoiseSeed);
    noise[1].prepare (baseRate, rightNoiseSeed);

    // renderHeld's m must not exceed this length.
    heldBufferLength = 2 * maxBlockSize;
    // The six buffers sit back to back in one vector, and heldBuffer(index) starts at index *
    // heldBufferLength.
    heldSamples.assign ((size_t) (numHeldBuffers * heldBufferLength), 0.0f);
}

void VoiceSources::reset() noexcept
{
    for (auto& oscillator : oscillators)
        oscillator.reset();
    // After reset both sides are in one state again, so copying can resume.
    osc1Mirrored = ! plain && ! oscillators[osc1Left].syncEnabled;
    osc2Mirrored = ! plain;
    for (auto& channel : subChannels)
        channel.reset();
    for (auto& generator : noise)
        generator.clearFilters();
}

void VoiceSources::usePlainForms (bool shouldUse) noexcept
{
    plain = shouldUse;
    // A right channel still being copied has not been computed, so it takes up the left state
    // before plain forms compute it. Turning plain off leaves the flags false until reset, prepare
    // or updateOsc2Mirroring set them.
    for (auto right : { osc1Right, osc2Right })
        if (plain && (right == osc1Right ? osc1Mirrored : osc2Mirrored))
            takeUpLeftState (right);
    osc1Mirrored = osc1Mirrored && ! plain;
    osc2Mirrored = osc2Mirrored && ! plain;
}

void VoiceSources::restartPhases (float osc2PhaseCycles) noexcept
{
    // Both sides restart at the same phases, so channels being copied stay in step.
    oscillators[osc1Left].restartAt (0.0f);
    oscillators[osc1Right].restartAt (0.0f);
    oscillators[osc2Left].restartAt (osc2PhaseCycles);
    oscillators[osc2Right].restartAt (osc2PhaseCycles);

    for (auto& channel : subChannels)
        channel.restart();
}

bool VoiceSources::anySynced() const noexcept
{
    return std::any_of (oscillators.begin(), oscillators.end(), [] (const PdOscillator& oscillator) { return oscillator.syncEnabled; });
}

//==================================================================================================
// Mirroring

void VoiceSources::takeUpLeftState (int rightIndex) noexcept
{
    auto& right = oscillators[(size_t) rightIndex];
    const auto* partner = right.syncSource;
    const auto frequency = right.frequencyHz;
    // Index rightIndex - 1 is the matching left channel by the Channel order. The right channel
    // keeps its own sync partner and frequency, which differ from the left's.
    right = oscillators[(size_t) rightIndex - 1];
    right.syncSource = partner;
    right.frequencyHz = frequency;
}

void VoiceSources::setOsc1Sync (bool enabled) noexcept
{
    // A synced right channel follows its own side's osc2, so copying ends here. Disabling sync
    // does not restore it.
    if (enabled && osc1Mirrored)
    {
        takeUpLeftState (osc1Right);
        osc1Mirrored = false;
    }
    oscillators[osc1Left].syncEnabled = oscillators[osc1Right].syncEnabled = enabled;
}

void VoiceSources::updateOsc2Mirroring() noexcept
{
    const auto& left = oscillators[osc2Left];
    const auto& right = oscillators[osc2Right];
    // While copied, a frequency split ends copying after the right channel takes up the left
    // state.
    if (osc2Mirrored)
    {
        if (right.frequencyHz != left.frequencyHz)
        {
            takeUpLeftState (osc2Right);
            osc2Mirrored = false;
        }
        return;
    }
    if (right.frequencyHz != left.frequencyHz || plain)
        return; // sides apart in frequency cannot run in step

    // A synced osc2 follows osc1, so it can only be copied while osc1's channels agree as well.
    const auto partnersAgree = ! left.syncEnabled || osc1Mirrored || oscillators[osc1Right].runsInStepWith (oscillators[osc1Left]);
    osc2Mirrored = partnersAgree && right.runsInStepWith (left);
}

//==================================================================================================
// Ticking in lanes, and the held chunk's block form

VoiceSources::FirstStep VoiceSources::tickInLanes (bool osc1Audible, bool osc2Audible) noexcept
{
    // Indices 0 to 3 follow the Channel order, so each pair is one oscillator's left and right.
    const PdOscillator::Pair pairs[] { { &oscillators[0], &oscillators[1], osc1Mirrored, osc1Audible },
                                       { &oscillators[2], &oscillators[3], osc2Mirrored, osc2Audible } };
    FirstStep first;
    const bool inLanes[] { PdOscillator::pairsInLanes (pairs[0]), PdOscillator::pairsInLanes (pairs[1]) };
    if (! inLanes[0] && ! inLanes[1])
        return first;
    // Indexed as [pair][channel][step], with step 0 returned now and step 1 kept for the next
    // call.
    float out[2][2][2];
    // Four lanes are tried only when both pairs qualify. Otherwise, or if that fails,
    // tickPairsTwice computes both steps.
    if (! (inLanes[0] && inLanes[1] && PdOscillator::tickFourInLanes (pairs, out)))
        PdOscillator::tickPairsTwice (pairs, out);
    for (size_t c = 0; c < 4; ++c)
    {
        // For example, c = 3 maps to out[1][1][0], osc2's right channel.
        first.outputs[c] = out[c / 2][c % 2][0];
        oscillators[c].outputAhead = out[c / 2][c % 2][1];
    }
    // Only osc1Left carries the flag; next reads all four outputAhead values when it is set.
    oscillators[0].hasOutputAhead = first.ticked = true;
    return first;
}

bool VoiceSources::renderHeld (const ControlFrame& frame, float* left, float* right, float* sub, int m) noexcept
{
    // Oscillators: skip wave evaluation where the mix multiplies it by 0.
    const auto osc1Audible = frame.osc1Gain != 0.0f && (! frame.ringMode || frame.osc2Gain != 0.0f);
    const auto osc2Audible = frame.osc2Gain != 0.0f && (! frame.ringMode || frame.osc1Gain != 0.0f);
    std::array<float*, 4> channels {};
    for (int osc = 0; osc < 4; ++osc)
    {
        const auto mirrored = (osc == osc1Right && osc1Mirrored) || (osc == osc2Right && osc2Mirrored);
        if (mirrored)
        {
            // The left channel precedes it in the loop, so its buffer is already filled and is
            // shared.
            channels[(size_t) osc] = channels[(size_t) osc - 1];
            mirrorRight (osc, 0.0f); // the left channel's last wrap, as the per-sample copy leaves it
            continue;
        }
        channels[(size_t) osc] = heldBuffer (osc);
        // Indices 0 and 1 are osc1's channels.
        oscillators[(size_t) osc].render (channels[(size_t) osc], m, osc < osc2Left ? osc1Audible : osc2Audible);
    }

    auto& subChannel = subChannels[0];
    if (frame.subGain != 0.0f)
        subChannel.render (sub, m);
    else
    {
        // skip keeps the sub's phase moving while its output is zero.
        subChannel.skip (m);
        std::fill (sub, sub + m, 0.0f);
    }

    auto* noiseLeft = heldBuffer (4);
    auto* noiseRight = heldBuffer (5);
    if (frame.preNoiseGain != 0.0f)
    {
        for (int k = 0; k < m; ++k)
            NoiseGenerator::nextPair (noise[0], noise[1], noiseLeft[k], noiseRight[k]);
    }
    else
    {
        std::fill (noiseLeft, noiseLeft + m, 0.0f);
        std::fill (noiseRight, noiseRight + m, 0.0f);
    }

    const auto g1 = frame.osc1Gain, g2 = frame.osc2Gain, noiseGain = frame.preNoiseGain;
    // Left adds osc2 then osc1, and right adds osc1 then osc2, as next does.
    mixSources (left, noiseLeft, channels[osc1Left], channels[osc2Left], g1, g2, noiseGain, frame.ringMode, false, m);
    mixSources (right, noiseRight, channels[osc1Right], channels[osc2Right], g1, g2, noiseGain, frame.ringMode, true, m);

    auto differences = 0;
    // An empty chunk (m == 0) counts as equal.
    for (int k = 0; k < m; ++k)
        differences += left[k] == right[k] ? 0 : 1;
    return differences == 0;
}
} // namespace corvane::dsp
