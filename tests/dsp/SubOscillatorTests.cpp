#include "dsp/SubOscillator.h"

#include <gtest/gtest.h>

#include <cstring>

using corvane::dsp::SubOscillatorChannel;

namespace
{
SubOscillatorChannel channelPlaying (int usePd, int wave, float dcw)
{
    SubOscillatorChannel channel;
    channel.prepare (96000.0, 480);
    channel.generator.usePd = usePd;
    channel.generator.wave = wave;
    channel.generator.dcw = dcw;
    channel.generator.gain = corvane::dsp::pdWaveGains()[wave];
    channel.generator.increment = 55.3f * channel.incrementFactor;
    return channel;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// Pairs and blocks work out several samples at once in vector lanes: every sample, through wraps, a
// restart's crossfade, silent (skipped) stretches and settings that move between them, is the one next gives.
TEST (SubOscillator, PairsPlayExactlyWhatSingleSamplesPlay)
{
    for (int mode = 0; mode < 2; ++mode)
        for (int wave = 0; wave < corvane::dsp::numWaveforms; ++wave)
        {
            auto single = channelPlaying (mode, wave, 0.3f);
            auto paired = single;
            for (int k = 0; k < 8000; k += 2)
            {
                if (k == 3000)
                {
                    single.restart();
                    paired.restart();
                }
                if (k % 64 == 0) // a control step moves the settings
                    single.generator.dcw = paired.generator.dcw = (float) (k % 1000) / 1000.0f;
                if (k >= 5000 && k < 5200)
                {
                    single.skip(), single.skip();
                    paired.skip(), paired.skip();
                    continue;
                }
                if (k >= 6000 && k < 7000) // blocks of an odd length, four lanes at a time
                {
                    float block[7];
                    paired.render (block, 7);
                    for (int step = 0; step < 7; ++step)
                        ASSERT_TRUE (sameBits (single.next(), block[step])) << "mode " << mode << " wave " << wave << " block at " << k;
                    if (k % 4 == 0)
                    {
                        single.skip(), single.skip(), single.skip();
                        paired.skip (3);
                    }
                    continue;
                }
                for (int step = 0; step < 2; ++step)
                {
                    const auto expected = single.next();
                    const auto actual = paired.nextOfPair();
                    ASSERT_TRUE (sameBits (expected, actual)) << "mode " << mode << " wave " << wave << " sample " << k + step;
                }
            }
        }
}
