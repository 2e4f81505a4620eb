// A user's session with the real editor, in a window as the standalone holds it: every step goes
// through the window's peer as mouse and keys, then what is on screen, on disk and in the saved
// state is checked. The user's folders are temporary.

#include "../ui/ShellTestSupport.h"
#include "../ui/UserInput.h"

#include "processor/Workflow.h"
#include "ui/pages/BrowseViewImpl.h"
#include "widgets/Knob.h"
#include "widgets/NamePromptDialog.h"

using corvane::ui::Editor;
using corvane::ui::MainPage;
using corvane::ui::WorkflowActions;

namespace
{
struct UserSession : editortest::ShellFixture
{
    std::unique_ptr<bench::DesktopHost> window;
    std::unique_ptr<usertest::PeerInput> user;
    corvane::presets::Catalogue catalogue = corvane::presets::Catalogue::loadEmbedded();

    Editor& start()
    {
        auto& e = open();
        window = std::make_unique<bench::DesktopHost> (e, juce::Rectangle<int> (0, 0, e.getWidth(), e.getHeight()));
        user = std::make_unique<usertest::PeerInput> (window->window());
        user->peer().handleFocusGain();
        bench::pumpMessages (50);
        return e;
    }
    void stop()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        bench::pumpMessages (20);
        user.reset();
        editor.reset();
        window.reset();
    }
    void TearDown() override { stop(); }

    juce::String name() { return editor->getHeader().getNavigator().getPresetName(); }
    juce::String position() { return editor->getHeader().getNavigator().positionText(); }
    corvane::ui::views::BrowseView::Impl& browser() { return editor->getBrowser().getImpl(); }

    void clickRailRow (const juce::String& id)
    {
        auto& rail = browser().getRail();
        const auto& rows = rail.getRows();
        for (int i = 0; i < (int) rows.size(); ++i)
            if (rows[(size_t) i].id == id)
                return user->click (rail, { 100.0f, 84.0f + 44.0f * (float) i + 22.0f });
        FAIL() << "no rail row " << id;
    }
    void doubleClickFirstResult() { user->doubleClick (browser().getResults(), { 200.0f, 84.0f + 38.0f }); }

    halvet::widgets::Knob& firstTypedKnob()
    {
        bench::render (*editor);
        std::function<halvet::widgets::Knob*(juce::Component&)> find = [&find] (juce::Component& c) -> halvet::widgets::Knob*
        {
            if (auto* knob = dynamic_cast<halvet::widgets::Knob*> (&c); knob != nullptr && knob->isShowing() && ! knob->getValueBox().isEmpty())
                return knob;
            for (auto* child : c.getChildren())
                if (auto* found = find (*child))
                    return found;
            return nullptr;
        };
        auto* knob = find (editor->getWorkspace());
        if (knob == nullptr)
            throw std::runtime_error ("no knob with a value box");
        return *knob;
    }
};

TEST_F (UserSession, BrowsesLoadsEditsSavesStepsRethemesAndComesBack)
{
    auto& e = start();
    const auto entries = catalogue.allEntries();
    ASSERT_GE (entries.size(), 10u);
    const auto& wanted = *entries[8];
    const auto categoryOf = [&] (const corvane::presets::PresetEntry& entry)
    {
        for (const auto& category : catalogue.categories)
            for (const auto& preset : category.presets)
                if (preset.xml == entry.xml)
                    return category.id;
        return juce::String();
    };

    // 1. Open the browser, pick the preset's category, search for it, load it with a double click.
    user->click (e.getHeader().getNavigator().getBrowseButton());
    ASSERT_EQ (e.getOverlay(), Editor::Overlay::browse);
    clickRailRow (categoryOf (wanted));
    user->click (browser().getSearchBox());
    user->type (wanted.displayName);
    ASSERT_TRUE (bench::pumpUntil ([&] { return browser().getResults().getResults().size() >= 1
                                                 && browser().getResults().getResults()[0]->xml == wanted.xml; }, 5000));
    doubleClickFirstResult();
    ASSERT_EQ (e.getOverlay(), Editor::Overlay::none);
    EXPECT_EQ (name(), wanted.displayName);
    EXPECT_EQ (position(), juce::String::formatted ("%02d / %02d", 9, (int) entries.size()));
    EXPECT_EQ (processor.getPresetSource(), "factory:" + wanted.xml);

    // 2. Drag a knob up: the sound changes and the header marks the preset as edited.
    e.showPage (MainPage::sound);
    auto& knob = firstTypedKnob();
    const auto loaded = knob.getValue();
    const auto centre = knob.getLocalBounds().toFloat().getCentre();
    user->drag (knob, centre, centre.translated (0.0f, loaded >= knob.getMaximum() ? 60.0f : -60.0f));
    const auto dragged = knob.getValue();
    EXPECT_NE (dragged, loaded);
    EXPECT_TRUE (bench::pumpUntil ([&] { return name() == wanted.displayName + " *"; }, 3000));

    // 3. Type a value, then take it back with Ctrl+Z straight away.
    user->doubleClick (knob, knob.getValueBox().toFloat().getCentre());
    ASSERT_NE (knob.getInlineEditor(), nullptr);
    user->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    knob.setValue (knob.proportionOfLengthToValue (0.1), juce::dontSendNotification);
    const auto typedText = knob.getValueText();
    knob.setValue (dragged, juce::dontSendNotification);
    user->type (typedText);
    user->key (juce::KeyPress::returnKey);
    // The value editor hands the keyboard focus back from the message loop: the shortcut waits for it.
    ASSERT_TRUE (bench::pumpUntil ([&] { return knob.getInlineEditor() == nullptr && e.hasKeyboardFocus (true); }));
    EXPECT_EQ (knob.getValueText(), typedText);
    EXPECT_TRUE (user->ctrlKey ('z'));
    bench::pumpMessages (50);
    EXPECT_EQ (knob.getValue(), dragged) << "Ctrl+Z takes back the typed value at once, and only it";

    // 4. Save as a new name: the prompt takes the name typed, the file is written, the header shows it.
    e.saveCurrentPreset (true); // "Save preset as..." of the preset menu
    ASSERT_EQ (halvet::widgets::NamePromptDialog::numOpenPrompts(), 1);
    bench::pumpMessages (20);
    user->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    user->type ("Night Driver");
    user->key (juce::KeyPress::returnKey);
    ASSERT_TRUE (bench::pumpUntil ([] { return halvet::widgets::NamePromptDialog::numOpenPrompts() == 0; }));
    const auto file = WorkflowActions::userPresetFolder().getChildFile ("Night Driver.xml");
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (juce::parseXML (file)->getStringAttribute ("displayName"), "Night Driver");
    EXPECT_EQ (name(), "Night Driver");
    EXPECT_EQ (position(), "USER");

    // 5. Step with next and previous: from the user preset on from the factory position it came from.
    user->click (e.getHeader().getNavigator().getNextButton());
    EXPECT_EQ (name(), entries[9]->displayName);
    EXPECT_EQ (position(), juce::String::formatted ("%02d / %02d", 10, (int) entries.size()));
    user->click (e.getHeader().getNavigator().getPreviousButton());
    EXPECT_EQ (name(), wanted.displayName);

    // 6. Load the user preset back from the browser's USER row.
    user->click (e.getHeader().getNavigator().getBrowseButton());
    user->click (browser().getSearchBox());
    user->key (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a'));
    user->key (juce::KeyPress::backspaceKey);
    clickRailRow ("__user__");
    ASSERT_TRUE (bench::pumpUntil ([&] { return browser().getResults().getResults().size() == 1; }, 5000));
    doubleClickFirstResult();
    EXPECT_EQ (name(), "Night Driver");
    EXPECT_EQ (position(), "USER");
    EXPECT_EQ (processor.getPresetSource(), "user:" + file.getFullPathName());

    // 7. Another theme from the settings overlay, and a larger scale from the keyboard.
    e.showOverlay (Editor::Overlay::settings);
    auto& themes = e.getSettingsPanel().getThemeList();
    ASSERT_GE (themes.getNumItems(), 2);
    themes.setSelectedItemIndex (1, juce::sendNotificationSync);
    const auto theme = e.getThemeName();
    EXPECT_NE (theme, "dark");
    user->key (juce::KeyPress::escapeKey);
    EXPECT_EQ (e.getOverlay(), Editor::Overlay::none);
    EXPECT_TRUE (user->key (juce::KeyPress ('=', juce::ModifierKeys::ctrlModifier, '=')));
    EXPECT_FLOAT_EQ (e.getDisplayScale(), 1.25f);

    // 8. Close and reopen: the state is what the user left, and opening and closing changed nothing.
    const auto state = editortest::stateOf (processor);
    stop();
    EXPECT_EQ (editortest::stateOf (processor), state);
    auto stored = home.read();
    EXPECT_EQ (stored->getValue ("themeName"), theme);
    EXPECT_FLOAT_EQ ((float) stored->getDoubleValue ("displayScale"), 1.25f);

    CorvaneAudioProcessor restarted;
    restarted.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (restarted.getPresetName(), "Night Driver");
    EXPECT_EQ (restarted.getPresetSource(), "user:" + file.getFullPathName());
    {
        Editor again (restarted);
        EXPECT_EQ (again.getHeader().getNavigator().getPresetName(), "Night Driver");
        EXPECT_EQ (again.getHeader().getNavigator().positionText(), "USER");
        EXPECT_FLOAT_EQ (again.getDisplayScale(), 1.25f);
        EXPECT_EQ (again.getThemeName(), theme);
    }
    EXPECT_EQ (editortest::stateOf (restarted), state);
}
} // namespace
