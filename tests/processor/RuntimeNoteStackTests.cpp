/*
 * Tests the held-note stack and the block renderer that splits audio at event times. `StackPlayer`
 * feeds each `VoiceCommand` back into a sounding note, then covers last-note priority, the legato
 * flag, press order, the two-word held-note mask and the handling of out-of-range notes.
 * `RecordingTarget` logs each render span, generated pattern event and MIDI message that
 * `renderSplitAtEvents` hands it. The tests compare that log with the expected order and timing
 * for cases such as unsorted events, negative or late timestamps, notes-off messages and sysex.
 */
#include "processor/EventSplitRender.h"
#include "processor/HeldNoteStack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using corvane::HeldNoteStack;
using corvane::PerformEngine;
using corvane::VoiceCommand;

namespace
{
/** The voice as the stack drives it: the note that sounds, and the last command. */
struct StackPlayer
{
    HeldNoteStack stack;
    int sounding = -1;
    VoiceCommand last;
    bool legatoMode = false;

    // Mirrors a mono voice: a note-on replaces the sounding note, a note-off clears it to -1, and
    // a `none` command leaves it as it is.
    void apply (VoiceCommand command)
    {
        last = command;
        if (command.kind == VoiceCommand::noteOn)
            sounding = command.note;
        else if (command.kind == VoiceCommand::noteOff)
            sounding = -1;
    }

    void press (int note, float velocity) { apply (stack.press (note, velocity, legatoMode)); }
    // The sounding note is passed in so the stack can tell whether the released key is the one
    // actually playing.
    void release (int note) { apply (stack.release (note, sounding)); }
};
} // namespace

TEST (HeldNoteStack, LastNotePriorityWithLegatoFallback)
{
    StackPlayer player;
    player.press (60, 0.3f);
    EXPECT_EQ (player.last.kind, VoiceCommand::noteOn);
    EXPECT_FALSE (player.last.legato);

    // Releasing the top key 64 falls back to 60 with its own stored velocity of 0.3, flagged
    // legato because the voice never stopped.
    player.press (64, 0.9f);
    player.release (64);
    EXPECT_EQ (player.last.kind, VoiceCommand::noteOn);
    EXPECT_EQ (player.last.note, 60);
    EXPECT_FLOAT_EQ (player.last.velocity, 0.3f);
    EXPECT_TRUE (player.last.legato);

    player.release (60);
    EXPECT_EQ (player.last.kind, VoiceCommand::noteOff);
    EXPECT_TRUE (player.stack.isEmpty());
}

TEST (HeldNoteStack, ReleasingAKeyBelowTheTopChangesNothing)
{
    StackPlayer player;
    player.press (60, 1.0f);
    player.press (64, 1.0f);
    // Key 60 sits below the top key 64, so its release yields `none` and 64 keeps sounding.
    player.release (60);
    EXPECT_EQ (player.last.kind, VoiceCommand::none);
    EXPECT_EQ (player.sounding, 64);

    player.release (64);
    EXPECT_EQ (player.last.kind, VoiceCommand::noteOff);
}

TEST (HeldNoteStack, LegatoModeCases)
{
    struct Case { std::vector<int> presses; bool legatoMode; bool expectLegato; };
    const Case cases[] = {
        { { 60 }, true, false },        // the first key of a phrase never glides
        { { 60, 64 }, true, true },
        { { 60, 64 }, false, false },
        { { 60, 60 }, true, true },     // a repeated press of the only key counts as legato
    };

    for (const auto& c : cases)
    {
        StackPlayer player;
        player.legatoMode = c.legatoMode;
        for (const auto note : c.presses)
            player.press (note, 1.0f);
        EXPECT_EQ (player.last.legato, c.expectLegato);
        // A repeated press of a held key does not add a second entry, so {60, 60} leaves size 1
        // while {60, 64} leaves size 2.
        EXPECT_EQ (player.stack.size(), 1 + (c.presses.size() == 2 && c.presses[0] != c.presses[1] ? 1 : 0));
    }
}

TEST (HeldNoteStack, KeepsPressOrderAndTheMask)
{
    HeldNoteStack stack;
    // Pressing 10 again moves it from the bottom to the top, giving the order 100, 64, 63, 10 with
    // the newest key last.
    for (const auto note : { 10, 100, 64, 63, 10 })
        stack.press (note, 1.0f, false);

    ASSERT_EQ (stack.size(), 4);
    const int expectedOrder[] = { 100, 64, 63, 10 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (stack.data()[i].note, expectedOrder[i]);

    // Word 0 holds notes 0 to 63 at their own bit; word 1 holds notes 64 to 127 at note minus 64,
    // so 100 maps to bit 36 and 64 to bit 0.
    EXPECT_EQ (stack.maskWord (0), (std::uint64_t { 1 } << 10) | (std::uint64_t { 1 } << 63));
    EXPECT_EQ (stack.maskWord (1), (std::uint64_t { 1 } << (100 - 64)) | (std::uint64_t { 1 } << 0));
    EXPECT_TRUE (stack.isHeld (64));
    EXPECT_FALSE (stack.isHeld (65));

    // Notes outside 0 to 127 give `none` on both press and release and leave the stack and its
    // size untouched.
    for (const auto bad : { -1, 128 })
    {
        EXPECT_EQ (stack.press (bad, 1.0f, false).kind, VoiceCommand::none);
        EXPECT_EQ (stack.release (bad, 10).kind, VoiceCommand::none);
        EXPECT_FALSE (stack.isHeld (bad));
    }
    EXPECT_EQ (stack.size(), 4);

    stack.clear();
    EXPECT_EQ (stack.topNote(), -1);
    EXPECT_EQ (stack.maskWord (0) | stack.maskWord (1), 0u);
}

//==================================================================================================
namespace
{
/** Logs what the block renderer asks for, with sample positions. */
struct RecordingTarget
{
    std::vector<std::string> calls;

    void render (int start, int numSamples) { calls.push_back ("render " + std::to_string (start) + "+" + std::to_string (numSamples)); }

    void applyGenerated (const PerformEngine::NoteEvent& event)
    {
        calls.push_back ((event.isNoteOff ? "gen off " : "gen on ") + std::to_string (event.note));
    }

    void handleMidi (const juce::MidiMessage& message)
    {
        // For controller messages `getNoteNumber` reads the second byte, so an All Notes Off logs
        // as 123 and an All Sound Off as 120.
        calls.push_back ("midi " + std::to_string (message.getNoteNumber()) + " @" + std::to_string ((int) message.getTimeStamp()));
    }
};

using Calls = std::vector<std::string>;

Calls renderBlock (int numSamples, std::vector<PerformEngine::NoteEvent> generated, std::vector<std::pair<int, int>> midiNotes)
{
    juce::MidiBuffer midi;
    for (const auto& [time, note] : midiNotes)
        midi.addEvent (juce::MidiMessage::noteOn (1, note, 1.0f), time);

    RecordingTarget target;
    corvane::renderSplitAtEvents (target, numSamples, generated.data(), (int) generated.size(), midi);
    return target.calls;
}
} // namespace

TEST (EventSplitRender, OrderAndTiming)
{
    struct Case
    {
        const char* what;
        int numSamples;
        std::vector<PerformEngine::NoteEvent> generated;
        std::vector<std::pair<int, int>> midi;
        Calls expected;
    };

    // Each `NoteEvent` is written as note-off flag, sample position, note and velocity. The fifth
    // case shows that generated events are not sorted: the event at 20 follows the one at 50 and
    // fires at the same split, while the event at 400 fires after the last render. An empty block
    // makes no render call but still hands over its MIDI.
    const Case cases[] = {
        { "nothing to split at", 512, {}, {}, { "render 0+512" } },
        { "generated before MIDI at one sample", 512, { { false, 100, 48, 1.0f } }, { { 100, 60 } },
          { "render 0+100", "gen on 48", "midi 60 @100", "render 100+412" } },
        { "MIDI after the block end is handled after the whole block", 256, {}, { { 300, 60 } },
          { "render 0+256", "midi 60 @300" } },
        { "MIDI before 0 is handled first with its own time", 256, {}, { { -5, 60 } }, { "midi 60 @-5", "render 0+256" } },
        { "generated events keep their written order", 256,
          { { true, 50, 40, 0.0f }, { false, 50, 41, 1.0f }, { false, 20, 42, 1.0f }, { false, 400, 43, 1.0f } }, {},
          { "render 0+50", "gen off 40", "gen on 41", "gen on 42", "render 50+206", "gen on 43" } },
        { "MIDI at one sample keeps buffer order", 128, { { false, 64, 50, 1.0f } }, { { 10, 61 }, { 10, 62 }, { 64, 63 } },
          { "render 0+10", "midi 61 @10", "midi 62 @10", "render 10+54", "gen on 50", "midi 63 @64", "render 64+64" } },
        { "an empty block still hands over MIDI", 0, {}, { { 0, 60 } }, { "midi 60 @0" } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (renderBlock (c.numSamples, c.generated, c.midi), c.expected) << c.what;
}

TEST (EventSplitRender, MessagesEndingEveryNoteGoFirstWithinTheirSample)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 0);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 0);
    midi.addEvent (juce::MidiMessage::allSoundOff (16), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 38, 1.0f), 10);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 0), 10);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 10);
    midi.addEvent (juce::MidiMessage::allNotesOff (1), 20);

    RecordingTarget target;
    corvane::renderSplitAtEvents (target, 32, nullptr, 0, midi);
    // Within each sample, All Notes Off and All Sound Off (even on channel 16) move ahead of the
    // other messages, and the rest keep their buffer order.
    EXPECT_EQ (target.calls, (Calls { "midi 123 @0", "midi 120 @0", "midi 36 @0", "render 0+10", "midi 123 @10", "midi 38 @10",
                                      "midi 7 @10", "render 10+10", "midi 123 @20", "render 20+12" }));
}

TEST (EventSplitRender, SysExIsSkippedWithoutBuildingAMessage)
{
    juce::MidiBuffer midi;
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x00, 0x06, 0x01, 0xf7 };
    // `createSysExMessage` wraps the four inner bytes in their start and end bytes.
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex + 1, 4), 10);
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 1.0f), 20);

    RecordingTarget target;
    corvane::renderSplitAtEvents (target, 64, nullptr, 0, midi);
    // The sysex at sample 10 still splits the render into two spans but is never passed to
    // `handleMidi`.
    EXPECT_EQ (target.calls, (Calls { "render 0+10", "render 10+10", "midi 60 @20", "render 20+44" }));
}
