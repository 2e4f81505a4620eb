/*
 * Exercises the ModFx modulation effect and its FractionalDelayLine by feeding impulses, ramps and
 * sines into fully wet effects built by makeEffect and reading the output, tailLevel, lfoPhase and
 * phaser stage state. The checks cover delay reads, clamped parameter updates, bypass and tail
 * decay, delay times, feedback bounds, the phaser notch, the side-to-side LFO offset and recovery
 * from non-finite input. Block and stereo passes are compared bit for bit against single-sample
 * runs from copied starting states.
 */
#include "dsp/ModFx.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace
{
dsp::ModFx makeEffect (int mode, double sampleRate = 44100.0)
{
    dsp::ModFx fx;
    fx.prepare (sampleRate);
    fx.setEnabled (true);
    fx.setMode (mode);
    fx.setMix (1.0f);
    return fx;
}

// Feeds a unit impulse at n = 0 and silence after, and returns the index of the largest absolute
// output; with no depth this is the delay in samples. Only a strictly larger value replaces the
// peak, so ties keep the earlier index.
int loudestLag (dsp::ModFx& fx, int length)
{
    int loudest = 0;
    float peak = 0.0f;
    for (int n = 0; n < length; ++n)
    {
        const auto y = std::abs (fx.process (n == 0 ? 1.0f : 0.0f));
        if (y > peak)
        {
            peak = y;
            loudest = n;
        }
    }
    return loudest;
}
} // namespace

TEST (ModFx, DelayLineLengthAndReads)
{
    auto fx = makeEffect (dsp::ModFxMode::chorus);
    // The length is a power of two and mask is one less, the form that lets an index wrap with a
    // bitwise and.
    EXPECT_EQ (fx.line.buffer.size(), 2048u);
    EXPECT_EQ (fx.line.mask, 2047);

    // A delay of 1 read before this sample's write returns the previous input; 26 ms still fits.
    for (int n = 0; n < 1200; ++n)
        fx.line.write ((float) n);
    // After writing 0..1199, delay d reads 1200 - d: 1 gives 1199, 1147 gives 53, and 2.5 falls
    // halfway between 1198 and 1197.
    EXPECT_FLOAT_EQ (fx.line.read (1.0f), 1199.0f);
    EXPECT_FLOAT_EQ (fx.line.read (1147.0f), 53.0f);
    EXPECT_FLOAT_EQ (fx.line.read (2.5f), 1197.5f);
    EXPECT_FLOAT_EQ (fx.line.read (5000.0f), fx.line.read (2047.0f)); // clamped to the line

    dsp::FractionalDelayLine empty;
    EXPECT_EQ (empty.read (3.0f), 0.0f);
}

TEST (ModFx, SetIfChangedClampsAndIgnoresTinyMoves)
{
    struct Case { float start, value, low, high, tolerance; bool changed; float result; };
    // The value is clamped to low..high before it is compared with the start: 20 becomes 8, while
    // 9 clamps to the 8 already held and reports no change. 0.5000001 lies within 1e-6 of 0.5 and
    // is not stored.
    const Case cases[] = { { 1.0f, 20.0f, 0.05f, 8.0f, 1e-6f, true, 8.0f },
                           { 1.0f, -1.0f, 0.0f, 1.0f, 1e-6f, true, 0.0f },
                           { 0.5f, 0.5000001f, 0.0f, 1.0f, 1e-6f, false, 0.5f },
                           { 0.5f, 0.6f, 0.0f, 1.0f, 1e-6f, true, 0.6f },
                           { 8.0f, 9.0f, 0.05f, 8.0f, 1e-6f, false, 8.0f } };
    for (const auto& c : cases)
    {
        auto target = c.start;
        EXPECT_EQ (dsp::setIfChanged (target, c.value, c.low, c.high, c.tolerance), c.changed) << c.value;
        EXPECT_FLOAT_EQ (target, c.result);
    }
}

TEST (ModFx, BypassedOrDryPassesTheInputAndTheTailDecays)
{
    for (bool enabled : { false, true })
    {
        auto fx = makeEffect (dsp::ModFxMode::chorus);
        for (int n = 0; n < 100; ++n)
            fx.process (0.8f);
        fx.setMix (0.0f);
        fx.setEnabled (enabled);
        // The level left after 100 samples of 0.8 is kept, so while enabled each of the next two
        // samples scales it by exactly 0.995.
        const auto tail = fx.tailLevel;
        EXPECT_EQ (fx.process (0.3f), 0.3f);
        EXPECT_EQ (fx.process (-0.6f), -0.6f);
        EXPECT_FLOAT_EQ (fx.tailLevel, enabled ? tail * 0.995f * 0.995f : 0.0f); // switching off resets

        // A block passes untouched, its tail decaying as sample by sample.
        std::array<float, 3> block { 0.1f, -0.2f, 0.4f };
        const auto before = fx.tailLevel;
        fx.process (block.data(), (int) block.size());
        EXPECT_EQ (block, (std::array<float, 3> { 0.1f, -0.2f, 0.4f }));
        // Exact equality means the block path applies the 0.995 factor once per sample, in the
        // same order as single calls.
        EXPECT_EQ (fx.tailLevel, before * 0.995f * 0.995f * 0.995f);
    }
}

TEST (ModFx, UnknownModeLeavesOnlyTheDrySignalScaled)
{
    // With mode 3 no wet path is added, so mix 0.25 leaves 0.8 x 0.75 of the dry input.
    auto fx = makeEffect (3);
    fx.setMix (0.25f);
    EXPECT_FLOAT_EQ (fx.process (0.8f), 0.8f * 0.75f);
}

TEST (ModFx, DelayTimesOfChorusAndFlanger)
{
    // With no depth the chorus sits at 18 ms and the flanger at 4 ms.
    struct Case { int mode; int expectedLag; };
    // 794 and 176 are 18 ms and 4 ms at 44100 Hz (793.8 and 176.4 samples), allowed 3 samples
    // either way.
    for (const auto& c : { Case { dsp::ModFxMode::chorus, 794 }, Case { dsp::ModFxMode::flanger, 176 } })
    {
        auto fx = makeEffect (c.mode);
        fx.setDepth (0.0f);
        const auto lag = loudestLag (fx, 1500);
        EXPECT_NEAR (lag, c.expectedLag, 3) << "mode " << c.mode;
    }
}

TEST (ModFx, FlangerFeedbackRepeatsAndStaysBounded)
{
    auto fx = makeEffect (dsp::ModFxMode::flanger);
    fx.setDepth (0.0f);
    // Feedback 0.95 repeats the sine through the unswept line; over one second the peak must stay
    // under 3, and one more silent sample must still be finite.
    fx.setFeedback (0.95f);
    float peak = 0.0f;
    for (int n = 0; n < 44100; ++n)
        peak = std::max (peak, std::abs (fx.process (std::sin (0.05f * (float) n))));
    EXPECT_LT (peak, 3.0f);
    EXPECT_TRUE (std::isfinite (fx.process (0.0f)));
}

TEST (ModFx, PhaserAtRestNotchesNearItsCentre)
{
    auto fx = makeEffect (dsp::ModFxMode::phaser);
    fx.setDepth (0.0f);
    const auto gainAt = [&fx] (double hz)
    {
        // Each frequency is measured from a reset effect, so no state from the previous frequency
        // carries over.
        fx.reset();
        return test::sineGainDb ([&fx] (float x) { return fx.process (x); }, 44100.0, hz);
    };
    // The wet signal is dry plus four all-passes: it doubles the lows and cancels where the all-passes
    // reach 180 degrees, below the centre of about 867 Hz.
    double deepest = 0.0;
    // Steps up by 3 percent from 100 Hz to just under 3 kHz, keeping the lowest gain in dB;
    // starting from 0 means only cuts count.
    for (double hz = 100.0; hz < 3000.0; hz *= 1.03)
        deepest = std::min (deepest, gainAt (hz));
    EXPECT_LT (deepest, -20.0);
    // At 30 Hz dry and wet add to twice the input, about 6 dB.
    EXPECT_NEAR (gainAt (30.0), test::toDb (2.0), 0.3);
}

TEST (ModFx, QuarterCycleOffsetMakesTheRightSweepLead)
{
    // A flanger without feedback fed a ramp shows its delay directly: out = ramp (n - delay).
    const auto delayTrack = [] (float phaseOffset)
    {
        auto fx = makeEffect (dsp::ModFxMode::flanger);
        fx.lfoPhaseOffset = phaseOffset;
        fx.setRate (1.0f);
        fx.setDepth (1.0f);
        std::vector<double> delays;
        constexpr double slope = 1.0e-5;
        for (int n = 0; n < 44100 * 2; ++n)
            delays.push_back (n - fx.process ((float) (n * slope)) / slope);
        return delays;
    };
    const auto left = delayTrack (0.0f);
    // An offset of pi/2 is a quarter cycle; the test takes one sweep at rate 1 as 44100 samples,
    // so right[n] should match left[n + 11025].
    const auto right = delayTrack (dsp::pi * 0.5f);
    const auto quarter = 44100 / 4;
    for (int n = 1000; n < 44100; n += 997)
        EXPECT_NEAR (right[(size_t) n], left[(size_t) (n + quarter)], 0.5) << n; // of a +-154 sample sweep
    // Requires the two tracks to differ by more than 10 samples at 5000, so the sides really sweep
    // apart.
    EXPECT_GT (std::abs (right[5000] - left[5000]), 10.0);
}

TEST (ModFx, RecoversFromANonFiniteSample)
{
    for (int mode : { dsp::ModFxMode::chorus, dsp::ModFxMode::flanger, dsp::ModFxMode::phaser })
    {
        auto fx = makeEffect (mode);
        // With feedback 0.9 a bad sample could stay in the loop; after the NaN and the infinity,
        // 4000 sine samples must end on a finite output and tailLevel.
        fx.setFeedback (0.9f);
        fx.process (std::numeric_limits<float>::quiet_NaN());
        fx.process (std::numeric_limits<float>::infinity());
        float last = 0.0f;
        for (int n = 0; n < 4000; ++n)
            last = fx.process (std::sin (0.01f * (float) n));
        EXPECT_TRUE (std::isfinite (last)) << mode;
        EXPECT_TRUE (std::isfinite (fx.tailLevel));
    }
}

TEST (ModFx, BlocksMatchSampleBySample)
{
    // Uneven blocks of a sweep with a bad sample in it; the phaser takes blocks a run at a time.
    struct Case { int mode; float feedback; };
    for (const auto& c : { Case { dsp::ModFxMode::chorus, 0.0f }, Case { dsp::ModFxMode::flanger, 0.7f },
                           Case { dsp::ModFxMode::phaser, 0.6f } })
    {
        auto single = makeEffect (c.mode, 48000.0);
        single.setRate (3.0f);
        single.setDepth (0.8f);
        single.setFeedback (c.feedback);
        single.setMix (0.6f);
        // The copy starts from the same state, so the block run and the single-sample run can be
        // compared bit for bit.
        auto blocks = single;
        std::vector<float> input (6000);
        for (size_t n = 0; n < input.size(); ++n)
            input[n] = n == 2500 ? std::numeric_limits<float>::quiet_NaN() : std::sin (0.002f * (float) (n * n % 100000));
        auto output = input;
        // Block lengths follow 1, 4, 13, 40, 121, 167 and so on (times 3 modulo 197, plus 1), so
        // they stay between 1 and 197; the last block is cut to what remains.
        for (size_t done = 0, length = 1; done < output.size(); done += length, length = length * 3 % 197 + 1)
        {
            length = std::min (length, output.size() - done);
            blocks.process (output.data() + done, (int) length);
        }
        for (size_t n = 0; n < input.size(); ++n)
            ASSERT_EQ (output[n], single.process (input[n])) << "mode " << c.mode << " at " << n;
        EXPECT_EQ (blocks.tailLevel, single.tailLevel);
        EXPECT_EQ (blocks.lfoPhase, single.lfoPhase);
    }
}

TEST (ModFx, StereoPassPlaysEachSideAsItsOwnPass)
{
    // Two phasers go through their stages together (in vector lanes); each side must come out bit for
    // bit as its own pass, through a broken sample on one side, and other modes as before.
    for (const auto mode : { dsp::ModFxMode::phaser, dsp::ModFxMode::chorus })
    {
        auto left = makeEffect (mode, 48000.0);
        left.setRate (2.0f);
        left.setDepth (0.9f);
        left.setFeedback (0.7f);
        left.setMix (0.6f);
        auto right = left;
        right.lfoPhaseOffset = 0.5f * dsp::pi;
        // The Alone copies are taken before any processing, so each starts exactly where its
        // stereo side does.
        auto leftAlone = left, rightAlone = right;
        std::vector<float> l (3000), r (3000);
        for (size_t n = 0; n < l.size(); ++n)
        {
            l[n] = std::sin (0.002f * (float) (n * n % 100000));
            // Only the right input breaks: 3.0e38 at 1234 is finite but near the float limit, and
            // 1700 is infinite; the left output must still equal its own pass.
            r[n] = n == 1234 ? 3.0e38f : (n == 1700 ? std::numeric_limits<float>::infinity() : std::cos (0.013f * (float) n));
        }
        auto lAlone = l, rAlone = r;
        for (size_t done = 0, length = 1; done < l.size(); done += length, length = length * 3 % 197 + 1)
        {
            length = std::min (length, l.size() - done);
            dsp::ModFx::processStereo (left, right, l.data() + done, r.data() + done, (int) length);
            leftAlone.process (lAlone.data() + done, (int) length);
            rightAlone.process (rAlone.data() + done, (int) length);
        }
        EXPECT_EQ (l, lAlone) << mode;
        EXPECT_EQ (r, rAlone) << mode;
        // Beyond the audio, each side's tail level, LFO phase, last phaser output and every
        // stage's x1, y1 and coefficient must equal its single pass.
        for (auto [a, b] : { std::pair (&left, &leftAlone), std::pair (&right, &rightAlone) })
        {
            EXPECT_EQ (a->tailLevel, b->tailLevel) << mode;
            EXPECT_EQ (a->lfoPhase, b->lfoPhase) << mode;
            EXPECT_EQ (a->phaserLastOutput, b->phaserLastOutput) << mode;
            for (size_t k = 0; k < a->stages.size(); ++k)
                EXPECT_TRUE (a->stages[k].x1 == b->stages[k].x1 && a->stages[k].y1 == b->stages[k].y1
                             && a->stages[k].coefficient == b->stages[k].coefficient) << mode << " stage " << k;
        }
    }
}
