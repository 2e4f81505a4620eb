/*
 * Tests the plate reverb's coefficient rules, how its lines grow with the sample rate, the
 * pre-delay, decay, the on/off switch, stability and stereo spread, and that block processing
 * reproduces per-sample processing. makeReverb prepares a reverb at a rate and switches it on at
 * full mix. impulseEnergy feeds one unit impulse into both channels and sums the squared output
 * over a window of samples. The block tests drive two identical reverbs, one through process a
 * sample at a time and one through processBlock (or a bare ModulatedAllpass run), and compare
 * outputs and ring positions. Tests reach into public fields and call updateTankCoefficients or
 * updateDampingCoefficient after writing decay or damping.
 */
#include "dsp/PlateReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

using namespace corvane;

namespace
{
// Returned by value, so each test gets its own independent reverb with its own rings; copies of it
// made later are equally independent.
dsp::PlateReverb makeReverb (double sampleRate = 44100.0)
{
    dsp::PlateReverb reverb;
    reverb.prepare (sampleRate);
    reverb.enabled = true;
    reverb.mix = 1.0f;
    return reverb;
}

// Sample 0 carries the impulse in both channels and the loop clocks samples 0 to to-1, summing l²
// + r² only from `from` on; for instance (40000, 44100) clocks one second at 44100 Hz but measures
// only its last 4100 samples.
float impulseEnergy (dsp::PlateReverb& reverb, int from, int to)
{
    float energy = 0.0f;
    for (int n = 0; n < to; ++n)
    {
        float l = n == 0 ? 1.0f : 0.0f, r = l;
        reverb.process (l, r);
        if (n >= from)
            energy += l * l + r * r;
    }
    return energy;
}
} // namespace

TEST (PlateReverb, ConstructionCoefficientsFollowTheDecayRule)
{
    dsp::PlateReverb reverb;
    EXPECT_FLOAT_EQ (reverb.decay, 0.6f);
    // With the default decay 0.6 the formula in the comment gives 0.5·0.6 + 0.25 = 0.55, which the
    // clamp pulls down to 0.5.
    for (const auto& half : reverb.tank)
    {
        EXPECT_FLOAT_EQ (half.secondAllpass.coefficient, 0.5f); // clamp (0.5 decay + 0.25, 0.25, 0.5)
        EXPECT_FLOAT_EQ (half.firstAllpass.coefficient, -0.7f);
    }
    // Every input diffuser must have a coefficient above 0.5.
    for (const auto& diffuser : reverb.diffusers)
        EXPECT_GT (diffuser.coefficient, 0.5f);
}

TEST (PlateReverb, LinesScaleWithTheRate)
{
    struct Case { double sampleRate; float scale; int firstDelayA; size_t firstDelayBuffer; size_t predelayLength; };
    // Delays and scale grow in proportion to the rate: 96000/44100 ≈ 2.177 links both
    // 3.22570/1.48180 and 14364/6598. Buffers round up to a power of two (6598 → 8192, 14364 →
    // 16384). A rate of 0 expects exactly the 44100 sizes.
    for (const auto& c : { Case { 44100.0, 1.48180f, 6598, 8192, 16384 }, Case { 96000.0, 3.22570f, 14364, 16384, 32768 },
                           Case { 0.0, 1.48180f, 6598, 8192, 16384 }, Case { 192000.0, 6.45140f, 28728, 32768, 65536 } })
    {
        auto reverb = makeReverb (c.sampleRate);
        EXPECT_NEAR (reverb.scale, c.scale, 1e-4f);
        EXPECT_EQ (reverb.tank[0].firstDelay.delay, c.firstDelayA);
        EXPECT_EQ (reverb.tank[0].firstDelay.buffer.size(), c.firstDelayBuffer);
        EXPECT_EQ (reverb.predelay.size(), c.predelayLength);
        for (const auto& half : reverb.tank) // the modulated read never reaches past the line
            EXPECT_GE (half.secondAllpass.buffer.size(), (size_t) (half.secondAllpass.delay + std::max (32.0f, 8.0f * reverb.scale + 2.0f)));
    }
}

TEST (PlateReverb, PredelayHoldsBackTheInput)
{
    for (int predelay : { 0, 5 })
    {
        auto reverb = makeReverb();
        // With predelay 0 the impulse reaches the input low-pass on the same sample it arrives;
        // with 5 its state stays exactly 0 for samples 0 to 4 and turns positive at sample 5.
        reverb.predelaySamples = predelay;
        for (int n = 0; n <= predelay; ++n)
        {
            float l = n == 0 ? 1.0f : 0.0f, r = l;
            reverb.process (l, r);
            // The band limit is the first thing after the pre-delay: it sees the impulse at sample `predelay`.
            EXPECT_EQ (reverb.inputLowpassState > 0.0f, n == predelay) << predelay << " " << n;
        }
    }
}

TEST (PlateReverb, DecayControlsWhatCirculates)
{
    // Without decay the tank is passed once: a second later only the diffusers' own ringing is left.
    auto dry = makeReverb();
    dry.decay = 0.0f;
    // updateTankCoefficients recomputes the tank's allpass coefficients from the decay field just
    // written.
    dry.updateTankCoefficients();
    EXPECT_LT (impulseEnergy (dry, 40000, 44100), 1e-7f);

    auto longTail = makeReverb();
    longTail.decay = 0.95f;
    longTail.updateTankCoefficients();
    // 0.5·0.95 + 0.25 = 0.725 is clamped to 0.5, so the long tail uses the same second-allpass
    // coefficient as the default, and the longer ring must come from elsewhere in the tank.
    EXPECT_FLOAT_EQ (longTail.tank[0].secondAllpass.coefficient, 0.5f);
    EXPECT_GT (impulseEnergy (longTail, 40000, 44100), 1e-4f);
}

TEST (PlateReverb, SwitchingOffStopsInputAndOutputAtOnce)
{
    auto reverb = makeReverb();
    // 2000 samples after an impulse leave a tail ringing in the tank before the switch is turned
    // off.
    impulseEnergy (reverb, 0, 2000);
    reverb.enabled = false;
    float l = 0.25f, r = -0.5f;
    reverb.process (l, r);
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, -0.5f);
    // Switched off, the next sample returns the input unchanged despite the tail, and the value
    // just written to the pre-delay ring (one behind the write index, wrapped by the mask) is 0
    // rather than the input.
    EXPECT_EQ (reverb.predelay[(size_t) ((reverb.predelayWriteIndex - 1) & reverb.predelayMask)], 0.0f);
}

TEST (PlateReverb, IsStereoAndStable)
{
    auto reverb = makeReverb();
    reverb.decay = 0.95f;
    reverb.damping = 0.0f;
    reverb.updateTankCoefficients();
    reverb.updateDampingCoefficient();
    float peak = 0.0f, difference = 0.0f;
    for (int n = 0; n < 44100 * 4; ++n)
    {
        // An impulse every 5000 samples for four seconds at decay 0.95 with no damping; a peak
        // below 4 shows the feedback stays bounded, and a left-right difference above 0.01 shows
        // the channels carry different signals.
        float l = n % 5000 == 0 ? 1.0f : 0.0f, r = l;
        reverb.process (l, r);
        peak = std::max ({ peak, std::abs (l), std::abs (r) });
        difference = std::max (difference, std::abs (l - r));
    }
    EXPECT_LT (peak, 4.0f);
    EXPECT_GT (difference, 0.01f);
}

TEST (PlateReverb, BlocksSkipASilentTankWithoutChangingTheSound)
{
    // A phrase that plays, stops long enough for the tail to die, idles and plays again, with the
    // reverb switched as each case says; the block path must match the sample-by-sample one.
    struct Segment { int samples; bool sounding; bool enabled; };
    struct Case { const char* name; float mix; float decay; std::vector<Segment> segments; };
    // The long silent stretches (400000 and 250000 samples) let the tail die so isSilent can
    // become true; the last case feeds sound while switched off and then switches on.
    const std::vector<Case> cases {
        { "on throughout", 0.4f, 0.6f, { { 5000, true, true }, { 400000, false, true }, { 5000, true, true }, { 20000, false, true } } },
        { "on at mix 0", 0.0f, 0.6f, { { 5000, true, true }, { 400000, false, true }, { 5000, true, true } } },
        { "off during the tail, on again within it", 1.0f, 0.3f,
          { { 3000, true, true }, { 2000, false, false }, { 20000, false, true }, { 250000, false, false }, { 4000, true, true } } },
        { "never on", 0.5f, 0.6f, { { 40000, true, false }, { 3000, true, true } } },
    };
    for (const auto& c : cases)
    {
        auto reference = makeReverb();
        auto blocks = makeReverb();
        for (auto* reverb : { &reference, &blocks })
        {
            reverb->mix = c.mix;
            reverb->decay = c.decay;
            reverb->updateTankCoefficients();
        }

        // One generator serves both reverbs, since the block path receives copies of exactly the
        // samples the reference receives.
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        bool wentSilent = false;
        float worst = 0.0f;
        int position = 0;
        for (const auto& segment : c.segments)
        {
            reference.enabled = blocks.enabled = segment.enabled;
            for (int done = 0; done < segment.samples;)
            {
                // Block lengths run 1 + (7·position mod 300), cut at the segment's end; for
                // instance position 0 gives 1, then position 1 gives 8.
                const auto length = std::min (segment.samples - done, 1 + (position * 7) % 300); // uneven blocks
                std::vector<float> left ((size_t) length), right ((size_t) length);
                for (int n = 0; n < length; ++n)
                {
                    left[(size_t) n] = segment.sounding ? noise (random) : 0.0f;
                    right[(size_t) n] = segment.sounding ? noise (random) : 0.0f;
                }
                auto expectedLeft = left, expectedRight = right;
                for (int n = 0; n < length; ++n)
                    reference.process (expectedLeft[(size_t) n], expectedRight[(size_t) n]);
                blocks.processBlock (left.data(), right.data(), length);
                for (int n = 0; n < length; ++n)
                    worst = std::max ({ worst, std::abs (left[(size_t) n] - expectedLeft[(size_t) n]),
                                        std::abs (right[(size_t) n] - expectedRight[(size_t) n]) });
                // Checked after every block, so even a short silent spell counts toward
                // wentSilent.
                wentSilent = wentSilent || blocks.isSilent();
                done += length;
                position += length;
            }
        }
        EXPECT_LT (worst, 1e-9f) << c.name;
        EXPECT_TRUE (wentSilent) << c.name; // the skipping did take place
        EXPECT_FALSE (blocks.isSilent()) << c.name; // and sound brought the tank back
        // Equal LFO phases show that blocks skipped as silent still advance the LFO as the
        // per-sample path does.
        EXPECT_EQ (blocks.lfoPhase, reference.lfoPhase) << c.name;
    }
}

TEST (PlateReverb, ModulatedAllpassRunsMatchOneSampleAtATime)
{
    // A run reads all its delayed samples before it writes when every read lies behind its writes.
    // Lines long enough, lines whose swing reaches into the run (these must go sample by sample) and
    // ones at the edge, with the write position crossing the ring's end.
    struct Case { int delay; float depth; };
    for (const auto& c : { Case { 2900, 13.0f }, Case { 70, 0.0f }, Case { 140, 9.0f }, Case { 141, 9.0f },
                           Case { 130, 9.0f }, Case { 40, 8.0f }, Case { 3, 1.5f } })
    {
        dsp::ModulatedAllpass run;
        // The ring is a power of two at least delay + 32 long, and mask = size - 1 lets indices
        // wrap with a bitwise AND.
        run.buffer.assign ((size_t) dsp::nextPowerOfTwoAtLeast (c.delay + 32), 0.0f);
        run.mask = (int) run.buffer.size() - 1;
        run.delay = c.delay;
        run.coefficient = 0.6f;
        // Starting 300 before the ring's end makes the early blocks write across the wrap point.
        run.writeIndex = run.mask - 300;
        auto single = run;

        std::minstd_rand random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        int position = 0;
        for (int block = 0; block < 60; ++block)
        {
            // Lengths step by 37 modulo longestRun, so runs from 1 up to the longest allowed
            // length are exercised.
            const auto n = 1 + (block * 37) % dsp::PlateReverb::longestRun;
            std::vector<float> x ((size_t) n), modulation ((size_t) n);
            for (size_t i = 0; i < (size_t) n; ++i, ++position)
            {
                x[i] = noise (random);
                // A slow sine swings the read position by up to ±depth samples around the nominal
                // delay.
                modulation[i] = c.depth * std::sin (0.01f * (float) position);
            }
            auto expected = x;
            for (size_t i = 0; i < (size_t) n; ++i)
                single.process (&expected[i], &modulation[i], 1);
            run.process (x.data(), modulation.data(), n);
            for (size_t i = 0; i < (size_t) n; ++i)
                ASSERT_EQ (std::memcmp (&x[i], &expected[i], sizeof (float)), 0) << c.delay << " block " << block << " at " << i;
        }
        EXPECT_EQ (run.writeIndex, single.writeIndex);
        // After 60 blocks both the write position and every stored sample must agree, not just the
        // outputs.
        EXPECT_EQ (run.buffer, single.buffer) << c.delay;
    }
}

TEST (PlateReverb, BlocksMatchSingleSamplesForEveryPredelayAcrossTheRingsEnd)
{
    // The pre-delay is written a run at a time, then read: with no delay (each sample reads itself),
    // delays shorter and longer than a run, and the longest the ring holds, where a run may not be
    // written ahead of its reads.
    for (const auto predelay : { 0, 1, 127, 128, 129, 4000, -1 })
    {
        auto reference = makeReverb (48000.0);
        // -1 stands for the longest delay tested, capacity - 2, where a block cannot write all its
        // samples before reading.
        const auto samples = predelay < 0 ? reference.predelayCapacity() - 2 : predelay;
        reference.predelaySamples = samples;
        // Both reverbs start 500 samples before the ring's end, so the first blocks cross it; the
        // copy on the next line starts identical.
        reference.predelayWriteIndex = reference.predelayCapacity() - 500;
        auto blocks = reference;

        std::minstd_rand random (11);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        int done = 0;
        for (int block = 0; done < 40000; ++block)
        {
            // Lengths 1 to 300, stepping by 53 modulo 300.
            const auto n = 1 + (block * 53) % 300;
            std::vector<float> left ((size_t) n), right ((size_t) n);
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                left[i] = noise (random);
                right[i] = noise (random);
            }
            auto expectedLeft = left, expectedRight = right;
            for (size_t i = 0; i < (size_t) n; ++i)
                reference.process (expectedLeft[i], expectedRight[i]);
            blocks.processBlock (left.data(), right.data(), n);
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                ASSERT_EQ (std::memcmp (&left[i], &expectedLeft[i], sizeof (float)), 0) << samples << " at " << done + (int) i;
                ASSERT_EQ (std::memcmp (&right[i], &expectedRight[i], sizeof (float)), 0) << samples << " at " << done + (int) i;
            }
            done += n;
        }
        EXPECT_EQ (blocks.predelayWriteIndex, reference.predelayWriteIndex);
    }
}
