#pragma once

#include "dsp/DspUtilities.h"

#include <array>
#include <vector>

namespace corvane::dsp
{
/** The modulation effect's modes, in parameter order; other values give a silent wet signal. */
namespace ModFxMode
{
enum : int { chorus = 0, flanger = 1, phaser = 2 };
}

/** A power-of-two delay line read with linear interpolation. */
struct FractionalDelayLine
{
    double sampleRate = 44100.0;
    std::vector<float> buffer;
    int writeIndex = 0;
    int mask = 0;

    /** Reads delaySamples behind the write position; before this sample's write, 1 is the previous input. */
    float read (float delaySamples) const noexcept;
    void write (float value) noexcept;
    void clear() noexcept;
};

/** First-order all-pass y = -c x + x[n-1] + c y[n-1]. */
struct AllpassStage
{
    double sampleRate = 44100.0;
    float coefficient = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

/**
    One channel of chorus, flanger or phaser with its own sine LFO. Keeps a decaying peak of its output
    so the voice can let a tail ring out.
*/
struct ModFx
{
    double sampleRate = 44100.0;
    bool enabled = false;
    int mode = ModFxMode::chorus;
    float rateHz = 1.0f;
    float depth = 0.5f;
    float feedback = 0.0f;
    float mix = 1.0f;
    float lfoPhaseOffset = 0.0f;
    float lfoPhase = 0.0f;
    float phaserLastOutput = 0.0f;
    float chorusLowpassState = 0.0f;
    float tailLevel = 0.0f;
    float lowpassCoefficient = 0.5f;
    float piOverSampleRate = pi / 44100.0f;
    float highestCorner = 19845.0f; // the phaser's corners stay below 0.45 of the rate
    FractionalDelayLine line;
    std::array<AllpassStage, 4> stages {};

    void prepare (double sampleRate);
    void reset() noexcept;

    /** The voice's per-sample settings push; switching off resets the effect. */
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    void setMode (int newMode) noexcept { mode = newMode; }
    void setRate (float hz) noexcept { setIfChanged (rateHz, hz, 0.05f, 8.0f, settingTolerance); }
    void setDepth (float d) noexcept { setIfChanged (depth, d, 0.0f, 1.0f, settingTolerance); }
    void setFeedback (float f) noexcept { setIfChanged (feedback, f, 0.0f, 0.95f, settingTolerance); }
    void setMix (float m) noexcept { setIfChanged (mix, m, 0.0f, 1.0f, settingTolerance); }
    /** Takes the mode, rate, depth, feedback and mix of another side that was set as this one was. */
    void copySettingsFrom (const ModFx& other) noexcept
    {
        mode = other.mode;
        rateHz = other.rateHz;
        depth = other.depth;
        feedback = other.feedback;
        mix = other.mix;
    }

    float process (float x) noexcept;
    /** A block in place, as process on every sample. */
    void process (float* x, int n) noexcept;
    /** A left and a right block in place, each as process on every sample: two phasers with the same
        settings run their stages together, left and right in two vector lanes. */
    static void processStereo (ModFx& left, ModFx& right, float* leftSamples, float* rightSamples, int n) noexcept;
    float processPhaser (float x, float lfo) noexcept;

    static constexpr float settingTolerance = 0.000001f;
    /** The phaser works out its corners for up to this many samples at once. */
    static constexpr int phaserRunLength = 64;

private:
    /** Drops a bad input and lets the tail follow it. */
    float enter (float x) noexcept;
    float nextLfo() noexcept;
    /** Mixes and lets the tail follow; false, after a reset and with out silent, when the mix is not finite. */
    bool leave (float x, float wet, float& out) noexcept;
    float phaserCentre (float lfo) const noexcept;
    float cornerCoefficient (float ratio, float centre) const noexcept;
    float runPhaserStages (float x, const std::array<float, 4>& coefficients) noexcept;
    int processPhaserRun (float* x, int n) noexcept;
    bool runsPhaserAlike (const ModFx& other) const noexcept;
    static void processPhaserRunsInLanes (ModFx& left, ModFx& right, float* l, float* r, int n) noexcept;
};
} // namespace corvane::dsp
