#include "dsp/PlateReverb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace corvane;

namespace
{
dsp::PlateReverb makeReverb (double sampleRate = 44100.0)
{
    dsp::PlateReverb reverb;
    reverb.prepare (sampleRate);
    reverb.enabled = true;
    reverb.mix = 1.0f;
    return reverb;
}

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
    for (const auto& half : reverb.tank)
    {
        EXPECT_FLOAT_EQ (half.secondAllpass.coefficient, 0.5f); // clamp (0.5 decay + 0.25, 0.25, 0.5)
        EXPECT_FLOAT_EQ (half.firstAllpass.coefficient, -0.7f);
    }
    for (const auto& diffuser : reverb.diffusers)
        EXPECT_GT (diffuser.coefficient, 0.5f);
}

TEST (PlateReverb, LinesScaleWithTheRate)
{
    struct Case { double sampleRate; float scale; int firstDelayA; size_t firstDelayBuffer; size_t predelayLength; };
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
    dry.updateTankCoefficients();
    EXPECT_LT (impulseEnergy (dry, 40000, 44100), 1e-7f);

    auto longTail = makeReverb();
    longTail.decay = 0.95f;
    longTail.updateTankCoefficients();
    EXPECT_FLOAT_EQ (longTail.tank[0].secondAllpass.coefficient, 0.5f);
    EXPECT_GT (impulseEnergy (longTail, 40000, 44100), 1e-4f);
}

TEST (PlateReverb, SwitchingOffStopsInputAndOutputAtOnce)
{
    auto reverb = makeReverb();
    impulseEnergy (reverb, 0, 2000);
    reverb.enabled = false;
    float l = 0.25f, r = -0.5f;
    reverb.process (l, r);
    EXPECT_EQ (l, 0.25f);
    EXPECT_EQ (r, -0.5f);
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
                wentSilent = wentSilent || blocks.isSilent();
                done += length;
                position += length;
            }
        }
        EXPECT_LT (worst, 1e-9f) << c.name;
        EXPECT_TRUE (wentSilent) << c.name; // the skipping did take place
        EXPECT_FALSE (blocks.isSilent()) << c.name; // and sound brought the tank back
        EXPECT_EQ (blocks.lfoPhase, reference.lfoPhase) << c.name;
    }
}
