/*
 * Runs 200 blocks carrying note-ons, pitch bend and note-offs inside a MallocWindow and expects it
 * to count no allocations. Preparation and buffer setup happen before the window opens, so only
 * the block loop and the final reset are measured.
 */
#include "tests/support/MallocCounter.h"

#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

using AllocationWindow = testsupport::MallocWindow;

TEST (RealTimeSafety, ProcessorBlocksDoNotAllocate)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer noteOn, noteOff, none;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 40, 0.9f), 10);
    noteOn.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 40);
    noteOff.addEvent (juce::MidiMessage::noteOff (1, 40), 100);

    AllocationWindow window;
    for (int block = 0; block < 200; ++block)
    {
        processor.engine.setTempoBpm (120.0f);
        // Every 50 blocks the engine also gets a direct note-on, rising from 40 to 43, and block
        // 30 of each cycle carries the note-off.
        if (block % 50 == 0)
            processor.engine.noteOn (40 + block / 50, 1.0f, false);
        auto& midi = block % 50 == 0 ? noteOn : (block % 50 == 30 ? noteOff : none);
        processor.processBlock (buffer, midi);
    }
    processor.engine.reset();
    EXPECT_EQ (window.count(), 0);
}
