/*
 * Tests the preset navigator: a row of previous, name and next controls followed by a browse
 * button, together with its position text, its button and context-menu callbacks, and inline
 * renaming. A left press on the name area opens a text editor. Return or focus loss then commits
 * the trimmed name through onRename, while Escape or blank text keeps the old name. A right press
 * goes to the preset-menu callback instead and never starts a rename.
 */
#include "GuiTestBench.h"

#include "widgets/PresetNavigator.h"

using halvet::widgets::PresetNavigator;

TEST (PresetNavigator, ConstructionAndLayout)
{
    PresetNavigator nav;
    EXPECT_EQ (nav.getBounds(), juce::Rectangle<int> (0, 0, 420, 44));
    EXPECT_EQ (nav.getTooltip(), "Click name to rename - right-click for preset actions");

    struct Row { juce::Button* button; const char* title; const char* tooltip; juce::Rectangle<int> bounds; };
    // At 420 px wide the buttons sit at 0..44, 272..316 and 324..420 with 8 px gaps, leaving the
    // name area at 52..264.
    for (const auto& row : { Row { &nav.getPreviousButton(), "Previous preset", "Load the previous preset in this category.", { 0, 0, 44, 44 } },
                             Row { &nav.getNextButton(), "Next preset", "Load the next preset in this category.", { 272, 0, 44, 44 } },
                             Row { &nav.getBrowseButton(), "Browse presets", "Open the preset browser.", { 324, 0, 96, 44 } } })
    {
        EXPECT_EQ (row.button->getTitle(), row.title);
        EXPECT_EQ (row.button->getTooltip(), row.tooltip);
        EXPECT_EQ (row.button->getBounds(), row.bounds) << row.title;
    }
    EXPECT_EQ (nav.getBrowseButton().getButtonText(), "BROWSE");
    EXPECT_EQ (nav.nameArea(), juce::Rectangle<int> (52, 0, 212, 44));

    // The three buttons take 184 px and the three gaps 24 px, so below 208 px no room is left for
    // a name, and a press there starts no rename.
    nav.setSize (200, 44); // narrower than 208: no name area
    EXPECT_TRUE (nav.nameArea().isEmpty());
    int menus = 0;
    nav.setOnPresetMenu ([&] (juce::Component&) { ++menus; });
    nav.mouseDown (bench::mouseEvent (nav, { 100.0f, 20.0f }));
    EXPECT_FALSE (nav.isRenaming());
    (void) bench::render (nav);
}

TEST (PresetNavigator, PositionTexts)
{
    PresetNavigator nav;
    struct Row { int index, count; const char* text; };
    // Both numbers are zero-padded to two digits and held at 1 or more, so 0 and -4 show as 01;
    // the index is not limited by the count, as "15 / 12" shows.
    for (const auto& row : { Row { 0, 0, "01 / 01" }, Row { 15, 12, "15 / 12" }, Row { 3, 12, "03 / 12" }, Row { 100, 128, "100 / 128" },
                             Row { -4, 7, "01 / 07" } })
    {
        nav.setPosition (row.index, row.count);
        EXPECT_EQ (nav.positionText(), row.text);
    }
}

TEST (PresetNavigator, ButtonsAndPresetMenu)
{
    PresetNavigator nav;
    juce::StringArray log;
    // Clicking with no callback set must not fail.
    nav.getPreviousButton().triggerClick(); // empty callbacks are skipped
    nav.onPrevious = [&] { log.add ("prev"); };
    nav.onNext = [&] { log.add ("next"); };
    nav.onBrowse = [&] { log.add ("browse"); };
    for (auto* b : { &nav.getPreviousButton(), &nav.getNextButton(), &nav.getBrowseButton() })
        bench::click (*b, { 5.0f, 5.0f });
    EXPECT_EQ (log, juce::StringArray ({ "prev", "next", "browse" }));

    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent rightClick (juce::Desktop::getInstance().getMainMouseSource(), { 100.0f, 20.0f }, right,
                                       1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &nav, &nav, now, { 100.0f, 20.0f }, now, 1, false);
    // Without a menu callback, a right press does nothing at all.
    nav.mouseDown (rightClick); // no menu callback: nothing
    EXPECT_FALSE (nav.isRenaming());
    juce::Component* menuFor = nullptr;
    nav.setOnPresetMenu ([&] (juce::Component& c) { menuFor = &c; });
    nav.mouseDown (rightClick);
    // The callback receives the navigator itself as the component for the menu.
    EXPECT_EQ (menuFor, &nav);
    EXPECT_FALSE (nav.isRenaming());

    // x 48 lies in the gap between the previous button and the name area.
    nav.mouseDown (bench::mouseEvent (nav, { 48.0f, 20.0f })); // the gap: nothing
    EXPECT_FALSE (nav.isRenaming());
}

TEST (PresetNavigator, RenameRules)
{
    struct Row { const char* typed; bool commitByEscape; bool commitByFocusLoss; const char* name; juce::StringArray reported; };
    // Surrounding spaces are trimmed before the commit, and empty or blank text reports nothing
    // and keeps "Old".
    const Row rows[] = {
        { "  Deep Sub  ", false, false, "Deep Sub", { "Deep Sub" } },
        { "   ", false, false, "Old", {} },
        { "", false, false, "Old", {} },
        { "Typed", true, false, "Old", {} },
        { "By focus", false, true, "By focus", { "By focus" } },
    };
    for (const auto& row : rows)
    {
        PresetNavigator nav;
        juce::Component elsewhere;
        elsewhere.setWantsKeyboardFocus (true);
        juce::Component root;
        root.setSize (500, 100);
        root.addAndMakeVisible (nav);
        root.addAndMakeVisible (elsewhere);
        elsewhere.setBounds (0, 50, 20, 20);
        // The navigator sits on the desktop beside a focusable sibling, so that grabbing focus
        // there can end the edit.
        bench::DesktopHost host (root, { 0, 0, 500, 100 });

        nav.setPresetName ("Old");
        juce::StringArray reported;
        nav.onRename = [&] (juce::String name) { reported.add (name); };

        nav.mouseDown (bench::mouseEvent (nav, { 100.0f, 20.0f }));
        ASSERT_TRUE (nav.isRenaming());
        auto* editor = nav.getNameEditor();
        EXPECT_EQ (editor->getText(), "Old");
        EXPECT_EQ (editor->getBounds(), nav.nameArea());
        // A second press during an edit reuses the open editor.
        nav.mouseDown (bench::mouseEvent (nav, { 100.0f, 20.0f })); // a second begin: same editor
        EXPECT_EQ (nav.getNameEditor(), editor);

        // Name changes during an edit leave the editor's text alone; "Old" is restored so that
        // only the typed text differs.
        nav.setPresetName ("Changed underneath"); // the open editor keeps its text
        nav.setPresetName ("Old");
        editor->setText (row.typed, juce::dontSendNotification);
        if (row.commitByEscape)
            bench::pressKey (*editor, juce::KeyPress::escapeKey);
        else if (row.commitByFocusLoss)
            elsewhere.grabKeyboardFocus();
        else
            bench::pressKey (*editor, juce::KeyPress::returnKey);

        // The edit can end from a posted message, so the test pumps until renaming stops, then
        // pumps ten more times so that a second report would show up.
        EXPECT_TRUE (bench::pumpUntil ([&] { return ! nav.isRenaming(); })) << row.typed;
        bench::pumpMessages (10);
        EXPECT_EQ (nav.getPresetName(), row.name) << row.typed;
        EXPECT_EQ (reported, row.reported) << row.typed;
    }
}
