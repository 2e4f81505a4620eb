#include "RuntimeTestRig.h"

#include <atomic>
#include <cmath>
#include <thread>

using corvane::test::ProcessorRig;

// The audio thread plays while the message thread does what an editor and a host do at the same
// time. Under ThreadSanitizer (scripts/sanitize.sh tsan) this is the test that finds data races;
// in every build the output must stay finite and the last state load must hold.
TEST (ThreadedUse, AudioThreadPlaysWhileTheMessageThreadEditsPlaysAndLoads)
{
    ProcessorRig rig;
    juce::MemoryBlock saved;
    rig.set ("filterCutoff", 800.0f);
    rig.processor.getStateInformation (saved);

    std::atomic<bool> done { false };
    std::atomic<bool> allFinite { true };
    std::thread audio ([&]
    {
        for (int i = 0; ! done.load(); ++i)
        {
            if (i % 8 == 0)
                rig.noteOn (36 + i % 24);
            if (i % 8 == 5)
                rig.noteOff (36 + (i - 5) % 24);
            rig.controller (1, i % 128);
            rig.block (256);
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < 256; ++s)
                    if (! std::isfinite (rig.buffer.getSample (channel, s)))
                        allFinite = false;
        }
    });

    for (int round = 0; round < 40; ++round)
    {
        rig.processor.pushNoteOn (48 + round % 12, 0.8f);
        rig.processor.pushPitchBend ((float) (round % 5) / 4.0f - 0.5f);
        rig.set ("filterCutoff", 200.0f + 100.0f * (float) round);
        rig.processor.armMidiLearn ("filterReso");
        rig.processor.setHoldNotes (round % 2 == 0);

        juce::MemoryBlock state;
        rig.processor.getStateInformation (state);
        rig.processor.setStateInformation (saved.getData(), (int) saved.getSize());
        rig.processor.pushNoteOff (48 + round % 12);
        juce::Thread::sleep (2);
    }

    done = true;
    audio.join();

    EXPECT_TRUE (allFinite.load());
    EXPECT_NEAR (rig.raw ("filterCutoff"), 800.0f, 1.0f);
}
