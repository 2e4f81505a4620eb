#include "dsp/PdOscillator.h"
#include "dsp/PdWave.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using corvane::dsp::PdOscillator;
using corvane::dsp::polyBlep;

namespace
{
constexpr double oversampledRate = 96000.0;

/** A prepared channel playing an undistorted wave (dcw depth 0) at the given frequency. */
PdOscillator makeOscillator (float frequencyHz, int wave = 0)
{
    PdOscillator osc;
    osc.prepare (oversampledRate);
    osc.frequencyHz = frequencyHz;
    osc.wave = wave;
    osc.dcwDepth = 0.0f;
    return osc;
}

float peakOf (PdOscillator& osc, int samples, PdOscillator* master = nullptr)
{
    float peak = 0.0f;
    for (int i = 0; i < samples; ++i)
    {
        if (master != nullptr)
            master->tick();
        peak = std::max (peak, std::abs (osc.tick()));
    }
    return peak;
}
} // namespace

TEST (PdOscillator, PolyBlepResidual)
{
    struct Case { float t, dt, expected; };
    const Case cases[] = {
        { 0.0f, 0.1f, -1.0f },  { 0.05f, 0.1f, -0.25f }, { 0.099f, 0.1f, -0.0001f },
        { 0.95f, 0.1f, 0.25f }, { 0.9999f, 0.1f, 0.998f }, { 0.5f, 0.1f, 0.0f },
        { 0.0f, 0.0f, 0.0f },   { 0.5f, -0.2f, 0.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (polyBlep (c.t, c.dt), c.expected, 1e-3f) << "t " << c.t << " dt " << c.dt;
}

TEST (PdOscillator, PulseEdgesPassThroughTheirMidpoint)
{
    // A band-limited step is half-way between its levels wherever the edge falls relative to a sample,
    // so the value must not jump as the edge slides past a sample point.
    auto osc = makeOscillator (960.0f, 8);
    osc.increment = 0.01f;
    for (const auto width : { 0.5f, 0.25f })
    {
        const auto dc = -(1.0f - 2.0f * width);
        for (const auto edge : { 0.0f, width })
        {
            const auto justAfter = std::fmod (edge + 1e-6f, 1.0f);
            const auto justBefore = std::fmod (edge - 1e-6f + 1.0f, 1.0f);
            EXPECT_NEAR (osc.waveValue (8, justAfter, 0.0f, width, 1.0f, 1) - dc, 0.0f, 0.01f) << width << " " << edge;
            EXPECT_NEAR (osc.waveValue (8, justBefore, 0.0f, width, 1.0f, 1) - dc, 0.0f, 0.01f) << width << " " << edge;
        }
    }
}

TEST (PdOscillator, SyncedCosinePeaksNearItsUnsyncedLevel)
{
    for (const auto ratio : { 1.37f, 2.71f, 0.63f })
    {
        auto master = makeOscillator (700.0f * ratio);
        auto slave = makeOscillator (700.0f);
        slave.syncSource = &master;
        slave.syncEnabled = true;
        EXPECT_LE (peakOf (slave, 20000, &master), 1.05f) << "ratio " << ratio;
    }
}

TEST (PdOscillator, SyncWithoutSourceOrWrapChangesNothing)
{
    auto plain = makeOscillator (1234.0f);
    auto noSource = makeOscillator (1234.0f);
    noSource.syncEnabled = true;
    auto idleSource = makeOscillator (0.0f);
    auto withIdle = makeOscillator (1234.0f);
    withIdle.syncSource = &idleSource;
    withIdle.syncEnabled = true;

    for (int i = 0; i < 2000; ++i)
    {
        idleSource.tick();
        const auto expected = plain.tick();
        ASSERT_EQ (noSource.tick(), expected);
        ASSERT_EQ (withIdle.tick(), expected);
    }
    EXPECT_FALSE (idleSource.wrapped);
    EXPECT_EQ (idleSource.phase, 0.0f);
}

TEST (PdOscillator, NegativeFrequencyKeepsPhaseWrappedAndOutputBounded)
{
    for (const auto frequency : { -35.0f, -1200.0f, -20000.0f })
    {
        for (const auto wave : { 0, 5, 8, 9 })
        {
            auto osc = makeOscillator (frequency, wave);
            osc.pulseWidth = 0.3f;
            for (int i = 0; i < 5000; ++i)
            {
                const auto out = osc.tick();
                ASSERT_TRUE (std::isfinite (out));
                ASSERT_LE (std::abs (out), 2.5f) << frequency << " wave " << wave;
                ASSERT_GE (osc.phase, 0.0f);
                ASSERT_LT (osc.phase, 1.0f);
            }
        }
    }
}

TEST (PdOscillator, HighFrequenciesLoseTheirDistortion)
{
    auto osc = makeOscillator ((float) oversampledRate / 59.0f);
    osc.dcwDepth = 1.0f;
    osc.dcwEnvelope.setParameters ({ 0.0f, 0.0f, 1.0f, 0.0f });
    osc.dcwEnvelope.noteOn();
    osc.tick();
    EXPECT_EQ (osc.lastDcw, 0.0f);

    osc.frequencyHz = 100.0f;
    osc.tick();
    EXPECT_GT (osc.lastDcw, 0.9f);
}

TEST (PdOscillator, MorphBlendsTowardsTheNextWaveExceptPwm)
{
    auto osc = makeOscillator (100.0f);
    const auto* gains = corvane::dsp::pdWaveGains();
    for (const auto phase : { 0.1f, 0.4f, 0.8f })
    {
        const auto respulse = osc.shape (phase, 0.6f, { 9, gains[9], 0.5f, 0.0f }, 1);
        const auto saw = osc.shape (phase, 0.6f, { 0, gains[0], 0.5f, 0.0f }, 1);
        EXPECT_NEAR (osc.shape (phase, 0.6f, { 9, gains[9], 0.5f, 0.5f }, 1), 0.5f * (respulse + saw), 1e-6f);
        EXPECT_EQ (osc.shape (phase, 0.6f, { 8, 1.0f, 0.5f, 0.5f }, 0), osc.shape (phase, 0.6f, { 8, 1.0f, 0.5f, 0.0f }, 0));
    }
}

TEST (PdOscillator, PulseWidthWarpsEveryWaveButPwm)
{
    auto osc = makeOscillator (100.0f);
    EXPECT_EQ (osc.waveValue (3, 0.3f, 0.4f, 0.5f, 1.0f, 1), corvane::dsp::pdWaveSample (3, 0.3f, 0.4f, 16.0f));
    // Width 0.25 puts the warped half-cycle point at phase 0.25.
    EXPECT_NEAR (osc.waveValue (0, 0.25f, 0.0f, 0.25f, 1.0f, 1), corvane::dsp::pdWaveSample (0, 0.5f, 0.0f, 16.0f), 1e-6f);
}

TEST (PdOscillator, RestartFadeLengthAndFrozenPhaseAtZeroFrequency)
{
    struct Case { double rate; int length; };
    for (const auto c : { Case { 96000.0, 480 }, Case { 88200.0, 441 }, Case { 50.0, 1 }, Case { 0.0, 1 } })
    {
        PdOscillator osc;
        osc.prepare (c.rate);
        EXPECT_EQ (osc.fadeLength, c.length) << c.rate;
    }

    auto still = makeOscillator (0.0f);
    still.phase = 0.3f;
    for (int i = 0; i < 100; ++i)
        still.tick();
    EXPECT_EQ (still.phase, 0.3f);
    EXPECT_FALSE (still.wrapped);
}

TEST (PdOscillator, RestartCrossfadesFromTheOldPhase)
{
    auto osc = makeOscillator (440.0f);
    auto twin = makeOscillator (440.0f);
    for (int i = 0; i < 77; ++i)
        EXPECT_EQ (osc.tick(), twin.tick());

    osc.restartAt (-0.25f);
    EXPECT_FLOAT_EQ (osc.phase, 0.75f);
    // The fade starts fully on the old wave, so the output carries on without a step.
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR (osc.tick(), twin.tick(), 1e-6f);
    EXPECT_EQ (osc.fadeRemaining, osc.fadeLength - 2);
}

TEST (PdOscillator, FirstAudibleTickAfterSkippedOnesReturnsTheWave)
{
    // A gain that leaves 0 needs the held sample of the last skipped tick, sync correction included.
    for (const auto sync : { false, true })
    {
        for (int firstAudible = 1; firstAudible < 160; firstAudible += 7)
        {
            auto master = makeOscillator (690.0f);
            auto heard = makeOscillator (250.0f, 3);
            auto skipped = makeOscillator (250.0f, 3);
            for (auto* slave : { &heard, &skipped })
            {
                slave->syncEnabled = sync;
                slave->syncSource = &master;
            }
            for (int i = 0; i < firstAudible + 3; ++i)
            {
                master.tick();
                const auto expected = heard.tick();
                const auto actual = skipped.tick (i >= firstAudible);
                if (i >= firstAudible)
                {
                    ASSERT_EQ (actual, expected) << sync << " " << firstAudible << " " << i;
                }
            }
        }
    }
}

TEST (PdOscillator, ShapeEqualsItsWavesBlendedForEveryWaveAndMorph)
{
    // Each wave, alone or morphing, has its own path through shape; it must equal the per-wave values
    // blended by hand (pwm does not morph; respulse morphs to saw).
    auto osc = makeOscillator (300.0f);
    osc.increment = 0.01f;
    const auto* gains = corvane::dsp::pdWaveGains();
    constexpr int waves = corvane::dsp::numWaveforms;
    for (int wave = 0; wave < waves; ++wave)
        for (const auto morph : { 0.0f, 0.35f })
            for (const auto width : { 0.5f, 0.3f })
                for (const auto dcw : { 0.0f, 0.6f, 1.0f })
                    for (const auto blep : { 0, 1 })
                        for (const auto phase : { 0.0f, 0.004f, 0.27f, 0.5f, 0.71f, 0.996f })
                        {
                            const auto next = (wave + 1) % waves;
                            const auto a = osc.waveValue (wave, phase, dcw, width, gains[wave], blep);
                            const auto b = osc.waveValue (next, phase, dcw, width, gains[next], blep);
                            const auto expected = morph > 0.0f && wave != 8 ? a + (b - a) * morph : a;
                            ASSERT_NEAR (osc.shape (phase, dcw, { wave, gains[wave], width, morph }, blep), expected, 1e-6f)
                                << "wave " << wave << " morph " << morph << " width " << width << " dcw " << dcw << " blep " << blep
                                << " phase " << phase;
                        }
}

namespace
{
using Quartet = std::array<PdOscillator, 4>;

/** Pair A [0, 1] plays waveA, pair B [2, 3] waveB, all morphing and warped alike under a moving DCW;
    each side syncs to the other pair's. A copied right side of B syncs as its left one does. */
void setUpQuartet (Quartet& set, int waveA, int waveB, float morph, float width, bool copiesB)
{
    const float hz[] = { 180.0f, 183.5f, 310.0f, 297.0f };
    for (size_t c = 0; c < 4; ++c)
    {
        auto& osc = set[c];
        osc = makeOscillator (hz[c] * (waveA % 2 == 0 ? 1.0f : 9.0f), c < 2 ? waveA : waveB);
        osc.dcwDepth = 0.9f;
        osc.pulseWidth = width;
        osc.morphAmount = morph;
        osc.waveGain = 0.8f;
        osc.dcwEnvelope.setParameters ({ 0.001f, 0.02f, 0.3f, 0.1f });
        osc.dcwEnvelope.noteOn();
        osc.syncEnabled = true;
        osc.syncSource = &set[(c + 2) % 4];
    }
    if (copiesB)
        set[3] = set[2], set[3].syncSource = &set[1];
}

/** Single ticks of the quartet in the voice's order: the outputs of one step. */
std::array<float, 4> tickSingly (Quartet& set, bool copiesB, bool audibleB)
{
    std::array<float, 4> out {};
    for (size_t c = 0; c < 4; ++c)
    {
        if (c == 3 && copiesB)
        {
            set[3].wrapped = set[2].wrapped;
            set[3].wrapFraction = set[2].wrapFraction;
            out[3] = out[2];
        }
        else
        {
            out[c] = set[c].tick (c < 2 || audibleB);
        }
    }
    return out;
}
} // namespace

TEST (PdOscillator, TwoTicksOfPairsEqualSingleTicksBitForBit)
{
    // tickPairsTwice defers the waves and evaluates both steps (and both sides) in vector lanes: every
    // wave, alone or morphing, warped or not, under a moving DCW, two-way sync, a restart, a pulse edge,
    // a copied right side and a silent pair must come out as single ticks give it, and leave the same state.
    constexpr int waves = corvane::dsp::numWaveforms;
    for (int wave = 0; wave < waves; ++wave)
        for (const auto morph : { 0.0f, 0.35f })
            for (const auto width : { 0.5f, 0.3f })
                for (const auto& [copiesB, audibleB] : { std::pair { false, true }, { true, true }, { false, false } })
                {
                    Quartet paired, single;
                    for (auto* set : { &paired, &single })
                        setUpQuartet (*set, wave, 3, morph, width, copiesB);
                    const PdOscillator::Pair pairs[] { { &paired[0], &paired[1], false, true }, { &paired[2], &paired[3], copiesB, audibleB } };
                    for (int i = 0; i < 1500; i += 2)
                    {
                        if (i == 700)
                            for (auto* set : { &paired, &single })
                                for (size_t c = 0; c < 2; ++c)
                                    (*set)[c].restartAt (0.0f);
                        float out[2][2][2];
                        PdOscillator::tickPairsTwice (pairs, out);
                        for (int step = 0; step < 2; ++step)
                        {
                            const auto expected = tickSingly (single, copiesB, audibleB);
                            for (int c = 0; c < 4; ++c)
                                ASSERT_EQ (out[c / 2][c % 2][step], expected[(size_t) c])
                                    << "channel " << c << " wave " << wave << " morph " << morph << " width " << width << " copies " << copiesB
                                    << " audible " << audibleB << " at " << i + step;
                        }
                    }
                    for (size_t c = 0; c < 4; ++c)
                        ASSERT_TRUE (paired[c].runsInStepWith (single[c])) << "channel " << c << " wave " << wave;
                }
}

TEST (PdOscillator, FourChannelTickEqualsSingleTicksBitForBit)
{
    // tickFourInLanes takes the steps that only move phases and fade restarts on both sides of a pair,
    // and leaves wraps, two-way sync, one-sided fades and held skipped samples to tickPairsTwice: over
    // every pair of waves, alone or morphing, warped or not, the two together must give what single
    // ticks give, and take both paths.
    constexpr int waves = corvane::dsp::numWaveforms;
    for (int wave = 0; wave < waves; ++wave)
        for (const auto morph : { 0.0f, 0.35f })
            for (const auto width : { 0.5f, 0.3f })
            {
                Quartet four, single;
                const auto waveB = (wave + 3) % waves;
                for (auto* set : { &four, &single })
                    setUpQuartet (*set, wave, waveB, morph, width, false);
                const PdOscillator::Pair pairs[] { { &four[0], &four[1], false, true }, { &four[2], &four[3], false, true } };
                ASSERT_TRUE (PdOscillator::pairsInLanes (pairs[0]) && PdOscillator::pairsInLanes (pairs[1]));
                int inLanes = 0;
                for (int i = 0; i < 1700; i += 2)
                {
                    if (i == 700 || i == 1100)
                        for (auto* set : { &four, &single })
                            for (size_t c = (i == 700 ? 1 : 0); c < (i == 700 ? 3 : 4); ++c)
                                (*set)[c].restartAt (0.25f);
                    float out[2][2][2];
                    const auto fast = PdOscillator::tickFourInLanes (pairs, out);
                    if (fast)
                        ++inLanes;
                    else
                        PdOscillator::tickPairsTwice (pairs, out);
                    for (int step = 0; step < 2; ++step)
                    {
                        const auto expected = tickSingly (single, false, true);
                        for (int c = 0; c < 4; ++c)
                            ASSERT_EQ (out[c / 2][c % 2][step], expected[(size_t) c])
                                << "channel " << c << " wave " << wave << " morph " << morph << " width " << width << " at " << i + step
                                << (fast ? " in lanes" : "");
                    }
                    for (size_t c = 0; c < 4; ++c)
                        ASSERT_TRUE (four[c].runsInStepWith (single[c])) << "channel " << c << " wave " << wave << " at " << i;
                }
                EXPECT_GT (inLanes, 300) << "wave " << wave;
                EXPECT_LT (inLanes, 850) << "wave " << wave;
            }
}

TEST (PdOscillator, LaneHalvesAndStoresKeepEveryLane)
{
    // The four-channel tick regroups channels into pairs with these: each lane must land where named.
    using corvane::dsp::FloatLanes;
    const auto a = FloatLanes::of (1.0f, 2.0f, 3.0f, 4.0f), b = FloatLanes::of (5.0f, 6.0f, 7.0f, 8.0f);
    float low[4], high[4];
    corvane::dsp::storeLanes (low, corvane::dsp::lowHalves (a, b));
    corvane::dsp::storeLanes (high, corvane::dsp::highHalves (a, b));
    EXPECT_EQ (std::vector<float> (low, low + 4), (std::vector<float> { 1.0f, 2.0f, 5.0f, 6.0f }));
    EXPECT_EQ (std::vector<float> (high, high + 4), (std::vector<float> { 3.0f, 4.0f, 7.0f, 8.0f }));
}
