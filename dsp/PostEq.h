#pragma once

#include "dsp/DspUtilities.h"

namespace corvane::dsp
{
/** Direct-form-I biquad with a0 normalised to 1; constructed as a pass-through. */
struct BiquadSection
{
    double sampleRate = 44100.0;
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float x1 = 0.0f, x2 = 0.0f, y1 = 0.0f, y2 = 0.0f;

    float process (float x) noexcept
    {
        const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        if (! std::isfinite (y))
        {
            clear();
            return 0.0f;
        }
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

    /** A block in place; a local copy keeps the coefficients and state in registers. */
    void process (float* x, int n) noexcept
    {
        auto section = *this;
        for (int i = 0; i < n; ++i)
            x[i] = section.process (x[i]);
        *this = section;
    }

    void clear() noexcept { x1 = x2 = y1 = y2 = 0.0f; }
};

/** One channel of the post equaliser: a tilt (low and high shelves of opposite gain) and a peaking notch. */
struct PostEq
{
    bool enabled = false;
    float tiltDb = 0.0f;
    float notchHz = 800.0f;
    float notchDepth = 0.0f;
    BiquadSection lowShelf, highShelf, notch;

    void prepare (double sampleRate);
    void clear() noexcept;
    void updateTilt() noexcept;
    void updateNotch() noexcept;

    /** The voice's per-sample settings push; switching off clears the sections. */
    void setEnabled (bool shouldBeEnabled) noexcept;
    void setTilt (float db) noexcept;
    void setNotchFrequency (float hz) noexcept;
    void setNotchDepth (float depth) noexcept;

    bool tilts() const noexcept { return std::abs (tiltDb) > 0.01f; }
    bool notches() const noexcept { return notchDepth > 0.001f; }

    float process (float x) noexcept
    {
        if (! enabled)
            return x;
        if (tilts())
            x = highShelf.process (lowShelf.process (x));
        if (notches())
            x = notch.process (x);
        return x;
    }

    /** A left and a right block in place, each as process on every sample: where both sides run the
        same sections they go through them together, left and right in two vector lanes. */
    static void processStereo (PostEq& left, PostEq& right, float* leftSamples, float* rightSamples, int n) noexcept;

    /** A block in place, section by section, as process on every sample. */
    void process (float* x, int n) noexcept
    {
        if (! enabled)
            return;
        if (tilts())
        {
            lowShelf.process (x, n);
            highShelf.process (x, n);
        }
        if (notches())
            notch.process (x, n);
    }
};
} // namespace corvane::dsp
