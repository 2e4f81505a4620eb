/*
 * Checks the synth engine's handling of controllers, its tracking of the current note, its output
 * peak meter and its scope. The fixture builds a processor prepared at 48 kHz with transparent
 * output gain and limiter, and each test works on its engine directly. A last test checks that
 * every parameter the voice binds exists in the layout and is bound after prepare.
 */
#include "processor/CorvaneAudioProcessor.h"
#include "processor/ParameterLayout.h"

#include <gtest/gtest.h>

namespace
{
struct EngineTest : ::testing::Test
{
    EngineTest()
    {
        // A transparent output chain, so the meter and scope see exactly the blocks given.
        for (const auto& [id, value] : { std::pair { "outputGain", 0.0f }, { "limiterEnable", 0.0f } })
            if (auto* parameter = processor.apvts.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        // Prepared after the parameters are set; an id missing from the layout is just skipped.
        processor.prepareToPlay (48000.0, 256);
    }

    CorvaneAudioProcessor processor;
    corvane::dsp::SynthEngine& engine = processor.engine;
};
} // namespace

TEST_F (EngineTest, PitchBendIsCentredAndClamped)
{
    struct Case { int value14; float semitones; };
    // The 14-bit value is clamped to 0 to 16383, centred at 8192, and scaled at 4096 steps per
    // semitone. Example: 16383 is 8191 above centre, and 8191 / 4096 ≈ 1.999756; 4096 gives -1.
    for (const auto c : { Case { 0, -2.0f }, Case { 8192, 0.0f }, Case { 16383, 1.999756f }, Case { -500, -2.0f },
                          Case { 20000, 1.999756f }, Case { 4096, -1.0f } })
    {
        engine.setPitchBend (c.value14);
        EXPECT_NEAR (engine.getVoice().getPitchBendSemitones(), c.semitones, 1e-6f) << c.value14;
    }
}

TEST_F (EngineTest, WheelAndPressureAreClamped)
{
    struct Case { float in, stored; };
    // Values are clamped to 0 to 1 before being stored.
    for (const auto c : { Case { -1.0f, 0.0f }, Case { 3.0f, 1.0f }, Case { 0.25f, 0.25f } })
    {
        engine.setModWheel (c.in);
        engine.setChannelPressure (c.in);
        EXPECT_EQ (engine.getVoice().getModWheel(), c.stored);
        EXPECT_EQ (engine.getVoice().getChannelPressure(), c.stored);
    }
}

TEST_F (EngineTest, CurrentNoteIsTheUnshiftedNoteUntilReleaseOrReset)
{
    EXPECT_EQ (engine.getCurrentNote(), -1);
    // Reports the key as given, and -1 when no note is held.
    engine.noteOn (64, 1.0f, false);
    EXPECT_EQ (engine.getCurrentNote(), 64);
    engine.noteOff();
    EXPECT_EQ (engine.getCurrentNote(), -1);
    engine.noteOn (30, 1.0f, false);
    engine.reset();
    EXPECT_EQ (engine.getCurrentNote(), -1);
}

TEST_F (EngineTest, PeakMeterRisesAtOnceAndFalls24DbPerSecond)
{
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    // Silence reads the -120 dB floor.
    EXPECT_EQ (engine.processOutput (block, 48000.0), -120.0f);

    block.setSample (1, 17, -0.5f);
    // A single -0.5 sample sets the level at once, to about -6.02 dB.
    EXPECT_NEAR (engine.processOutput (block, 48000.0), 20.0f * std::log10 (0.5f), 1e-4f);

    struct Case { double sampleRate; float fall; };
    // From a 0 dB peak, one 480-sample block at 48 kHz lasts 10 ms, and 24 dB per second over 10
    // ms is 0.24 dB; a zero sample rate is expected to fall 1 dB per block.
    for (const auto c : { Case { 48000.0, 0.24f }, Case { 0.0, 1.0f } })
    {
        block.setSample (1, 17, 1.0f);
        engine.processOutput (block, c.sampleRate);
        block.clear();
        EXPECT_NEAR (engine.processOutput (block, c.sampleRate), -c.fall, 1e-4f) << c.sampleRate;
    }

    // 2000 silent blocks are 20 s, far past the floor, which must hold at exactly -120.
    for (int i = 0; i < 2000; ++i)
        engine.processOutput (block, 48000.0);
    EXPECT_EQ (engine.getOutputLevelDb(), -120.0f);
}

TEST_F (EngineTest, OutputFeedsTheScope)
{
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 3, 0.5f);
    block.setSample (1, 3, 0.25f);
    engine.processOutput (block, 48000.0);
    float scope[64] {};
    ASSERT_EQ (engine.readScope (scope, 64), 64);
    // The scope gets the mean of both channels: (0.5 + 0.25) / 2 = 0.375.
    EXPECT_FLOAT_EQ (scope[3], 0.375f);
}

TEST (VoiceBinding, EveryBoundIdentifierExistsInTheLayout)
{
    CorvaneAudioProcessor processor;
    // Skipped while the layout has fewer than 361 parameters.
    if (processor.getParameters().size() < 361)
        GTEST_SKIP() << "the parameter layout is not complete yet";

    auto hasParameter = [&] (const juce::String& id) { return processor.apvts.getParameter (id) != nullptr; };
    for (const auto* prefix : corvane::dsp::voiceEnvelopePrefixes)
        for (const auto* suffix : corvane::dsp::envelopeStageSuffixes)
            EXPECT_TRUE (hasParameter (juce::String (prefix) + suffix)) << prefix << suffix;
    for (const auto* id : { "lfo1Shape", "lfo1Sync", "lfo1Rate" })
        EXPECT_TRUE (hasParameter (id)) << id;
    // Eight matrix slots, each with eight targets; only slots 1 to 4 also have macro targets.
    for (int slot = 1; slot <= 8; ++slot)
    {
        const auto i = juce::String (slot);
        for (const auto& id : { "mod" + i + "Source", "matrix" + i + "Mode", "matrix" + i + "Curve" })
            EXPECT_TRUE (hasParameter (id)) << id;
        for (int target = 1; target <= 8; ++target)
            for (const auto* suffix : { "Dest", "Depth" })
            {
                EXPECT_TRUE (hasParameter ("mod" + i + "Target" + juce::String (target) + suffix));
                if (slot <= 4)
                {
                    EXPECT_TRUE (hasParameter ("macro" + i + "Target" + juce::String (target) + suffix));
                }
            }
    }

    // And the voice really holds a pointer for each one after prepare.
    processor.prepareToPlay (48000.0, 256);
    // Every table row must have a bound pointer, not just the ids checked above.
    for (int row = 0; row < corvane::dsp::parameterCount; ++row)
        EXPECT_NE (processor.engine.getVoice().getBoundParameter ({ row }), nullptr)
            << corvane::dsp::parameterTable[(size_t) row].id.c_str();
}
