/*
 * Tests PresetPreviewController, which auditions a catalogue preset on the processor and then puts
 * the earlier sound back, and the DetailPanel's route bars. The fixture drives the controller with
 * a fake millisecond clock: tickAt moves the time and calls tick() as a timer would. stateOf
 * compares the processor's saved state before and after. An audition begins with setEntry and
 * start(), sends its note-off later and returns to ready. Other loads, host state, saving and a
 * new entry each end it early, and an unreadable file ends in error without changing anything.
 */
#include "BrowserTestSupport.h"
#include "EditorTestSupport.h"
#include "processor/Presets.h"
#include "tests/support/HostileXml.h"
#include "ui/ColourTokens.h"
#include "ui/pages/DetailPanel.h"

using namespace corvane::ui::views;
using editortest::stateOf;

namespace
{
struct PreviewFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    double now = 1000.0;
    // The controller asks this lambda for the time, so tests advance time by setting now.
    PresetPreviewController preview { processor, [this] { return now; } };
    corvane::presets::Catalogue catalogue = corvane::presets::Catalogue::loadEmbedded();

    const corvane::presets::PresetEntry& factory (const char* file)
    {
        const auto* entry = catalogue.findByXml (file);
        EXPECT_NE (entry, nullptr) << file;
        return *entry;
    }

    void tickAt (double ms)
    {
        // Times are offsets from 1000, so tickAt (900) is 900 ms after a start made at now = 1000.
        now = 1000.0 + ms;
        preview.tick();
    }
};
} // namespace

TEST (PresetPreviewNote, ChosenByTheFirstDecidingTag)
{
    struct Case
    {
        std::vector<juce::String> tags;
        int note;
    };
    // The first deciding tag wins: "sub bass" gives 36 before "pad" is reached. With no deciding
    // tag the note is 48. Matching ignores case ("BELLS"), and "subtle" decides like sub.
    const Case cases[] = {
        { { "sub bass", "pad" }, 36 }, { { "pad", "bass" }, 48 }, { {}, 48 },         { { "BELLS" }, 60 },
        { { "subtle" }, 36 },          { { "warm", "Reese" }, 36 }, { { "lead" }, 60 }, { { "texture", "pluck" }, 48 },
        { { "warm", "dark" }, 48 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPreviewController::noteForTags (c.tags), c.note) << juce::StringArray (c.tags.data(), (int) c.tags.size()).joinIntoString (",");
}

TEST_F (PreviewFixture, ReleasesAt900AndRestoresAt1700)
{
    processor.setPresetInfo ("Mine", "factory:init_clean.xml");
    // A foreign name and a dirty flag are set so the test can check that both come back.
    processor.presetDirty = true;
    const auto before = stateOf (processor);

    preview.setEntry (&factory ("init_sub.xml"));
    ASSERT_EQ (preview.getState(), PresetPreviewController::ready);
    preview.start();
    ASSERT_EQ (preview.getState(), PresetPreviewController::playing);
    EXPECT_EQ (preview.getNote(), 36);
    EXPECT_TRUE (processor.isAuditioning());

    struct Step
    {
        double ms;
        bool noteOff;
        PresetPreviewController::State state;
    };
    // The note-off goes out at 900 ms and stays sent while playing; at 1700 ms the audition ends
    // and the state returns to ready.
    const Step steps[] = { { 899, false, PresetPreviewController::playing },
                           { 900, true, PresetPreviewController::playing },
                           { 1699, true, PresetPreviewController::playing },
                           { 1700, false, PresetPreviewController::ready } };
    for (const auto& step : steps)
    {
        tickAt (step.ms);
        EXPECT_EQ (preview.isNoteOffSent(), step.noteOff) << step.ms;
        EXPECT_EQ (preview.getState(), step.state) << step.ms;
    }

    EXPECT_FALSE (processor.isAuditioning());
    // After the restore, the saved state, name and dirty flag all match the values from before the
    // audition.
    EXPECT_EQ (stateOf (processor), before);
    EXPECT_EQ (processor.getPresetName(), "Mine");
    EXPECT_TRUE (processor.presetDirty.load());
}

TEST_F (PreviewFixture, HostSavesThePreAuditionStateByteForByte)
{
    processor.setPresetInfo ("Mine", "factory:init_clean.xml");
    const auto before = stateOf (processor);

    preview.setEntry (&factory ("init_sub.xml"));
    preview.start();
    ASSERT_EQ (preview.getState(), PresetPreviewController::playing);
    EXPECT_NE (processor.getPresetName(), juce::String()); // the audition's sound is loaded
    // While the audition plays, the state the host reads is still the one from before it.
    EXPECT_EQ (stateOf (processor), before);

    // Saving a user preset during an audition saves the sound from before it.
    const auto saved = processor.createPresetXml();
    EXPECT_FALSE (processor.isAuditioning());
    EXPECT_EQ (stateOf (processor), before);
    // The controller learns of the ended audition only at its next tick, then returns to ready.
    tickAt (50);
    EXPECT_EQ (preview.getState(), PresetPreviewController::ready);
}

TEST_F (PreviewFixture, UndoHistoryFromBeforeTheAuditionSurvivesIt)
{
    const auto beforeEdit = stateOf (processor);
    auto* drive = processor.apvts.getParameter ("drive");
    processor.undoManager.beginNewTransaction();
    drive->setValueNotifyingHost (0.7f);
    processor.apvts.copyState(); // the parameters write into the tree, and the history records it
    ASSERT_TRUE (processor.undoManager.canUndo());
    const auto edited = stateOf (processor);

    // Several presets, the parameters writing themselves back into the tree meanwhile.
    for (const auto* file : { "init_sub.xml", "reese_classic.xml", "init_morph_lab.xml" })
    {
        preview.setEntry (&factory (file));
        now = 1000.0;
        preview.start();
        // Copying the state during and after each audition mimics the parameters writing back;
        // neither the history nor the final state may change.
        processor.apvts.copyState();
        tickAt (1700);
        ASSERT_EQ (preview.getState(), PresetPreviewController::ready);
        processor.apvts.copyState();
        EXPECT_EQ (stateOf (processor), edited) << file;
    }

    ASSERT_TRUE (processor.undoManager.canUndo());
    EXPECT_TRUE (processor.undoManager.undo());
    processor.presetDirty = false; // an undo is an edit; everything else is as before the edit
    EXPECT_EQ (stateOf (processor), beforeEdit);
}

TEST_F (PreviewFixture, OtherLoadsEndTheAuditionFirst)
{
    const auto before = stateOf (processor);
    preview.setEntry (&factory ("init_sub.xml"));

    // A preset load (a step, a program change) restores first, then loads for good.
    preview.start();
    // A program change during an audition restores first and then loads, so the new program stays.
    processor.setCurrentProgram (2);
    EXPECT_FALSE (processor.isAuditioning());
    const auto afterProgram = stateOf (processor);
    EXPECT_NE (afterProgram, before);
    // The next tick sees that the audition has ended and leaves the new program in place.
    tickAt (40);
    EXPECT_EQ (preview.getState(), PresetPreviewController::ready);
    EXPECT_EQ (stateOf (processor), afterProgram);

    // A host's own state replaces the sound the audition would have put back. Read back, it now also
    // names the program the host chose.
    processor.setStateInformation (before.getData(), (int) before.getSize());
    const auto restored = stateOf (processor);
    preview.start();
    // Host state arriving mid-audition ends it, and stopping afterwards must not bring back the
    // sound the audition saved.
    processor.setStateInformation (before.getData(), (int) before.getSize());
    EXPECT_FALSE (processor.isAuditioning());
    preview.stop();
    EXPECT_EQ (stateOf (processor), restored);
}

TEST_F (PreviewFixture, EntryIsHeldByValueAndAnotherEntryStopsTheAudition)
{
    const auto before = stateOf (processor);
    {
        // The vector dies at the end of the block, so start works only if the controller kept its
        // own copy.
        std::vector<corvane::presets::PresetEntry> list { factory ("init_reese.xml") };
        preview.setEntry (&list.front());
    }
    preview.start();
    EXPECT_EQ (preview.getState(), PresetPreviewController::playing);

    auto same = factory ("init_reese.xml");
    // An equal entry at another address keeps the audition playing.
    preview.setEntry (&same);
    EXPECT_EQ (preview.getState(), PresetPreviewController::playing);

    // A different entry stops the audition and restores the sound before the controller reports
    // ready.
    preview.setEntry (&factory ("init_sub.xml"));
    EXPECT_EQ (preview.getState(), PresetPreviewController::ready);
    EXPECT_EQ (stateOf (processor), before);

    // With no entry the state is none, and start does nothing in that state.
    preview.setEntry (nullptr);
    EXPECT_EQ (preview.getState(), PresetPreviewController::none);
    preview.start();
    EXPECT_EQ (preview.getState(), PresetPreviewController::none);
}

// A file that is no preset, and a preset the state reader refuses (its largest save would name more
// than a chunk may), are errors that change nothing: not the saved state, not what plays (HOLD, the
// phrase), and an edit made after them is what the host saves.
TEST_F (PreviewFixture, UnreadablePresetIsAnErrorAndChangesNothing)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    // Two inputs: plain text, and a preset the state reader refuses.
    for (const auto& text : { std::string ("not a preset at all"), corvane::test::presetRefusedForItsNames() })
    {
        SCOPED_TRACE (text.substr (0, 20));
        browsertest::TempFolder temp;
        processor.setHoldNotes (true);
        processor.setPhrasePlaying (true);
        // One block lets hold and the phrase take effect before the snapshot is taken.
        processor.processBlock (block, midi);
        const auto before = stateOf (processor);
        corvane::presets::PresetEntry entry;
        entry.xml = temp.write ("refused.xml", text).getFullPathName();
        entry.available = true;

        preview.setEntry (&entry);
        preview.start();
        EXPECT_EQ (preview.getState(), PresetPreviewController::error);
        EXPECT_FALSE (processor.isAuditioning());
        EXPECT_EQ (stateOf (processor), before);
        processor.processBlock (block, midi);
        EXPECT_TRUE (processor.holdNotes.load()) << "HOLD was let go";
        EXPECT_TRUE (processor.isPhrasePlaying()) << "the phrase stopped";

        auto* cutoff = processor.apvts.getParameter ("filterCutoff");
        // The new value is picked far from the current one, so the edit always changes the state.
        const auto edited = cutoff->getValue() < 0.5f ? 0.7f : 0.3f;
        cutoff->setValueNotifyingHost (edited);
        const auto afterEdit = stateOf (processor);
        EXPECT_NE (afterEdit, before) << "the host saves a sound from before the edit";
        // Stopping a preview that never ran, then creating a preset, must both keep the edit.
        preview.stop();
        processor.createPresetXml();
        EXPECT_FLOAT_EQ (cutoff->getValue(), edited) << "ending a preview that never ran took the edit back";
        EXPECT_EQ (stateOf (processor), afterEdit);

        // After an error, setting the entry again makes the controller ready.
        preview.setEntry (&entry);
        EXPECT_EQ (preview.getState(), PresetPreviewController::ready);
    }
}

//==================================================================================================
// The detail column's route bars: width by depth, colour by sign, never thinner than 3 px.
TEST (DetailPanelRoutes, BarsFollowDepthAndSign)
{
    browsertest::TempFolder temp;
    CorvaneAudioProcessor processor;
    // A preset with one source and two routes, at depths 0.5 and -0.001.
    const auto file = temp.write ("routes.xml", browsertest::presetText ({ { "mod1Source", 5 },
                                                                           { "mod1Target1Dest", 1 },
                                                                           { "mod1Target1Depth", 0.5 },
                                                                           { "mod1Target2Dest", 2 },
                                                                           { "mod1Target2Depth", -0.001 } }));
    corvane::presets::PresetEntry entry;
    entry.xml = file.getFullPathName();
    entry.displayName = "routes";
    entry.available = true;

    DetailPanel detail (processor);
    detail.setBounds (0, 0, 408, 636);
    detail.setPreset (&entry, "USER", false);
    ASSERT_EQ (detail.getSummary().routes.size(), 2u);
    const auto image = bench::render (detail);

    // Modulation rows start at y 396, 30 px each; the 42 px tracks end at x 384.
    const auto primary = corvane::ui::tokenColour ("accent.primary", {});
    const auto negative = corvane::ui::tokenColour ("accent.modRing", {});
    const auto track = corvane::ui::tokenColour ("border.hair", {});
    struct Probe
    {
        int x, y;
        juce::Colour colour;
    };
    // Probes at y 411 and 441 are the centres of the first two rows (396 + 15 and 426 + 15). A 42
    // px track ending at 384 starts at 342. Depth 0.5 fills about 21 px, so 345 and 361 show bar
    // colour and 365 shows track. Depth -0.001 still draws the 3 px minimum in the negative
    // colour, so 343 is bar and 347 is track.
    const Probe probes[] = { { 345, 411, primary }, { 361, 411, primary }, { 365, 411, track }, { 380, 411, track },
                             { 343, 441, negative }, { 347, 441, track } };
    for (const auto& probe : probes)
        EXPECT_TRUE (bench::pixelNear (image, probe.x, probe.y, probe.colour, 8));
}
