/*
 * Tests the phase-distortion sampler pdWaveSample and the per-wave gain table pdWaveGains, both
 * called as free functions with no setup. A sample is asked for by wave index, phase in cycles (0
 * to 1), dcw amount and resonance. The checks cover silence for unknown indices, clamping of dcw,
 * plain cosines at dcw 0, hand-derived values at chosen points and a magnitude bound over whole
 * cycles. The only state involved is the gain table, which must come back at the same address on
 * every call.
 */
#include "dsp/PdWave.h"

#include <gtest/gtest.h>

#include <cmath>

using corvane::dsp::pdWaveGains;
using corvane::dsp::pdWaveSample;

namespace
{
constexpr float twoPi = 6.2831855f;

// Takes its argument in cycles rather than radians, so cosine (0.25f) is a quarter turn;
// references are written this way to match the phase argument of pdWaveSample.
float cosine (float cycles) { return std::cos (twoPi * cycles); }
} // namespace

TEST (PdWave, UnknownWavesAreSilent)
{
    // Indices past the last waveform and negative ones must both give exactly 0 at every phase,
    // including the cycle ends 0 and 1.
    for (const auto wave : { 10, -1, 42 })
        for (const auto phase : { 0.0f, 0.3f, 0.75f, 1.0f })
            EXPECT_EQ (pdWaveSample (wave, phase, 0.5f, 16.0f), 0.0f) << "wave " << wave << " phase " << phase;
}

TEST (PdWave, DcwIsClampedToUnitRange)
{
    for (int wave = 0; wave < corvane::dsp::numWaveforms; ++wave)
        for (const auto phase : { 0.1f, 0.37f, 0.62f, 0.9f })
        {
            // EXPECT_EQ demands identical floats: a dcw of -0.5 must sound exactly like 0 and 3
            // exactly like 1 for every defined wave, so dcw is limited to 0..1 before it shapes
            // the phase.
            EXPECT_EQ (pdWaveSample (wave, phase, -0.5f, 16.0f), pdWaveSample (wave, phase, 0.0f, 16.0f)) << wave;
            EXPECT_EQ (pdWaveSample (wave, phase, 3.0f, 16.0f), pdWaveSample (wave, phase, 1.0f, 16.0f)) << wave;
        }
}

TEST (PdWave, UndistortedWavesAreCosines)
{
    struct Case { int wave; float cyclesPerPeriod; };
    // At dcw 0 waves 0, 1, 2 and 4 reduce to one cosine cycle over the phase and wave 3 to two; 40
    // phases from 0 to 0.975 are checked within 2e-5.
    for (const auto c : { Case { 0, 1.0f }, Case { 1, 1.0f }, Case { 2, 1.0f }, Case { 3, 2.0f }, Case { 4, 1.0f } })
        for (int i = 0; i < 40; ++i)
        {
            const auto x = (float) i / 40.0f;
            EXPECT_NEAR (pdWaveSample (c.wave, x, 0.0f, 16.0f), cosine (c.cyclesPerPeriod * x), 2e-5f) << "wave " << c.wave << " x " << x;
        }
}

TEST (PdWave, ValuesAtKnownPoints)
{
    struct Case { int wave; float phase; float dcw; float resonance; float expected; };
    // One pinned value per row, with phase in cycles; for instance the saw at phase 0.505 expects
    // cos(2π·0.75), which is 0, and the fifth-wave row at dcw 0 expects 1 - (0.5 - 0.5·cos
    // π)·2·0.5 = 1 - 1·1 = 0.
    const Case cases[] = {
        { 0, 0.01f, 1.0f, 16.0f, -1.0f },                         // saw: sharp fall, bottom reached at the split point
        { 0, 0.505f, 1.0f, 16.0f, cosine (0.75f) },                // then a straight rise
        { 0, 1.0f, 1.0f, 16.0f, 1.0f },
        { 2, 1.0f, 0.7f, 16.0f, 1.0f },                            // pulse ends its cycle at +1
        { 2, 0.5f, 1.0f, 16.0f, 1.0f },                            // holds at phase 0 up to dcw 0.99
        { 1, 0.25f, 1.0f, 16.0f, 1.0f },                           // square holds +1 through the first half
        { 1, 0.75f, 1.0f, 16.0f, -1.0f },                          // and -1 through the second
        { 4, 0.25f, 1.0f, 16.0f, cosine (0.25f) },                 // halfsine: first half untouched
        { 4, 0.75f, 1.0f, 16.0f, 1.0f },                           // second half back at +1 early
        { 5, 1.0f, 1.0f, 16.0f, 1.0f },                            // ressaw ends at 1
        { 5, 0.5f, 0.0f, 16.0f, 1.0f - (0.5f - 0.5f * cosine (0.5f)) * 2.0f * 0.5f },
        { 6, 0.25f, 0.0f, 16.0f, 0.5f * (0.5f * cosine (0.25f) + 0.5f) * 2.0f - 1.0f },
        { 7, 0.25f, 0.0f, 16.0f, 1.0f },                           // restrapezoid: sin at K = x
        { 8, 0.2f, 0.0f, 16.0f, 1.0f },
        { 8, 0.7f, 1.0f, 4.0f, -1.0f },
        { 9, 1.0f, 1.0f, 16.0f, cosine (std::fmod (16.0f, 1.0f)) },// respulse: cos(2 pi frac(K)) x 1
        { 9, 0.25f, 1.0f, 0.5f, cosine (0.25f) * 0.5f },           // resonance below 1 limits K to x
    };
    // The 1e-4 tolerance absorbs float rounding in expectations built from cosine, such as
    // cos(1.5π) landing near but not exactly on 0.
    for (const auto& c : cases)
        EXPECT_NEAR (pdWaveSample (c.wave, c.phase, c.dcw, c.resonance), c.expected, 1e-4f)
            << "wave " << c.wave << " phase " << c.phase << " dcw " << c.dcw;
}

TEST (PdWave, EveryWaveIsFiniteAndBoundedOverItsCycle)
{
    for (int wave = 0; wave < corvane::dsp::numWaveforms; ++wave)
        for (const auto dcw : { 0.0f, 0.5f, 1.0f })
            for (int i = 0; i <= 400; ++i)
            {
                // 401 samples cover phase 0 through 1 inclusive; every wave at dcw 0, 0.5 and 1
                // must stay finite and within 1.0001 in magnitude, and ASSERT stops the test at
                // the first breach.
                const auto v = pdWaveSample (wave, (float) i / 400.0f, dcw, 16.0f);
                ASSERT_TRUE (std::isfinite (v));
                ASSERT_LE (std::abs (v), 1.0001f) << "wave " << wave << " dcw " << dcw << " i " << i;
            }
}

TEST (PdWave, GainsMatchLoudnessAndAreBuiltOnce)
{
    const auto* gains = pdWaveGains();
    // Two calls must return the same pointer, so the table is built once and then reused.
    EXPECT_EQ (gains, pdWaveGains());

    // One gain per wave in index order, each checked to 0.006; wave 0 is then held to 1 within
    // 1e-4, making it the reference level.
    const float expected[] = { 1.00f, 0.71f, 0.71f, 1.00f, 0.82f, 1.00f, 1.00f, 1.22f, 0.71f, 1.73f };
    for (int wave = 0; wave < corvane::dsp::numWaveforms; ++wave)
        EXPECT_NEAR (gains[wave], expected[wave], 0.006f) << "wave " << wave;
    EXPECT_NEAR (gains[0], 1.0f, 1e-4f);
}
