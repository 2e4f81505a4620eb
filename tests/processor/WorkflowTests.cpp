/*
 * Tests WorkflowActions, the editor-side actions over a CorvaneAudioProcessor. Covered are
 * file-name sanitising, saving and loading user presets, the themes folder, A/B snapshots and
 * morphing, group randomising, and undo/redo. The file tests use a fixture that redirects HOME to
 * a temporary folder before the processor and actions exist, so every folder lookup lands inside
 * it. Success is judged through the processor's identity (preset name, source, dirty flag),
 * through plain parameter values, and through byte comparison of state chunks. The snapshot tests
 * build WorkflowActions only after setting values, because construction captures both snapshots.
 */
#include "StateTestSupport.h"

#include "processor/Workflow.h"
#include "tests/support/FifoAndDeviceFiles.h"

#include <gtest/gtest.h>

#include <clocale>
#include <unistd.h>

namespace
{
using namespace corvane::test;
using corvane::ui::WorkflowActions;

// Names are trimmed, and leading dots and trailing dots and spaces are dropped. A slash, colon,
// hash, tab or question mark becomes an underscore. A name left empty becomes "preset". Reserved
// device names such as "con" and "Lpt1.bass" gain a trailing underscore, while a longer word like
// "CONSOLE" does not. Over-long names are cut short. Non-ASCII UTF-8 letters must survive
// unchanged.
TEST (Workflow, PresetFileNamesKeepLettersOfEveryScriptInAnyLocale)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  Acid Bass #2  ", "Acid Bass _2" },
        { "a/b:c", "a_b_c" },
        { "\xc3\x9c" "ber-Bass_1.0", "\xc3\x9c" "ber-Bass_1.0" },
        { "\xe5\xa4\x9c\xe3\x81\xae bass", "\xe5\xa4\x9c\xe3\x81\xae bass" },
        { "tab\there?", "tab_here_" },
        { "..", "preset" },
        { ".hidden", "hidden" },
        { "Bass. ", "Bass" },
        { "con", "con_" },
        { "Lpt1.bass", "Lpt1.bass_" },
        { "CONSOLE", "CONSOLE" },
        { "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa" },
        { "   ", "preset" },
        { "", "preset" },
    };

    // The host may run in the plain C locale, where the wide-character classes know only ASCII.
    const juce::String previous (std::setlocale (LC_ALL, nullptr));
    // Forcing the C locale reproduces a host where character classification knows only ASCII.
    // Because EXPECT_EQ does not return early, the locale is restored below even when a case
    // fails.
    std::setlocale (LC_ALL, "C");
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (WorkflowActions::sanitisePresetFileName (juce::String::fromUTF8 (name)), juce::String::fromUTF8 (expected))
            << name;
    std::setlocale (LC_ALL, previous.toRawUTF8());
}

// Members are constructed in declaration order and destroyed in reverse, so HOME is redirected
// before the actions resolve any folder, and the temporary home outlives the processor and actions
// that use it.
class WorkflowFiles : public testing::Test
{
protected:
    ScopedTemporaryHome home;
    CorvaneAudioProcessor processor;
    WorkflowActions actions { processor };
};

// The loaded MIDI-learn map and UI state are deliberately present so the test can show that a
// saved preset holds the sound only, without either of them. The name "a/b" becomes the file
// a_b.xml, while the unsanitised name is kept both in the file's displayName and as the
// processor's preset name.
TEST_F (WorkflowFiles, SavingWritesTheSoundUnderItsSanitisedName)
{
    loadChunk (processor, R"(<PARAMS><MIDILEARN><MAP cc="74" param="filterCutoff"/></MIDILEARN>
        <UISTATE presetName="x" presetSource="factory:init_clean.xml"/></PARAMS>)");
    setPlain (processor, "filterCutoff", 640.0f);

    ASSERT_TRUE (actions.saveUserPreset ("a/b"));
    const auto file = home.config().getChildFile ("Corvane/User/a_b.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (actions.userPresetFolder(), file.getParentDirectory());
    EXPECT_EQ (processor.getPresetName(), "a/b");
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_FALSE (processor.presetDirty.load());

    const auto text = file.loadFileAsString();
    // Every line break in the file must be CRLF: once all "\r\n" pairs are removed, no bare '\n'
    // may remain.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1);

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("displayName"), "a/b");
    EXPECT_EQ (xml->getChildByName ("UISTATE"), nullptr);
    EXPECT_EQ (xml->getChildByName ("MIDILEARN"), nullptr);
    EXPECT_FLOAT_EQ (paramValueInXml (*xml, "filterCutoff"), 640.0f);
}

// Changing drive to 1 after saving means the later 9 can only come from the file. A name with a
// space and a non-ASCII letter passes the sanitiser unchanged, so the expected file name is the
// name plus ".xml".
TEST_F (WorkflowFiles, SavedPresetLoadsBackUnderItsDisplayName)
{
    setPlain (processor, "drive", 9.0f);
    ASSERT_TRUE (actions.saveUserPreset (juce::String::fromUTF8 ("\xc3\x9c" "ber Bass")));
    setPlain (processor, "drive", 1.0f);

    const auto file = actions.userPresetFolder().getChildFile (juce::String::fromUTF8 ("\xc3\x9c" "ber Bass.xml"));
    ASSERT_TRUE (actions.loadPresetFile (file));
    EXPECT_FLOAT_EQ (plainValue (processor, "drive"), 9.0f);
    EXPECT_EQ (processor.getPresetName(), juce::String::fromUTF8 ("\xc3\x9c" "ber Bass"));
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
}

// Without a displayName attribute, the preset name is taken from the file name minus its
// extension, even for a file outside the user folder.
TEST_F (WorkflowFiles, LoadingNamesThePresetAfterTheFileWithoutDisplayName)
{
    const auto file = home.config().getChildFile ("elsewhere/Night Drive.xml");
    file.create();
    file.replaceWithText (R"(<PARAMS><PARAM id="filterReso" value="0.5"/></PARAMS>)");

    ASSERT_TRUE (actions.loadPresetFile (file));
    EXPECT_EQ (processor.getPresetName(), "Night Drive");
    EXPECT_FLOAT_EQ (plainValue (processor, "filterReso"), 0.5f);
}

// The path is built from bytes that, per the test name, are not valid UTF-8. The expected name
// shows the offending byte turned into '?' while the rest stays readable.
TEST_F (WorkflowFiles, AFileNameThatIsNotUtf8NamesThePresetReadably)
{
    const auto rawPath = home.config().getFullPathName().toStdString() + "/Night\xe9 Drive.xml";
    const juce::File file (juce::String (juce::CharPointer_UTF8 (rawPath.c_str())));
    ASSERT_TRUE (home.config().createDirectory());
    ASSERT_TRUE (file.replaceWithText (R"(<PARAMS><PARAM id="filterReso" value="0.5"/></PARAMS>)"));

    ASSERT_TRUE (actions.loadPresetFile (file));
    EXPECT_EQ (processor.getPresetName(), "Night? Drive");
    EXPECT_FLOAT_EQ (plainValue (processor, "filterReso"), 0.5f);
}

// Setting a preset identity and a non-default drive first ensures that any reset or partial load
// would change the chunk. Six bad inputs follow: a default File, a missing file, non-XML text, a
// wrong root tag, invalid UTF-8 inside a processing instruction, and a file padded past 5 MB. Each
// must return false and leave the chunk byte-identical.
TEST_F (WorkflowFiles, UnreadableFilesChangeNothing)
{
    processor.setPresetInfo ("before", "factory:init_clean.xml");
    setPlain (processor, "drive", 5.0f);
    const auto before = chunkOf (processor);

    const auto notXml = home.config().getChildFile ("notxml.xml");
    notXml.create();
    notXml.replaceWithText ("this is not xml");
    const auto wrongRoot = home.config().getChildFile ("theme.xml");
    wrongRoot.replaceWithText (R"(<THEME><PARAM id="drive" value="1"/></THEME>)");

    const auto brokenUtf8 = home.config().getChildFile ("broken.xml");
    const char brokenText[] = "<PARAMS><?x \xff\xff ?><PARAM id=\"drive\" value=\"1\"/></PARAMS>";
    brokenUtf8.replaceWithData (brokenText, sizeof (brokenText) - 1);

    const auto huge = home.config().getChildFile ("huge.xml");
    {
        // The stream lives only inside this block, so it is flushed and closed before any load
        // attempt reads the file.
        juce::FileOutputStream out (huge);
        out << "<PARAMS>" << juce::String::repeatedString (" ", 5 * 1024 * 1024) << "<PARAM id=\"drive\" value=\"1\"/></PARAMS>";
    }

    for (const auto& file : { juce::File(), home.config().getChildFile ("missing.xml"), notXml, wrongRoot, brokenUtf8, huge })
    {
        EXPECT_FALSE (actions.loadPresetFile (file)) << file.getFullPathName();
        EXPECT_EQ (chunkOf (processor), before) << file.getFullPathName();
    }
}

// "Load preset from file..." pointed at a pipe or a device: refused at once, nothing read, nothing changed.
TEST_F (WorkflowFiles, SpecialFilesAreRefusedWithoutWaitingOrReading)
{
    const auto before = chunkOf (processor);
    for (const auto& [kind, file] : SpecialFile::makeAll (home.config().getChildFile ("special"), "preset.xml"))
    {
        // The file is captured by copy in the lambda, so each call uses its own entry; failures
        // are labelled with the entry's kind.
        EXPECT_TRUE (SpecialFile::returnsPromptly (file, [&, file = file] { EXPECT_FALSE (actions.loadPresetFile (file)); })) << kind;
        EXPECT_EQ (chunkOf (processor), before) << kind;
    }
}

// A write that fails must say so and leave the identity and the dirty flag as they were.
TEST_F (WorkflowFiles, FailedWriteReportsFalseAndKeepsIdentity)
{
    processor.setPresetInfo ("before", "factory:init_clean.xml");
    setPlain (processor, "drive", 5.0f);
    ASSERT_TRUE (processor.presetDirty.load());

    const auto folder = actions.userPresetFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // A folder that is not empty stands where the file should go.
    ASSERT_TRUE (folder.getChildFile ("Blocked.xml/keep").create().wasOk());

    // Each refusal must leave the name, the source and the dirty flag exactly as they were set
    // above.
    const auto expectRefused = [&] (const juce::String& name)
    {
        EXPECT_FALSE (actions.saveUserPreset (name)) << name.substring (0, 20);
        EXPECT_EQ (processor.getPresetName(), "before");
        EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
        EXPECT_TRUE (processor.presetDirty.load());
    };

    // A non-empty directory named Blocked.xml occupies the target path, so writing the file has to
    // fail.
    expectRefused ("Blocked");

    ASSERT_TRUE (folder.setReadOnly (true));
    // Some users, such as root, can write to a read-only folder. When access reports the folder
    // writable anyway, the refusal case is skipped and logged instead of failing.
    if (::access (folder.getFullPathName().toRawUTF8(), W_OK) == 0)
        GTEST_LOG_ (INFO) << "running with rights that ignore a read-only folder; that case is not checked";
    else
        expectRefused ("Read Only");
    // Making the folder writable again lets the long-name save below succeed.
    folder.setReadOnly (false);

    // A name too long for a file name is saved under a shortened one.
    const auto longName = juce::String::repeatedString ("long", 100);
    // A 400-character name is saved under its first 64 characters plus ".xml", while the processor
    // keeps the full name.
    EXPECT_TRUE (actions.saveUserPreset (longName));
    EXPECT_EQ (processor.getPresetName(), longName);
    EXPECT_TRUE (folder.getChildFile (longName.substring (0, 64) + ".xml").existsAsFile());
}

// A preset the reader would refuse is never written: not as a new file, not over an existing one.
TEST_F (WorkflowFiles, ASoundTooLargeForAPresetFileIsNotSaved)
{
    // The loaded state carries a 5 MB foreign attribute that the state reader keeps, so any preset
    // written from it would be larger than the preset reader accepts.
    loadStateLargerThanAPresetFile (processor);
    ASSERT_FLOAT_EQ (plainValue (processor, "filterCutoff"), 640.0f);
    processor.setPresetInfo ("before", "factory:init_clean.xml");
    setPlain (processor, "drive", 5.0f);

    const auto folder = actions.userPresetFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto existing = folder.getChildFile ("Kept.xml");
    ASSERT_TRUE (existing.replaceWithText ("<kept/>"));

    // Both overwriting an existing file and creating a new one must be refused, leaving identity
    // and dirty flag intact.
    for (const auto* name : { "Kept", "New" })
    {
        EXPECT_FALSE (actions.saveUserPreset (name)) << name;
        EXPECT_EQ (processor.getPresetName(), "before");
        EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
        EXPECT_TRUE (processor.presetDirty.load());
    }
    EXPECT_EQ (existing.loadFileAsString(), "<kept/>");
    // Exactly one entry in the folder shows that no temporary or partial file was left beside
    // Kept.xml.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false).size(), 1) << "no file beside it, hidden or not";
}

TEST_F (WorkflowFiles, ThemesFolderGetsTheTemplateOnlyWhenNew)
{
    // The template text is written with its "\n" line breaks turned into CRLF, as the expected
    // contents show.
    const auto folder = actions.themesFolder ("{\n  \"name\": \"mine\"\n}");
    EXPECT_EQ (folder, home.config().getChildFile ("Corvane/Themes"));
    const auto templateFile = folder.getChildFile ("custom-theme-template.json");
    EXPECT_EQ (templateFile.loadFileAsString(), "{\r\n  \"name\": \"mine\"\r\n}");

    templateFile.deleteFile();
    // The template is written only when the folder is new: once the folder exists, deleting the
    // template and calling again does not recreate it.
    EXPECT_EQ (actions.themesFolder ("other"), folder);
    EXPECT_FALSE (templateFile.exists());
}

//==================================================================================================
class WorkflowSnapshots : public testing::Test
{
protected:
    CorvaneAudioProcessor processor;

    void set (const char* id, float value) { setPlain (processor, id, value); }
    // Wrapping the change in begin/end gesture calls makes it count as a user edit, which the undo
    // tests treat as its own step; a plain set behaves like host automation.
    void setWithGesture (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        parameter->beginChangeGesture();
        set (id, value);
        parameter->endChangeGesture();
    }
    float get (const char* id) { return plainValue (processor, id); }
};

// Construction captures the current state into both A and B, so after drive is moved to 20,
// recalling either snapshot brings back 4.
TEST_F (WorkflowSnapshots, BothSnapshotsHoldTheStateAtConstruction)
{
    set ("drive", 4.0f);
    WorkflowActions actions (processor);
    EXPECT_TRUE (actions.hasBothSnapshots());

    for (const bool a : { true, false })
    {
        set ("drive", 20.0f);
        EXPECT_TRUE (actions.recallSnapshot (a));
        EXPECT_FLOAT_EQ (get ("drive"), 4.0f);
    }
}

TEST_F (WorkflowSnapshots, MorphInterpolatesPlainValues)
{
    set ("drive", 2.0f);
    set ("filterModel", 0.0f);
    set ("syncOsc1", 0.0f);
    WorkflowActions actions (processor);
    actions.captureSnapshot (true);
    set ("drive", 12.0f);
    set ("filterModel", 3.0f);
    set ("syncOsc1", 1.0f);
    actions.captureSnapshot (false);

    struct Case
    {
        float amount, drive, filterModel, syncOsc1;
    };
    const Case cases[] = { { 0.0f, 2.0f, 0.0f, 0.0f }, { 1.0f, 12.0f, 3.0f, 1.0f }, { -2.0f, 2.0f, 0.0f, 0.0f },
                           { 7.0f, 12.0f, 3.0f, 1.0f }, { 0.5f, 7.0f, 2.0f, 1.0f }, { 0.25f, 4.5f, 1.0f, 0.0f } };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (actions.morphSnapshots (c.amount));
        EXPECT_FLOAT_EQ (get ("drive"), c.drive) << c.amount;
        EXPECT_FLOAT_EQ (get ("filterModel"), c.filterModel) << c.amount;
        EXPECT_FLOAT_EQ (get ("syncOsc1"), c.syncOsc1) << c.amount;
    }
}

// A chunk from elsewhere listed "drive" twice: the morph must go from what played in A to what played in B.
TEST_F (WorkflowSnapshots, MorphFollowsThePlayingValueAfterADuplicatedParameter)
{
    loadChunk (processor, R"(<PARAMS><PARAM id="drive" value="3"/><PARAM id="drive" value="9"/></PARAMS>)");
    WorkflowActions actions (processor);
    set ("drive", 5.0f);
    actions.captureSnapshot (false);

    EXPECT_TRUE (actions.morphSnapshots (1.0f));
    EXPECT_FLOAT_EQ (get ("drive"), 5.0f);
    EXPECT_TRUE (actions.morphSnapshots (0.0f));
    EXPECT_FLOAT_EQ (get ("drive"), 9.0f);
}

// With both snapshots equal, a morph must leave the state chunk byte-identical, not merely equal
// in value.
TEST_F (WorkflowSnapshots, MorphBetweenEqualSnapshotsChangesNothing)
{
    WorkflowActions actions (processor);
    set ("drive", 3.0f);
    actions.captureSnapshot (true);
    actions.captureSnapshot (false);
    const auto before = chunkOf (processor);
    EXPECT_TRUE (actions.morphSnapshots (0.5f));
    EXPECT_EQ (chunkOf (processor), before);
}

// Scope names are matched exactly: "Osc" and the empty string are refused and change nothing. For
// each scope the state is reset first, and afterwards every parameter outside the listed group
// must keep its earlier value; members of the group are not required to change.
TEST_F (WorkflowSnapshots, RandomiseTouchesOnlyItsGroup)
{
    WorkflowActions actions (processor);
    const auto before = processor.apvts.copyState();

    EXPECT_FALSE (actions.randomise ("Osc"));
    EXPECT_FALSE (actions.randomise (""));
    EXPECT_TRUE (processor.apvts.copyState().isEquivalentTo (before));

    const std::pair<const char*, std::vector<const char*>> scopes[] = {
        { "osc", { "osc1Wave", "osc2Wave", "osc1DcwDepth", "osc2DcwDepth", "osc2Detune", "reeseBeat", "reeseSpread", "pdMorphAmount" } },
        { "filter", { "filterModel", "filterCutoff", "filterReso", "filterEnvAmount" } },
        { "drive", { "driveMode", "drive", "driveMix", "feedbackAmount", "feedbackTone" } },
        { "movement", { "lfo1Shape", "lfo1Rate", "lfo1Depth", "mod2Target1Depth", "mod3Target1Depth", "mod4Target1Depth",
                        "mod5Target1Depth", "mod6Target1Depth", "mod7Target1Depth", "mod8Target1Depth" } },
    };

    for (const auto& [scope, group] : scopes)
    {
        processor.apvts.replaceState (before.createCopy());
        ASSERT_TRUE (actions.randomise (scope));
        const auto after = processor.apvts.copyState();
        for (const auto& child : after)
        {
            const auto id = child["id"].toString();
            const bool inGroup = std::find_if (group.begin(), group.end(), [&] (auto* g) { return id == g; }) != group.end();
            if (! inGroup)
            {
                EXPECT_EQ ((float) child["value"], (float) before.getChildWithProperty ("id", id)["value"]) << scope << " " << id;
            }
        }
    }

    // The documented ranges hold for the continuous draws.
    for (int i = 0; i < 50; ++i)
    {
        // Fifty full draws check the bounds: cutoff in [120, 12000), driveMix at least 0.45,
        // mod2Target1Depth in [-0.5, 0.5), drive at most 18.
        ASSERT_TRUE (actions.randomise ("full"));
        EXPECT_GE (get ("filterCutoff"), 120.0f);
        EXPECT_LT (get ("filterCutoff"), 12000.0f);
        EXPECT_GE (get ("driveMix"), 0.45f);
        EXPECT_GE (get ("mod2Target1Depth"), -0.5f);
        EXPECT_LT (get ("mod2Target1Depth"), 0.5f);
        EXPECT_LE (get ("drive"), 18.0f);
    }
}

// With no history, undo and redo return false. Undoing one gesture restores the earlier drive,
// which is 0 here.
TEST_F (WorkflowSnapshots, UndoAndRedoFollowTheHistory)
{
    WorkflowActions actions (processor);
    EXPECT_FALSE (actions.undo());
    EXPECT_FALSE (actions.redo());

    setWithGesture ("drive", 7.0f);
    ASSERT_TRUE (actions.canUndo());
    EXPECT_TRUE (actions.undo());
    EXPECT_FLOAT_EQ (get ("drive"), 0.0f);
    EXPECT_TRUE (actions.canRedo());
    EXPECT_TRUE (actions.redo());
    EXPECT_FLOAT_EQ (get ("drive"), 7.0f);
}

// Each edit is its own undo step, taken back at once, however soon after the edit Ctrl+Z comes and
// whatever the tree's own timer has done; an action that sets many parameters is one step.
TEST_F (WorkflowSnapshots, EachEditIsOneUndoStepAtOnce)
{
    // Sequence: the ungestured filterReso joins the history without becoming a step. The two drive
    // gestures are separate steps. The first undo removes the cutoff gesture together with the
    // automation feedbackAmount change that joined it, leaving drive at 9; the second undo returns
    // drive to 7, and redo restores 9.
    WorkflowActions actions (processor);
    set ("filterReso", 0.3f); // set without a gesture, as host automation does: part of the history, not a step
    setWithGesture ("drive", 7.0f);
    setWithGesture ("drive", 9.0f);
    setWithGesture ("filterCutoff", 800.0f);
    set ("feedbackAmount", 0.2f); // without a gesture (automation): joins the step that is open

    ASSERT_TRUE (actions.undo());
    EXPECT_FLOAT_EQ (get ("feedbackAmount"), 0.0f);
    EXPECT_NE (get ("filterCutoff"), 800.0f);
    EXPECT_FLOAT_EQ (get ("drive"), 9.0f);
    ASSERT_TRUE (actions.undo());
    EXPECT_FLOAT_EQ (get ("drive"), 7.0f);
    ASSERT_TRUE (actions.redo());
    EXPECT_FLOAT_EQ (get ("drive"), 9.0f);

    const auto before = get ("osc2Detune");
    // Randomising several osc parameters must be undone in one step, and it may not reach back
    // into the drive edit.
    ASSERT_TRUE (actions.randomise ("osc"));
    ASSERT_TRUE (actions.undo());
    EXPECT_FLOAT_EQ (get ("osc2Detune"), before) << "one undo takes back the whole randomise";
    EXPECT_FLOAT_EQ (get ("drive"), 9.0f);

    // Morphing to B, the construction state, moves drive away from 9; a single undo must restore
    // 9.
    ASSERT_TRUE (actions.morphSnapshots (1.0f));
    ASSERT_TRUE (actions.undo());
    EXPECT_FLOAT_EQ (get ("drive"), 9.0f) << "one undo takes back the whole morph";
}
} // namespace
