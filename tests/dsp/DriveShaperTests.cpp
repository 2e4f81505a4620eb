#include "dsp/DriveShaper.h"
#include "dsp/DspUtilities.h"
#include "dsp/MultibandDrive.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace corvane;
using dsp::DriveMode::diode;
using dsp::DriveMode::fold;
using dsp::DriveMode::soft;

namespace
{
constexpr double rate = 96000.0;

dsp::DriveShaper makeShaper (int curve, float driveDb)
{
    dsp::DriveShaper shaper;
    shaper.prepare (rate);
    shaper.snapToMode (curve);
    shaper.setDriveDb (driveDb);
    return shaper;
}
} // namespace

TEST (DriveShaper, DriveIsClampedAndZeroDecibelsPassesEveryCurve)
{
    struct Case { float requested, storedDb, gain; };
    for (const auto& c : { Case { 30.0f, 24.0f, 15.849f }, Case { -3.0f, 0.0f, 1.0f }, Case { 12.0f, 12.0f, 3.981f } })
    {
        auto shaper = makeShaper (soft, c.requested);
        EXPECT_FLOAT_EQ (shaper.driveDb, c.storedDb);
        EXPECT_NEAR (shaper.gain, c.gain, 0.001f);
    }
    auto flat = makeShaper (soft, -3.0f);
    for (int curve : { (int) soft, (int) diode, (int) fold, 5 })
        EXPECT_EQ (flat.shape (curve, 0.37f), 0.37f) << curve;
}

TEST (DriveShaper, CurvesAtAConstantInput)
{
    auto shaper = makeShaper (soft, 12.0f);
    const auto g = shaper.gain;
    for (float x : { -0.8f, -0.1f, 0.05f, 0.6f })
    {
        shaper.lastInput = x; // a constant input meets the antiderivative's limit case
        EXPECT_NEAR (shaper.shape (soft, x), std::tanh (g * x) / g, 1e-5f) << x;

        const auto foldGain = (g - 1.0f) * 6.0f + 1.0f; // 18.9 at 12 dB
        EXPECT_NEAR (foldGain, 18.89f, 0.01f);
        EXPECT_NEAR (shaper.shape (fold, x), 0.7f * std::sin (foldGain * x), 1e-4f) << x;
    }
}

TEST (DriveShaper, SoftCurveIsTheDifferenceQuotientOfLogCosh)
{
    // (ln cosh u - ln cosh p) / (gain (u - p)) with u, p the driven current and previous inputs.
    for (float driveDb : { 3.0f, 12.0f, 24.0f })
    {
        auto shaper = makeShaper (soft, driveDb);
        juce::Random random (7);
        for (int n = 0; n < 2000; ++n)
        {
            const auto previous = random.nextFloat() * 2.4f - 1.2f;
            const auto x = random.nextFloat() * 2.4f - 1.2f;
            shaper.lastInput = previous;
            const auto g = (long double) shaper.gain;
            const auto u = g * x, p = g * previous;
            if (std::abs ((double) (u - p)) < 0.001)
                continue;
            const auto expected = (std::log (std::cosh (u)) - std::log (std::cosh (p))) / (g * (u - p));
            ASSERT_NEAR (shaper.shape (soft, x), (double) expected, 2e-6) << driveDb << " " << previous << " " << x;
        }
    }
}

TEST (DriveShaper, RunningSoftCurveReusesOnlyMatchingTerms)
{
    // Consecutive samples share one term of the quotient; a drive change in the middle of a signal
    // must not reuse a term computed at the old gain.
    auto shaper = makeShaper (soft, 6.0f);
    float previous = 0.0f;
    for (int n = 0; n < 4000; ++n)
    {
        if (n == 1500)
            shaper.setDriveDb (20.0f);
        if (n == 3000)
            shaper.setDriveDb (9.0f);
        const auto x = 0.9f * (float) std::sin (0.37 * n) + 0.05f * (float) std::sin (2.9 * n);
        const auto g = (long double) shaper.gain;
        const auto u = g * x, p = g * previous;
        const auto y = shaper.process (x);
        previous = x;
        if (std::abs ((double) (u - p)) < 0.001)
            continue;
        const auto expected = (std::log (std::cosh (u)) - std::log (std::cosh (p))) / (g * (u - p));
        ASSERT_NEAR (y, (double) expected, 2e-6) << n;
    }
}

TEST (DriveShaper, SaturatorMatchesTanh)
{
    for (float x = -12.0f; x <= 12.0f; x += 0.0137f)
        ASSERT_NEAR (dsp::saturate (x), std::tanh (x), 2e-7f) << x;
}

TEST (DriveShaper, SoftCurveKeepsUnityGainForSmallSignals)
{
    auto shaper = makeShaper (soft, 24.0f);
    EXPECT_NEAR (test::sineGainDb ([&] (float x) { return shaper.process (x); }, rate, 100.0, 0.0001), 0.0, 0.05);
}

TEST (DriveShaper, DiodeCurveIsAsymmetricAndNeverExceedsItsLinearPart)
{
    // Two Newton steps from y = v: near zero the weaker reverse branch bends the curve one way; far
    // from zero the clamped exponential leaves it close to 0.9 x.
    auto shaper = makeShaper (diode, 24.0f);
    for (float x = -2.0f; x <= 2.0f; x += 0.01f)
    {
        const auto y = shaper.shape (diode, x);
        ASSERT_TRUE (std::isfinite (y));
        EXPECT_LE (std::abs (y), 0.9f * std::abs (x) + 0.001f) << x;
    }
    EXPECT_LT (shaper.shape (diode, 0.0f), 0.0f);
    EXPECT_GT (std::abs (shaper.shape (diode, -0.01f)), std::abs (shaper.shape (diode, 0.01f)));
}

TEST (DriveShaper, UndrivenShaperGivesItsInputBackButStillFades)
{
    // No drive: each input comes back (a broken one as silence) and is remembered for the curve's next step.
    auto flat = makeShaper (soft, 0.0f);
    const auto inf = std::numeric_limits<float>::infinity();
    for (float x : { 0.37f, -1.5f, std::numeric_limits<float>::quiet_NaN(), -inf })
    {
        const auto y = flat.process (x);
        EXPECT_EQ (y, std::isfinite (x) ? x : 0.0f) << x;
        EXPECT_EQ (flat.lastInput, y);
        EXPECT_EQ (flat.lastOutput, y);
    }
    flat.process (0.5f);
    flat.setDriveDb (12.0f);
    auto driven = makeShaper (soft, 12.0f);
    driven.lastInput = 0.5f;
    EXPECT_EQ (flat.process (0.6f), driven.process (0.6f));

    // A curve fade keeps its slew limit without drive.
    auto fading = makeShaper (soft, 0.0f);
    fading.requestMode (fold);
    fading.lastOutput = -1.0f;
    EXPECT_FLOAT_EQ (fading.process (0.0f), -0.7f);
}

TEST (DriveShaper, CurveChangeFadesWithASlewLimit)
{
    auto shaper = makeShaper (soft, 12.0f);
    shaper.requestMode (fold);
    EXPECT_EQ (shaper.fadeRemaining, shaper.fadeLength);

    // An output far from the last one moves by at most 0.3 per sample while the fade runs.
    shaper.lastOutput = -1.0f;
    EXPECT_FLOAT_EQ (shaper.process (0.0f), -0.7f);
    EXPECT_FLOAT_EQ (shaper.process (0.0f), -0.4f);

    // Once the fade is over the limit is gone.
    for (int n = 0; n < shaper.fadeLength; ++n)
        shaper.process (0.0f);
    shaper.lastOutput = -1.0f;
    EXPECT_FLOAT_EQ (shaper.process (0.0f), 0.0f);
}

TEST (DriveShaper, RequestsDuringAFadeQueueAndCancel)
{
    auto shaper = makeShaper (soft, 12.0f);
    shaper.requestMode (diode);
    shaper.requestMode (fold);
    EXPECT_TRUE (shaper.pendingChange);
    EXPECT_EQ (shaper.pendingMode, fold);

    for (int n = 0; n < shaper.fadeLength; ++n)
        shaper.process (0.1f);
    EXPECT_EQ (shaper.mode, fold); // the queued curve starts its own fade
    EXPECT_EQ (shaper.fadeRemaining, shaper.fadeLength);
    EXPECT_EQ (shaper.weights[(size_t) diode], 1.0f);

    shaper.requestMode (soft);
    shaper.requestMode (fold); // asking for the sounding curve again drops the queued one
    EXPECT_FALSE (shaper.pendingChange);

    shaper.snapToMode (diode);
    EXPECT_EQ (shaper.mode, diode);
    EXPECT_EQ (shaper.fadeRemaining, 0);
}

TEST (DriveShaper, MixedBlockMatchesTheSampleFormBitForBit)
{
    // The voice's drive stage over a block: x + (process (x) * gain - x) * mix, through a broken sample,
    // with no drive (plain arithmetic), with drive, and through a curve fade.
    struct Case { const char* name; int curve; float driveDb; bool fade; };
    for (const auto& c : { Case { "no drive", soft, 0.0f, false }, Case { "soft", soft, 14.0f, false },
                           Case { "fold", fold, 9.0f, false }, Case { "no drive, fading in a curve", soft, 0.0f, true } })
    {
        auto perSample = makeShaper (c.curve, c.driveDb);
        if (c.fade)
            perSample.requestMode (diode);
        auto block = perSample;
        std::vector<float> x (300);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = 1.3f * std::sin (0.07f * (float) i);
        x[99] = std::numeric_limits<float>::quiet_NaN(); // the last of the first block
        auto expected = x;
        for (const size_t from : { size_t { 0 }, size_t { 100 } })
        {
            const auto n = from == 0 ? 100 : 200;
            for (size_t i = from; i < from + (size_t) n; ++i)
                expected[i] = expected[i] + (perSample.process (expected[i]) * 0.7f - expected[i]) * 0.8f;
            block.processMixed (x.data() + from, n, 0.7f, 0.8f);
            EXPECT_EQ (block.lastInput, perSample.lastInput) << c.name;
            EXPECT_EQ (block.lastOutput, perSample.lastOutput) << c.name;
        }
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (std::memcmp (&x[i], &expected[i], sizeof (float)), 0) << c.name << " at " << i;
    }
}

TEST (DriveShaper, SoftBlocksMatchTheSampleFormBitForBit)
{
    // Blocks longer and shorter than the soft curve's pieces, over a signal that alternates between
    // barely moving (the plain curve) and moving fast (the quotient), so both kinds of sample fall
    // side by side within a piece and across its ends; a broken sample and a drive change between
    // blocks too.
    auto perSample = makeShaper (soft, 15.0f);
    auto blocks = perSample;
    std::vector<float> x (1200);
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto slow = (i / 37) % 2 == 0;
        x[i] = slow ? 0.4f + 1.0e-5f * (float) (i % 37) : 1.1f * std::sin (0.9f * (float) i);
    }
    x[500] = std::numeric_limits<float>::quiet_NaN();
    auto expected = x;
    size_t done = 0;
    for (const int length : { 1, 64, 65, 130, 3, 63, 200, 674 })
    {
        if (done == 323)
            for (auto* shaper : { &perSample, &blocks })
                shaper->setDriveDb (4.0f);
        for (size_t i = done; i < done + (size_t) length; ++i)
            expected[i] = perSample.process (expected[i]);
        blocks.process (x.data() + done, length);
        EXPECT_EQ (blocks.lastInput, perSample.lastInput) << done;
        EXPECT_EQ (blocks.lastOutput, perSample.lastOutput) << done;
        done += (size_t) length;
    }
    ASSERT_EQ (done, x.size());
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (std::memcmp (&x[i], &expected[i], sizeof (float)), 0) << "at " << i;
}

TEST (DriveShaper, AutoMakeupPerCurve)
{
    struct Case { int curve; float driveDb; float expectedDb; };
    const Case cases[] = { { soft, 12.0f, 6.0f }, { diode, 12.0f, 6.6f }, { fold, 12.0f, 4.8f },
                           { soft, 0.005f, 0.0f }, { soft, 60.0f, 12.0f }, { diode, -5.0f, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (test::toDb (dsp::DriveShaper::autoMakeupGain (c.curve, c.driveDb)), c.expectedDb, 0.01)
            << c.curve << " " << c.driveDb;
}

// A shaper that follows the one given the drive ends exactly where setting it on its own would leave it,
// whether it stood where the leader stood or apart from it.
TEST (DriveShaper, FollowedDriveEndsAsOneSetDirectly)
{
    struct Case { float leaderBefore, followerBefore, next; };
    for (const auto& c : { Case { 6.0f, 6.0f, 9.5f }, Case { 6.0f, 6.0f, 6.0004f }, Case { 6.0f, 6.0008f, 6.0009f },
                           Case { 6.0f, 3.0f, 6.0f }, Case { 0.0f, 0.0f, 30.0f } })
    {
        auto leader = makeShaper (soft, c.leaderBefore);
        auto follower = makeShaper (soft, c.followerBefore);
        auto direct = makeShaper (soft, c.followerBefore);
        const auto before = leader.driveDb;
        leader.setDriveDb (c.next);
        follower.followDriveDb (c.next, leader, before);
        direct.setDriveDb (c.next);
        EXPECT_EQ (follower.driveDb, direct.driveDb) << c.followerBefore << " -> " << c.next;
        EXPECT_EQ (follower.gain, direct.gain) << c.followerBefore << " -> " << c.next;
        for (const auto x : { -0.7f, 0.2f, 0.9f }) // through the reciprocal too
            EXPECT_EQ (follower.process (x), direct.process (x)) << c.followerBefore << " -> " << c.next;
    }
}

// The make-up comes from a power of ten of its own: within one float step of std::pow over the range.
TEST (DriveShaper, MakeupStaysWithinAFloatStepOfThePower)
{
    const auto withinOneStep = [] (float got, float expected)
    { return got == expected || got == std::nextafter (expected, 0.0f) || got == std::nextafter (expected, 100.0f); };
    struct Curve { int curve; float perDb; };
    for (int i = 101; i <= 300000; ++i)
    {
        const auto db = 0.0001f * (float) i + 1.0e-7f * (float) (i % 7);
        for (const auto& c : { Curve { soft, 0.5f }, Curve { diode, 0.55f }, Curve { fold, 0.4f } })
            ASSERT_TRUE (withinOneStep (dsp::DriveShaper::autoMakeupGain (c.curve, db),
                                        std::pow (10.0f, c.perDb * std::min (db, 24.0f) / 20.0f)))
                << c.curve << " " << db;
    }
}

//==============================================================================
namespace
{
dsp::MultibandDrive makeMultiband (float lowCross, float highCross)
{
    dsp::MultibandDrive multiband;
    multiband.prepare (rate);
    multiband.setEnabled (true);
    multiband.setLowCrossover (lowCross);
    multiband.setHighCrossover (highCross);
    return multiband;
}
} // namespace

TEST (MultibandDrive, CrossoverRequestsAreClamped)
{
    struct Case { double sampleRate; float low, high, lowUsed, highStored, highUsed; };
    for (const auto& c : { Case { rate, 10.0f, 30000.0f, 20.0f, 20000.0f, 20000.0f },
                           Case { 32000.0, 3000.0f, 100.0f, 2000.0f, 200.0f, 200.0f },
                           Case { 32000.0, 300.0f, 30000.0f, 300.0f, 20000.0f, 14400.0f } })
    {
        dsp::MultibandDrive multiband;
        multiband.prepare (c.sampleRate);
        multiband.setLowCrossover (c.low);
        multiband.setHighCrossover (c.high);
        EXPECT_FLOAT_EQ (multiband.lowSplit.frequencyHz, c.lowUsed);
        EXPECT_FLOAT_EQ (multiband.highCrossHz, c.highStored);
        EXPECT_FLOAT_EQ (multiband.highSplit.frequencyHz, c.highUsed);
    }
}

TEST (MultibandDrive, UndrivenBandsSumFlatForAnyCrossoverPair)
{
    // Flat at every mix too: the dry signal blends in step with the bands, so no crossover notches.
    struct Case { float low, high, mix; };
    for (const auto& c : { Case { 200.0f, 2200.0f, 1.0f }, Case { 600.0f, 800.0f, 1.0f }, Case { 60.0f, 8000.0f, 1.0f },
                           Case { 200.0f, 2200.0f, 0.5f }, Case { 600.0f, 800.0f, 0.25f } })
    {
        for (double hz : { 30.0, 200.0, 500.0, 700.0, 1000.0, 2200.0, 9000.0 })
        {
            auto multiband = makeMultiband (c.low, c.high);
            multiband.setMix (c.mix);
            EXPECT_NEAR (test::sineGainDb ([&] (float x) { return multiband.process (x); }, rate, hz), 0.0, 0.05)
                << c.low << "/" << c.high << " mix " << c.mix << " at " << hz;
        }
    }
}

TEST (MultibandDrive, EachBandDrivesOnlyItsOwnRange)
{
    auto multiband = makeMultiband (200.0f, 2200.0f);
    multiband.setBandAmounts (24.0f, 0.0f, 0.0f);
    const auto loud = 0.8;
    // The driven low band compresses a loud 50 Hz tone; a loud 6 kHz tone passes untouched.
    EXPECT_LT (test::sineGainDb ([&] (float x) { return multiband.process (x); }, rate, 50.0, loud), -3.0);
    multiband.reset();
    EXPECT_NEAR (test::sineGainDb ([&] (float x) { return multiband.process (x); }, rate, 6000.0, loud), 0.0, 0.1);
}

TEST (MultibandDrive, BandModesResolveAndFollowTheMainCurve)
{
    namespace M = dsp::BandDriveMode;
    struct Case { int bandMode, followed, curve; };
    for (const auto& c : { Case { M::soft, fold, soft }, Case { M::diode, soft, diode }, Case { M::fold, soft, fold },
                           Case { M::follow, diode, diode }, Case { 9, fold, fold } })
        EXPECT_EQ (dsp::MultibandDrive::resolveBandMode (c.bandMode, c.followed), c.curve);

    auto multiband = makeMultiband (200.0f, 2200.0f);
    multiband.setBandModes (M::follow, M::soft, M::follow, fold);
    EXPECT_EQ (multiband.lowMode, fold);
    EXPECT_EQ (multiband.bands[0].mode, fold);
    EXPECT_EQ (multiband.bands[0].fadeRemaining, multiband.bands[0].fadeLength); // fades in over 5 ms
    EXPECT_EQ (multiband.bands[1].mode, soft);
}

TEST (MultibandDrive, SwitchingOffClearsTheCrossovers)
{
    auto multiband = makeMultiband (200.0f, 2200.0f);
    for (int n = 0; n < 100; ++n)
        multiband.process (0.5f);
    multiband.setEnabled (false);
    EXPECT_EQ (multiband.process (0.25f), 0.25f);
    multiband.setEnabled (true);
    EXPECT_EQ (multiband.lowSplit.lowStates[0].y1, 0.0f);
    EXPECT_EQ (multiband.highSplit.highStates[1].x1, 0.0f);
}

TEST (MultibandDrive, AllpassSplitIsAsAccurateAsTheTextbookSplit)
{
    // Float biquads with poles near z = 1 carry rounding noise of their own. The three-section split
    // (high = all-pass sum - low) may differ from the four-section one by that noise, but its error
    // against double arithmetic on the same coefficients must stay within 1.5 times the textbook
    // split's, across the voice's crossover range at both oversampled rates.
    struct Exact
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        double operator() (double x, double b0, double b1, double b2, double a1, double a2)
        {
            const auto y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1; x1 = x; y2 = y1; y1 = y;
            return y;
        }
    };
    for (double sampleRate : { 96000.0, 192000.0 })
    {
        for (float hz : { 60.0f, 600.0f, 800.0f, 8000.0f })
        {
            dsp::BandSplitter textbook;
            textbook.sampleRate = sampleRate;
            textbook.frequencyHz = hz;
            textbook.updateCoefficients();
            auto fast = textbook;
            const auto& c = textbook;
            std::array<Exact, 2> exact;
            juce::Random random (11);
            float textbookError = 0.0f, fastError = 0.0f;
            for (int n = 0; n < 50000; ++n)
            {
                const auto x = random.nextFloat() * 2.0f - 1.0f;
                const auto exactHigh = exact[1] (exact[0] (x, c.highB0, c.highB1, c.highB2, c.a1, c.a2), c.highB0, c.highB1, c.highB2, c.a1, c.a2);
                float low, high, fastLow, fastHigh;
                textbook.split (x, low, high);
                fast.splitThroughAllpass (x, fastLow, fastHigh);
                ASSERT_EQ (fastLow, low);
                textbookError = std::max (textbookError, (float) std::abs (high - exactHigh));
                fastError = std::max (fastError, (float) std::abs (fastHigh - exactHigh));
            }
            EXPECT_LT (fastError, 1.5f * textbookError) << sampleRate << " " << hz;
        }
    }
}

TEST (MultibandDrive, BlockFormMatchesTheSampleFormBitForBit)
{
    // Blocks of uneven length, with settings that take every path of the block form: the steady soft
    // curve, undriven bands, the other curves, a curve fade that starts between blocks, a partial mix
    // and a broken sample that resets the block part way through a run. The states must end alike
    // too: the two copies go on sample by sample afterwards and still agree.
    namespace M = dsp::BandDriveMode;
    // Moving amounts change every other sample (as the voice's control step pushes them), one of them
    // naming the sample just after a block.
    struct Case { const char* name; float low, mid, high, mix; int lowMode, midMode, highMode; bool fade; int brokenAt; bool moving = false; float wobble = 4.0f; };
    const Case cases[] = {
        { "soft", 12.0f, 9.0f, 6.0f, 1.0f, M::soft, M::soft, M::soft, false, -1 },
        { "undriven bands", 0.0f, 18.0f, 0.0f, 0.6f, M::soft, M::soft, M::soft, false, -1 },
        { "all curves", 20.0f, 8.0f, 14.0f, 1.0f, M::diode, M::fold, M::soft, false, -1 },
        { "curve fade", 10.0f, 10.0f, 10.0f, 0.8f, M::soft, M::soft, M::soft, true, -1 },
        { "broken sample", 24.0f, 3.0f, 12.0f, 1.0f, M::soft, M::fold, M::soft, false, 450 },
        { "moving amounts", 12.0f, 9.0f, 6.0f, 0.7f, M::soft, M::soft, M::soft, false, -1, true },
        { "moving amounts, a broken sample", 20.0f, 8.0f, 14.0f, 1.0f, M::soft, M::fold, M::diode, false, 450, true },
        // Pushes that move a band's amount less than its drive notices, or not at all once it rests at 0 dB.
        { "amounts moving below the drive's step", 12.0f, 0.0f, 6.0f, 1.0f, M::soft, M::soft, M::soft, false, -1, true, 0.004f },
    };
    const auto amountsAt = [] (const Case& c, size_t n)
    {
        const auto wobble = c.wobble * (float) std::sin (0.003 * (double) n);
        return dsp::MultibandDrive::BandAmounts { 0, c.low + wobble, std::max (0.0f, c.mid - wobble), c.high + 0.5f * wobble };
    };
    for (const auto& c : cases)
    {
        auto perSample = makeMultiband (180.0f, 2500.0f);
        perSample.setMix (c.mix);
        perSample.setBandAmounts (c.low, c.mid, c.high);
        perSample.setBandModes (c.lowMode, c.midMode, c.highMode, soft);
        for (auto& band : perSample.bands)
            band.snapToMode (band.mode);
        auto block = perSample;

        // Slow in places, for the soft curve's branch at a near-constant input.
        juce::Random random (5);
        std::vector<float> signal (1500);
        for (size_t n = 0; n < signal.size(); ++n)
            signal[n] = 0.9f * (float) std::sin (0.013 * (double) n) + (n > 700 ? 0.3f * (random.nextFloat() - 0.5f) : 0.0f);
        if (c.brokenAt >= 0)
            signal[(size_t) c.brokenAt] = std::numeric_limits<float>::infinity();

        auto blockOut = signal;
        size_t done = 0;
        for (int length : { 1, 63, 64, 65, 200, 3, 300, 804 })
        {
            if (c.fade && done == 396)
                for (auto* drive : { &perSample, &block })
                    drive->setBandModes (M::fold, M::diode, M::soft, soft);
            std::vector<dsp::MultibandDrive::BandAmounts> changes;
            for (int i = 0; c.moving && i <= length; i += 2)
            {
                changes.push_back (amountsAt (c, done + (size_t) i));
                changes.back().from = i;
            }
            block.process (blockOut.data() + done, length, changes.data(), (int) changes.size());
            for (size_t n = done; n < done + (size_t) length; ++n)
            {
                if (c.moving && (n - done) % 2 == 0)
                {
                    const auto amounts = amountsAt (c, n);
                    perSample.setBandAmounts (amounts.lowDb, amounts.midDb, amounts.highDb);
                }
                const auto expected = perSample.process (signal[n]);
                ASSERT_EQ (std::memcmp (&expected, &blockOut[n], sizeof (float)), 0) << c.name << " at " << n;
            }
            if (c.moving && length % 2 == 0)
            {
                const auto amounts = amountsAt (c, done + (size_t) length);
                perSample.setBandAmounts (amounts.lowDb, amounts.midDb, amounts.highDb);
            }
            done += (size_t) length;
        }
        for (int n = 0; n < 200; ++n)
        {
            const auto x = 0.5f * (float) std::sin (0.2 * n);
            ASSERT_EQ (perSample.process (x), block.process (x)) << c.name << " after, at " << n;
        }
    }
}
