/*
 * Drives the processor to its worst case: every level, drive and feedback control at the top, all
 * eight matrix slots with eight full-depth routes onto the loudest destinations, and all four
 * macros at 1. It then plays alternating high and low notes for about three seconds at 48 kHz in
 * 256-sample blocks. Every output sample must be finite, and the peak must stay at or below the
 * limiter's ceiling yet above 0.1, so the limiter holds without silencing the voice.
 */
#include "dsp/ModulationMatrix.h"
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Dest = corvane::dsp::ModDestination;
namespace Source = corvane::dsp::ModSource;

TEST (ModulationBounds, EverySlotAtFullDepthOnTheLoudestDestinationsStaysFiniteAndUnderTheCeiling)
{
    CorvaneAudioProcessor processor;
    // A failed ASSERT inside this lambda returns only from the lambda, so the test reports the
    // unknown id and goes on with the rest.
    const auto setNormalised = [&processor] (const juce::String& id, float normalised)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (normalised);
    };
    // Converts a plain value through the parameter's own range before writing it. An unknown id is
    // skipped silently here, with no failure reported.
    const auto setPlain = [&processor, &setNormalised] (const juce::String& id, float value)
    {
        if (auto* parameter = processor.apvts.getParameter (id))
            setNormalised (id, parameter->convertTo0to1 (value));
    };

    // Every level, drive and feedback knob at its top, the whole output chain on.
    for (const auto* id : { "osc1Level", "osc2Level", "subLevel", "noiseLevel", "drive", "driveGain", "filterReso",
                            "feedbackAmount", "mbdEnable", "mbdLowAmount", "mbdMidAmount", "mbdHighAmount", "modFxEnable",
                            "modFxFeedback", "postEqEnable", "postEqNotchDepth", "delayEnable", "delayFeedback",
                            "reverbEnable", "reverbDecay", "outputGain", "lfo1Depth", "noiseRouting" })
        setNormalised (id, 1.0f);
    // limiterEnable is a switch, so plain 1 turns it on. A tilt of 12 is the top of its -12 to 12
    // dB range.
    setPlain ("limiterEnable", 1.0f);
    setPlain ("postEqTilt", 12.0f);

    const int loudest[] = { Dest::osc1Level, Dest::osc2Level, Dest::subLevel, Dest::noiseLevel, Dest::output, Dest::drive,
                            Dest::feedback, Dest::resonance, Dest::mbdLow, Dest::mbdMid, Dest::mbdHigh, Dest::pitch, Dest::cutoff };
    const int sources[] = { Source::velocity, Source::key, Source::lfo1, Source::ampEnv, Source::macro1, Source::macro2,
                            Source::filterEnv, Source::smoothRandom };
    // Slot s target t uses entry (s + t) mod 13 of the destinations, so each slot covers eight
    // consecutive entries, wrapping round. For example, slot 7 target 7 gives 14 mod 13 = 1, which
    // is osc2Level. Each slot also takes a different source from the list of eight.
    for (int slot = 0; slot < 8; ++slot)
    {
        const auto number = juce::String (slot + 1);
        setPlain ("mod" + number + "Source", (float) sources[slot]);
        setPlain ("matrix" + number + "Mode", 0.0f);
        for (int target = 0; target < 8; ++target)
        {
            const auto prefix = "mod" + number + "Target" + juce::String (target + 1);
            setPlain (prefix + "Dest", (float) loudest[(size_t) (slot + target) % std::size (loudest)]);
            setPlain (prefix + "Depth", 1.0f);
        }
    }
    // Step 1 sets the value as a drag, without opening a gesture.
    for (int macro = 0; macro < 4; ++macro)
        processor.setMacroValue (macro, 1.0f, 1 /* drag */);

    processor.prepareToPlay (48000.0, 256);
    // The ceiling is read from the parameter as set, in dB. The default of -0.3 dB is a gain of
    // about 0.966.
    const auto ceiling = juce::Decibels::decibelsToGain (processor.apvts.getRawParameterValue ("limiterCeilingDb")->load());
    juce::AudioBuffer<float> buffer (2, 256);
    float peak = 0.0f;
    // 3 * 48000 / 256 is 562 blocks in integer division, just under three seconds.
    for (int block = 0; block < 3 * 48000 / 256; ++block)
    {
        juce::MidiBuffer midi;
        // Every 40th block starts a note at full velocity. It alternates between note 127 on
        // multiples of 80 and note 24 otherwise, and no note-offs are sent, so voices overlap.
        if (block % 40 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, block % 80 == 0 ? 127 : 24, 1.0f), 0);
        buffer.clear();
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (channel, i);
                // Stops at the first non-finite sample and reports its block, since later samples
                // would only repeat the failure.
                ASSERT_TRUE (std::isfinite (x)) << "block " << block;
                peak = std::max (peak, std::abs (x));
            }
    }
    // The 0.01% slack allows float rounding in the limiter's gain.
    EXPECT_LE (peak, ceiling * 1.0001f);
    EXPECT_GT (peak, 0.1f) << "the voice still sounds";
}
