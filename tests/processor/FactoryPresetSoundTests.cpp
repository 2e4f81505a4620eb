#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
/** Plays a C2 for half a second through the whole processor and returns the loudest sample. */
float peakOfANote (CorvaneAudioProcessor& processor)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    float peak = 0.0f;
    for (int block = 0; block < (int) (0.5 * rate) / blockSize; ++block)
    {
        juce::MidiBuffer midi;
        if (block == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sample = buffer.getSample (channel, i);
                EXPECT_TRUE (std::isfinite (sample));
                peak = std::max (peak, std::abs (sample));
            }
    }
    return peak;
}
} // namespace

// Every factory sound plays when a key is pressed, except the empty phrase canvas, which waits for
// the user's own steps; none of them clips the output.
TEST (FactoryPresets, EverySoundPlaysAKey)
{
    const auto presets = corvane::presets::availableFactoryPresets();
    ASSERT_EQ (presets.size(), 128u);

    for (const auto& entry : presets)
    {
        CorvaneAudioProcessor processor;
        auto xml = corvane::presets::loadEmbeddedPresetXml (entry.xml);
        ASSERT_NE (xml, nullptr) << entry.xml;
        ASSERT_TRUE (processor.applyPresetXml (*xml)) << entry.xml;

        const auto peakDb = juce::Decibels::gainToDecibels (peakOfANote (processor), -120.0f);
        if (entry.xml == "init_performance_canvas.xml")
            continue;
        EXPECT_GT (peakDb, -30.0f) << entry.xml;
        EXPECT_LE (peakDb, 0.0f) << entry.xml;
    }
}
