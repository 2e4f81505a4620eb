#include "HostListener.h"
#include "RuntimeTestRig.h"

#include "processor/LoadEstimate.h"
#include "processor/MidiValues.h"

#include <cmath>
#include <limits>

using corvane::test::HostListener;
using corvane::test::ProcessorRig;

namespace
{
struct TreeListener final : juce::AudioProcessorValueTreeState::Listener
{
    int calls = 0;
    void parameterChanged (const juce::String&, float) override { ++calls; }
};

/** A host transport that reports a fixed tempo (or none). */
struct FixedPlayHead final : juce::AudioPlayHead
{
    juce::Optional<double> bpm;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        return info;
    }
};

/** A processor rig, with a host play head reporting bpm when hasPlayHead (none otherwise). */
struct RigUnderHost
{
    RigUnderHost (bool hasPlayHead, juce::Optional<double> bpm)
    {
        playHead.bpm = bpm;
        if (hasPlayHead)
            rig.processor.setPlayHead (&playHead);
    }
    ~RigUnderHost() { rig.processor.setPlayHead (nullptr); }

    FixedPlayHead playHead;
    ProcessorRig rig;
};

/** Samples until the first step of a one-note phrase sounds, measured in 100-sample blocks. */
int samplesUntilFirstStep (ProcessorRig& rig)
{
    rig.processor.setStep (0, 60, false, false, 1.0f);
    rig.processor.setStepCount (1);
    rig.processor.setPhrasePlaying (true);

    for (int elapsed = 100; elapsed <= 48000; elapsed += 100)
    {
        rig.block (100);
        if (rig.currentNote() == 60)
            return elapsed;
    }
    return -1;
}
} // namespace

//==================================================================================================
TEST (RuntimeEventQueue, HoldsTwoHundredFiftyFiveEventsAndDropsTheRest)
{
    ProcessorRig rig;
    for (int i = 0; i < 253; ++i)
        rig.processor.pushModWheel (0.5f);
    rig.processor.pushNoteOn (60, 1.0f); // the 254th event
    rig.processor.pushNoteOn (61, 1.0f); // the 255th: the ring is now full
    rig.processor.pushNoteOn (62, 1.0f); // dropped
    rig.block();

    EXPECT_TRUE (rig.processor.isNoteHeld (60));
    EXPECT_TRUE (rig.processor.isNoteHeld (61));
    EXPECT_FALSE (rig.processor.isNoteHeld (62));

    rig.processor.pushNoteOn (62, 1.0f); // room again once the block has drained the ring
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (62));
}

TEST (RuntimeEventQueue, PushersClampNotes)
{
    ProcessorRig rig;
    rig.processor.pushNoteOn (200, 1.5f);
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (127));
    EXPECT_EQ (rig.currentNote(), 127);
    EXPECT_EQ (rig.processor.lastNote.load(), 127);

    rig.processor.pushNoteOff (300);
    rig.processor.pushNoteOn (-4, 0.5f);
    rig.block();
    EXPECT_FALSE (rig.processor.isNoteHeld (127));
    EXPECT_TRUE (rig.processor.isNoteHeld (0));

    rig.processor.pushReleaseAll (500);
    rig.block();
    EXPECT_EQ (rig.currentNote(), -1);
    EXPECT_TRUE (rig.processor.isNoteHeld (0)); // release-all silences the voice, not the keys
}

TEST (RuntimeEventQueue, PitchBendMapping)
{
    const std::pair<float, int> cases[] = { { -1.0f, 1 }, { 0.0f, 8192 }, { 1.0f, 16383 }, { -7.0f, 1 }, { 3.0f, 16383 },
                                            { 0.5f, 12288 }, // 12287.5 rounds to even
                                            { std::numeric_limits<float>::quiet_NaN(), 8192 } }; // a strip with no size
    for (const auto& [bend, wheel] : cases)
        EXPECT_EQ (corvane::pitchBendToWheel (bend), wheel) << bend;
}

TEST (RuntimeEventQueue, DirectNotesBypassTheEngagedSequencer)
{
    ProcessorRig rig;
    rig.processor.setStep (15, 48, false, false, 0.7f); // a phrase whose first note is far off
    rig.processor.setPhrasePlaying (true); // the sequencer owns the voice

    rig.processor.pushNoteOn (62, 1.0f);
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (62));
    EXPECT_EQ (rig.currentNote(), -1);

    rig.processor.pushDirectNoteOn (60, 0.0f);
    rig.block();
    EXPECT_EQ (rig.currentNote(), 60);
}

TEST (RuntimeEventQueue, PanicClearsKeysHoldAndPhrase)
{
    ProcessorRig rig;
    rig.processor.setHoldNotes (true);
    rig.processor.setPhrasePlaying (true);
    rig.processor.pushNoteOn (60, 1.0f);
    rig.processor.pushDirectNoteOn (64, 1.0f);
    rig.block();

    rig.processor.pushPanic();
    rig.block();
    EXPECT_FALSE (rig.processor.holdNotes.load());
    EXPECT_FALSE (rig.processor.isPhrasePlaying());
    EXPECT_FALSE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.processor.lastNote.load(), -1);
    EXPECT_EQ (rig.processor.getCurrentStep(), -1);
    EXPECT_EQ (rig.currentNote(), -1);
}

//==================================================================================================
TEST (RuntimeMidi, LastNotePriorityThroughTheProcessor)
{
    ProcessorRig rig;
    rig.noteOn (60, 10);
    rig.noteOn (64, 20);
    rig.noteOff (64, 30);
    rig.block();
    EXPECT_EQ (rig.currentNote(), 60);
    EXPECT_EQ (rig.processor.lastNote.load(), 60);

    rig.noteOn (64, 0);
    rig.noteOff (60, 10);
    rig.block();
    EXPECT_EQ (rig.currentNote(), 64);

    rig.midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0), 0); // velocity 0 is a release
    rig.block();
    EXPECT_EQ (rig.currentNote(), -1);
    EXPECT_EQ (rig.processor.heldMask[0].load() | rig.processor.heldMask[1].load(), 0u);
}

TEST (RuntimeMidi, HoldKeepsKeysUntilItIsSwitchedOff)
{
    ProcessorRig rig;
    rig.processor.setHoldNotes (true);
    rig.noteOn (60);
    rig.noteOff (60, 100);
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.currentNote(), 60);

    rig.processor.setHoldNotes (false);
    rig.block();
    EXPECT_FALSE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.currentNote(), -1);
}

TEST (RuntimeMidi, AllNotesOffPanicsAndNeverBindsALearn)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.block();
    ASSERT_GE (rig.processor.armMidiLearn ("outputGain"), 0);

    rig.controller (123, 0);
    rig.block();
    EXPECT_TRUE (rig.processor.isMidiLearnArmed ("outputGain"));
    EXPECT_FALSE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.currentNote(), -1);
}

TEST (RuntimeMidi, ATransportStartResetBesideANoteAtItsSampleKeepsTheNote)
{
    // Hosts send All Notes Off / All Sound Off when the transport starts, in the block of a note at sample 0.
    enum Message { note, notesOff, soundOff };
    const std::vector<Message> orders[] = { { note, notesOff }, { notesOff, note }, { note, notesOff, soundOff },
                                            { soundOff, notesOff, note }, { note, soundOff } };
    for (const auto& order : orders)
    {
        ProcessorRig rig;
        for (const auto message : order)
            rig.midi.addEvent (message == note       ? juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100)
                               : message == notesOff ? juce::MidiMessage::allNotesOff (1)
                                                     : juce::MidiMessage::allSoundOff (1),
                               0);
        rig.block();
        SCOPED_TRACE (order.size());
        EXPECT_EQ (rig.currentNote(), 36);
        EXPECT_TRUE (rig.processor.isNoteHeld (36));
        EXPECT_GT (rig.buffer.getMagnitude (0, 512), 0.01f);
    }
}

TEST (RuntimeMidi, AllNotesOffReleasesAndAllSoundOffCuts)
{
    for (const auto soundOff : { false, true })
    {
        ProcessorRig rig;
        rig.processor.setHoldNotes (true);
        rig.processor.setPhrasePlaying (true);
        rig.processor.pushDirectNoteOn (40, 1.0f); // sounds though the (empty) phrase owns the voice
        rig.noteOn (36);
        rig.block();
        ASSERT_GT (rig.buffer.getMagnitude (0, 512), 0.01f);

        rig.controller (soundOff ? 120 : 123, 0);
        rig.block (256);
        SCOPED_TRACE (soundOff ? "all sound off" : "all notes off");
        EXPECT_FALSE (rig.processor.holdNotes.load());
        EXPECT_FALSE (rig.processor.isPhrasePlaying());
        EXPECT_FALSE (rig.processor.isNoteHeld (36));
        EXPECT_EQ (rig.currentNote(), -1);
        if (soundOff)
            EXPECT_EQ (rig.buffer.getMagnitude (0, 256), 0.0f);
        else
            EXPECT_GT (rig.buffer.getMagnitude (0, 256), 0.001f) << "the release is heard";
    }
}

TEST (RuntimeMidi, SwitchingToThePatternWhileAKeySoundsLeavesNoStuckNote)
{
    ProcessorRig rig;
    rig.noteOn (60);
    rig.block();
    ASSERT_EQ (rig.currentNote(), 60);

    rig.processor.setStep (15, 48, false, false, 0.7f); // not reached within these blocks
    rig.processor.setPhrasePlaying (true);
    rig.block();
    rig.noteOff (60);
    rig.block();
    EXPECT_EQ (rig.currentNote(), -1);
}

TEST (RuntimeMidi, KeysPlayUnderPhrasePlaybackOfAnEmptyPhrase)
{
    // With PLAY on and no step holding a note, on-screen and MIDI keys still sound; a note in the
    // phrase (within its length) hands the keys to the sequencer.
    for (const auto throughQueue : { true, false })
    {
        ProcessorRig rig;
        rig.processor.setStep (40, 48, false, false, 0.7f); // beyond the 16-step loop: still empty
        rig.processor.setPhrasePlaying (true);
        if (throughQueue)
            rig.processor.pushNoteOn (62, 1.0f);
        else
            rig.noteOn (62);
        rig.block();
        rig.block();
        EXPECT_EQ (rig.currentNote(), 62) << throughQueue;
        EXPECT_GT (rig.buffer.getMagnitude (0, rig.buffer.getNumSamples()), 0.001f) << throughQueue;

        rig.processor.setStep (3, 50, false, false, 0.7f);
        rig.block();
        EXPECT_EQ (rig.currentNote(), -1) << "the sequencer takes over";
    }
}

TEST (RuntimeMidi, ArpeggiatorTakesKeysOneBlockLaterAndTheStackLeavesTheVoiceAlone)
{
    ProcessorRig rig;
    rig.set ("performMode", 2.0f);
    rig.noteOn (60, 100);
    rig.block();
    EXPECT_TRUE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.currentNote(), -1);

    rig.block (64); // the first arpeggio note sounds at the start of the next block
    EXPECT_EQ (rig.currentNote(), 60);
    EXPECT_EQ (rig.processor.getSoundingPatternNote(), 60);
}

TEST (RuntimeMidi, LegatoParameterGlidesOnlyWithinAPhrase)
{
    // Legato is the voice's business; here the stack only has to keep the voice on the newest key.
    ProcessorRig rig;
    rig.set ("legato", 1.0f);
    rig.noteOn (60);
    rig.noteOn (62, 5);
    rig.block();
    EXPECT_EQ (rig.currentNote(), 62);
}

//==================================================================================================
TEST (RuntimeMidiLearn, LearnedControllerMovesTheParameterAndReportsOnce)
{
    ProcessorRig rig;
    auto& cutoff = rig.parameter ("filterCutoff");
    rig.set ("filterCutoff", 1000.0f); // moved once before, as any preset load or knob turn does
    const auto index = rig.processor.armMidiLearn ("filterCutoff");
    ASSERT_EQ (index, rig.processor.indexOfParameter ("filterCutoff"));
    ASSERT_TRUE (rig.processor.isMidiLearnArmed ("filterCutoff"));

    HostListener host;
    TreeListener tree;
    rig.processor.addListener (&host);
    rig.processor.apvts.addParameterListener ("filterCutoff", &tree);
    rig.processor.presetDirty.store (false);

    // Ten moves in one timer period; the last one at the top, where the value survives every conversion.
    for (int i = 0; i < 10; ++i)
        rig.controller (74, i < 9 ? 10 + i * 10 : 127, i);
    rig.block();

    // The sound hears the last value in this very block.
    const auto expectedReal = cutoff.getNormalisableRange().end;
    EXPECT_FLOAT_EQ (rig.raw ("filterCutoff"), expectedReal);
    EXPECT_FALSE (rig.processor.isMidiLearnArmed ("filterCutoff"));
    EXPECT_EQ (host.changes, 0);

    rig.processor.reportLearnedParameterChanges();
    EXPECT_EQ (host.changes, 1);
    EXPECT_EQ (host.lastIndex, index);
    EXPECT_NEAR (host.lastValue, cutoff.convertTo0to1 (expectedReal), 1.0e-6f);
    EXPECT_EQ (tree.calls, 1);
    EXPECT_TRUE (rig.processor.presetDirty.load());
    EXPECT_NEAR (rig.raw ("filterCutoff"), expectedReal, std::abs (expectedReal) * 1.0e-5f);

    const auto saved = rig.processor.apvts.copyState().getChildWithProperty ("id", "filterCutoff");
    EXPECT_NEAR ((float) saved.getProperty ("value"), expectedReal, std::abs (expectedReal) * 1.0e-5f);

    rig.processor.reportLearnedParameterChanges(); // nothing new
    EXPECT_EQ (host.changes, 1);

    rig.processor.apvts.removeParameterListener ("filterCutoff", &tree);
    rig.processor.removeListener (&host);
}

// A controller moved just before a preset load must not overwrite the new preset's value when the
// timer reports it afterwards.
TEST (RuntimeMidiLearn, LoadDiscardsReportsOfTheSoundItReplaces)
{
    ProcessorRig rig;
    rig.processor.armMidiLearn ("filterCutoff");
    rig.controller (74, 127, 0);
    rig.block();

    rig.processor.loadInitPreset();
    const auto loaded = rig.raw ("filterCutoff");
    rig.processor.reportLearnedParameterChanges();

    EXPECT_EQ (rig.raw ("filterCutoff"), loaded);
    EXPECT_FALSE (rig.processor.presetDirty.load());
}

TEST (RuntimeMidiLearn, ArmingAndBindingCases)
{
    ProcessorRig rig;
    EXPECT_EQ (rig.processor.armMidiLearn ("noSuchParameter"), -1);
    EXPECT_FALSE (rig.processor.isMidiLearnArmed ("noSuchParameter"));

    rig.processor.armMidiLearn ("outputGain");
    rig.processor.cancelMidiLearn();
    EXPECT_FALSE (rig.processor.isMidiLearnArmed ("outputGain"));

    // Two controllers learnt for one parameter both stay mapped; controller 1 is also the mod wheel.
    const auto before = rig.raw ("outputGain");
    rig.processor.armMidiLearn ("outputGain");
    rig.controller (1, 0);
    rig.block();
    rig.processor.armMidiLearn ("outputGain");
    rig.controller (20, 127);
    rig.block();
    EXPECT_FLOAT_EQ (rig.raw ("outputGain"), rig.parameter ("outputGain").getNormalisableRange().end);

    rig.controller (1, 0);
    rig.block();
    EXPECT_FLOAT_EQ (rig.raw ("outputGain"), rig.parameter ("outputGain").getNormalisableRange().start);
    EXPECT_NE (before, rig.raw ("outputGain"));
}

TEST (RuntimeMidiLearn, ControllerBytesWithTheTopBitSetAndChannelModeMessagesNeverBindOrMove)
{
    // A wrapper may pass such bytes through unchecked; they must not consume the armed learn.
    ProcessorRig rig;
    const auto before = rig.raw ("outputGain");
    rig.processor.armMidiLearn ("outputGain");
    for (const auto& [controller, value] : { std::pair { 0xe2, 0x40 }, { 0x80, 0 }, { 0xff, 0x7f }, { 20, 0x80 } })
        rig.midi.addEvent (juce::MidiMessage (0xb0, controller, value), 0);
    // Nor do channel mode messages, which hosts send by themselves when the transport stops.
    for (const auto controller : { 121, 122, 124, 125, 126, 127 })
        rig.controller (controller, 0);
    rig.block();
    EXPECT_TRUE (rig.processor.isMidiLearnArmed ("outputGain"));
    EXPECT_EQ (rig.raw ("outputGain"), before);

    rig.controller (20, 127);
    rig.block();
    EXPECT_FALSE (rig.processor.isMidiLearnArmed ("outputGain"));
    EXPECT_FLOAT_EQ (rig.raw ("outputGain"), rig.parameter ("outputGain").getNormalisableRange().end);
}

//==================================================================================================
TEST (RuntimeTempo, HostTempoOrFallback)
{
    struct Case { const char* what; bool hasPlayHead; juce::Optional<double> hostBpm; int expectedSamples; };
    const Case cases[] = {
        { "no host", false, {}, 6000 },
        { "host without tempo", true, {}, 6000 },
        { "host at 60", true, 60.0, 12000 },
        { "host at 300 is not clamped", true, 300.0, 2400 },
        { "NaN", true, std::numeric_limits<double>::quiet_NaN(), 6000 },
        { "infinite", true, std::numeric_limits<double>::infinity(), 6000 },
        { "zero", true, 0.0, 6000 },
        { "negative", true, -90.0, 6000 },
        { "too small for a float", true, 1.0e-60, 6000 },
    };

    for (const auto& c : cases)
    {
        RigUnderHost host (c.hasPlayHead, c.hostBpm);
        EXPECT_EQ (samplesUntilFirstStep (host.rig), c.expectedSamples) << c.what;
    }
}

TEST (RuntimeTempo, SyncTempoIsClampedWhenTheHostGivesNone)
{
    const std::pair<float, int> cases[] = { { 240.0f, 3000 }, { 60.0f, 12000 } };
    for (const auto& [syncBpm, expectedSamples] : cases)
    {
        ProcessorRig rig;
        rig.set ("lfoSyncBpm", syncBpm);
        EXPECT_EQ (samplesUntilFirstStep (rig), expectedSamples) << syncBpm;
    }

    // Values beyond the parameter's range (from an old state, say) are clamped to 40..240.
    ProcessorRig rig;
    rig.processor.apvts.getRawParameterValue ("lfoSyncBpm")->store (300.0f);
    EXPECT_EQ (samplesUntilFirstStep (rig), 3000);
}

//==================================================================================================
TEST (RuntimeLifecycle, PrepareAgainStopsNotesButKeepsHoldAndPhrase)
{
    ProcessorRig rig;
    rig.processor.setHoldNotes (true);
    rig.noteOn (60);
    rig.block();
    rig.processor.setPhrasePlaying (true);
    rig.processor.setStep (0, 60, false, false, 1.0f);
    rig.block (4096);
    rig.block (4096);

    rig.processor.prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::maxBlockSize);
    rig.processor.prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::maxBlockSize);
    EXPECT_FALSE (rig.processor.isNoteHeld (60));
    EXPECT_EQ (rig.processor.lastNote.load(), -1);
    EXPECT_EQ (rig.processor.getSoundingPatternNote(), -1);
    EXPECT_EQ (rig.currentNote(), -1);
    EXPECT_TRUE (rig.processor.holdNotes.load());
    EXPECT_TRUE (rig.processor.isPhrasePlaying());
}

TEST (RuntimeLifecycle, LoadEstimateStaysFinite)
{
    ProcessorRig rig;
    for (int i = 0; i < 20; ++i)
        rig.block (512);
    const auto load = rig.processor.cpuLoadPercent.load();
    EXPECT_TRUE (std::isfinite (load));
    EXPECT_GE (load, 0.0f); // a silent block can finish within one tick of the clock

    rig.block (0); // an empty block leaves the estimate alone
    EXPECT_EQ (rig.processor.cpuLoadPercent.load(), load);
}

TEST (RuntimeLifecycle, LoadEstimateStepFollowsTheBlockLength)
{
    struct Case { int numSamples; double sampleRate; float expectedStep; };
    const Case cases[] = { { 512, 48000.0, 512.0f / 48000.0f }, { 64, 48000.0, 0.005f }, { 96000, 48000.0, 0.5f } };

    for (const auto& c : cases)
    {
        // A block that took exactly its own length is a load of 100 percent.
        const auto blockSeconds = c.numSamples / c.sampleRate;
        EXPECT_NEAR (corvane::smoothLoadEstimate (0.0f, blockSeconds, c.numSamples, c.sampleRate), 100.0f * c.expectedStep, 1.0e-3f);
        EXPECT_NEAR (corvane::smoothLoadEstimate (50.0f, blockSeconds * 0.5, c.numSamples, c.sampleRate), 50.0f, 1.0e-4f);
    }

    EXPECT_EQ (corvane::smoothLoadEstimate (12.0f, 1.0, 0, 48000.0), 12.0f);
    EXPECT_EQ (corvane::smoothLoadEstimate (12.0f, 1.0, 512, 0.0), 12.0f);
}

// The pattern and the macro names are saved beside the parameters: editing them must make the host
// treat the project as changed, or closing it would lose the edit without asking.
TEST (RuntimeEdits, EditsBesideTheParametersReachTheHost)
{
    ProcessorRig rig;
    HostListener host;
    rig.processor.addListener (&host);

    const std::pair<const char*, std::function<void()>> edits[] = {
        { "step", [&] { rig.processor.setStep (3, 62, true, false, 0.8f); } },
        { "step count", [&] { rig.processor.setStepCount (12); } },
        { "clear", [&] { rig.processor.clearPattern(); } },
        { "macro name", [&] { rig.processor.setMacroName (1, "growl"); } },
    };

    for (const auto& [name, edit] : edits)
    {
        rig.processor.presetDirty.store (false);
        const auto before = host.stateEdits;
        edit();
        EXPECT_EQ (host.stateEdits, before + 1) << name;
        EXPECT_TRUE (rig.processor.presetDirty.load()) << name;
    }

    rig.processor.removeListener (&host);
}

TEST (RuntimeTempo, TheTempoABlockRanAtIsPublished)
{
    struct Case
    {
        const char* what;
        bool hasPlayHead;
        juce::Optional<double> hostBpm;
        float syncBpm, expected;
    };
    const Case cases[] = { { "no play head", false, {}, 97.0f, 97.0f },
                           { "host tempo", true, 133.0, 97.0f, 133.0f },
                           { "host without tempo", true, {}, 150.0f, 150.0f },
                           { "host tempo of zero", true, 0.0, 150.0f, 150.0f } };
    for (const auto& c : cases)
    {
        RigUnderHost host (c.hasPlayHead, c.hostBpm);
        host.rig.set ("lfoSyncBpm", c.syncBpm);
        host.rig.block();
        EXPECT_FLOAT_EQ (host.rig.processor.getPublishedTempo(), c.expected) << c.what;
    }
}
