#include "FakeParameterSource.h"

#include "dsp/NoiseGenerator.h"
#include "dsp/Voice.h"

#include <gtest/gtest.h>

#include <cmath>

using corvane::dsp::Voice;
using corvane::test::FakeParameterSource;

namespace
{
constexpr double rate = 48000.0;
constexpr float twoPi = 6.2831855f;

/** A voice over a fake parameter source and fake macros. */
class VoiceTest : public ::testing::Test
{
protected:
    void prepare (double sampleRate = rate, int blockSize = 256)
    {
        voice = std::make_unique<Voice> (params, macros);
        voice->prepare (sampleRate, blockSize);
        voice->reset();
    }

    /** Prepares a fresh voice and starts a note from silence at full velocity. */
    void startNote (int note)
    {
        prepare();
        voice->noteOn (note, 1.0f, false);
    }

    /** Renders n samples into a fresh buffer and returns it. */
    juce::AudioBuffer<float> render (int n, int channels = 2)
    {
        juce::AudioBuffer<float> out (channels, n);
        out.clear();
        voice->render (out, 0, n);
        return out;
    }

    corvane::test::FakeMacroValues macros;
    FakeParameterSource params;
    std::unique_ptr<Voice> voice;
};

/** Share of a signal's energy at one frequency (Goertzel over the whole stretch). */
float energyShareAt (const float* x, int n, float frequency, double sampleRate)
{
    const auto w = twoPi * frequency / (float) sampleRate;
    double re = 0, im = 0, total = 0;
    for (int i = 0; i < n; ++i)
    {
        re += x[i] * std::cos (w * (float) i);
        im += x[i] * std::sin (w * (float) i);
        total += (double) x[i] * x[i];
    }
    return total > 0 ? (float) ((re * re + im * im) * 2.0 / n / total) : 0.0f;
}

float smoothstep (float t) { t = juce::jlimit (0.0f, 1.0f, t); return (3.0f - 2.0f * t) * t * t; }
} // namespace

TEST_F (VoiceTest, PrepareConstants)
{
    struct Case { double rate; int block, preparedBlock, routingFade, fadeIn, smoothRandomPeriod, driftPeriod; };
    for (const auto c : { Case { 48000.0, 256, 256, 480, 144, 6000, 10560 }, Case { 44100.0, 16, 64, 441, 132, 5512, 9702 },
                          Case { 96000.0, 1024, 1024, 960, 288, 12000, 21120 } })
    {
        prepare (c.rate, c.block);
        EXPECT_EQ (voice->getPreparedBlockSize(), c.preparedBlock) << c.rate;
        EXPECT_EQ (voice->getRoutingFadeLength(), c.routingFade) << c.rate;
        EXPECT_EQ (voice->getFadeInLength(), c.fadeIn) << c.rate;
        EXPECT_NEAR (voice->getSmoothRandomPeriod(), c.smoothRandomPeriod, 1) << c.rate;
        EXPECT_EQ (voice->getDriftPeriod(), c.driftPeriod) << c.rate;
        EXPECT_EQ (voice->getOscillator (0).fadeLength, c.routingFade) << c.rate;
        EXPECT_GT (voice->getLatencySamples(), 0);
    }
}

TEST_F (VoiceTest, Note69WithoutDistortionIsA440HzCosine)
{
    startNote (69);
    const auto out = render (24000);
    const auto* left = out.getReadPointer (0) + 4800;
    EXPECT_GT (energyShareAt (left, 19200, 440.0f, rate), 0.995f);
    EXPECT_NEAR (out.getMagnitude (0, 4800, 19200), 1.0f, 0.02f);
    EXPECT_NEAR (voice->getOscillator (0).frequencyHz, 440.0f, 1e-3f);
}

TEST_F (VoiceTest, Osc2DetuneAndSpreadPlaceTheChannels)
{
    struct Case { float detuneMode, cents, hz, beat, spread, width, expectLeft, expectRight; };
    const auto base = 440.0f;
    const auto up100 = base * std::exp2 (1.0f / 12.0f), down100 = base * std::exp2 (-1.0f / 12.0f);
    const Case cases[] = {
        { 1, 0, 3, 0, 0.0f, 0.0f, base + 3, base + 3 },
        { 1, 0, 3, 0, 1.0f, 0.0f, base + 3, base - 3 },
        { 1, 0, 3, 0, 0.5f, 0.5f, base + 3, base - 3 },       // width and spread add up to full spread
        { 1, 0, 3, 2, 0.5f, 0.0f, base + 5, base },            // k = 0: the right channel stays on the base
        { 0, 100, 0, 0, 0.0f, 0.0f, up100, up100 },
        { 0, 100, 0, 0, 1.0f, 0.0f, up100, down100 },
        { 0, 0, 0, 4, 1.0f, 0.0f, base + 4, base - 4 },
    };
    for (const auto& c : cases)
    {
        params.set ({ { "detuneMode", c.detuneMode }, { "osc2Detune", c.cents }, { "osc2DetuneHz", c.hz },
                      { "reeseBeat", c.beat }, { "reeseSpread", c.spread }, { "stereoWidth", c.width } });
        startNote (69);
        render (64);
        EXPECT_NEAR (voice->getOscillator (2).frequencyHz, c.expectLeft, 0.01f) << c.detuneMode << " " << c.spread;
        EXPECT_NEAR (voice->getOscillator (3).frequencyHz, c.expectRight, 0.01f) << c.detuneMode << " " << c.spread;
    }

    // The beat phase turns at the difference between osc2's channels: 6 Hz here.
    params.set ({ { "detuneMode", 1.0f }, { "osc2DetuneHz", 3.0f }, { "reeseBeat", 0.0f }, { "stereoWidth", 0.0f }, { "reeseSpread", 1.0f } });
    startNote (69);
    render (4000);
    EXPECT_NEAR (voice->getBeatPhase(), 0.5f, 1e-3f);
}

TEST_F (VoiceTest, Osc2ChannelsStayTrueWhenSpreadComesAndGoes)
{
    // Osc2 alone: its right channel is copied from the left while both share a frequency.
    const auto largestDifference = [] (const juce::AudioBuffer<float>& b, int from, int to)
    {
        auto d = 0.0f;
        for (int i = from; i < to; ++i)
            d = std::max (d, std::abs (b.getSample (0, i) - b.getSample (1, i)));
        return d;
    };
    params.set ({ { "osc1Level", -90.0f }, { "osc2Level", 0.0f }, { "subLevel", -120.0f }, { "osc2Wave", 3.0f },
                  { "osc2DcwDepth", 0.7f }, { "detuneMode", 1.0f }, { "osc2DetuneHz", 1.0f }, { "reeseSpread", 0.0f } });
    startNote (45);
    EXPECT_EQ (largestDifference (render (4800), 0, 4800), 0.0f);

    // Spread pulls the channels 2 Hz apart: the right one goes on from where the left one stands.
    params.set ("reeseSpread", 1.0f);
    const auto parting = render (12000); // about half a cycle apart by its end
    EXPECT_LT (largestDifference (parting, 0, 96), 0.02f);
    EXPECT_GT (largestDifference (parting, 6000, 12000), 0.1f);

    // Back at one frequency the channels keep the phase distance they drifted apart by.
    params.set ("reeseSpread", 0.0f);
    render (4800);
    EXPECT_GT (largestDifference (render (4800), 0, 4800), 0.1f);

    // A new note restarts both channels at one phase: after the restart fade they agree again.
    voice->noteOn (45, 1.0f, false);
    const auto restarted = render (9600);
    EXPECT_LT (largestDifference (restarted, 4800, 9600), 1e-4f);
}

TEST_F (VoiceTest, NegativeOscillatorFrequencyStaysBounded)
{
    // Spread with a Hz detune larger than the note's frequency sends osc2's right channel below 0 Hz.
    params.set ({ { "detuneMode", 1.0f }, { "osc2DetuneHz", 20.0f }, { "reeseBeat", 20.0f }, { "reeseSpread", 1.0f }, { "osc2Level", 0.0f },
                  { "osc2Wave", 8.0f }, { "syncOsc1", 1.0f }, { "syncOsc2", 1.0f }, { "osc2DcwDepth", 1.0f } });
    startNote (20);
    const auto out = render (48000);
    EXPECT_LT (voice->getOscillator (3).frequencyHz, 0.0f);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < out.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (out.getSample (ch, i)));
            ASSERT_LT (std::abs (out.getSample (ch, i)), 4.0f);
        }
    EXPECT_GE (voice->getOscillator (3).phase, 0.0f);
    EXPECT_LT (voice->getOscillator (3).phase, 1.0f);
}

TEST_F (VoiceTest, ChunkedRenderMatchesOneLongChunk)
{
    params.set ("osc1DcwDepth", 0.7f);
    params.set ("osc2Level", -6.0f);
    params.set ("subLevel", -12.0f);
    params.set ("noiseLevel", -30.0f);
    params.set ("noiseRouting", 0.5f);
    prepare (rate, 256);
    voice->noteOn (45, 0.8f, false);
    const auto chunked = render (1000);

    prepare (rate, 1024);
    voice->noteOn (45, 0.8f, false);
    const auto whole = render (1000);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (chunked.getSample (ch, i), whole.getSample (ch, i), 1e-6f) << ch << " " << i;
}

TEST_F (VoiceTest, NoteFromSilenceFadesInWithASmoothstep)
{
    // Attack and decay 0: the amp envelope jumps straight to sustain, so only the fade-in shapes the start.
    params.set ("ampAttack", 0.0f);
    params.set ("ampDecay", 0.0f);
    params.set ("osc1Wave", 8.0f); // a square keeps the level near full scale away from its edges
    startNote (40);
    const auto out = render (400);
    const auto fadeLength = (float) voice->getFadeInLength();
    const auto latency = (float) voice->getLatencySamples() + 2.0f;
    for (int i = 0; i < (int) fadeLength; ++i)
        EXPECT_LE (std::abs (out.getSample (0, i)), smoothstep (((float) i + latency) / fadeLength) * 1.1f + 0.02f) << i;
    EXPECT_GT (out.getMagnitude (0, 200, 200), 0.7f); // the square's loudness gain is 0.71

    // A legato note on a sounding voice does not fade again.
    voice->noteOn (41, 1.0f, true);
    const auto legato = render (100);
    EXPECT_GT (std::abs (legato.getSample (0, 0)), 0.7f);
}

TEST_F (VoiceTest, OutputBufferWithOneChannelGetsTheMonoSum)
{
    params.set ({ { "osc2Level", 0.0f }, { "detuneMode", 1.0f }, { "osc2DetuneHz", 5.0f }, { "reeseSpread", 1.0f }, { "monoLowEnabled", 0.0f } });
    startNote (50);
    const auto stereo = render (2000);
    startNote (50);
    const auto mono = render (2000, 1);
    for (int i = 0; i < 2000; ++i)
        ASSERT_NEAR (mono.getSample (0, i), (stereo.getSample (0, i) + stereo.getSample (1, i)) * 0.5f * 1.4142136f, 1e-5f);
}

TEST_F (VoiceTest, OctaveShiftClampsTheNote)
{
    struct Case { int note; float octave; float target; };
    for (const auto c : { Case { 10, 0.0f, 0.0f }, Case { 120, 4.0f, 127.0f }, Case { 60, 3.0f, 72.0f }, Case { 60, 2.0f, 60.0f } })
    {
        params.set ("octave", c.octave);
        prepare();
        voice->noteOn (c.note, 1.0f, false);
        EXPECT_EQ (voice->getTargetNote(), c.target) << c.note;
        EXPECT_FLOAT_EQ (voice->getKeyValue(), c.target / 127.0f);
        EXPECT_EQ (voice->getCurrentNote(), c.note);
    }
}

TEST_F (VoiceTest, GlideFollowsGlideTimeAndNeverStartsFromSilence)
{
    struct Case { float glideTime; float coefficient; };
    for (const auto c : { Case { 0.0f, 1.0f }, Case { 5.0f, 1.0f - std::exp (-1.0f / (48000.0f * 2.0f)) },
                          Case { 0.5f, 1.0f - std::exp (-1.0f / (48000.0f * 0.5f)) }, Case { -1.0f, 1.0f } })
    {
        params.set ("glideTime", c.glideTime);
        startNote (40);
        EXPECT_FLOAT_EQ (voice->getGlideCoefficient(), c.coefficient) << c.glideTime;
        EXPECT_EQ (voice->getGlidedNote(), 40.0f); // from silence: no glide
    }

    params.set ("glideTime", 0.1f);
    startNote (40);
    render (100);
    voice->noteOn (52, 1.0f, false);
    render (4800); // one time constant
    EXPECT_NEAR (voice->getGlidedNote(), 52.0f - 12.0f * std::exp (-1.0f), 0.05f);
}

TEST_F (VoiceTest, PhaseModesAndOsc2PhaseOffset)
{
    params.set ("phaseMode", 1.0f);
    params.set ("osc2PhaseOffset", -90.0f);
    startNote (50);
    EXPECT_FLOAT_EQ (voice->getOscillator (2).phase, 0.75f);
    EXPECT_EQ (voice->getOscillator (0).fadeRemaining, voice->getOscillator (0).fadeLength);
    render (2000);

    voice->noteOn (52, 1.0f, false); // overlapping: "1st" does not restart
    EXPECT_EQ (voice->getOscillator (0).fadeRemaining, 0);

    voice->noteOff();
    render (48000);
    ASSERT_FALSE (voice->isActive());
    voice->noteOn (50, 1.0f, false); // from silence it does
    EXPECT_EQ (voice->getOscillator (0).fadeRemaining, voice->getOscillator (0).fadeLength);

    params.set ("phaseMode", 0.0f);
    startNote (50);
    EXPECT_EQ (voice->getOscillator (0).fadeRemaining, 0);
}

TEST_F (VoiceTest, SyncedLfoPicksItsDivisionFromTheRateKnob)
{
    // The rate range as the layout makes it: geometric mean (1 Hz) at the middle of the travel.
    const auto skew = (float) (std::log (0.5f) / std::log ((std::sqrt (0.05f * 20.0f) - 0.05f) / (20.0f - 0.05f)));
    params.setRange ("lfo1Rate", juce::NormalisableRange<float> (0.05f, 20.0f, 0.0f, skew));
    params.set ("lfo1Sync", 1.0f);

    struct Case { float rate; float cyclesPerSecond; };
    for (const auto c : { Case { 1.0f, 4.0f }, Case { 0.05f, 0.5f }, Case { 20.0f, 16.0f } })
    {
        params.set ("lfo1Rate", c.rate);
        prepare();
        voice->setTempoBpm (120.0f);
        voice->noteOn (50, 1.0f, false);
        render (64);
        EXPECT_NEAR (voice->getLfo().increment * 48000.0f, c.cyclesPerSecond, 1e-3f) << c.rate;
    }

    params.set ("lfo1Sync", 0.0f);
    for (const auto c : { Case { 500.0f, 20.0f }, Case { 0.0f, 0.05f } }) // the knob clamps; the matrix may go further
    {
        params.set ("lfo1Rate", c.rate);
        startNote (50);
        render (64);
        EXPECT_NEAR (voice->getLfo().rateHz, c.cyclesPerSecond, 1e-4f) << c.rate;
    }
}

TEST_F (VoiceTest, ResetSilencesAndForgetsTheNoteButNotTheNoise)
{
    params.set ("noiseLevel", -20.0f);
    startNote (50);
    render (500);
    const auto noiseState = voice->getNoiseGenerator (0).state;
    voice->reset();
    EXPECT_EQ (voice->getCurrentNote(), -1);
    EXPECT_FALSE (voice->isActive());
    EXPECT_EQ (voice->getNoiseGenerator (0).state, noiseState);
    EXPECT_EQ (render (256).getMagnitude (0, 256), 0.0f);
}

TEST_F (VoiceTest, MissingParametersFallBack)
{
    params.remove ("osc2Level");
    params.remove ("octave");
    params.remove ("subOctave");
    startNote (60);
    EXPECT_EQ (voice->getTargetNote(), 60.0f);
    const auto out = render (2000);
    EXPECT_GT (out.getMagnitude (0, 2000), 0.5f);
    for (int i = 0; i < 2000; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
}

TEST (NoiseGenerator, StartsFromItsSeedAndStaysBounded)
{
    corvane::dsp::NoiseGenerator white;
    white.prepare (48000.0, 0xA1B2C3D4u);
    for (const auto expected : { -0.4936569631099701f, 0.5532642006874084f, -0.45005130767822266f, 0.5286382436752319f })
        EXPECT_FLOAT_EQ (white.next(), expected);

    for (const auto colour : { 1, 2 })
    {
        corvane::dsp::NoiseGenerator coloured;
        coloured.prepare (48000.0, 0xD4C3B2A1u);
        coloured.colour = colour;
        for (int i = 0; i < 48000; ++i)
            ASSERT_LE (std::abs (coloured.next()), 1.0f) << colour;
    }

    corvane::dsp::NoiseGenerator silentColour;
    silentColour.prepare (48000.0, 1u);
    silentColour.colour = 7;
    EXPECT_EQ (silentColour.next(), 0.0f);
    EXPECT_NE (silentColour.state, 1u);
}

TEST (NoiseGenerator, PairsDrawExactlyAsSingleGenerators)
{
    // nextPair runs pink pairs in vector lanes: every colour, and colours that differ, must give the bits
    // and states that next() on each generator gives.
    for (const auto& [leftColour, rightColour] : { std::pair { 0, 0 }, { 1, 1 }, { 2, 2 }, { 1, 2 } })
    {
        corvane::dsp::NoiseGenerator pairedLeft, pairedRight, singleLeft, singleRight;
        pairedLeft.prepare (96000.0, 0x1234567u);
        pairedRight.prepare (96000.0, 0x89ABCDEu);
        pairedLeft.colour = leftColour;
        pairedRight.colour = rightColour;
        singleLeft = pairedLeft;
        singleRight = pairedRight;
        for (int i = 0; i < 5000; ++i)
        {
            float left, right;
            corvane::dsp::NoiseGenerator::nextPair (pairedLeft, pairedRight, left, right);
            ASSERT_EQ (left, singleLeft.next()) << leftColour << " " << i;
            ASSERT_EQ (right, singleRight.next()) << rightColour << " " << i;
        }
        EXPECT_EQ (pairedLeft.state, singleLeft.state);
        EXPECT_EQ (pairedRight.pinkLate, singleRight.pinkLate);
        EXPECT_EQ (pairedRight.pinkPoles, singleRight.pinkPoles);
    }
}

TEST_F (VoiceTest, LockAndFollowTieOsc2ToOsc1)
{
    struct Case { float relation, lock; int osc2Wave; float osc2Dcw, osc2Width; };
    const Case cases[] = {
        { 0.0f, 0.0f, 7, 0.9f, 0.7f }, // free: osc2 keeps its own settings
        { 0.0f, 1.0f, 3, 0.3f, 0.2f }, // lock: osc1's wave, DCW knob and final pulse width
        { 2.0f, 0.0f, 3, 0.3f, 0.2f }, // follow: osc1's settings through the smoother targets
    };
    for (const auto& c : cases)
    {
        params.set ({ { "osc1Wave", 3.0f }, { "osc2Wave", 7.0f }, { "osc1DcwDepth", 0.3f }, { "osc2DcwDepth", 0.9f },
                      { "osc1PulseWidth", 0.2f }, { "osc2PulseWidth", 0.7f }, { "oscRelation", c.relation }, { "reeseLock", c.lock } });
        startNote (50);
        render (64);
        for (const auto osc : { 2, 3 })
        {
            EXPECT_EQ (voice->getOscillator (osc).wave, c.osc2Wave) << c.relation << " " << c.lock;
            EXPECT_FLOAT_EQ (voice->getOscillator (osc).dcwDepth, c.osc2Dcw) << c.relation << " " << c.lock;
            EXPECT_FLOAT_EQ (voice->getOscillator (osc).pulseWidth, c.osc2Width) << c.relation << " " << c.lock;
        }
    }
}

TEST_F (VoiceTest, SyncSwitchesApplyAtTheNextNoteOn)
{
    params.set ("syncOsc1", 0.0f);
    prepare();
    voice->noteOn (50, 1.0f, false);
    render (256);
    params.set ("syncOsc1", 1.0f);
    render (256);
    EXPECT_FALSE (voice->getOscillator (0).syncEnabled);
    voice->noteOn (52, 1.0f, false);
    EXPECT_TRUE (voice->getOscillator (0).syncEnabled);
    EXPECT_TRUE (voice->getOscillator (1).syncEnabled);
    // Both osc1 channels carry on from the same state.
    EXPECT_EQ (voice->getOscillator (1).phase, voice->getOscillator (0).phase);
}

TEST_F (VoiceTest, ZeroSampleRateRendersNothingHarmful)
{
    prepare (0.0, 0);
    EXPECT_EQ (voice->getPreparedBlockSize(), 64);
    voice->noteOn (60, 1.0f, false);
    const auto out = render (300);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    // The beat phase (a matrix source) advances by nothing rather than by 0 / 0.
    EXPECT_EQ (voice->getBeatPhase(), 0.0f);
}

TEST_F (VoiceTest, OutputBufferWithoutChannelsGetsNothing)
{
    startNote (50);
    juce::AudioBuffer<float> none (0, 256);
    voice->render (none, 0, 256);
    EXPECT_GT (render (256).getMagnitude (0, 256), 0.0f);
}

TEST_F (VoiceTest, NoteFromSilenceStartsAtTheKnobsPresentValues)
{
    // A note, a knob move while it sounds, release until idle, the knob moved again, a new note: played
    // once with the knob moving and once with it resting at its last value all along.
    const auto play = [this] (float firstLevel, float secondLevel)
    {
        params.set ("osc1Level", firstLevel);
        startNote (45);
        render (256);
        params.set ("osc1Level", secondLevel);
        render (256);
        voice->noteOff();
        for (int i = 0; i < 400 && voice->isActive(); ++i)
            render (256);
        EXPECT_FALSE (voice->isActive());
        params.set ("osc1Level", -24.0f);
        voice->noteOn (45, 1.0f, false);
        return render (480);
    };
    const auto resting = play (-24.0f, -24.0f);
    const auto moved = play (0.0f, -12.0f);

    // A ramp from the old target would leave the first 5 ms up to 4 times louder.
    for (const auto start : { 0, 120, 240, 360 })
        EXPECT_NEAR (moved.getMagnitude (0, start, 120) / resting.getMagnitude (0, start, 120), 1.0f, 0.1f) << start;
}

TEST_F (VoiceTest, DriftWandersWithinSixtyCents)
{
    params.set ("oscDrift", 1.0f);
    startNote (69);
    float lowest = 1.0e9f, highest = 0.0f;
    for (int block = 0; block < 400; ++block)
    {
        render (64);
        const auto hz = voice->getOscillator (0).frequencyHz;
        lowest = std::min (lowest, hz);
        highest = std::max (highest, hz);
    }
    EXPECT_GE (lowest, 440.0f * std::exp2 (-0.05f) * 0.99999f);
    EXPECT_LE (highest, 440.0f * std::exp2 (0.05f) * 1.00001f);
    EXPECT_GT (highest / lowest, std::exp2 (10.0f / 1200.0f)); // it does wander
}
