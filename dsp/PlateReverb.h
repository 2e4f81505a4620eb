#pragma once

#include "dsp/DspUtilities.h"

#include <array>
#include <vector>

namespace corvane::dsp
{
/**
    A power-of-two line used either as a Schroeder all-pass or as a plain delay. Lines are run a block
    at a time, in place; a block's samples go through in order, as one at a time would.
*/
struct AllpassLine
{
    std::vector<float> buffer;
    int mask = 0;
    int delay = 0;
    int writeIndex = 0;
    float coefficient = 0.5f;

    void processAllpass (float* x, int n) noexcept;
    /** Writes each sample, then reads delay - 1 samples back: a delay of 1 passes the input straight on. */
    void processDelay (float* x, int n) noexcept;
    /** What processDelay will return ahead samples from now, for ahead below delay. */
    float delayedAhead (int ahead) const noexcept;
    /** The value written n samples ago (n at least 1). */
    float tap (int n) const noexcept;
    void clear() noexcept;
};

/** An all-pass read at a fractional, modulated position. */
struct ModulatedAllpass
{
    std::vector<float> buffer;
    int mask = 0;
    int delay = 0;
    int writeIndex = 0;
    float coefficient = 0.5f;

    void process (float* x, const float* modulation, int n) noexcept;
    float tap (int n) const noexcept;
    void clear() noexcept;

private:
    /** The interpolated value modulationSamples beyond delay behind write position w. */
    float readAt (int w, float modulationSamples) const noexcept;
    bool readsStayBehindRun (const float* modulation, int n) const noexcept;
    void readModulated (const float* modulation, float* out, int n) const noexcept;
};

/** One half of the figure-of-eight tank. */
struct TankHalf
{
    AllpassLine firstAllpass;
    AllpassLine firstDelay;
    ModulatedAllpass secondAllpass;
    AllpassLine secondDelay;
    float dampingState = 0.0f;
};

/**
    Stereo plate reverb after Dattorro: pre-delay, input band limit, four diffusers and a two-half
    tank with damping and modulated all-passes. Laid out at 29761 Hz and scaled to the running rate.
*/
struct PlateReverb
{
    PlateReverb();

    double sampleRate = 44100.0;
    float scale = 1.0f;
    bool enabled = false;
    float bandwidth = 0.7f;
    float bandwidthCoefficient = 0.7f;
    float damping = 0.4f;
    float dampingCoefficient = 0.6f;
    float decay = 0.6f;
    float mix = 0.25f;
    int predelaySamples = 0;
    std::vector<float> predelay;
    int predelayWriteIndex = 0;
    int predelayMask = 0;
    std::array<AllpassLine, 4> diffusers {};
    std::array<TankHalf, 2> tank {};
    float inputLowpassState = 0.0f;
    float lfoPhase = 0.0f;
    float feedbackIntoA = 0.0f;
    float feedbackIntoB = 0.0f;

    void prepare (double sampleRate);
    void reset() noexcept;
    /** One sample pair in place. */
    void process (float& left, float& right) noexcept;
    /**
        A block in place, with the same result as process on every pair, except that the tank is not run
        while it holds silence and receives none: then only its clock and write positions move on. A tank
        that has decayed below the silence threshold is cleared to exact zero.
    */
    void processBlock (float* left, float* right, int numSamples) noexcept;
    /** True while every line and state holds exact zero. */
    bool isSilent() const noexcept { return silent; }

    /** Applies the stored decay to the tank's all-pass coefficients. */
    void updateTankCoefficients() noexcept;
    void updateBandwidthCoefficient() noexcept { bandwidthCoefficient = 0.995f * bandwidth + 0.005f; }
    void updateDampingCoefficient() noexcept { dampingCoefficient = 1.0f - 0.95f * damping; }

    int predelayCapacity() const noexcept { return (int) predelay.size(); }

    static constexpr double referenceRate = 29761.0;

    /** The tank runs stage by stage over runs of up to this many samples. */
    static constexpr int longestRun = 128;

    /** Below this a sample counts as silence: about -240 dB. */
    static constexpr float silenceThreshold = 1.0e-12f;

private:
    std::array<int, 14> tapOffsets {};
    int runLength = 1;
    float lfoIncrement = 0.0f;
    float modulationDepth = 0.0f;
    bool silent = true;
    QuietCounter quiet;

    using Run = std::array<float, longestRun>;

    void processRuns (float* left, float* right, int numSamples) noexcept;
    void processRun (float* left, float* right, int n) noexcept;
    void runPredelay (const float* left, const float* right, Run& delayed, int n) noexcept;
    void diffuseInput (const float* left, const float* right, Run& diffused, int n) noexcept;
    void moveModulator (Run& modulationA, Run& modulationB, int n) noexcept;
    void feedbackDuringRun (const TankHalf& from, float stored, Run& feedback, int n) const noexcept;
    void runTankHalf (TankHalf& half, const Run& feedback, const Run& diffused, const Run& modulation, Run& output, int n) noexcept;
    void mixOutputTaps (float* left, float* right, int n) const noexcept;
    void updateRateConstants() noexcept;
    void updateRunLength() noexcept;
    void skipSilentSamples (int numSamples) noexcept;
    bool linesBelow (float threshold) const noexcept;
    void clearLinesAndStates() noexcept;
};
} // namespace corvane::dsp
