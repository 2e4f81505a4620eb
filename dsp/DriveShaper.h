#pragma once

#include "dsp/DspUtilities.h"

#include <array>
#include <cstddef>
#include <limits>

namespace corvane::dsp
{
/** The three drive curves, in parameter order. */
namespace DriveMode
{
enum : int { soft = 0, diode = 1, fold = 2, count = 3 };
}

/**
    One channel of waveshaping: soft (tanh with first-order antiderivative anti-aliasing), diode
    (a Newton-solved asymmetric clipper) and fold (an anti-aliased sine folder). A curve change fades
    over 5 ms with the output's step per sample limited.
*/
struct DriveShaper
{
    int mode = DriveMode::soft;
    std::array<float, DriveMode::count> weights { 1.0f, 0.0f, 0.0f };
    float driveDb = 0.0f;
    float gain = 1.0f; // set through setDriveDb, which keeps its reciprocal in step
    float lastInput = 0.0f;
    float lastOutput = 0.0f;
    int fadeLength = 1;
    int fadeRemaining = 0;
    int pendingMode = DriveMode::soft;
    bool pendingChange = false;

    /** Sets the fade length for the owner's rate. */
    void prepare (double sampleRate) noexcept;
    /** Clears the running values and finishes any fade (drive and curve stay). */
    void reset() noexcept;

    void setDriveDb (float db) noexcept;
    /** Whether setDriveDb (db) would change the drive. */
    bool driveMovesTo (float db) const noexcept;
    /** As setDriveDb (db), where leader has just been given db: a shaper that stood where the leader
        stood before comes to the same setting, so it takes the leader's gain rather than a second power. */
    void followDriveDb (float db, const DriveShaper& leader, float leaderDbBefore) noexcept;

    /** Fades to curve m; a request during a fade waits for it to end (the latest one wins). */
    void requestMode (int m) noexcept;
    /** Cancels any fade and pending request: curve m sounds at once. */
    void snapToMode (int m) noexcept;

    float shape (int curve, float x) const noexcept;
    float process (float x) noexcept
    {
        x = finiteOrZero (x);
        // Inline for the common case of no drive: the curve gives the input back, as shape() would.
        if (passesThrough())
        {
            lastOutput = lastInput = x;
            return x;
        }
        return processShaping (x);
    }
    /** A block in place, as process on every sample. */
    void process (float* x, int n) noexcept;
    /** A block in place, each sample x becoming x + (process (x) * outGain - x) * mix. */
    void processMixed (float* x, int n, float outGain, float mix) noexcept;

    /** Whether process gives its (finite) input back: no drive and no curve fade. */
    bool passesThrough() const noexcept { return fadeRemaining <= 0 && gain <= passThroughGain; }
    /** The gain of 0 dB of drive, as setDriveDb works it out. */
    static constexpr float passThroughGain = 1.00000095f;

    /** Level make-up for a drive amount: +m dB per dB of drive, m depending on the curve. */
    static float autoMakeupGain (int curve, float driveDb) noexcept;

private:
    /** A curve's per-input term for the last input it was asked about: this sample's previous input was the last one's input. */
    struct TermMemo
    {
        double argument = std::numeric_limits<double>::quiet_NaN();
        double value = 0.0;

        /** The term at previousArgument, from the memo when it was the last one asked for. */
        template <typename Function>
        double recall (double previousArgument, Function&& function) const noexcept
        {
            return previousArgument == argument ? value : function (previousArgument);
        }

        double remember (double newArgument, double newValue) noexcept
        {
            argument = newArgument;
            value = newValue;
            return newValue;
        }
    };

    [[gnu::always_inline]] inline float soft (float x) const noexcept; // the common curve: no call on the steady path
    float diodeClip (float x) const noexcept;
    float fold (float x) const noexcept;
    void setWeightsToMode() noexcept;
    /** process for a driven or fading shaper. */
    float processShaping (float x) noexcept;
    [[gnu::noinline]] float processFading (float x) noexcept;
    void processSoftRun (float* x, int n) noexcept;
    /** processSoftRun for up to softRunLength samples, leaving lastOutput to the caller. */
    void processSoftPiece (float* x, int n) noexcept;
    static constexpr int softRunLength = 64;

    mutable TermMemo softTail, foldCosine;
    float inverseGain = 1.0f;
};
} // namespace corvane::dsp
