/*
 * Checks that the processor's audio callback allocates no heap memory across sixty blocks that
 * carry every kind of input: host notes, controllers, pitch bend and pressure, editor queue
 * events, a MIDI learn, switches between perform modes, phrase playback, hold and panic. A running
 * play head stays attached throughout, and the allocation counter is scoped around each `block`
 * call only. Filling the MIDI buffer and the editor queue is therefore left uncounted. A second
 * test shows that the counter does register an allocation, so a total of zero above means
 * something.
 */
#include "RuntimeTestRig.h"
#include "tests/support/AllocationCounter.h"

using corvane::test::ProcessorRig;
using testsupport::AllocationCounter;

namespace
{
/** A host transport that runs from a position, so the perform engine aligns to it. */
struct RunningPlayHead final : juce::AudioPlayHead
{
    // A fresh position is built on each call with a fixed tempo, beat position and playing flag,
    // so every block sees the same running transport.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (132.0);
        info.setPpqPosition (7.3);
        info.setIsPlaying (true);
        return info;
    }
};
} // namespace

TEST (RuntimeRealTime, ProcessingAllocatesNothing)
{
    ProcessorRig rig;
    RunningPlayHead playHead;
    rig.processor.setPlayHead (&playHead);
    for (int i = 0; i < 16; ++i)
        rig.processor.setStep (i, 48 + i, i % 3 == 1, i % 4 == 0, 0.8f);

    // Every kind of traffic: host notes and controllers, learning, editor events, both pattern engines.
    const auto fillMidi = [&rig] (int round)
    {
        rig.noteOn (40 + round % 12, 3);
        rig.noteOn (52, 9);
        rig.controller (74, (round * 17) % 128, 11);
        rig.controller (1, 64, 12);
        rig.midi.addEvent (juce::MidiMessage::pitchWheel (1, 1000 + round), 13);
        rig.midi.addEvent (juce::MidiMessage::channelPressureChange (1, 90), 14);
        rig.midi.addEvent (juce::MidiMessage::aftertouchChange (1, 52, 30), 15);
        rig.noteOff (52, 200);
        if (round % 5 == 4)
            rig.noteOff (40 + round % 12, 300);
    };

    const auto pushEditorEvents = [&rig] (int round)
    {
        rig.processor.pushNoteOn (60 + round % 5, 0.7f);
        rig.processor.pushNoteOff (61);
        rig.processor.pushPitchBend (0.25f);
        rig.processor.pushModWheel (0.3f);
        rig.processor.pushPressure (0.1f);
        if (round % 7 == 0)
            rig.processor.pushDirectNoteOn (70, 0.9f);
        if (round % 9 == 0)
            rig.processor.pushReleaseAll (70);
    };

    auto allocations = 0;
    for (int round = 0; round < 60; ++round)
    {
        if (round == 1)
            rig.processor.armMidiLearn ("filterCutoff");
        if (round == 20)
            rig.set ("performMode", 1.0f);
        if (round == 30)
            rig.set ("performMode", 2.0f);
        if (round == 40)
            rig.processor.setPhrasePlaying (true);
        if (round == 50)
            rig.processor.setHoldNotes (true);
        if (round == 55)
            rig.processor.pushPanic();

        fillMidi (round);
        pushEditorEvents (round);

        // The counter is created after the inputs are queued, so only allocations made inside the
        // block are counted.
        AllocationCounter counter;
        // Alternating two block lengths exercises both sizes on every code path.
        rig.block (round % 2 == 0 ? 512 : 1500);
        allocations += counter.count();
    }

    EXPECT_EQ (allocations, 0);
    // Controllers 74 and 1 arrive in round 1's block, so the learn armed that round is consumed
    // inside a counted block.
    EXPECT_FALSE (rig.processor.isMidiLearnArmed ("filterCutoff")); // the learn did happen
    // The play head is a local that is destroyed before the rig, so it is detached first to leave
    // the processor no dangling pointer.
    rig.processor.setPlayHead (nullptr);
}

TEST (RuntimeRealTime, TheCounterSeesAllocations)
{
    AllocationCounter counter;
    // `make_unique` must allocate at least the `MemoryBlock` object itself, so a count of at least
    // one proves the counter is live.
    auto block = std::make_unique<juce::MemoryBlock> (64);
    EXPECT_GE (counter.count(), 1);
}
