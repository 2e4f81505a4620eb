#pragma once

#include <array>

namespace corvane::dsp
{
/** What the voice's control step forms, once per base-rate sample, for the signal path: the levels the
    sources are mixed at, the sub's and the feedback's routing and the drive and filter mixes, with the
    chunk's switches. Both oversampled steps of the sample read it. */
struct ControlFrame
{
    float osc1Gain = 0, osc2Gain = 0, subGain = 0, preNoiseGain = 0, noiseLevel = 0, noiseRouting = 0;
    float subSend = 0, unroutedSubSend = 0;
    float feedbackAmount = 0, feedbackCoefficient = 1;
    float driveOutGain = 1, driveMix = 1, filterMix = 0;
    // The chunk's switches, read once at its start so every sample of it sees the same set.
    bool ringMode = false, hertzDetune = false, follow = false, autoMakeup = false, reeseLocked = false;
    // Unsmoothed values that hold for the whole chunk: the sub's pitch offset and the macros.
    float subOctaves = 0;
    std::array<float, 4> macros {};
};
} // namespace corvane::dsp
