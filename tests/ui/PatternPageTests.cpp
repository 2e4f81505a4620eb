/*
 * Tests the pattern page and its helpers: scale snapping, seeded random phrases, PlayOverlay's
 * text formatters, and a live PlayOverlay bound to a processor. The PatternPageTest fixture builds
 * the page on demand with open(), so a test can set processor state first. prepare() and
 * soundsAfterABlock render single 512-sample blocks to learn whether anything sounds and which
 * notes the processor holds. The last two tests use the editor fixture to check that visiting
 * pages or loading presets writes nothing back into the processor state.
 */
#include "EditorTestSupport.h"
#include "processor/Presets.h"
#include "ui/pages/PlayOverlay.h"
#include "ui/pages/RandomPhrase.h"

using corvane::ui::MainPage;
using corvane::ui::widgets::PlayOverlay;
using corvane::ui::widgets::RandomPhraseRange;

namespace
{
// Scale masks for snapToScale, isInScale and the phrase generator; as the cases show, chromatic
// and an empty mask both leave a note as drawn.
constexpr int major = 2741, pentMinor = 1193, chromatic = 4095;
} // namespace

TEST (RandomPhrase, DrawnNotesSnapToTheNearestScaleNoteTheLowerOnATie)
{
    struct Case
    {
        int mask, drawn, snapped;
    };
    // Each row gives mask, drawn note and expected note, all with root 0. For example, 37 stays 37
    // under chromatic, and mask 0 also returns it unchanged.
    const Case cases[] { { major, 37, 36 },     { major, 42, 41 },     { major, 46, 45 },     { major, 48, 48 },
                         { pentMinor, 37, 36 }, { pentMinor, 38, 39 }, { pentMinor, 48, 48 }, { chromatic, 37, 37 },
                         { 0, 37, 37 } };
    for (const auto& c : cases)
        EXPECT_EQ (corvane::ui::widgets::snapToScale (c.drawn, 0, c.mask), c.snapped) << c.mask << " " << c.drawn;
    // Root 2 shifts the same mask, so 39 snaps to 38.
    EXPECT_EQ (corvane::ui::widgets::snapToScale (39, 2, major), 38) << "pitch classes count from the root";
}

TEST (RandomPhrase, AFixedSeedGivesRestsTiesAndInScaleNotesInsideTheRows)
{
    for (const auto mask : { major, pentMinor, chromatic, 1 })
    {
        // Root 3, the mask, lowest note 41, 13 rows and 128 steps. Played notes must therefore lie
        // between 41 and 41 + 13 - 1 = 53.
        RandomPhraseRange range { 3, mask, 41, 13, 128 };
        juce::Random random (1234);
        const auto steps = corvane::ui::widgets::generateRandomPhrase (range, random);
        ASSERT_EQ (steps.size(), 128u);
        // A tie repeats the previous note, so the first step can never be one.
        EXPECT_FALSE (steps.front().tie);
        int prev = -1, rests = 0, ties = 0;
        for (const auto& step : steps)
        {
            if (step.note < 0)
            {
                // Rests carry a fixed velocity of 0.72 and ties 0.7. Played notes instead lie
                // between 0.55 and 0.95.
                EXPECT_FLOAT_EQ (step.velocity, 0.72f);
                ++rests;
            }
            else if (step.tie)
            {
                EXPECT_EQ (step.note, prev);
                EXPECT_FLOAT_EQ (step.velocity, 0.7f);
                ++ties;
            }
            else
            {
                EXPECT_TRUE (corvane::ui::widgets::isInScale (step.note, 3, mask)) << mask << " " << step.note;
                EXPECT_GE (step.note, 41);
                EXPECT_LE (step.note, 53);
                EXPECT_GE (step.velocity, 0.55f);
                EXPECT_LE (step.velocity, 0.95f);
            }
            // A rest sets prev to a negative note, so a tie right after a rest would fail the
            // equality check above.
            prev = step.note;
        }
        EXPECT_GT (rests, 0);
        EXPECT_GT (ties, 0);

        // A second generator with the same seed must give an equal sequence, so the phrase depends
        // only on the range and the random source.
        juce::Random again (1234);
        const auto repeat = corvane::ui::widgets::generateRandomPhrase (range, again);
        EXPECT_TRUE (std::equal (steps.begin(), steps.end(), repeat.begin())) << "same seed, same phrase";
    }
    juce::Random random (1);
    // Zero steps gives an empty phrase, not a default length.
    EXPECT_TRUE (corvane::ui::widgets::generateRandomPhrase ({ 0, major, 36, 13, 0 }, random).empty());
}

TEST (PatternTexts, FormattersRhythmsAndVelocity)
{
    // Bend values map to semitones within plus or minus 2. For example, 1.0 gives +2, -0.25 gives
    // -1, and 0.2 falls to a bare 0 with no unit.
    const std::pair<float, const char*> bends[] { { 1.0f, "+2 st" }, { -0.25f, "-1 st" }, { 0.2f, "0" }, { -1.0f, "-2 st" } };
    for (const auto& [value, text] : bends)
        EXPECT_EQ (PlayOverlay::bendText (value), text) << value;
    // Values scale to 0..127 and clamp: 0.85 times 127 is 107.95, shown as 108. 2.0 gives 127 and
    // -1.0 gives 0.
    const std::pair<float, const char*> midiValues[] { { 0.85f, "108" }, { 0.0f, "0" }, { 2.0f, "127" }, { -1.0f, "0" } };
    for (const auto& [value, text] : midiValues)
        EXPECT_EQ (PlayOverlay::midiValueText (value), text) << value;
    // Note numbers round to the nearest and clamp at the bottom, with 60 as C4. So 61.5 names D4,
    // and -3 names C-1, the name of note 0.
    const std::pair<double, const char*> notes[] { { 60.0, "C4" }, { 36.0, "C2" }, { 127.0, "G9" }, { -3.0, "C-1" }, { 61.5, "D4" } };
    for (const auto& [value, text] : notes)
        EXPECT_EQ (PlayOverlay::noteNameText (value), text) << value;
    // Pairs of index and expected rhythm. Index -1 falls back to the rhythm of index 0, and 9
    // gives the same rhythm the largest listed index yields.
    const std::pair<int, std::pair<int, int>> rhythms[] { { -1, { 1, 4 } }, { 0, { 1, 4 } }, { 1, { 3, 2 } }, { 2, { 2, 4 } },
                                                          { 3, { 3, 4 } }, { 4, { 4, 4 } },  { 5, { 6, 4 } }, { 9, { 8, 4 } } };
    for (const auto& [index, rhythm] : rhythms)
        EXPECT_EQ (PlayOverlay::gridRhythmFor (index), rhythm) << index;
    // The cases fit strip times played, held between 0.05 and 1. For example, 0.85 by 1 gives
    // 0.85, 0 lifts to 0.05, and 1 by 2 caps at 1.
    const std::tuple<float, float, float> velocities[] { { 0.85f, 1.0f, 0.85f }, { 0.0f, 1.0f, 0.05f }, { 1.0f, 0.5f, 0.5f }, { 1.0f, 2.0f, 1.0f } };
    for (const auto& [strip, played, queued] : velocities)
        EXPECT_FLOAT_EQ (PlayOverlay::playedVelocity (strip, played), queued);
}

struct PatternPageTest : ::testing::Test
{
    CorvaneAudioProcessor processor;
    std::unique_ptr<PlayOverlay> page;

    // Builds a fresh page each time, so it reads whatever the processor holds at that moment.
    void open()
    {
        page = std::make_unique<PlayOverlay> (processor);
        page->setSize (1284, 636);
        page->setVisible (true);
    }
    /** Runs one block of the processor and tells whether it made sound. */
    bool soundsAfterABlock (juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        processor.processBlock (buffer, midi);
        // Only channel 0 is measured, and a tiny threshold keeps near-silence from counting as
        // sound.
        return buffer.getMagnitude (0, 512) > 1.0e-4f;
    }
    // The processor must know the rate and block size before processBlock renders anything.
    void prepare()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
    }
};

TEST_F (PatternPageTest, OctaveStepsStopAtTheTopRow)
{
    open();
    std::vector<int> lowest;
    for (int i = 0; i < 8; ++i)
    {
        page->moveOctave (1);
        lowest.push_back (page->getGrid().getLowestNote());
    }
    // The grid's lowest note starts at 36 and rises 12 per step, but it is held at 115, so the
    // last two steps cannot rise further.
    EXPECT_EQ (lowest, (std::vector<int> { 48, 60, 72, 84, 96, 108, 115, 115 }));
    // Twelve steps down is more than enough to pass 0, so this shows the lowest note clamps at 0.
    for (int i = 0; i < 12; ++i)
        page->moveOctave (-1);
    EXPECT_EQ (page->getGrid().getLowestNote(), 0);
}

TEST_F (PatternPageTest, LoopLengthFollowsTheProcessorAndWritesOnlyWhenChosen)
{
    processor.setStepCount (16);
    open();
    EXPECT_EQ (processor.getStepCount(), 16);
    EXPECT_EQ (page->getGrid().getStepCount(), 16);
    // A count of 16 steps reads as one bar in the loop box.
    EXPECT_EQ (page->getLoopBox().getText(), "1 BAR");

    // Choosing the second item writes 32 steps only after messages are pumped, so the write is not
    // synchronous.
    page->getLoopBox().setSelectedId (2);
    bench::pumpMessages (20);
    EXPECT_EQ (processor.getStepCount(), 32);
    EXPECT_EQ (page->getGrid().getStepCount(), 32);

    processor.setStepCount (48);
    page->syncFromProcessor();
    EXPECT_EQ (page->getGrid().getStepCount(), 48);
    // No item in the box matches 48 steps, so none is selected (id 0), while the grid still
    // follows the processor.
    EXPECT_EQ (page->getLoopBox().getSelectedId(), 0);
}

TEST_F (PatternPageTest, RandomAndClearRewriteOnlyTheLoopOfTheProcessor)
{
    processor.setStepCount (16);
    // Step 20 lies past the 16-step loop, so it marks what randomising and clearing must leave
    // alone.
    processor.setStep (20, 50, false, true, 0.9f);
    open();
    juce::Random random (99);
    page->randomisePhrase (random);
    int notes = 0;
    for (int i = 0; i < 16; ++i)
    {
        // After randomising, the grid and the processor must agree step by step.
        EXPECT_EQ (processor.getStepNote (i), page->getGrid().getStep (i).note) << i;
        notes += processor.getStepNote (i) >= 0 ? 1 : 0;
    }
    EXPECT_GT (notes, 0);
    EXPECT_EQ (processor.getStepNote (20), 50) << "steps past the loop keep their contents";
    EXPECT_EQ (processor.getStepCount(), 16);

    page->getClearTab().triggerClick();
    bench::pumpMessages (20);
    for (int i = 0; i < 16; ++i)
        EXPECT_LT (processor.getStepNote (i), 0);
}

TEST_F (PatternPageTest, TheOnScreenKeyboardPlaysTheProcessor)
{
    prepare();
    open();
    processor.setStepCount (16);
    EXPECT_FALSE (soundsAfterABlock());
    auto& keyboard = page->getKeyboard();
    // The press lands 10 px below the key's centre, at a point computed from the keyboard's own
    // key bounds.
    const auto key = keyboard.keyBounds (48).getCentre().translated (0.0f, 10.0f);
    keyboard.mouseDown (bench::mouseEvent (keyboard, key));
    EXPECT_TRUE (soundsAfterABlock());
    EXPECT_TRUE (processor.isNoteHeld (48));
    keyboard.mouseUp (bench::mouseEvent (keyboard, key));
    // The note-off reaches the processor only when a block runs, so one block is rendered before
    // checking.
    soundsAfterABlock();
    EXPECT_FALSE (processor.isNoteHeld (48));
}

TEST_F (PatternPageTest, HidingOrClosingReleasesOnlyWhatThePageStarted)
{
    prepare();
    open();
    juce::MidiBuffer midi;
    // This note-on comes from host MIDI, not from the page, so the page must not release it.
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    soundsAfterABlock (midi);
    ASSERT_TRUE (processor.isNoteHeld (40));

    auto& keyboard = page->getKeyboard();
    keyboard.mouseDown (bench::mouseEvent (keyboard, keyboard.keyBounds (52).getCentre().translated (0.0f, 10.0f)));
    soundsAfterABlock();
    ASSERT_TRUE (processor.isNoteHeld (52));

    page->setVisible (false);
    // Sound continues after hiding because note 40 still plays; only the key the page pressed was
    // released.
    EXPECT_TRUE (soundsAfterABlock());
    EXPECT_FALSE (processor.isNoteHeld (52));
    EXPECT_TRUE (processor.isNoteHeld (40)) << "a note from MIDI keeps playing";

    page->setVisible (true);
    keyboard.mouseDown (bench::mouseEvent (keyboard, keyboard.keyBounds (55).getCentre().translated (0.0f, 10.0f)));
    soundsAfterABlock();
    // Destroying the page releases note 55 just as hiding released 52.
    page.reset();
    EXPECT_TRUE (soundsAfterABlock());
    EXPECT_FALSE (processor.isNoteHeld (55));
    EXPECT_TRUE (processor.isNoteHeld (40));
}

TEST_F (PatternPageTest, HeldKeysStayLitUnderHoldAndAuditionOffSoundsNothing)
{
    prepare();
    open();
    processor.setHoldNotes (true); // a key right after it is held
    auto& keyboard = page->getKeyboard();
    const auto key = keyboard.keyBounds (50).getCentre().translated (0.0f, 10.0f);
    keyboard.mouseDown (bench::mouseEvent (keyboard, key));
    // Letting go of the key leaves the note held, both lit on the keyboard and held in the
    // processor.
    keyboard.mouseUp (bench::mouseEvent (keyboard, key));
    soundsAfterABlock();
    EXPECT_TRUE (keyboard.isNoteHeld (50));
    EXPECT_TRUE (processor.isNoteHeld (50));
    // Panic releases the held note; hold is then switched off so the next block latches nothing.
    page->panic();
    processor.setHoldNotes (false);
    soundsAfterABlock();
    EXPECT_FALSE (keyboard.isNoteHeld (50));
    EXPECT_FALSE (processor.isNoteHeld (50));

    // With audition off, the grid's callback still exists but must not start a note.
    page->getAuditionTab().setToggleState (false, juce::sendNotificationSync);
    auto& grid = page->getGrid();
    ASSERT_TRUE (grid.onAuditionNoteOn != nullptr);
    grid.onAuditionNoteOn (40, 1.0f);
    EXPECT_FALSE (soundsAfterABlock());
}

// Opening the editor, visiting every page and closing it saves nothing new, whatever the sound.
using EditorState = editortest::EditorFixture;

TEST_F (EditorState, EveryFactoryPresetIsSavedUnchangedAfterVisitingEveryPage)
{
    const auto presets = corvane::presets::availableFactoryPresets();
    ASSERT_FALSE (presets.empty());
    for (const auto& entry : presets)
    {
        auto xml = corvane::presets::loadEmbeddedPresetXml (entry.xml);
        ASSERT_NE (xml, nullptr) << entry.xml;
        ASSERT_TRUE (processor.applyPresetXml (*xml)) << entry.xml;
        const auto before = editortest::stateOf (processor);
        auto& e = open();
        const auto firstPage = e.getCurrentPage(); // the page shown is remembered on purpose
        // Ending on the page first shown leaves the remembered page as it was, so the state check
        // covers only the visits.
        for (auto page : { MainPage::sound, MainPage::perform, MainPage::pattern, MainPage::effects, MainPage::matrix, firstPage })
            e.showPage (page);
        // Refreshing the readouts once more makes any write they could cause happen before the
        // comparison.
        e.refreshReadouts();
        close();
        // Closing can post messages; pumping lets them run before the state is compared.
        bench::pumpMessages (5);
        EXPECT_EQ (editortest::stateOf (processor), before) << entry.xml;
    }
}

// A preset load reaches every page through its broadcasters and listeners, and none writes back.
TEST_F (EditorState, PresetLoadsUpdateThePagesWithoutEchoingEdits)
{
    auto& e = open();
    e.showPage (MainPage::pattern);
    bench::pumpMessages (50);
    auto* pattern = dynamic_cast<corvane::ui::widgets::PlayOverlay*> (e.getWorkspace().getPage ((int) MainPage::pattern));
    ASSERT_NE (pattern, nullptr);
    for (const auto* file : { "acid_seq_303.xml", "minor_stepper_arp.xml", "bell_motif_seq.xml" })
    {
        auto xml = corvane::presets::loadEmbeddedPresetXml (file);
        ASSERT_NE (xml, nullptr) << file;
        ASSERT_TRUE (processor.applyPresetXml (*xml)) << file;
        const auto loaded = editortest::stateOf (processor);
        // The grid follows a preset asynchronously. This waits until its step count matches, then
        // pumps further so the step contents arrive too.
        ASSERT_TRUE (bench::pumpUntil ([&] { return pattern->getGrid().getStepCount() == processor.getStepCount(); }, 3000)) << file;
        bench::pumpMessages (150);
        for (int step = 0; step < processor.getStepCount(); ++step)
            EXPECT_EQ (pattern->getGrid().getStep (step).note < 0, processor.getStepNote (step) < 0) << file << " step " << step;
        // Equality with the loaded state shows that updating the page wrote nothing back.
        EXPECT_EQ (editortest::stateOf (processor), loaded) << file;
    }
}
