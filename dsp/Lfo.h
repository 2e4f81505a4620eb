#pragma once

#include <juce_core/juce_core.h>

namespace corvane::dsp
{
/** The voice's low-frequency oscillator: four shapes, a free rate or a tempo-synced cycle length,
    and a phase offset. The voice drives its control update; this record holds the running state. */
struct Lfo
{
    enum Shape
    {
        sine = 0,
        triangle,
        square,
        sampleAndHold
    };

    void prepare (double newSampleRate);
    /** Phase 0 and a cleared held value; sample-and-hold draws a fresh one. */
    void restart() noexcept;
    /** restart with the held values' sequence started over, so that what played before leaves no trace. */
    void restartSequence() noexcept;
    void updateIncrement() noexcept;
    /** Switches the shape; switching to sample-and-hold draws a new held value at once. */
    void setShape (int newShape) noexcept;
    /** The value at the current phase (-1..1), then one base-rate sample of advance. When the caller
        has no use for the value (depth 0) it is not computed; the phase and held values run on. */
    float step (bool wantValue = true) noexcept;
    /** n steps whose values nobody reads. */
    void advance (int n) noexcept;

    float nextHeldValue() noexcept { return 2.0f * random.nextFloat() - 1.0f; }

    static constexpr juce::int64 seed = 0xC0FFEE;
    static constexpr juce::int64 prepareSeed = 0x10F010F;

    double sampleRate = 44100.0;
    float inverseSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f;
    float increment = 0.0f;
    float rateHz = 1.0f;
    float tempoBpm = 120.0f;
    float phaseOffset = 0.0f;
    float heldValue = 0.0f;
    int shape = sine;
    float beats = 0.5f;
    bool synced = false;
    juce::Random random { seed };
};
} // namespace corvane::dsp
