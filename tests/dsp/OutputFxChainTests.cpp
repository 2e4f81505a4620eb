/*
 * Checks the output effects chain (delay, reverb, crusher, output gain and limiter) by setting
 * named values on a map parameter source, preparing at 44.1 kHz and reading back samples or the
 * chain's own fields. Each test builds a fresh ChainFixture, overrides settings before start(),
 * and then runs blocks through run(), which re-reads the settings before each block. Several tests
 * drive two chains with the same input and compare them sample for sample, for example with
 * skipSilentEffects on and off. Fields such as delayTargetLeft, ceilingGain, releaseCoefficient
 * and limiterGain are read directly to check derived values.
 */
#include "dsp/OutputFxChain.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>

using namespace corvane;

namespace
{
// Every chain here is prepared at this rate, so a delay of t ms is t × 44.1 samples; for example,
// 250 ms gives 11025 samples.
constexpr double rate = 44100.0;

/** A chain with every effect off, 0 dB output and a 0 dB ceiling, unless a test says otherwise. */
struct ChainFixture
{
    // These defaults are written before a test's overrides, so a test only sets what it cares
    // about; start() must come after those overrides because the chain reads them in
    // updateParameters.
    ChainFixture()
    {
        // The three effects are switched off so each test turns on just the effect it measures.
        for (const auto* id : { "delayEnable", "reverbEnable", "crushEnable" })
            parameters.set (id, 0.0f);
        parameters.set ("outputGain", 0.0f);
        // The limiter stays on at a 0 dB ceiling; tests that read raw gains or the crusher grid
        // switch it off.
        parameters.set ("limiterEnable", 1.0f);
        parameters.set ("limiterCeilingDb", 0.0f);
    }

    // Attaching comes first so that prepare and updateParameters see the fixture's source; values
    // set after start() take effect at the next run().
    void start()
    {
        chain.attachParameters (parameters);
        chain.prepare (rate);
        chain.updateParameters();
        chain.reset(); // delay times start at their targets
    }

    /** Runs one block of a stereo (or mono) signal through the chain. */
    juce::AudioBuffer<float> run (const std::vector<float>& left, const std::vector<float>& right, int channels = 2)
    {
        // The block length comes from left alone; with channels set to 1 the right vector is never
        // read, so tests pass {} for it.
        juce::AudioBuffer<float> buffer (channels, (int) left.size());
        for (int n = 0; n < (int) left.size(); ++n)
        {
            buffer.setSample (0, n, left[(size_t) n]);
            if (channels > 1)
                buffer.setSample (1, n, right[(size_t) n]);
        }
        // Parameters are re-read for each block, which is how a value changed between runs (such
        // as a NaN followed by a good value) reaches the effects.
        chain.updateParameters();
        chain.process (buffer);
        return buffer;
    }

    test::MapParameterSource parameters;
    dsp::OutputFxChain chain;
};

// Builds a single sample of the given height followed by zeros; the length must be at least 1.
std::vector<float> impulse (int length, float height = 1.0f)
{
    std::vector<float> v ((size_t) length, 0.0f);
    v[0] = height;
    return v;
}

} // namespace

// 5000 ms is clamped to 66150 samples (1500 ms), and 0 ms is raised to 44.1 samples (1 ms); 250 ms
// passes through unchanged, and both sides always share one target.
TEST (OutputFxChain, DelayTimeClamps)
{
    struct Case { float requestedMs; float expectedSamples; };
    for (const auto& c : { Case { 5000.0f, 66150.0f }, Case { 0.0f, 44.1f }, Case { 250.0f, 11025.0f } })
    {
        ChainFixture f;
        f.parameters.set ("delayTimeMs", c.requestedMs);
        f.start();
        EXPECT_NEAR (f.chain.delayTargetLeft, c.expectedSamples, 0.01f) << c.requestedMs;
        EXPECT_EQ (f.chain.delayTargetRight, f.chain.delayTargetLeft);
    }
    ChainFixture f;
    f.start();
    // 131072 is 2^17, the smallest power of two that holds the 66150-sample maximum (2^16 is only
    // 65536).
    EXPECT_EQ (f.chain.delayLeft.size(), 131072u);
}

TEST (OutputFxChain, PingPongAlternatesTheRepeats)
{
    for (bool pingPong : { false, true })
    {
        ChainFixture f;
        f.parameters.set ("delayEnable", 1.0f);
        f.parameters.set ("delayPingPong", pingPong ? 1.0f : 0.0f);
        f.parameters.set ("delayTimeMs", 10.0f);
        f.parameters.set ("delayFeedback", 0.8f);
        f.parameters.set ("delayMix", 1.0f);
        f.start();

        // The impulse is on the left only, and 10 ms is 441 samples, so the first and second
        // repeats land at samples 441 and 882.
        const auto out = f.run (impulse (1200), std::vector<float> (1200, 0.0f));
        const auto firstEcho = [&] (int channel) { return std::abs (out.getSample (channel, 441)); };
        const auto secondEcho = [&] (int channel) { return std::abs (out.getSample (channel, 882)); };
        // The echo thresholds are loose (0.5 and 0.05) because feedback and the delay's filtering
        // scale each repeat down, and the test only needs to see which side it sounds on.
        if (pingPong)
        {
            EXPECT_GT (firstEcho (1), 0.5f); // the first repeat of a left input sounds on the right
            EXPECT_LT (firstEcho (0), 1e-6f);
            EXPECT_GT (secondEcho (0), 0.05f); // the second back on the left
            EXPECT_LT (secondEcho (1), 1e-6f);
        }
        else
        {
            EXPECT_GT (firstEcho (0), 0.5f);
            EXPECT_GT (secondEcho (0), 0.05f);
            // Without ping-pong the right input is silent, so nothing may reach the right side at
            // either echo.
            EXPECT_LT (std::max (firstEcho (1), secondEcho (1)), 1e-6f);
        }
    }
}

// A host may automate NaN: the chain keeps its last good settings, and the delay and crusher play on
// once the value is sane again instead of staying silent or frozen until a reset.
TEST (OutputFxChain, NonFiniteSettingsNeverStickInTheEffects)
{
    // Each case poisons one setting with NaN for a block, then gives it a usable value to recover
    // to.
    struct Case { const char* id; float recovered; };
    for (const auto& [id, recovered] : { Case { "delayFeedback", 0.5f }, Case { "delayTone", 6000.0f },
                                         Case { "delayTimeMs", 10.0f }, Case { "crushRateHz", 8000.0f },
                                         Case { "crushBits", 12.0f } })
    {
        ChainFixture f;
        f.parameters.set ("delayEnable", 1.0f);
        f.parameters.set ("delayTimeMs", 10.0f);
        f.parameters.set ("delayMix", 0.5f);
        f.parameters.set ("crushEnable", 1.0f);
        f.parameters.set ("crushMix", 1.0f);
        f.start();

        // A 0.5-amplitude sine that advances 0.05 rad per sample, so the output would change on
        // almost every sample unless an effect freezes it.
        std::vector<float> tone (1024);
        for (size_t n = 0; n < tone.size(); ++n)
            tone[n] = 0.5f * std::sin (0.05f * (float) n);

        // The first block runs with NaN, the second with the recovered value so that smoothing can
        // settle, and only the third block is measured.
        f.parameters.set (id, std::nanf (""));
        f.run (tone, tone);
        f.parameters.set (id, recovered);
        f.run (tone, tone);
        const auto out = f.run (tone, tone);

        // Counts the samples that differ from their neighbour; more than 100 of 1024 rules out a
        // crusher stuck holding one value.
        float peak = 0.0f, distinct = 0.0f;
        for (int n = 0; n < out.getNumSamples(); ++n)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (0, n))) << id;
            peak = std::max (peak, std::abs (out.getSample (0, n)));
            if (n > 0 && out.getSample (0, n) != out.getSample (0, n - 1))
                ++distinct;
        }
        EXPECT_GT (peak, 0.1f) << id;
        EXPECT_GT (distinct, 100.0f) << id; // not frozen on one held value
    }
}

// The bit depth is rounded up and gives 2^(bits-1) levels per unit; for example, at 4 bits -0.33 ×
// 8 = -2.64 rounds to -3, which is -0.375.
TEST (OutputFxChain, CrusherGrid)
{
    struct Case { float bits; float input; float expected; };
    const Case cases[] = { { 3.2f, 0.3f, 0.25f },                     // acts as 4 bits: 8 levels per unit
                           { 4.0f, -0.33f, -0.375f },
                           { 16.0f, 0.1f, 3277.0f / 32768.0f },       // 32768 levels per unit
                           { 8.0f, 1.7f, 1.0f },                      // clamped to full scale
                           { 4.0f, 0.0625f, 0.125f } };               // halves round away from zero
    for (const auto& c : cases)
    {
        ChainFixture f;
        f.parameters.set ("crushEnable", 1.0f);
        f.parameters.set ("crushBits", c.bits);
        f.parameters.set ("crushMix", 1.0f);
        // With a 44100 Hz clock the crusher takes a new sample every time, so only the level grid
        // shapes the single-sample output.
        f.parameters.set ("crushRateHz", 44100.0f);
        f.parameters.set ("limiterEnable", 0.0f);
        f.start();
        const auto out = f.run ({ c.input }, { c.input });
        EXPECT_FLOAT_EQ (out.getSample (0, 0), c.expected) << c.bits << " " << c.input;
    }
}

// The expected hold is the sample rate over the clock: 44100 / 100 = 441 samples per held value,
// while a 44100 Hz clock holds each value for one sample.
TEST (OutputFxChain, CrusherHoldsForItsClockPeriod)
{
    struct Case { float rateHz; float jitter; double expectedHold; };
    for (const auto& c : { Case { 44100.0f, 0.0f, 1.0 }, Case { 100.0f, 0.0f, 441.0 }, Case { 100.0f, 1.0f, 441.0 } })
    {
        ChainFixture f;
        f.parameters.set ("crushEnable", 1.0f);
        f.parameters.set ("crushBits", 16.0f);
        f.parameters.set ("crushMix", 1.0f);
        f.parameters.set ("crushRateHz", c.rateHz);
        f.parameters.set ("crushJitter", c.jitter);
        f.start();

        // Each ramp step is 1/5000 = 0.0002, larger than a 16-bit level of about 0.0000305, so
        // every new clock sample changes the output and marks the end of a hold.
        std::vector<float> ramp (44100);
        for (size_t n = 0; n < ramp.size(); ++n)
            ramp[n] = (float) (n % 5000) / 5000.0f; // steps larger than a 16-bit level
        const auto out = f.run (ramp, ramp);

        std::vector<int> holds;
        // holds collects the lengths of runs of equal output; the trailing run is never pushed.
        int run = 1;
        for (int n = 1; n < out.getNumSamples(); ++n)
        {
            if (out.getSample (0, n) != out.getSample (0, n - 1))
            {
                holds.push_back (run);
                run = 0;
            }
            ++run;
        }
        // The first hold is skipped because it starts at an arbitrary clock phase, and the mean is
        // taken over the rest.
        const auto mean = (double) std::accumulate (holds.begin() + 1, holds.end(), 0) / (double) (holds.size() - 1);
        EXPECT_NEAR (mean, c.expectedHold, c.expectedHold * 0.05) << c.rateHz << " jitter " << c.jitter;
        const auto [shortest, longest] = std::minmax_element (holds.begin() + 1, holds.end());
        // Without jitter the holds differ by at most one sample; with jitter they spread wider, so
        // the comparison must be true exactly when jitter is zero.
        EXPECT_EQ (*shortest == *longest || std::abs (*longest - *shortest) <= 1, c.jitter == 0.0f); // jitter varies the clock
    }
}

TEST (OutputFxChain, DitherStaysWithinAStepAndDecorrelates)
{
    ChainFixture f;
    f.parameters.set ("crushEnable", 1.0f);
    // At 6 bits there are 32 levels per unit, so a step is 1/32; 0.1 × 32 = 3.2 would otherwise
    // always round to 3/32 = 0.09375.
    f.parameters.set ("crushBits", 6.0f);
    f.parameters.set ("crushMix", 1.0f);
    f.parameters.set ("crushRateHz", 44100.0f);
    f.parameters.set ("crushDither", 1.0f);
    f.start();
    const std::vector<float> steady (2000, 0.1f);
    const auto out = f.run (steady, steady);
    std::set<float> levels;
    for (int n = 0; n < out.getNumSamples(); ++n)
    {
        // Dither may move the output by up to 1.5 steps around the input, but no further.
        EXPECT_NEAR (out.getSample (0, n), 0.1f, 1.5f / 32.0f);
        levels.insert (out.getSample (0, n));
    }
    EXPECT_GT (levels.size(), 1u); // an undithered constant would sit on one level
}

TEST (OutputFxChain, OutputGain)
{
    struct Case { float db; float expectedGain; };
    // Expected gains follow 10^(dB/20): -6 dB gives 0.50119 and +6 dB gives 1.99526; at -100 dB,
    // 0.25 × 10^-5 is well inside the 1e-5 tolerance.
    for (const auto& c : { Case { 0.0f, 1.0f }, Case { -6.0f, 0.50119f }, Case { -100.0f, 0.0f }, Case { 6.0f, 1.99526f } })
    {
        ChainFixture f;
        // The limiter is off so that the output reflects the gain alone.
        f.parameters.set ("limiterEnable", 0.0f);
        f.parameters.set ("outputGain", c.db);
        f.start();
        const auto out = f.run ({ 0.25f }, { -0.25f });
        EXPECT_NEAR (out.getSample (0, 0), 0.25f * c.expectedGain, 1e-5f) << c.db;
        EXPECT_NEAR (out.getSample (1, 0), -0.25f * c.expectedGain, 1e-5f) << c.db;
    }

    // With nothing bound every setting takes its default: effects off, -6 dB, limiter on.
    dsp::OutputFxChain unbound;
    // No source is attached here, yet updateParameters and process still run and fall back to the
    // chain's own defaults.
    unbound.prepare (rate);
    unbound.updateParameters();
    juce::AudioBuffer<float> buffer (2, 1);
    buffer.setSample (0, 0, 0.25f);
    buffer.setSample (1, 0, 0.25f);
    unbound.process (buffer);
    EXPECT_NEAR (buffer.getSample (0, 0), 0.25f * 0.50119f, 1e-5f);
    EXPECT_TRUE (unbound.limiterEnabled);
}

TEST (OutputFxChain, LimiterCatchesAtOnceAndReleases)
{
    ChainFixture f;
    f.parameters.set ("limiterCeilingDb", -0.3f);
    f.parameters.set ("limiterReleaseMs", 80.0f);
    f.start();
    // After the 2.0 spike, the steady 0.1 never reaches the ceiling, so the gain can only recover
    // from the spike.
    std::vector<float> signal (200, 0.1f);
    signal[0] = 2.0f;
    const auto out = f.run (signal, signal);

    // A -0.3 dB ceiling is 10^(-0.3/20) ≈ 0.96605, and the spike sample must come out exactly at
    // it.
    const auto ceiling = std::pow (10.0f, -0.3f / 20.0f);
    EXPECT_NEAR (f.chain.ceilingGain, 0.96605f, 1e-5f);
    EXPECT_NEAR (out.getSample (0, 0), ceiling, 1e-5f);
    auto gain = ceiling / 2.0f; // 0.483 at once, no attack
    EXPECT_NEAR (gain, 0.483f, 0.001f);
    // A one-pole release: with 80 ms at 44.1 kHz the time constant is 3528 samples, and each
    // sample moves the gain by this fraction of its distance to 1.
    const auto release = 1.0f - std::exp (-1.0f / (44100.0f * 0.08f));
    EXPECT_NEAR (f.chain.releaseCoefficient, release, 1e-7f);
    // Replays the release model sample by sample and requires each output to be 0.1 times the
    // modelled gain.
    for (int n = 1; n < 200; ++n)
    {
        gain += (1.0f - gain) * release;
        ASSERT_NEAR (out.getSample (0, n), 0.1f * gain, 1e-5f) << n;
    }
}

TEST (OutputFxChain, LimiterReleaseEndsBitForBitAsTheSampleBySamplePath)
{
    // The release creeps towards 1 until a float step no longer moves it, just below 1: from there the
    // block path holds the gain, and must go on giving what the per-sample limiter gives.
    std::array<ChainFixture, 2> f;
    // Only f[1] runs every effect on every block; f[0] keeps the default, so the two chains take
    // different code paths on the same input.
    f[1].chain.skipSilentEffects = false;
    std::vector<float> signal (60000);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = n % 20000 == 0 ? 2.0f : 0.3f * (float) std::sin (0.01 * (double) n);
    std::array<juce::AudioBuffer<float>, 2> out;
    for (size_t i = 0; i < f.size(); ++i)
    {
        f[i].parameters.set ("limiterCeilingDb", -0.3f);
        f[i].parameters.set ("limiterReleaseMs", 5.0f);
        f[i].start();
        out[i] = f[i].run (signal, signal);
    }
    const auto gain = f[0].chain.limiterGain;
    EXPECT_LT (gain, 1.0f);
    // Confirms the stall: one more release step leaves the gain unchanged while it is still below
    // 1.
    EXPECT_EQ (gain + (1.0f - gain) * f[0].chain.releaseCoefficient, gain);
    for (int n = 0; n < (int) signal.size(); ++n)
        ASSERT_EQ (out[0].getSample (1, n), out[1].getSample (1, n)) << n;
}

TEST (OutputFxChain, LimiterSettingsFallBackAndClamp)
{
    struct Case { float ceilingRaw, releaseRaw, ceilingDb, releaseMs; };
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN ceiling or release falls back to -0.3 dB and 80 ms; the ceiling is clamped to -12..0
    // dB and the release to 10..500 ms, and in-range values pass unchanged.
    for (const auto& c : { Case { nan, nan, -0.3f, 80.0f }, Case { -20.0f, 5.0f, -12.0f, 10.0f },
                           Case { 3.0f, 900.0f, 0.0f, 500.0f }, Case { -6.0f, 200.0f, -6.0f, 200.0f } })
    {
        ChainFixture f;
        f.parameters.set ("limiterCeilingDb", c.ceilingRaw);
        f.parameters.set ("limiterReleaseMs", c.releaseRaw);
        f.start();
        EXPECT_FLOAT_EQ (f.chain.ceilingDb, c.ceilingDb);
        EXPECT_FLOAT_EQ (f.chain.releaseMs, c.releaseMs);
        // ceilingGain must always be 10^(dB/20) of the stored, clamped ceiling.
        EXPECT_NEAR (f.chain.ceilingGain, std::pow (10.0f, c.ceilingDb / 20.0f), 1e-6f);
    }
}

TEST (OutputFxChain, MonoBusFoldsOnlyWhenTheChannelsDiffer)
{
    ChainFixture equal;
    equal.start();
    // A one-channel buffer with the effects off must come through unchanged.
    auto out = equal.run ({ 0.3f, -0.2f }, {}, 1);
    EXPECT_FLOAT_EQ (out.getSample (0, 0), 0.3f);
    EXPECT_FLOAT_EQ (out.getSample (0, 1), -0.2f);

    // Ping-pong makes the sides differ: the mono output is their sum at -3 dB.
    ChainFixture different;
    different.parameters.set ("delayEnable", 1.0f);
    different.parameters.set ("delayPingPong", 1.0f);
    different.parameters.set ("delayTimeMs", 1.0f);
    different.parameters.set ("delayMix", 0.5f);
    different.start();
    auto stereo = different.run (impulse (100, 0.5f), impulse (100, 0.5f));
    ChainFixture monoChain;
    // The map is emptied and refilled with the same settings as the stereo chain; limiterEnable is
    // left unset.
    monoChain.parameters = {};
    for (const auto& [id, value] : std::initializer_list<std::pair<const char*, float>> {
             { "delayEnable", 1.0f }, { "delayPingPong", 1.0f }, { "delayTimeMs", 1.0f }, { "delayMix", 0.5f },
             { "reverbEnable", 0.0f }, { "crushEnable", 0.0f }, { "outputGain", 0.0f }, { "limiterCeilingDb", 0.0f } })
        monoChain.parameters.set (id, value);
    monoChain.start();
    auto mono = monoChain.run (impulse (100, 0.5f), {}, 1);
    for (int n = 0; n < 100; ++n)
    {
        const auto l = stereo.getSample (0, n), r = stereo.getSample (1, n);
        // Where the stereo sides are equal the mono sample equals that side; otherwise it is their
        // sum times 0.7071068, which is -3 dB.
        EXPECT_NEAR (mono.getSample (0, n), l == r ? l : (l + r) * 0.7071068f, 1e-6f) << n;
    }
}

TEST (OutputFxChain, NonFiniteAndHugeInputsNeverPassTheCeiling)
{
    ChainFixture f;
    // All effects are on, with 0.95 feedback and +6 dB gain, so bad input can circulate and be
    // amplified before reaching the limiter.
    for (const auto* id : { "delayEnable", "reverbEnable", "crushEnable" })
        f.parameters.set (id, 1.0f);
    f.parameters.set ("delayTimeMs", 5.0f);
    f.parameters.set ("delayFeedback", 0.95f);
    f.parameters.set ("crushMix", 0.5f);
    f.parameters.set ("outputGain", 6.0f);
    f.parameters.set ("limiterCeilingDb", -1.0f);
    f.start();

    const auto inf = std::numeric_limits<float>::infinity();
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // The -1 dB ceiling is 10^(-1/20) ≈ 0.891, the bound for every output sample.
    const auto ceiling = std::pow (10.0f, -1.0f / 20.0f);
    std::vector<float> wild { nan, inf, -inf, 1.0e30f, -3.0e38f, nan, 0.5f };
    wild.resize (4096, 0.0f);
    for (int block = 0; block < 4; ++block)
    {
        // Block 0 carries the NaN, infinite and huge samples; later blocks carry a 0.3 sine whose
        // phase runs on across blocks through n + block × 4096.
        std::vector<float> left = block == 0 ? wild : std::vector<float> (4096, 0.0f);
        for (size_t n = 0; block > 0 && n < left.size(); ++n)
            left[n] = 0.3f * std::sin (0.02f * (float) (n + (size_t) block * 4096));
        const auto out = f.run (left, left);
        float energy = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < out.getNumSamples(); ++n)
            {
                const auto y = out.getSample (c, n);
                ASSERT_TRUE (std::isfinite (y)) << block << " " << n;
                ASSERT_LE (std::abs (y), ceiling + 1e-6f);
                energy += y * y;
            }
        // Energy above 1 after the bad block shows that the chain recovered rather than going
        // silent.
        if (block > 0)
        {
            EXPECT_GT (energy, 1.0f); // still sounding after the bad samples
        }
    }
}

TEST (OutputFxChain, SkippingSilentEffectsChangesNothing)
{
    // Play, stop long enough for every tail to die, idle and play again, switching effects as each
    // case says: the chain that skips silent effects must sound like the one that runs them all.
    using Settings = std::vector<std::pair<const char*, float>>;
    // A Step plays samples of noise (or silence when sounding is false), after first applying its
    // setting changes.
    struct Step { int samples; bool sounding; Settings changes; };
    struct Case { const char* name; Settings settings; std::vector<Step> steps; };
    const Settings everythingOn { { "delayEnable", 1.0f }, { "delayPingPong", 1.0f }, { "delayTimeMs", 30.0f },
                                  { "delayFeedback", 0.6f }, { "reverbEnable", 1.0f }, { "reverbDecay", 0.3f }, { "crushEnable", 1.0f },
                                  { "crushBits", 8.0f }, { "outputGain", 6.0f }, { "limiterCeilingDb", -1.0f } };
    // The 300000-sample silent steps (about 6.8 s at 44.1 kHz) let every tail die, so the skipping
    // chain really does reach its silent path.
    const std::vector<Case> cases {
        { "everything on", everythingOn, { { 20000, true, {} }, { 300000, false, {} }, { 10000, true, {} }, { 5000, false, {} } } },
        { "delay off in its tail, reverb at mix 0",
          { { "delayEnable", 1.0f }, { "delayTimeMs", 200.0f }, { "delayFeedback", 0.2f }, { "reverbEnable", 1.0f },
            { "reverbDecay", 0.3f }, { "reverbMix", 0.0f } },
          { { 8000, true, {} }, { 3000, false, { { "delayEnable", 0.0f } } }, { 20000, false, { { "delayEnable", 1.0f } } },
            { 300000, false, { { "delayEnable", 0.0f }, { "reverbEnable", 0.0f } } },
            { 1000, false, { { "delayTimeMs", 40.0f } } }, // the time glides on over silent lines
            { 6000, true, { { "delayEnable", 1.0f }, { "reverbEnable", 1.0f } } } } },
        { "everything off", {}, { { 5000, true, {} }, { 5000, false, {} }, { 5000, true, {} } } },
    };
    for (const auto& c : cases)
    {
        ChainFixture f;
        for (const auto& [id, value] : c.settings)
            f.parameters.set (id, value);
        f.start();
        // plain reads the same source as the fixture chain, so each step's changes reach both
        // chains at once.
        dsp::OutputFxChain plain;
        plain.skipSilentEffects = false;
        plain.attachParameters (f.parameters);
        plain.prepare (rate);
        plain.updateParameters();
        plain.reset();

        // A fixed seed makes the noise repeatable; both chains get identical blocks because
        // expected is copied from skipping before either is processed.
        juce::Random random (11);
        bool delayWentSilent = false, reverbWentSilent = false;
        float worst = 0.0f;
        int position = 0;
        for (const auto& step : c.steps)
        {
            for (const auto& [id, value] : step.changes)
                f.parameters.set (id, value);
            for (int done = 0; done < step.samples;)
            {
                // Block lengths run from 1 to 700 and vary with position; for example, position 0
                // gives 1 sample and position 1 gives 8.
                const auto length = std::min (step.samples - done, 1 + (position * 7) % 700); // uneven blocks
                juce::AudioBuffer<float> skipping (2, length);
                for (int channel = 0; channel < 2; ++channel)
                    for (int n = 0; n < length; ++n)
                        skipping.setSample (channel, n, step.sounding ? random.nextFloat() - 0.5f : 0.0f);
                juce::AudioBuffer<float> expected (skipping);
                f.chain.updateParameters();
                f.chain.process (skipping);
                plain.updateParameters();
                plain.process (expected);
                for (int channel = 0; channel < 2; ++channel)
                    for (int n = 0; n < length; ++n)
                        worst = std::max (worst, std::abs (skipping.getSample (channel, n) - expected.getSample (channel, n)));
                delayWentSilent = delayWentSilent || f.chain.isDelaySilent();
                reverbWentSilent = reverbWentSilent || f.chain.reverb.isSilent();
                done += length;
                position += length;
            }
        }
        // Any difference above 1e-9 counts as the two chains sounding different.
        EXPECT_LT (worst, 1e-9f) << c.name;
        EXPECT_TRUE (delayWentSilent && reverbWentSilent) << c.name; // the skipping did take place
        const auto everythingOff = c.settings.empty();
        // With everything off the effects stay silent; in the other cases the closing steps leave
        // sound in the tails, so neither effect may still report silence.
        EXPECT_EQ (f.chain.isDelaySilent(), everythingOff) << c.name; // sound brought the effects back
        EXPECT_EQ (f.chain.reverb.isSilent(), everythingOff) << c.name;
        // The limiter state must match exactly too, since a skipped block must not shift its gain.
        EXPECT_EQ (f.chain.limiterGain, plain.limiterGain) << c.name;
    }
}
