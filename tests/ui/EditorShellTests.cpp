/*
 * Tests the editor shell: shortcuts for scale, debug grid, undo, redo and escape, the host resize
 * correction, the preset and workflow menus, stepping through the factory catalogue, and preset
 * saving. ShellFixture supplies the processor, the editor, a user preset folder and a prompts
 * object. The prompts object's answer and its recorded questions and warnings replace user
 * dialogs. Menus are flattened to text with describe and driven by running item actions with
 * choose, so no popup is ever shown. Saving tests read the written XML back from userFolder() to
 * check the stored display name.
 */
#include "ShellTestSupport.h"

#include "processor/Workflow.h"
#include "ui/matrix/RoutingMode.h"
#include "widgets/NamePromptDialog.h"

using corvane::ui::Editor;
using corvane::ui::MainPage;
using editortest::ShellFixture;

namespace
{
// Modifier flags that ctrlKey combines with the bitwise or operator.
const auto ctrl = juce::ModifierKeys::ctrlModifier, shift = juce::ModifierKeys::shiftModifier;

// Holds ctrl plus any extra modifiers and passes the key code as the text character as well, so
// '+' and '=' arrive as typed characters.
juce::KeyPress ctrlKey (int code, int extra = 0) { return juce::KeyPress (code, juce::ModifierKeys (ctrl | extra), (juce::juce_wchar) code); }

// Takes a plain value such as a drive of 5 and converts it to the 0..1 range before notifying the
// host.
void setPlain (CorvaneAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** The items of a menu as "text" or "text (off)", sub-menus as "text[...]", separators as "-". */
juce::String describe (const juce::PopupMenu& menu)
{
    // Recurses into sub-menus, so a sub-menu's items appear inside brackets, e.g. "Morph A to
    // B[25% (off)|50% (off)|75% (off)]"; items are joined with '|'.
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSeparator)
            items.add ("-");
        else if (item.subMenu != nullptr)
            items.add (item.text + "[" + describe (*item.subMenu) + "]");
        else
            items.add (item.text + (item.isEnabled ? "" : " (off)"));
    }
    return items.joinIntoString ("|");
}

/** Runs the action of the first item with that text, searching sub-menus. */
void choose (const juce::PopupMenu& menu, const juce::String& text)
{
    // The iterator's second argument makes it search sub-menus; items without an action are
    // skipped, and FAIL records a failure when nothing matched.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().text == text && it.getItem().action)
            return it.getItem().action();
    FAIL() << "no item " << text;
}

/** The first text field among the visible components: hidden ones (the closed browser's search box) never count. */
juce::TextEditor* findTextEditor (juce::Component& root)
{
    // Depth-first: the component itself, then each visible child in child order, so the first
    // match in that order wins.
    if (auto* field = dynamic_cast<juce::TextEditor*> (&root))
        return field;
    for (auto* child : root.getChildren())
        if (child->isVisible())
            if (auto* field = findTextEditor (*child))
                return field;
    return nullptr;
}

// Builds the settings item's text from UTF-8 bytes so that it compares equal to the text the menu
// holds.
juce::String ellipsis() { return juce::String::fromUTF8 ("Settings\xe2\x80\xa6"); }
} // namespace

TEST_F (ShellFixture, ScaleAndGridShortcuts)
{
    auto& e = open();
    // Starting at the smallest step lets the table reach both the lower and the upper limit.
    e.setDisplayScale (0.75f);
    struct KeyCase
    {
        juce::KeyPress key;
        float scaleAfter;
        bool used;
    };
    // Rows apply in order, each to the previous result. From 0.75, ctrl '+' and '=' step up to
    // 1.25 and then 1.5, and another '+' stays at 1.5. '-' and '_' step down to 0.75, where
    // another '-' stays, and ctrl '0' resets to 1.0. A key without ctrl, or ctrl with another
    // letter, is unused and leaves the scale alone.
    const KeyCase cases[] = {
        { ctrlKey ('+'), 1.0f, true },  { ctrlKey ('='), 1.25f, true }, { ctrlKey ('+'), 1.5f, true },
        { ctrlKey ('+'), 1.5f, true },  { ctrlKey ('-'), 1.25f, true }, { ctrlKey ('_'), 1.0f, true },
        { ctrlKey ('-'), 0.75f, true }, { ctrlKey ('-'), 0.75f, true }, { ctrlKey ('0'), 1.0f, true },
        { juce::KeyPress ('+'), 1.0f, false }, { ctrlKey ('g'), 1.0f, false }, { ctrlKey ('a'), 1.0f, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (e.keyPressed (c.key), c.used) << c.key.getTextDescription();
        EXPECT_EQ (e.getDisplayScale(), c.scaleAfter) << c.key.getTextDescription();
        // The window bounds must follow every row, including rows where the scale did not change.
        EXPECT_EQ (e.getLocalBounds(), Editor::windowSizeForScale (c.scaleAfter));
    }

    const auto grid = e.isDebugGridEnabled();
    // Both cases of G toggle the grid while ctrl and shift are held; each pair of presses returns
    // it to where it began.
    for (const auto code : { 'G', 'g' })
    {
        EXPECT_TRUE (e.keyPressed (ctrlKey (code, shift)));
        EXPECT_NE (e.isDebugGridEnabled(), grid);
        EXPECT_TRUE (e.keyPressed (ctrlKey (code, shift)));
        EXPECT_EQ (e.isDebugGridEnabled(), grid);
    }
}

TEST_F (ShellFixture, UndoAndRedoKeys)
{
    auto& e = open();
    // On an empty history, ctrl z is still reported as handled.
    EXPECT_TRUE (e.keyPressed (ctrlKey ('z'))); // nothing to undo: used, nothing changes
    const auto before = processor.apvts.getParameter ("drive")->getValue();
    setPlain (processor, "drive", 5.0f);
    const auto after = processor.apvts.getParameter ("drive")->getValue();
    ASSERT_NE (before, after);
    editortest::pumpMessages (600); // the undo history groups edits in time

    // All steps run on one history: each undo returns drive to before and each redo to after. Ctrl
    // shift z, ctrl y and ctrl shift Y all redo, and uppercase Z also undoes.
    const std::pair<juce::KeyPress, float> steps[] = {
        { ctrlKey ('Z'), before }, { ctrlKey ('z', shift), after }, { ctrlKey ('z'), before }, { ctrlKey ('y'), after },
        { ctrlKey ('z'), before }, { ctrlKey ('Y', shift), after },
    };
    for (const auto& [key, expected] : steps)
    {
        EXPECT_TRUE (e.keyPressed (key)) << key.getTextDescription();
        EXPECT_FLOAT_EQ (processor.apvts.getParameter ("drive")->getValue(), expected) << key.getTextDescription();
    }
}

TEST_F (ShellFixture, EscapeBacksOutOfOverlaysPagesAndRoutingInTurn)
{
    auto& e = open();
    const juce::KeyPress escape (juce::KeyPress::escapeKey);
    e.showPage (MainPage::matrix);
    e.showOverlay (Editor::Overlay::settings);
    // Shift plus escape is not handled and leaves the settings overlay open.
    EXPECT_FALSE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, shift, 0)));
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::settings);

    // Escape backs out one level per press: first the overlay, then the matrix page to sound. With
    // nothing left to close, the key is reported unused.
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::none);
    EXPECT_EQ (e.getCurrentPage(), MainPage::matrix);
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_EQ (e.getCurrentPage(), MainPage::sound);
    EXPECT_FALSE (e.keyPressed (escape));

    // Routing mode sets a nonzero routingSource in the registry; escape clears it to 0 and leaves
    // the page as it was.
    corvane::ui::matrix::enterRoutingMode (processor, 5, e.getControlRegistry());
    ASSERT_GT (e.getControlRegistry().routingSource, 0);
    EXPECT_TRUE (e.keyPressed (escape));
    EXPECT_EQ (e.getControlRegistry().routingSource, 0);
    EXPECT_EQ (e.getCurrentPage(), MainPage::sound);
    EXPECT_FALSE (e.keyPressed (escape));
}

TEST_F (ShellFixture, AHostThatInsistsOnItsSizeGetsOneCorrection)
{
    auto& e = open();
    // Whenever a resize leaves the component at any size other than forced, this listener sets it
    // back to forced and counts one correction.
    struct Host final : juce::ComponentListener
    {
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            // Ignoring moves and the forced size itself keeps the listener from reacting to its
            // own setSize.
            if (! wasResized || c.getLocalBounds() == forced)
                return;
            ++corrections;
            c.setSize (forced.getWidth(), forced.getHeight()); // the host answers with its own size
        }
        juce::Rectangle<int> forced { 1400, 900 };
        int corrections = 0;
    } host;
    e.addComponentListener (&host);
    e.setSize (1400, 900);
    // Setting the host's own size draws no correction from the listener. The editor's later snap
    // to a step does, once. The count stays at 1 only if the editor then leaves the host's size in
    // place at scale 1.0.
    editortest::pumpMessages (200);
    e.removeComponentListener (&host);
    EXPECT_EQ (host.corrections, 1);
    EXPECT_EQ (e.getDisplayScale(), 1.0f);
    EXPECT_EQ (e.getContent().getTransform(), juce::AffineTransform::scale (1.0f));
}

TEST_F (ShellFixture, MenusListTheirItemsWithMorphOnlyAfterBothCaptures)
{
    auto& e = open();
    // The preset menu has a fixed set of items with no disabled entries.
    EXPECT_EQ (describe (e.createPresetMenu()), "Save preset|Save preset as...|-|Load preset from file...|-|Reveal user preset folder");

    const auto menu = [&e]
    {
        return describe (e.createWorkflowMenu());
    };
    // These are the parts of the workflow menu that stay the same through every check in this
    // test.
    const juce::String randomise = "Randomise[Oscillators|Filter|Drive|Movement|Full preset]";
    const juce::String tail = "|-|Load init preset|Open matrix|Browse presets|-|" + ellipsis();
    // On a fresh editor, Undo, Redo, both recalls and every morph amount are off, while both
    // captures are on.
    EXPECT_EQ (menu(), "Undo (off)|Redo (off)|-|Capture A|Capture B|Recall A (off)|Recall B (off)|Morph A to B[25% (off)|50% (off)|75% (off)]|"
                           + randomise + tail);
    // After Capture A only Recall A turns on; morph stays off until both slots hold a capture.
    choose (e.createWorkflowMenu(), "Capture A");
    EXPECT_EQ (menu(), "Undo (off)|Redo (off)|-|Capture A|Capture B|Recall A|Recall B (off)|Morph A to B[25% (off)|50% (off)|75% (off)]|"
                           + randomise + tail);
    // The drive edit between the captures is what turns Undo on; with both captures taken, Recall
    // B and the morph amounts turn on.
    setPlain (processor, "drive", 5.0f);
    choose (e.createWorkflowMenu(), "Capture B");
    EXPECT_EQ (menu(), "Undo|Redo (off)|-|Capture A|Capture B|Recall A|Recall B|Morph A to B[25%|50%|75%]|" + randomise + tail);

    // Moving to factory entry 3 first means that loading the init preset has to move the position.
    e.selectFactoryPreset (3);
    choose (e.createWorkflowMenu(), "Load init preset");
    const auto catalogue = corvane::presets::Catalogue::loadEmbedded();
    const auto entries = catalogue.allEntries();
    const auto init = std::find_if (entries.begin(), entries.end(), [] (auto* entry) { return entry->xml == "init_clean.xml"; });
    // The position is checked only when the embedded catalogue holds init_clean.xml; the factory
    // index is 1-based, one more than the entry's offset in allEntries.
    if (init != entries.end())
    {
        EXPECT_EQ (e.getFactoryIndex(), (int) (init - entries.begin()) + 1);
    }
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");

    choose (e.createWorkflowMenu(), "Open matrix");
    EXPECT_EQ (e.getCurrentPage(), MainPage::matrix);
    // The settings item opens the settings overlay, and Browse presets then replaces it with the
    // browser.
    choose (e.createWorkflowMenu(), ellipsis());
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::settings);
    choose (e.createWorkflowMenu(), "Browse presets");
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::browse);
}

TEST_F (ShellFixture, StepsThroughTheCatalogueWithoutWrapping)
{
    auto& e = open();
    const auto catalogue = corvane::presets::Catalogue::loadEmbedded();
    const auto entries = catalogue.allEntries();
    // At least two entries are needed to step forward from the first.
    ASSERT_GE (entries.size(), 2u);
    auto& navigator = e.getHeader().getNavigator();

    e.selectFactoryPreset (1);
    // At index 1, previous does not wrap to the last entry: the index stays 1 and entry 0's file
    // stays loaded.
    navigator.getPreviousButton().triggerClick();
    editortest::pumpMessages (20);
    EXPECT_EQ (e.getFactoryIndex(), 1);
    EXPECT_EQ (processor.getPresetSource(), "factory:" + entries[0]->xml);

    navigator.getNextButton().triggerClick();
    editortest::pumpMessages (20);
    EXPECT_EQ (e.getFactoryIndex(), 2);
    EXPECT_EQ (navigator.getPresetName(), entries[1]->displayName);
    // Index and total are each zero-padded to two digits, e.g. "02 / 12" for a catalogue of
    // twelve.
    EXPECT_EQ (navigator.positionText(), juce::String::formatted ("%02d / %02d", 2, (int) entries.size()));

    // An index past the end is clamped to the last entry instead of wrapping.
    e.selectFactoryPreset ((int) entries.size() + 5);
    EXPECT_EQ (e.getFactoryIndex(), (int) entries.size());
}

TEST_F (ShellFixture, DirtyMarkIsShownWithinATickAndNeverBecomesPartOfAName)
{
    auto& e = open();
    e.selectFactoryPreset (1);
    auto& navigator = e.getHeader().getNavigator();
    const auto name = processor.getPresetName();
    setPlain (processor, "drive", 7.0f);
    // No refreshReadouts call here: pumpUntil waits, up to 1000, for the editor's own refresh to
    // show the mark.
    EXPECT_TRUE (bench::pumpUntil ([&] { return navigator.getPresetName() == name + " *"; }, 1000));

    navigator.onRename ("Growler *"); // the navigator edits the name as shown
    // The trailing " *" is stripped before the name reaches the processor, and the preset stays
    // dirty.
    EXPECT_EQ (processor.getPresetName(), "Growler");
    EXPECT_TRUE (processor.presetDirty.load());
    EXPECT_EQ (navigator.getPresetName(), "Growler *");

    // A plain save writes "<name>.xml" into the user folder with the name as displayName, sets the
    // source to "user:" plus the full path, and clears the dirty flag and with it the mark.
    e.saveCurrentPreset (false);
    const auto file = userFolder().getChildFile ("Growler.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("displayName"), "Growler");
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_EQ (navigator.getPresetName(), "Growler");
}

TEST_F (ShellFixture, SaveAsPromptsAndTheBrowserListsTheFile)
{
    auto& e = open();
    // With an empty name, the prompt's field offers "untitled".
    processor.setPresetName ({});
    e.saveCurrentPreset (true);
    ASSERT_EQ (halvet::widgets::NamePromptDialog::numOpenPrompts(), 1);
    // The prompt's field is found among the editor's visible components; the dialog closes
    // asynchronously after return is pressed, hence the wait.
    auto* field = findTextEditor (e);
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getText(), "untitled");
    field->setText ("Deep Night");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    bench::pumpUntil ([] { return halvet::widgets::NamePromptDialog::numOpenPrompts() == 0; });
    EXPECT_TRUE (userFolder().getChildFile ("Deep Night.xml").existsAsFile());
    EXPECT_EQ (e.getHeader().getNavigator().getPresetName(), "Deep Night");
}

TEST_F (ShellFixture, SavingOverADifferentPresetAsksFirst)
{
    auto& e = open();
    ASSERT_TRUE (userFolder().createDirectory().wasOk());
    const auto other = userFolder().getChildFile ("Acid _1.xml");
    ASSERT_TRUE (other.replaceWithText ("<other/>"));

    processor.setPresetInfo ("Acid #1", "factory:init_clean.xml"); // sanitises to the other file's name
    setPlain (processor, "drive", 3.0f);
    // Declining the overwrite question writes nothing and leaves the source and the dirty flag as
    // they were.
    prompts.answer = false;
    e.saveCurrentPreset (false);
    EXPECT_EQ (prompts.questions.size(), 1);
    EXPECT_EQ (other.loadFileAsString(), "<other/>");
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_TRUE (processor.presetDirty.load());

    // Accepting overwrites the file, the preset becomes that user file, and displayName keeps the
    // unsanitised name.
    prompts.answer = true;
    e.saveCurrentPreset (false);
    EXPECT_EQ (prompts.questions.size(), 2);
    EXPECT_EQ (processor.getPresetSource(), "user:" + other.getFullPathName());
    EXPECT_EQ (juce::parseXML (other)->getStringAttribute ("displayName"), "Acid #1");

    // Saving the preset loaded from that very file replaces it without asking.
    setPlain (processor, "drive", 4.0f);
    e.saveCurrentPreset (false);
    // The source now points at this very file, so no further question is recorded.
    EXPECT_EQ (prompts.questions.size(), 2);
    EXPECT_FALSE (processor.presetDirty.load());
}

TEST_F (ShellFixture, AFailedSaveTellsTheUserAndKeepsTheIdentity)
{
    auto& e = open();
    // Sets the identity and dirties the preset before each attempt, so every cause starts from the
    // same point. Each attempt must give exactly one warning and leave the name, source and dirty
    // flag unchanged.
    const auto expectNotSaved = [&] (const char* cause)
    {
        processor.setPresetInfo ("Keeper", "factory:init_clean.xml");
        setPlain (processor, "drive", 3.0f);
        prompts.warnings.clear();
        e.saveCurrentPreset (false);
        ASSERT_EQ (prompts.warnings.size(), 1) << cause;
        EXPECT_TRUE (prompts.warnings[0].startsWith ("Preset not saved: ")) << prompts.warnings[0];
        EXPECT_EQ (processor.getPresetName(), "Keeper") << cause;
        EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml") << cause;
        EXPECT_TRUE (processor.presetDirty.load()) << cause;
    };

    ASSERT_TRUE (userFolder().getParentDirectory().createDirectory().wasOk());
    // A plain file at the folder's path keeps the folder from being created.
    ASSERT_TRUE (userFolder().replaceWithText ("a file where the folder should be"));
    expectNotSaved ("no folder to write into");
    // The blocking file is removed so that the next cause is tested on its own.
    userFolder().deleteFile();

    // A preset the reader would refuse is not saved either.
    corvane::test::loadStateLargerThanAPresetFile (processor);
    expectNotSaved ("a sound larger than a preset file may hold");
    // The refused save leaves no file behind.
    EXPECT_FALSE (userFolder().getChildFile ("Keeper.xml").exists());
}

TEST_F (ShellFixture, ChosenPresetsTakeTheirIdentity)
{
    auto& e = open();
    const auto catalogue = corvane::presets::Catalogue::loadEmbedded();
    const auto entries = catalogue.allEntries();
    ASSERT_GE (entries.size(), 3u);
    // A bare xml name loads that factory entry, and the third entry gives the 1-based index 3.
    e.onPresetChosen (entries[2]->xml);
    EXPECT_EQ (processor.getPresetSource(), "factory:" + entries[2]->xml);
    EXPECT_EQ (e.getFactoryIndex(), 3);

    ASSERT_TRUE (userFolder().createDirectory().wasOk());
    const auto file = userFolder().getChildFile ("mine.xml");
    // A file holding only a displayName attribute still loads and supplies the preset's name.
    ASSERT_TRUE (file.replaceWithText ("<CorvanePreset displayName=\"My Bass\"/>"));
    e.onPresetChosen (file.getFullPathName());
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_EQ (processor.getPresetName(), "My Bass");
    EXPECT_EQ (e.getFactoryIndex(), 3); // a user file keeps the factory position

    // A factory identifier never resolves against the working folder, even when a file of that name is there.
    const auto previous = juce::File::getCurrentWorkingDirectory();
    // The working folder is switched to the user folder, which holds a file with the factory
    // entry's name; it is switched back straight after the call.
    ASSERT_TRUE (userFolder().setAsCurrentWorkingDirectory());
    ASSERT_TRUE (juce::File::getCurrentWorkingDirectory().getChildFile (entries[0]->xml).replaceWithText ("<x displayName=\"wrong\"/>"));
    e.onPresetChosen (entries[0]->xml);
    previous.setAsCurrentWorkingDirectory();
    EXPECT_EQ (processor.getPresetSource(), "factory:" + entries[0]->xml);
    EXPECT_EQ (processor.getPresetName(), entries[0]->displayName);
    EXPECT_EQ (e.getFactoryIndex(), 1);
}
