#pragma once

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

    /** Fades to curve m; a request during a fade waits for it to end (the latest one wins). */
    void requestMode (int m) noexcept;
    /** Cancels any fade and pending request: curve m sounds at once. */
    void snapToMode (int m) noexcept;

    float shape (int curve, float x) const noexcept;
    float process (float x) noexcept;

    /** Level make-up for a drive amount: +m dB per dB of drive, m depending on the curve. */
    static float autoMakeupGain (int curve, float driveDb) noexcept;

private:
    /** The last two values of a curve's per-input term: this sample's previous input was the last one's input. */
    struct TermMemo
    {
        std::array<double, 2> arguments { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
        std::array<double, 2> values {};
        int next = 0;

        template <typename Function>
        double get (double argument, Function&& function) noexcept
        {
            for (std::size_t i = 0; i < 2; ++i)
                if (arguments[i] == argument)
                    return values[i];
            const auto slot = (std::size_t) next;
            next ^= 1;
            arguments[slot] = argument;
            values[slot] = function (argument);
            return values[slot];
        }
    };

    float soft (float x) const noexcept;
    float diodeClip (float x) const noexcept;
    float fold (float x) const noexcept;
    void setWeightsToMode() noexcept;
    [[gnu::noinline]] float processFading (float x) noexcept;

    mutable TermMemo softTails, foldCosines;
    float inverseGain = 1.0f;
};
} // namespace corvane::dsp
