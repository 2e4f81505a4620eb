#pragma once

#include "dsp/ControlFrame.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/PdOscillator.h"
#include "dsp/SubOscillator.h"

#include <array>
#include <vector>

namespace corvane::dsp
{
/**
    The voice's sources at the oversampled rate: two phase-distortion oscillators, each a left and right
    channel, the sub and the two noise generators, mixed (or ring-modulated) with the noise that goes
    through the shaping.

    Speed-ups, each equal to the plain form beside it:
    - a right oscillator channel that runs in step with its left one is not computed but copied
      (mirroring), and takes up the left one's state when the two part; usePlainForms computes each;
    - a chunk whose settings hold renders each source over the whole chunk (renderHeld) instead of
      a sample at a time (next), as the voice chooses.
    The oscillators' ticks in vector lanes and the sub's and noise's pairs are those blocks' own forms,
    each tested against its single steps. The sub is mono: its right channel is kept a copy of the left
    for the read-outs.
*/
struct VoiceSources
{
    enum Channel
    {
        osc1Left = 0,
        osc1Right,
        osc2Left,
        osc2Right
    };

    /** One oversampled sample: the oscillator mix with the pre-shaping noise per side, and the sub
        before its level. */
    struct Sample
    {
        float left, right, sub;
    };

    void prepare (double oversampledRate, double baseRate, int restartFadeLength, int maxBlockSize);
    void reset() noexcept;
    /** Computes every channel itself and copies none (whether a chunk is held is the voice's choice). */
    void usePlainForms (bool shouldUse) noexcept;
    /** Restarts oscillator and sub phases through their restart fades; osc2 starts at osc2PhaseCycles. */
    void restartPhases (float osc2PhaseCycles) noexcept;

    /** The next oversampled sample, a sample at a time. */
    [[gnu::always_inline]] inline Sample next (const ControlFrame& frame) noexcept;
    /** next over m samples of a chunk whose settings hold and where no oscillator is synced: each source
        over the whole chunk, then the mix. The sub goes to sub. Returns whether both sides came out equal
        throughout. */
    bool renderHeld (const ControlFrame& frame, float* left, float* right, float* sub, int m) noexcept;

    /** Both channels of an oscillator (osc1Left or osc2Left) take one setting. */
    void setOnPair (Channel first, float PdOscillator::*setting, float value) noexcept
    {
        oscillators[(size_t) first].*setting = oscillators[(size_t) first + 1].*setting = value;
    }
    void setOsc1Sync (bool enabled) noexcept;
    void setOsc2Sync (bool enabled) noexcept { oscillators[osc2Left].syncEnabled = oscillators[osc2Right].syncEnabled = enabled; }
    /** Osc2's right channel copies its left one while the two run in step at one frequency. */
    void updateOsc2Mirroring() noexcept;
    bool anySynced() const noexcept;
    /** The sub's right channel takes up what the left one played. */
    void keepSubRightInStep() noexcept { subChannels[1] = subChannels[0]; }

    std::array<PdOscillator, 4> oscillators;
    std::array<SubOscillatorChannel, 2> subChannels;
    std::array<NoiseGenerator, 2> noise;

private:
    /** A right channel that copies its left one: takes the left output and the wrap its sync partner reads. */
    float mirrorRight (int rightIndex, float leftOutput) noexcept;
    /** A mirrored right channel takes up the state of the left one it has been copying. */
    void takeUpLeftState (int rightIndex) noexcept;
    /** What tickInLanes did: whether it ticked, and the first step's four outputs. */
    struct FirstStep
    {
        bool ticked = false;
        std::array<float, 4> outputs {};
    };
    /** A control step's two oversampled ticks of the oscillators, where a pair gains by vector lanes: the
        first step's outputs, the second's left with the channels for the next step to take. Out of line:
        it runs once per control step, and the per-sample path stays compact. */
    [[gnu::noinline]] FirstStep tickInLanes (bool osc1Audible, bool osc2Audible) noexcept;
    float* heldBuffer (int index) noexcept { return heldSamples.data() + (size_t) index * (size_t) heldBufferLength; }

    bool plain = false;

    // Without sync, osc1's right channel gets exactly the left one's inputs, so while both started
    // from the same state only the left one is computed and copied.
    bool osc1Mirrored = true;
    // Osc2's right channel gets the left one's inputs except its frequency (spread and detune move it):
    // while both run at one frequency from one state, it is copied too.
    bool osc2Mirrored = true;
    // renderHeld's oscillator channels and noise sides
    static constexpr int numHeldBuffers = 6;
    int heldBufferLength = 0;
    std::vector<float> heldSamples;
};

//==================================================================================================
inline float VoiceSources::mirrorRight (int rightIndex, float leftOutput) noexcept
{
    // Its sync partner still reads when it wrapped.
    const auto& left = oscillators[(size_t) rightIndex - 1];
    auto& right = oscillators[(size_t) rightIndex];
    right.wrapped = left.wrapped;
    right.wrapFraction = left.wrapFraction;
    return leftOutput;
}

inline VoiceSources::Sample VoiceSources::next (const ControlFrame& frame) noexcept
{
    // Oscillators: skip wave evaluation where the mix multiplies it by 0.
    const auto osc1Audible = frame.osc1Gain != 0.0f && (! frame.ringMode || frame.osc2Gain != 0.0f);
    const auto osc2Audible = frame.osc2Gain != 0.0f && (! frame.ringMode || frame.osc1Gain != 0.0f);
    // A control step's two oversampled steps tick the oscillators together where that pays (their
    // settings hold over both): the first works out both, the second takes what the first left.
    // Mirroring only changes in a control step, so no output is left ahead when both pairs mirror.
    float o1L, o1R, o2L, o2R;
    auto& first = oscillators[osc1Left];
    if (osc1Mirrored && osc2Mirrored) // then no pair gains by lanes
    {
        o1L = first.tick (osc1Audible);
        o1R = mirrorRight (osc1Right, o1L);
        o2L = oscillators[osc2Left].tick (osc2Audible);
        o2R = mirrorRight (osc2Right, o2L);
    }
    else if (first.hasOutputAhead)
    {
        first.hasOutputAhead = false;
        o1L = oscillators[osc1Left].outputAhead;
        o1R = oscillators[osc1Right].outputAhead;
        o2L = oscillators[osc2Left].outputAhead;
        o2R = oscillators[osc2Right].outputAhead;
    }
    else if (const auto lanes = tickInLanes (osc1Audible, osc2Audible); lanes.ticked)
    {
        o1L = lanes.outputs[0], o1R = lanes.outputs[1], o2L = lanes.outputs[2], o2R = lanes.outputs[3];
    }
    else
    {
        o1L = first.tick (osc1Audible);
        o1R = osc1Mirrored ? mirrorRight (osc1Right, o1L) : oscillators[osc1Right].tick (osc1Audible);
        o2L = oscillators[osc2Left].tick (osc2Audible);
        o2R = osc2Mirrored ? mirrorRight (osc2Right, o2L) : oscillators[osc2Right].tick (osc2Audible);
    }

    // Both sub channels always share their settings and restarts: the right one is computed once.
    const auto subHeard = frame.subGain != 0.0f;
    // The sub's settings hold over a control step's two oversampled steps, the pair nextOfPair takes;
    // the plain sine costs less one sample at a time.
    auto& subChannel = subChannels[0];
    const auto sub = ! subHeard ? (subChannel.skip(), 0.0f) : subChannel.generator.usePd != 0 ? subChannel.nextOfPair() : subChannel.next();
    const auto noiseHeard = frame.preNoiseGain != 0.0f;
    auto nL = 0.0f, nR = 0.0f;
    if (noiseHeard)
        NoiseGenerator::nextPair (noise[0], noise[1], nL, nR);

    const auto oscLeft = frame.ringMode ? (frame.osc1Gain * o1L) * (frame.osc2Gain * o2L) : frame.osc2Gain * o2L + frame.osc1Gain * o1L;
    const auto oscRight = frame.ringMode ? (frame.osc1Gain * o1R) * (frame.osc2Gain * o2R) : frame.osc1Gain * o1R + frame.osc2Gain * o2R;
    return { frame.preNoiseGain * nL + oscLeft, frame.preNoiseGain * nR + oscRight, sub };
}
} // namespace corvane::dsp
