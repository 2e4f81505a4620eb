/*
 * Tests the post EQ, with its lowShelf, highShelf and notch sections, and the DC blocker. makeEq
 * prepares an EQ at 44100 Hz, switches it on and applies tilt, notch frequency and depth. gainDb
 * clears the state and measures the steady gain of one sine in dB with sineGainDb. The tests check
 * chosen points of the response, clamping of the notch frequency, bypass and reset on switching
 * off, and recovery from non-finite input. A stereo test compares processStereo over two
 * differently set EQs against each EQ run alone.
 */
#include "dsp/DcBlocker.h"
#include "dsp/PostEq.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace corvane;

namespace
{
constexpr double rate = 44100.0;

dsp::PostEq makeEq (float tiltDb, float notchHz, float notchDepth)
{
    dsp::PostEq eq;
    eq.prepare (rate);
    eq.setEnabled (true);
    eq.setTilt (tiltDb);
    eq.setNotchFrequency (notchHz);
    eq.setNotchDepth (notchDepth);
    return eq;
}

double gainDb (dsp::PostEq& eq, double hz)
{
    // Clearing first means each measurement starts from zero state, not from whatever the previous
    // measurement left ringing.
    eq.clear();
    return test::sineGainDb ([&eq] (float x) { return eq.process (x); }, rate, hz);
}
} // namespace

TEST (PostEq, ResponseAtChosenFrequencies)
{
    struct Case { float tilt, notchHz, depth; double frequency, expectedDb, toleranceDb; };
    // Depth scales the notch in dB, with 1 giving -18 at its centre and 0.5 giving -9. A tilt of
    // +6 gives -6 dB at 20 Hz, +6 at 16 kHz and -3 at 200 Hz.
    const Case cases[] = {
        { 0.0f, 800.0f, 1.0f, 800.0, -18.0, 0.05 },    // full notch
        { 0.0f, 800.0f, 0.5f, 800.0, -9.0, 0.05 },
        { 0.0f, 800.0f, 1.0f, 100.0, 0.0, 0.2 },       // Q 4 leaves the far bands alone
        { 0.0f, 800.0f, 1.0f, 8000.0, 0.0, 0.2 },
        { 0.0f, 3000.0f, 1.0f, 3000.0, -18.0, 0.05 },
        { 6.0f, 800.0f, 0.0f, 20.0, -6.0, 0.2 },       // a positive tilt lowers the lows...
        { 6.0f, 800.0f, 0.0f, 16000.0, 6.0, 0.5 },     // ...and raises the highs
        { -12.0f, 800.0f, 0.0f, 20.0, 12.0, 0.3 },
        { -12.0f, 800.0f, 0.0f, 16000.0, -12.0, 1.0 },
        { 6.0f, 800.0f, 0.0f, 200.0, -3.0, 0.3 },      // half the shelf at its corner
    };
    for (const auto& c : cases)
    {
        auto eq = makeEq (c.tilt, c.notchHz, c.depth);
        EXPECT_NEAR (gainDb (eq, c.frequency), c.expectedDb, c.toleranceDb)
            << "tilt " << c.tilt << " notch " << c.notchHz << "/" << c.depth << " at " << c.frequency;
    }
}

TEST (PostEq, NearlyFlatSettingsPassTheInputUnchanged)
{
    // Exact equality, not a tolerance, is required with a 0.005 dB tilt and zero notch depth.
    auto eq = makeEq (0.005f, 800.0f, 0.0f);
    for (float x : { 0.5f, -0.25f, 0.125f, 0.9f })
        EXPECT_EQ (eq.process (x), x);
}

TEST (PostEq, NotchFrequencyClamps)
{
    struct Case { float requested, stored; };
    // 20000 Hz is cut to 12000 and 10 Hz raised to 50. 800.004 must read back as 800 within a few
    // float steps, which the stored value can only do if the 0.004 is dropped.
    for (const auto& c : { Case { 20000.0f, 12000.0f }, Case { 10.0f, 50.0f }, Case { 800.004f, 800.0f } })
    {
        auto eq = makeEq (0.0f, 800.0f, 1.0f);
        eq.setNotchFrequency (c.requested);
        EXPECT_FLOAT_EQ (eq.notchHz, c.stored);
    }
    // Set directly, a notch above 0.45 of the rate is placed at 19845 Hz.
    auto eq = makeEq (0.0f, 800.0f, 1.0f);
    // Writing the field bypasses the setter's 12000 Hz cap, leaving updateNotch's own rate-based
    // limit to place the notch.
    eq.notchHz = 20000.0f;
    eq.updateNotch();
    EXPECT_NEAR (gainDb (eq, 19845.0), -18.0, 0.05);
}

TEST (PostEq, SwitchingOffClearsTheSections)
{
    auto eq = makeEq (6.0f, 800.0f, 1.0f);
    for (int n = 0; n < 64; ++n)
        eq.process (0.7f);
    eq.setEnabled (false);
    EXPECT_EQ (eq.process (0.3f), 0.3f);
    // After 64 samples of 0.7 have charged the sections, switching off must pass input straight
    // through and zero y1 in all three sections.
    for (const auto* s : { &eq.lowShelf, &eq.highShelf, &eq.notch })
        EXPECT_EQ (s->y1, 0.0f);
}

TEST (PostEq, RecoversFromANonFiniteSample)
{
    auto fresh = makeEq (6.0f, 800.0f, 1.0f);
    auto poisoned = makeEq (6.0f, 800.0f, 1.0f);
    // A single NaN goes into the filters; afterwards the 800 Hz gain must match a fresh EQ within
    // 0.01 dB, so the state does not stay poisoned.
    poisoned.process (std::numeric_limits<float>::quiet_NaN());
    const auto measure = [] (dsp::PostEq& eq) { return test::sineGainDb ([&eq] (float x) { return eq.process (x); }, rate, 800.0); };
    EXPECT_NEAR (measure (poisoned), measure (fresh), 0.01);
}

TEST (PostEq, StereoPassPlaysEachSideAsItsOwnPass)
{
    // Both sides together (in vector lanes where they run the same sections) must give each side's
    // samples and states bit for bit, through a broken sample and across runs of any length.
    struct Case { const char* name; float leftTilt, leftDepth, rightTilt, rightDepth; int brokenAt; };
    const Case cases[] = { { "tilt and notch", 6.0f, 0.7f, -4.0f, 0.3f, -1 },
                           { "tilt only, a broken sample", 3.0f, 0.0f, 5.0f, 0.0f, 150 },
                           { "notch only", 0.0f, 1.0f, 0.0f, 0.5f, -1 },
                           { "different sections", 3.0f, 0.0f, 3.0f, 0.5f, 40 } };
    for (const auto& c : cases)
    {
        auto left = makeEq (c.leftTilt, 700.0f, c.leftDepth), right = makeEq (c.rightTilt, 1300.0f, c.rightDepth);
        auto leftAlone = left, rightAlone = right;
        std::vector<float> l (300), r (300);
        for (size_t i = 0; i < l.size(); ++i)
        {
            l[i] = std::sin (0.05f * (float) i) + 0.3f * std::sin (0.71f * (float) i);
            r[i] = std::cos (0.031f * (float) i);
        }
        if (c.brokenAt >= 0)
            r[(size_t) c.brokenAt] = std::numeric_limits<float>::infinity();
        auto lAlone = l, rAlone = r;
        // Run lengths 1, 3, 7, 15, 31, 63 and 127 bring done to 247; the final run is then capped
        // at the remaining 53.
        for (int done = 0, length = 1; done < 300; done += length, length = std::min (2 * length + 1, 300 - done))
        {
            dsp::PostEq::processStereo (left, right, l.data() + done, r.data() + done, length);
            leftAlone.process (lAlone.data() + done, length);
            rightAlone.process (rAlone.data() + done, length);
        }
        EXPECT_EQ (l, lAlone) << c.name;
        EXPECT_EQ (r, rAlone) << c.name;
        // Besides the samples, the left notch and right high shelf must hold exactly the same
        // state as their separately run twins.
        for (auto [a, b] : { std::pair (&left.notch, &leftAlone.notch), std::pair (&right.highShelf, &rightAlone.highShelf) })
            EXPECT_TRUE (a->x1 == b->x1 && a->x2 == b->x2 && a->y1 == b->y1 && a->y2 == b->y2) << c.name;
    }
}

//==============================================================================
TEST (DcBlocker, CutoffClampsAndUnsetRate)
{
    struct Case { double sampleRate; float requested, stored, coefficient; };
    // 30000 Hz is limited to 19845 with coefficient exp(-2π·19845/44100). -5 Hz becomes 0 with
    // coefficient 1. With no rate set, 20000 is stored with coefficient 0.
    for (const auto& c : { Case { 44100.0, 30000.0f, 19845.0f, (float) std::exp (-2.0 * M_PI * 19845.0 / 44100.0) },
                           Case { 44100.0, -5.0f, 0.0f, 1.0f },
                           Case { 0.0, 30000.0f, 20000.0f, 0.0f } })
    {
        dsp::DcBlocker blocker;
        blocker.sampleRate = c.sampleRate;
        blocker.setCutoff (c.requested);
        EXPECT_FLOAT_EQ (blocker.cutoffHz, c.stored);
        EXPECT_FLOAT_EQ (blocker.coefficient, c.coefficient);
        if (c.sampleRate <= 0.0)
        {
            // With no sample rate the blocker outputs 0 for a nonzero input.
            EXPECT_EQ (blocker.process (0.8f), 0.0f);
        }
    }
}

TEST (DcBlocker, RemovesDcAndPassesTheBand)
{
    dsp::DcBlocker blocker;
    blocker.sampleRate = rate;
    blocker.setCutoff (10.0f);
    EXPECT_NEAR (test::sineGainDb ([&] (float x) { return blocker.process (x); }, rate, 1000.0), 0.0, 0.01);
    // 1000 Hz passes at 0 dB, while a sine at the 10 Hz cutoff itself comes out 3 dB down.
    EXPECT_NEAR (test::sineGainDb ([&] (float x) { return blocker.process (x); }, rate, 10.0, 0.001, 2.0), -3.0, 0.1);

    float y = 1.0f;
    for (int n = 0; n < (int) rate; ++n)
        y = blocker.process (0.5f);
    EXPECT_NEAR (y, 0.0f, 1e-4f);

    // After an infinite input, the next output and the stored lastOutput must both be finite
    // again.
    blocker.process (std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isfinite (blocker.process (0.1f)));
    EXPECT_TRUE (std::isfinite (blocker.lastOutput));
}
