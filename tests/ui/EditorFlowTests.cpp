// The editor's components working together, driven the way a user drives them: the browser's loads
// and the header, saves from the preset menu, every typed value, focus after a typed value, routing across pages.

#include "ShellTestSupport.h"
#include "UserInput.h"

#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/Workflow.h"
#include "tests/support/HostileXml.h"
#include "ui/pages/BrowseViewImpl.h"
#include "ui/pages/MacrosSlideOut.h"
#include "widgets/InlineChips.h"
#include "widgets/Knob.h"
#include "widgets/NamePromptDialog.h"
#include "widgets/ScrubField.h"

#include <algorithm>
#include <functional>

using corvane::ui::Editor;
using corvane::ui::MainPage;
using corvane::ui::WorkflowActions;
using editortest::ShellFixture;

namespace
{
const corvane::presets::Catalogue& catalogue()
{
    static const auto loaded = corvane::presets::Catalogue::loadEmbedded();
    return loaded;
}

juce::String positionOf (int index) { return juce::String::formatted ("%02d / %02d", index, catalogue().totalPresetCount()); }

/** The browser of the editor, open, with its list narrowed to the category row of that id and a search text. */
corvane::ui::views::BrowseView::Impl& browse (Editor& editor, const juce::String& railId, const juce::String& query)
{
    editor.showOverlay (Editor::Overlay::browse);
    auto& impl = editor.getBrowser().getImpl();
    const auto& rows = impl.getRail().getRows();
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].id == railId && impl.getRail().onSelect)
            impl.getRail().onSelect (i);
    impl.getSearchBox().setText (query, false);
    impl.onSearchTextChanged();
    return impl;
}

int resultIndexOf (corvane::ui::views::BrowseView::Impl& impl, const juce::String& xml)
{
    const auto& results = impl.getResults().getResults();
    for (int i = 0; i < (int) results.size(); ++i)
        if (results[(size_t) i]->xml == xml)
            return i;
    return -1;
}

struct Flow : ShellFixture
{
    juce::String headerName() { return editor->getHeader().getNavigator().getPresetName(); }
    juce::String headerPosition() { return editor->getHeader().getNavigator().positionText(); }
};

TEST_F (Flow, BrowserLoadsGiveTheHeaderTheirNameAndPositionAndSaveUnderThatName)
{
    auto& e = open();
    const auto entries = catalogue().allEntries();
    ASSERT_GE (entries.size(), 8u);
    const auto& factory = *entries[6];

    // A factory preset loaded from the browser: the name, the position and the key are the entry's.
    auto& impl = browse (e, "__all__", factory.displayName);
    const auto index = resultIndexOf (impl, factory.xml);
    ASSERT_GE (index, 0);
    ASSERT_TRUE (impl.loadPreset (index));
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::none);
    EXPECT_EQ (processor.getPresetSource(), "factory:" + factory.xml);
    EXPECT_EQ (processor.getPresetName(), factory.displayName);
    EXPECT_EQ (headerName(), factory.displayName);
    EXPECT_EQ (headerPosition(), positionOf (7));

    // "Save preset" writes the file under that name, and the header shows the user preset without a position.
    e.saveCurrentPreset (false);
    const auto file = WorkflowActions::userPresetFolder().getChildFile (WorkflowActions::sanitisePresetFileName (factory.displayName) + ".xml");
    ASSERT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_EQ (headerPosition(), "USER");

    // Next from there steps on from the factory position the user preset came from.
    e.selectFactoryPreset (1);
    auto& users = browse (e, "__user__", {});
    const auto userIndex = resultIndexOf (users, file.getFullPathName());
    ASSERT_GE (userIndex, 0);
    ASSERT_TRUE (users.loadPreset (userIndex));
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_EQ (processor.getPresetName(), factory.displayName);
    EXPECT_EQ (headerName(), factory.displayName);
    EXPECT_EQ (headerPosition(), "USER");
    e.getHeader().getNavigator().getNextButton().triggerClick();
    editortest::pumpMessages (20);
    EXPECT_EQ (processor.getPresetSource(), "factory:" + entries[1]->xml);
    EXPECT_EQ (headerPosition(), positionOf (2));
}

TEST_F (Flow, AUserPresetKeepsNoFactoryPositionAcrossARestart)
{
    auto& e = open();
    e.selectFactoryPreset (2);
    e.saveCurrentPreset (true);
    ASSERT_EQ (halvet::widgets::NamePromptDialog::numOpenPrompts(), 1);
    std::function<juce::TextEditor*(juce::Component&)> findField = [&findField] (juce::Component& root) -> juce::TextEditor*
    {
        if (auto* field = dynamic_cast<juce::TextEditor*> (&root); field != nullptr && field->isVisible())
            return field;
        for (auto* child : root.getChildren())
            if (child->isVisible())
                if (auto* field = findField (*child))
                    return field;
        return nullptr;
    };
    auto* field = findField (e);
    ASSERT_NE (field, nullptr);
    field->setText ("My Test Bass");
    field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (bench::pumpUntil ([] { return halvet::widgets::NamePromptDialog::numOpenPrompts() == 0; }));
    EXPECT_EQ (headerName(), "My Test Bass");
    EXPECT_EQ (headerPosition(), "USER");

    const auto state = editortest::stateOf (processor);
    close();
    CorvaneAudioProcessor restarted;
    restarted.setStateInformation (state.getData(), (int) state.getSize());
    Editor again (restarted);
    EXPECT_EQ (again.getHeader().getNavigator().getPresetName(), "My Test Bass");
    EXPECT_EQ (again.getHeader().getNavigator().positionText(), "USER");
}

TEST_F (Flow, AStateWithADoubledPrefixOpensOnItsPreset)
{
    const auto entries = catalogue().allEntries();
    ASSERT_GE (entries.size(), 5u);
    juce::XmlElement root ("PARAMS");
    root.createNewChildElement ("UISTATE")->setAttribute ("presetSource", "factory:factory:" + entries[4]->xml);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

    auto& e = open();
    EXPECT_EQ (e.getFactoryIndex(), 5);
    EXPECT_EQ (headerName(), entries[4]->displayName);
    EXPECT_EQ (headerPosition(), positionOf (5));
    EXPECT_EQ (processor.getPresetName(), entries[4]->displayName); // so "Save preset" uses it
}

//==================================================================================================
// Every typed-value control of every page and card: the text it shows, typed back, gives that value.

/** What the test needs of one kind of control that takes a typed value. */
struct TypedControl
{
    juce::Slider* slider = nullptr;
    std::function<juce::String()> shownText;
    std::function<void()> openEditor;
    std::function<juce::TextEditor*()> inlineEditor;
};

std::optional<TypedControl> typedControlFor (juce::Component& c)
{
    if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (&c); knob != nullptr && ! knob->getValueBox().isEmpty())
        return TypedControl { knob, [knob] { return knob->getValueText(); },
                              [knob] { knob->mouseDoubleClick (bench::mouseEvent (*knob, knob->getValueBox().toFloat().getCentre())); },
                              [knob] { return knob->getInlineEditor(); } };
    if (dynamic_cast<halvet::widgets::Knob*> (&c) != nullptr)
        return std::nullopt; // a knob without a value box takes no typed value
    if (auto* field = dynamic_cast<halvet::widgets::ScrubField*> (&c))
        return TypedControl { field, [field] { return field->getDisplayText(); }, [field] { field->enterEditMode(); },
                              [field] { return field->getInlineEditor(); } };
    if (auto* chip = dynamic_cast<halvet::widgets::InlineChipSlider*> (&c))
        return TypedControl { chip, [chip] { return chip->currentState().value; },
                              [chip] { chip->mouseDoubleClick (bench::mouseEvent (*chip, { 4.0f, 4.0f })); },
                              [chip] { return chip->getInlineEditor(); } };
    return std::nullopt;
}

void collectTypedControls (juce::Component& root, std::vector<TypedControl>& found)
{
    for (auto* child : root.getChildren())
    {
        if (auto control = typedControlFor (*child); control && control->slider->isEnabled() && control->slider->isShowing())
            found.push_back (*control);
        collectTypedControls (*child, found);
    }
}

juce::String describe (const TypedControl& control)
{
    auto name = control.slider->getTitle();
    if (name.isEmpty())
        name = control.slider->getName();
    for (auto* p = control.slider->getParentComponent(); p != nullptr && name.length() < 60; p = p->getParentComponent())
        if (p->getTitle().isNotEmpty() || p->getName().isNotEmpty())
            return name + " in " + (p->getTitle().isNotEmpty() ? p->getTitle() : p->getName());
    return name;
}

TEST_F (Flow, EveryControlTakesBackTheTextItShows)
{
    auto& e = open();
    bench::DesktopHost window (e, { 0, 0, Editor::designWidth, Editor::designHeight });
    // Each page shown and painted in turn, as a user sees it (knobs place their value text when painted).
    std::vector<TypedControl> controls;
    for (int page = 0; page < corvane::ui::mainPageCount; ++page)
    {
        e.showPage ((MainPage) page);
        bench::render (e);
        std::vector<TypedControl> onPage;
        collectTypedControls (e.getContent(), onPage);
        for (auto& control : onPage)
            if (control.slider->isShowing()
                && std::none_of (controls.begin(), controls.end(), [&] (const auto& known) { return known.slider == control.slider; }))
                controls.push_back (control);
    }
    ASSERT_GE (controls.size(), 60u);

    int checked = 0;
    for (auto& control : controls)
    {
        auto& slider = *control.slider;
        for (const auto proportion : { 0.0, 0.23, 0.5, 0.77, 1.0 })
        {
            slider.setValue (slider.proportionOfLengthToValue (proportion), juce::sendNotificationSync);
            const auto shown = control.shownText();
            const auto value = slider.getValue();
            // As shown, and the bare number the user reads off it ("40" where it shows "40%").
            const auto bare = shown.trim().initialSectionContainingOnly ("+-.0123456789");
            for (const auto& typed : { shown, bare })
            {
                if (typed.isEmpty())
                    continue;
                slider.setValue (value, juce::sendNotificationSync);
                control.openEditor();
                auto* field = control.inlineEditor();
                ASSERT_NE (field, nullptr) << describe (control);
                field->setText (typed, false);
                field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                bench::pumpMessages (1);
                EXPECT_EQ (control.shownText(), shown) << describe (control) << " at " << proportion << ": typed \"" << typed << "\"";
                EXPECT_NEAR (slider.getValue(), value, 0.02 * (slider.getMaximum() - slider.getMinimum()) + 1.0e-9)
                    << describe (control) << " typed \"" << typed << "\"";
                ++checked;
            }
        }
    }
    EXPECT_GT (checked, 0);
}
} // namespace

//==================================================================================================
// Keyboard focus comes back to the editor after anything that took it, so shortcuts work at once.

struct FocusFlow : Flow
{
    std::unique_ptr<bench::DesktopHost> window;
    std::unique_ptr<usertest::PeerInput> input;

    Editor& openInWindow()
    {
        auto& e = open();
        // The editor as a child of the window, as the standalone's window holds it.
        window = std::make_unique<bench::DesktopHost> (e, juce::Rectangle<int> (0, 0, Editor::designWidth, Editor::designHeight));
        input = std::make_unique<usertest::PeerInput> (window->window());
        input->peer().handleFocusGain(); // the platform activates the window
        bench::pumpMessages (50);
        return e;
    }
    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        bench::pumpMessages (20);
        input.reset();
        editor.reset();
        window.reset();
    }

    /** Ctrl+"+" then Ctrl+0: both reach the editor only when it (or a child of it) has the focus. */
    ::testing::AssertionResult shortcutsReachTheEditor (const char* after)
    {
        // The focus comes back from the message loop, after the window's own focus event under load:
        // waited for, and if it never comes the shortcut below goes nowhere and says so.
        bench::pumpUntil ([this] { return editor->hasKeyboardFocus (true); });
        input->key (juce::KeyPress ('=', juce::ModifierKeys::ctrlModifier, '='));
        bench::pumpMessages (5);
        const auto scaled = juce::approximatelyEqual (editor->getDisplayScale(), 1.25f);
        input->key (juce::KeyPress ('0', juce::ModifierKeys::ctrlModifier, '0'));
        bench::pumpMessages (5);
        if (scaled && juce::approximatelyEqual (editor->getDisplayScale(), 1.0f))
            return ::testing::AssertionSuccess();
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        return ::testing::AssertionFailure() << "after " << after << " the shortcut went to "
                                             << (focused != nullptr ? focused->getName() + " / " + focused->getTitle() : juce::String ("nothing"));
    }

    halvet::widgets::Knob& typedKnob (Editor& e)
    {
        e.showPage (MainPage::sound);
        bench::render (e);
        std::vector<TypedControl> controls;
        collectTypedControls (e.getContent(), controls);
        for (auto& c : controls)
            if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (c.slider))
                return *knob;
        throw std::runtime_error ("no knob with a value box");
    }
};

TEST_F (FocusFlow, ShortcutsWorkAtOnceAfterATypedValue)
{
    auto& e = openInWindow();
    auto& knob = typedKnob (e);
    knob.setValue (knob.proportionOfLengthToValue (0.2), juce::sendNotificationSync);
    const auto typed = knob.getValueText();
    knob.setValue (knob.proportionOfLengthToValue (0.6), juce::sendNotificationSync);
    const auto before = knob.getValue();
    ASSERT_TRUE (shortcutsReachTheEditor ("opening"));

    input->doubleClick (knob, knob.getValueBox().toFloat().getCentre());
    ASSERT_NE (knob.getInlineEditor(), nullptr);
    input->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    input->type (typed);
    input->key (juce::KeyPress::returnKey);
    bench::pumpMessages (20);
    ASSERT_EQ (knob.getInlineEditor(), nullptr);
    ASSERT_NE (knob.getValue(), before);
    EXPECT_TRUE (shortcutsReachTheEditor ("a typed value"));

    EXPECT_TRUE (input->ctrlKey ('z'));
    EXPECT_DOUBLE_EQ (knob.getValue(), before) << "Ctrl+Z undoes the typed value at once";

    // Escape out of a value editor too.
    input->doubleClick (knob, knob.getValueBox().toFloat().getCentre());
    ASSERT_NE (knob.getInlineEditor(), nullptr);
    input->key (juce::KeyPress::escapeKey);
    bench::pumpMessages (20);
    EXPECT_TRUE (shortcutsReachTheEditor ("a cancelled value"));
}

TEST_F (FocusFlow, ShortcutsWorkAtOnceAfterAMenuAPromptAndAnOverlay)
{
    auto& e = openInWindow();

    // The workflow menu, dismissed.
    input->click (e.getHeader(), { 160.0f + 22.0f, 41.0f });
    const auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    ASSERT_TRUE (bench::pumpUntil ([&] { return modal() > 0; }, 3000));
    input->key (juce::KeyPress::escapeKey);
    ASSERT_TRUE (bench::pumpUntil ([&] { return modal() == 0; }, 3000));
    bench::pumpMessages (20);
    EXPECT_TRUE (shortcutsReachTheEditor ("a menu"));

    // The name prompt, cancelled.
    e.saveCurrentPreset (true);
    ASSERT_EQ (halvet::widgets::NamePromptDialog::numOpenPrompts(), 1);
    bench::pumpMessages (20);
    input->key (juce::KeyPress::escapeKey);
    ASSERT_TRUE (bench::pumpUntil ([] { return halvet::widgets::NamePromptDialog::numOpenPrompts() == 0; }));
    bench::pumpMessages (20);
    EXPECT_TRUE (shortcutsReachTheEditor ("the name prompt"));

    // The browser, opened and closed with Escape.
    input->click (e.getHeader().getNavigator().getBrowseButton());
    ASSERT_EQ (e.getOverlay(), Editor::Overlay::browse);
    input->key (juce::KeyPress::escapeKey);
    ASSERT_EQ (e.getOverlay(), Editor::Overlay::none);
    EXPECT_TRUE (shortcutsReachTheEditor ("the browser"));
}

// A user preset the state reader refuses (its save would name more than a chunk may), previewed from the
// browser with the mouse: the preview says so and changes nothing. HOLD plays on, and a knob turned
// afterwards is what the host saves and what "Save preset" keeps.
TEST_F (FocusFlow, ARefusedPreviewLeavesTheSoundToTheEditsAfterIt)
{
    using corvane::ui::views::PresetPreviewController;
    using corvane::ui::views::ResultsList;
    ASSERT_TRUE (WorkflowActions::userPresetFolder().createDirectory().wasOk());
    ASSERT_TRUE (WorkflowActions::userPresetFolder().getChildFile ("Refused.xml").replaceWithText (corvane::test::presetRefusedForItsNames()));
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> block (2, 256);
    juce::MidiBuffer midi;
    processor.setHoldNotes (true);

    auto& e = openInWindow();
    input->click (e.getHeader().getNavigator().getBrowseButton());
    auto& impl = browse (e, "__user__", {});
    ASSERT_EQ (impl.getResults().getResults().size(), 1u);
    input->click (impl.getResults(), { 120.0f, (float) (ResultsList::rowTop + ResultsList::rowHeight / 2) });
    ASSERT_EQ (impl.getSelectedResult(), 0);
    const auto before = editortest::stateOf (processor);
    input->click (impl.getDetail().getPreviewButton());
    bench::pumpMessages (20);
    EXPECT_EQ (impl.getDetail().getPreview().getState(), PresetPreviewController::error);
    EXPECT_FALSE (processor.isAuditioning());
    EXPECT_EQ (editortest::stateOf (processor), before);
    processor.processBlock (block, midi);
    EXPECT_TRUE (processor.holdNotes.load()) << "HOLD was let go";

    input->key (juce::KeyPress::escapeKey);
    ASSERT_EQ (e.getOverlay(), Editor::Overlay::none);
    auto& knob = typedKnob (e);
    const auto unturned = knob.getValue();
    input->drag (knob, knob.getLocalBounds().toFloat().getCentre(), knob.getLocalBounds().toFloat().getCentre().translated (0.0f, -40.0f));
    const auto turned = knob.getValue();
    ASSERT_NE (turned, unturned);
    EXPECT_NE (editortest::stateOf (processor), before) << "the host saves the sound from before the knob turned";

    e.saveCurrentPreset (false);
    bench::pumpMessages (20);
    EXPECT_EQ (knob.getValue(), turned) << "saving took the turn back";
    WorkflowActions reader (processor);
    knob.setValue (unturned, juce::sendNotificationSync);
    ASSERT_TRUE (reader.loadPresetFile (corvane::presets::userPresetFileForSource (processor.getPresetSource())));
    EXPECT_EQ (knob.getValue(), turned) << "the saved preset lacks the turn";
}

// A name field takes no more characters than a save counts for a typed name, whatever keys are typed:
// the header's preset name, the save prompt's, and the macro names on the perform page's cards and in
// its inspector.
TEST_F (FocusFlow, NameFieldsTakeNoMoreThanTheLongestTypedName)
{
    auto& e = openInWindow();
    auto* perform = dynamic_cast<corvane::ui::widgets::MacrosSlideOut*> (e.getWorkspace().getPage ((int) MainPage::perform));
    ASSERT_NE (perform, nullptr);
    auto& navigator = e.getHeader().getNavigator();
    const auto longest = corvane::presets::longestTypedNameLength;
    const auto typed = juce::String::fromUTF8 ("&\xc3\xa9\xe4\xbd\x8e") + juce::String::repeatedString (juce::String::fromUTF8 ("\xf4\x8f\xbf\xbd"), longest);
    const struct
    {
        const char* field;
        std::function<void()> open;
        std::function<juce::String()> name;
    } fields[] = {
        { "header", [&] { input->click (navigator, navigator.nameArea().toFloat().getCentre()); }, [&] { return processor.getPresetName(); } },
        { "save prompt", [&] { e.saveCurrentPreset (true); bench::pumpMessages (20); }, [&] { return processor.getPresetName(); } },
        { "macro card", [&] { e.showPage (MainPage::perform); input->click (perform->getCard (1).getNameLabel()); },
          [&] { return processor.getMacroName (1); } },
        { "inspector", [&] { input->click (perform->getEditTargetsButton()); input->click (perform->getInspector().getRow (2).getNameField()); },
          [&] { return processor.getMacroName (2); } },
    };
    for (const auto& f : fields)
    {
        f.open();
        auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
        ASSERT_NE (field, nullptr) << f.field;
        input->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
        input->type (typed);
        EXPECT_EQ (field->getTotalNumChars(), longest) << f.field;
        input->key (juce::KeyPress::returnKey);
        bench::pumpMessages (20);
        EXPECT_TRUE (f.name() == typed.substring (0, longest)) << f.field << ": " << f.name().length() << " characters";
    }
}

// A name longer than a typed one may be (it came from a file or a host's state) stays whole when its
// field in the header is opened and closed again without an edit.
TEST_F (FocusFlow, ANameLongerThanATypedOneStaysWholeUntilItIsEdited)
{
    const auto loaded = juce::String::repeatedString ("n", corvane::presets::longestTypedNameLength + 100);
    processor.setPresetInfo (loaded, {});
    auto& e = openInWindow();
    auto& navigator = e.getHeader().getNavigator();
    for (const auto& close : { juce::KeyPress (juce::KeyPress::returnKey), juce::KeyPress (juce::KeyPress::tabKey) })
    {
        input->click (navigator, navigator.nameArea().toFloat().getCentre());
        ASSERT_NE (dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent()), nullptr);
        input->key (close);
        bench::pumpMessages (20);
        EXPECT_EQ (processor.getPresetName(), loaded) << close.getTextDescription();
    }
}

TEST_F (FocusFlow, ReturnInTheBrowserLoadsTheResultChosenByClicksAndArrows)
{
    using corvane::ui::views::CategoryRail;
    using corvane::ui::views::ResultsList;
    auto& e = openInWindow();
    auto& impl = e.getBrowser().getImpl();
    const auto entries = catalogue().allEntries();
    ASSERT_GE (entries.size(), 8u);
    const auto rowCentre = [] (int top, int height, int row) { return juce::Point<float> (120.0f, (float) (top + height * row + height / 2)); };
    const auto clickResult = [&] (int row) { input->click (impl.getResults(), rowCentre (ResultsList::rowTop, ResultsList::rowHeight, row)); };
    const auto arrows = [&] (int downs, int ups)
    {
        for (int i = 0; i < downs; ++i)
            input->key (juce::KeyPress::downKey);
        for (int i = 0; i < ups; ++i)
            input->key (juce::KeyPress::upKey);
    };

    // Each case chooses a result the one before did not load; the list keeps its category and search.
    struct Case
    {
        const char* how;
        std::function<void()> choose;
        int row;
    };
    const Case cases[] {
        { "a click on a row", [&] { clickResult (2); }, 2 },
        { "the arrow keys", [&] { arrows (3, 0); }, 3 },
        { "a click on a row, then the arrow keys", [&] { clickResult (1); arrows (4, 1); }, 4 },
        { "a click on the favourite star, then on a row", [&] { input->click (impl.getDetail().getFavouriteButton()); clickResult (5); }, 5 },
        { "the arrow keys in the search box", [&] { input->click (impl.getSearchBox()); arrows (1, 0); }, 1 },
        { "a click on a category, then the arrow keys", [&] { input->click (impl.getRail(), rowCentre (CategoryRail::rowTop, CategoryRail::rowHeight, 4)); arrows (2, 0); }, 2 },
        { "a name typed into the search box", [&] { input->click (impl.getSearchBox()); input->type (impl.getResults().getResults()[3]->displayName); }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        input->click (e.getHeader().getNavigator().getBrowseButton());
        ASSERT_EQ (e.getOverlay(), Editor::Overlay::browse);
        ASSERT_TRUE (bench::pumpUntil ([&] { return e.getBrowser().hasKeyboardFocus (true); }));
        c.choose();
        ASSERT_EQ (impl.getSelectedResult(), c.row);
        const auto wanted = *impl.getResults().getResults()[(size_t) c.row];
        ASSERT_NE (processor.getPresetSource(), "factory:" + wanted.xml);

        input->key (juce::KeyPress::returnKey);
        ASSERT_TRUE (bench::pumpPostedMessages()); // a button pressed by the key clicks from a posted message

        EXPECT_EQ (e.getOverlay(), Editor::Overlay::none);
        EXPECT_EQ (processor.getPresetSource(), "factory:" + wanted.xml);
        EXPECT_EQ (headerName(), wanted.displayName);
        const auto position = std::find_if (entries.begin(), entries.end(), [&] (auto* entry) { return entry->xml == wanted.xml; }) - entries.begin();
        EXPECT_EQ (headerPosition(), positionOf ((int) position + 1));
        e.closeOverlay();
    }
}

//==================================================================================================
// Saving from the header's preset menu: a name typed over the loaded preset's file asks first.

struct SaveFlow : FocusFlow
{
    halvet::widgets::PresetNavigator& navigator() { return editor->getHeader().getNavigator(); }

    /** The preset menu's item of that row, opened with a right click on the name and chosen with the keys. */
    void choosePresetMenuItem (int row)
    {
        const auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
        input->rightClick (navigator(), navigator().nameArea().toFloat().getCentre());
        ASSERT_TRUE (bench::pumpUntil ([&] { return modal() > 0; }));
        for (int i = 0; i <= row; ++i)
            input->key (juce::KeyPress::downKey);
        input->key (juce::KeyPress::returnKey);
        ASSERT_TRUE (bench::pumpPostedMessages()); // the menu reports its choice from a posted message
    }

    void savePreset() { choosePresetMenuItem (0); }

    /** "Save preset as...", the name offered replaced by the one typed (kept when none is typed). */
    void saveAs (const juce::String& typed = {})
    {
        choosePresetMenuItem (1);
        ASSERT_EQ (halvet::widgets::NamePromptDialog::numOpenPrompts(), 1);
        if (typed.isNotEmpty())
        {
            input->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
            input->type (typed);
        }
        input->key (juce::KeyPress::returnKey);
        ASSERT_TRUE (bench::pumpUntil ([] { return halvet::widgets::NamePromptDialog::numOpenPrompts() == 0; }));
    }

    /** The header's name field, clicked, typed over and confirmed with Return. */
    void rename (const juce::String& typed)
    {
        input->click (navigator(), navigator().nameArea().toFloat().getCentre());
        ASSERT_TRUE (navigator().isRenaming());
        input->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
        input->type (typed);
        input->key (juce::KeyPress::returnKey);
        ASSERT_TRUE (bench::pumpPostedMessages()); // a text field reports Return from a posted message
        ASSERT_FALSE (navigator().isRenaming());
    }
};

TEST_F (SaveFlow, ANameOtherThanTheLoadedPresetsOwnAsksBeforeReplacingItsFile)
{
    openInWindow();
    const auto file = userFolder().getChildFile ("Lead_Pad 1.xml");
    const auto storedName = [&file]
    {
        const auto xml = juce::parseXML (file);
        return xml != nullptr ? xml->getStringAttribute ("displayName") : juce::String();
    };

    saveAs ("Lead/Pad 1");
    ASSERT_EQ (storedName(), "Lead/Pad 1");
    ASSERT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());
    EXPECT_TRUE (prompts.questions.isEmpty());

    // Another name that maps to the loaded preset's file: asked; Cancel keeps the preset stored there.
    const auto saved = file.loadFileAsString();
    prompts.answer = false;
    saveAs ("Lead?Pad 1");
    EXPECT_EQ (prompts.questions.size(), 1);
    EXPECT_EQ (file.loadFileAsString(), saved);
    EXPECT_EQ (headerName(), "Lead/Pad 1");

    prompts.answer = true;
    saveAs ("Lead?Pad 1");
    EXPECT_EQ (prompts.questions.size(), 2);
    EXPECT_EQ (storedName(), "Lead?Pad 1");
    EXPECT_EQ (headerName(), "Lead?Pad 1");

    // The preset's own name, as offered or by "Save preset", saves an edit without a question.
    corvane::test::setPlain (processor, "drive", 4.0f);
    saveAs();
    EXPECT_FLOAT_EQ (corvane::test::paramValueInXml (*juce::parseXML (file), "drive"), 4.0f);
    corvane::test::setPlain (processor, "drive", 6.0f);
    savePreset();
    EXPECT_FLOAT_EQ (corvane::test::paramValueInXml (*juce::parseXML (file), "drive"), 6.0f);
    EXPECT_EQ (prompts.questions.size(), 2);
    EXPECT_FALSE (processor.presetDirty.load());

    // Renamed in the header, it is another preset: saving it over the file asks first.
    rename ("Lead/Pad 1");
    EXPECT_EQ (processor.getPresetName(), "Lead/Pad 1");
    prompts.answer = false;
    savePreset();
    EXPECT_EQ (prompts.questions.size(), 3);
    EXPECT_EQ (storedName(), "Lead?Pad 1");
}
