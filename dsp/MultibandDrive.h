#pragma once

#include "dsp/DriveShaper.h"

#include <array>

namespace corvane::dsp
{
/** The band curve choices: "follow" tracks the main drive's curve. */
namespace BandDriveMode
{
enum : int { follow = 0, soft = 1, diode = 2, fold = 3 };
}

/** A fourth-order Linkwitz-Riley crossover (two Butterworth sections per side) plus its matching all-pass. */
struct BandSplitter
{
    struct State
    {
        float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;
    };

    double sampleRate = 44100.0;
    float frequencyHz = 1000.0f;
    float lowB0 = 1.0f, lowB1 = 0.0f, lowB2 = 0.0f;
    float highB0 = 1.0f, highB1 = 0.0f, highB2 = 0.0f;
    float a1 = 0.0f, a2 = 0.0f;
    std::array<State, 2> lowStates {};
    std::array<State, 2> highStates {};
    State allpassState {};
    /** The all-pass that low and high add up to, for splitThroughAllpass. */
    State sumState {};

    void clear() noexcept;
    void updateCoefficients() noexcept;
    /** The textbook split: two low-pass and two high-pass sections. */
    void split (float x, float& low, float& high) noexcept;
    /**
        The same split in three sections instead of four: high is the halves' all-pass sum minus low.
        It differs from split only by rounding; low + high is the all-pass exactly.
    */
    void splitThroughAllpass (float x, float& low, float& high) noexcept;
    /** The phase response of low + high, without splitting: keeps other bands in step with this crossover. */
    float allpass (float x) noexcept;
    /** The same all-pass on a state of the caller's. */
    float allpass (float x, State& state) const noexcept;
    /** splitThroughAllpass over a run: low and high may not alias x. */
    void splitThroughAllpass (const float* x, float* low, float* high, int n) noexcept;
    /** The same, and the all-pass over alongside in place (a run apart from the others). */
    void splitThroughAllpass (const float* x, float* low, float* high, float* alongside, int n) noexcept;
    /** The all-pass over a run, in place. */
    void allpass (float* x, int n) noexcept;
};

/**
    One channel of three-band drive: two crossovers split low, mid and high, each band has its own
    drive shaper, and the shaped bands are mixed with the dry signal.
*/
struct MultibandDrive
{
    double sampleRate = 44100.0;
    bool enabled = false;
    float mix = 1.0f;
    float lowCrossHz = 200.0f;
    float highCrossHz = 2200.0f;
    float lowAmountDb = 0.0f, midAmountDb = 0.0f, highAmountDb = 0.0f;
    int lowMode = DriveMode::soft, midMode = DriveMode::soft, highMode = DriveMode::soft;
    BandSplitter lowSplit, highSplit;
    std::array<DriveShaper, 3> bands {};

    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    void setEnabled (bool shouldBeEnabled) noexcept;
    void setMix (float newMix) noexcept;
    void setLowCrossover (float hz) noexcept;
    void setHighCrossover (float hz) noexcept;
    void setBandAmounts (float lowDb, float midDb, float highDb) noexcept;
    /** Band curve choices (BandDriveMode); "follow" and unknown values take followedCurve. */
    void setBandModes (int low, int mid, int high, int followedCurve) noexcept;
    /** As setBandModes, but the curves sound at once, with no fade from the ones before. */
    void snapBandModes (int low, int mid, int high, int followedCurve) noexcept;

    /** Band amounts that take effect from a sample of a block on. */
    struct BandAmounts
    {
        int from = 0;
        float lowDb = 0.0f, midDb = 0.0f, highDb = 0.0f;
    };

    float process (float x) noexcept;
    /** A block in place, as process on every sample. */
    void process (float* samples, int n) noexcept { process (samples, n, nullptr, 0); }
    /** A block in place, as process on every sample with setBandAmounts called with each of changes
        (in order, from ascending) before the sample it names. */
    void process (float* samples, int n, const BandAmounts* changes, int numChanges) noexcept;

    static int resolveBandMode (int bandMode, int followedCurve) noexcept;

    /** The block form works in runs of up to this many samples. */
    static constexpr int runLength = 64;
    /** Blocks shorter than this go sample by sample. */
    static constexpr int shortestRun = 8;

private:
    /** The changes name samples counted from where x is sample first. */
    void processRun (float* x, int n, const BandAmounts* changes, int numChanges, int first) noexcept;
    /** As process on every sample, taking the changes as it goes. */
    void processSampleBySample (float* x, int n, const BandAmounts* changes, int numChanges, int first) noexcept;
    /** setBandAmounts for one band (0 low, 1 mid, 2 high). */
    void setBandAmount (size_t band, const BandAmounts& amounts) noexcept;
    float& amountOf (size_t band) noexcept;
    static float amountOf (size_t band, const BandAmounts& amounts) noexcept;
};
} // namespace corvane::dsp
