/*
 * Tests page switching, overlays, saved state and the footer and header readouts of the editor
 * against a real processor. EditorFixture opens and closes the editor around a settings file in a
 * temporary folder. Each test drives the editor through the callbacks a user would reach, such as
 * footer page selection, header browse, key presses and the control registry. It then checks that
 * the visible components, the processor's atomics and the stored settings agree. Footer flags and
 * the header's preset name are checked after a direct call to refreshReadouts, which counts as one
 * readout tick.
 */
#include "EditorTestSupport.h"

#include "processor/StateIO.h"

using corvane::ui::Editor;
using corvane::ui::MainPage;
using editortest::EditorFixture;

namespace
{
// The page values the switching tests step through; one pass over it visits each of them once.
constexpr MainPage allPages[] = { MainPage::sound, MainPage::perform, MainPage::pattern, MainPage::effects, MainPage::matrix };

/** Exactly the page's component is visible, and footer, processor and settings file agree on it. */
::testing::AssertionResult showsOnly (Editor& editor, const editortest::SettingsHome& home, CorvaneAudioProcessor& processor, MainPage page)
{
    // Returns an AssertionResult instead of asserting, so the caller's EXPECT_TRUE can append the
    // page number; only the first disagreement found is reported.
    auto& workspace = editor.getWorkspace();
    // Every page index is checked, not only the chosen one, so a page left visible by the previous
    // switch also fails.
    for (int p = 0; p < corvane::ui::mainPageCount; ++p)
        if (workspace.getPage (p)->isVisible() != (p == (int) page))
            return ::testing::AssertionFailure() << "page " << p << " visibility";
    if (editor.getCurrentPage() != page || editor.getFooter().getActivePage() != page)
        return ::testing::AssertionFailure() << "editor or footer page";
    if (processor.activeView.load() != (int) page)
        return ::testing::AssertionFailure() << "activeView " << processor.activeView.load();
    // home.read() builds a new PropertiesFile from disk, so this passes only once the editor has
    // written the page to the file, not just held it in memory; a missing key reads as -1.
    if (home.read()->getIntValue ("activePage", -1) != (int) page)
        return ::testing::AssertionFailure() << "stored activePage";
    return ::testing::AssertionSuccess();
}

// Takes a value already in the 0..1 range and sets it through setValueNotifyingHost, so listeners
// see a host-style edit; ASSERT_NE inside a void helper returns only from the helper.
void setParameter (CorvaneAudioProcessor& processor, const char* id, float normalised)
{
    auto* parameter = processor.apvts.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (normalised);
}
} // namespace

TEST_F (EditorFixture, EveryPageSwitchReachesWorkspaceFooterProcessorAndSettings)
{
    auto& e = open();
    for (auto page : allPages)
    {
        // onPageSelected is the footer's callback, so this follows the same path as a click on a
        // page tab rather than calling showPage.
        e.getFooter().onPageSelected (page);
        EXPECT_TRUE (showsOnly (e, home, processor, page)) << (int) page;
    }
}

TEST_F (EditorFixture, ReopeningShowsThePageLastChosen)
{
    // open() builds a new editor on the same processor, so the page must come back from state that
    // outlived the first editor.
    open().showPage (MainPage::pattern);
    close();
    EXPECT_TRUE (showsOnly (open(), home, processor, MainPage::pattern));
}

TEST_F (EditorFixture, StoredPageOutsideTheRangeGivesTheSoundPage)
{
    // Each stored value here is one the editor must reject; it is written before open() because
    // the editor takes its page from activeView when constructed.
    for (int stored : { -1, 5, 99 })
    {
        processor.activeView.store (stored);
        EXPECT_EQ (open().getCurrentPage(), MainPage::sound) << stored;
        close();
    }
}

TEST_F (EditorFixture, OverlaysReplaceEachOtherAndPageTabsCloseThem)
{
    auto& e = open();
    auto& browser = e.getBrowser();
    auto& settings = e.getSettingsPanel();
    // Checks the overlay value and both panels' visibility together, so for any overlay at most
    // one of browser and settings panel may be visible.
    const auto overlayShown = [&] (Editor::Overlay o)
    { return e.getOverlay() == o && browser.isVisible() == (o == Editor::Overlay::browse) && settings.isVisible() == (o == Editor::Overlay::settings); };

    // onBrowse toggles: the first call opens the browser, the second closes it again.
    e.getHeader().onBrowse();
    EXPECT_TRUE (overlayShown (Editor::Overlay::browse));
    e.getHeader().onBrowse();
    EXPECT_TRUE (overlayShown (Editor::Overlay::none));

    e.showOverlay (Editor::Overlay::settings);
    EXPECT_TRUE (overlayShown (Editor::Overlay::settings));
    // From the settings overlay, browse replaces it instead of closing everything.
    e.getHeader().onBrowse();
    EXPECT_TRUE (overlayShown (Editor::Overlay::browse));
    e.showOverlay (Editor::Overlay::settings);

    // A page tab closes whatever overlay is open and still switches the page.
    e.getFooter().onPageSelected (MainPage::effects);
    EXPECT_TRUE (overlayShown (Editor::Overlay::none));
    EXPECT_EQ (e.getCurrentPage(), MainPage::effects);

    e.showOverlay (Editor::Overlay::browse);
    e.getBrowser().onClose();
    EXPECT_TRUE (overlayShown (Editor::Overlay::none));

    e.showOverlay (Editor::Overlay::settings);
    // The registry's open-matrix call reaches the editor, closes the settings overlay and moves to
    // the matrix page.
    e.getControlRegistry().callOpenMatrix (1);
    EXPECT_TRUE (overlayShown (Editor::Overlay::none));
    EXPECT_EQ (e.getCurrentPage(), MainPage::matrix);

    e.showOverlay (Editor::Overlay::browse);
    // Escape reports the key as handled when it closes an overlay.
    EXPECT_TRUE (e.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (overlayShown (Editor::Overlay::none));
}

TEST_F (EditorFixture, OpeningUsingAndClosingLeavesTheSavedStateAlone)
{
    // The processor says effects and the settings file says pattern; opening must follow the
    // processor, and stateOf compares whole getStateInformation blocks, so any editor write into
    // the plugin state shows up as a difference.
    processor.activeView.store ((int) MainPage::effects);
    home.write ("activePage", (int) MainPage::pattern); // another instance's last page
    const auto before = editortest::stateOf (processor);

    open();
    EXPECT_EQ (editortest::stateOf (processor), before) << "opening";
    EXPECT_EQ (editor->getCurrentPage(), MainPage::effects);
    for (auto page : allPages)
        editor->showPage (page);
    // Returns to effects, the page the processor held when before was captured.
    editor->showPage (MainPage::effects);
    editor->showOverlay (Editor::Overlay::browse);
    editor->showOverlay (Editor::Overlay::settings);
    editor->closeOverlay();
    // Three refreshes count as several readout ticks in a row.
    for (int tick = 0; tick < 3; ++tick)
        editor->refreshReadouts();
    close();
    EXPECT_EQ (editortest::stateOf (processor), before) << "after use and close";
}

TEST_F (EditorFixture, EffectsFlagCountsTheEffectsButNotTheLimiter)
{
    auto& e = open();
    const auto& footer = e.getFooter();
    // The limiter is switched on first and the flag must stay off, so the limiter never counts
    // toward the effects flag.
    setParameter (processor, "limiterEnable", 1.0f);
    e.refreshReadouts();
    EXPECT_FALSE (footer.getPageFlag (MainPage::effects));

    // Each effect is switched on and back off on its own, so the flag must follow that single
    // parameter both ways.
    for (const auto* id : { "delayEnable", "reverbEnable", "crushEnable", "modFxEnable", "mbdEnable", "postEqEnable" })
    {
        setParameter (processor, id, 1.0f);
        e.refreshReadouts();
        EXPECT_TRUE (footer.getPageFlag (MainPage::effects)) << id;
        setParameter (processor, id, 0.0f);
        e.refreshReadouts();
        EXPECT_FALSE (footer.getPageFlag (MainPage::effects)) << id;
    }
    // Effects parameters must not light the sound page's flag.
    EXPECT_FALSE (footer.getPageFlag (MainPage::sound));
}

TEST_F (EditorFixture, PerformFlagShowsADestinationAtValueZero)
{
    namespace ids = corvane::presets::ids;
    // Builds a STATE tree with four macros where only index 2 gets a destination, and loads it
    // through readMacrosFromState.
    const auto setMacroDestinations = [this] (const juce::String& destinationOfMacro3)
    {
        juce::ValueTree state ("STATE"), macros (ids::macros);
        for (int k = 0; k < 4; ++k)
            macros.appendChild (juce::ValueTree (ids::macro, { { ids::index, k }, { ids::dest, k == 2 ? destinationOfMacro3 : "" } }), nullptr);
        state.appendChild (macros, nullptr);
        processor.readMacrosFromState (state);
    };

    auto& e = open();
    setMacroDestinations ({});
    e.refreshReadouts();
    EXPECT_FALSE (e.getFooter().getPageFlag (MainPage::perform));

    setMacroDestinations ("filterCutoff");
    // The macro's value is zero, so the flag can only come from the destination being set, not
    // from the macro being turned.
    ASSERT_EQ (processor.getMacroValue (2), 0.0f);
    e.refreshReadouts();
    EXPECT_TRUE (e.getFooter().getPageFlag (MainPage::perform));
}

TEST_F (EditorFixture, PatternFlagFollowsModeAndSteps)
{
    auto& e = open();
    e.refreshReadouts();
    EXPECT_FALSE (e.getFooter().getPageFlag (MainPage::pattern));
    // The flag starts off on a fresh processor; one step written with setStep lights it and
    // clearPattern clears it again.
    processor.setStep (127, 48, false, false, 1.0f);
    e.refreshReadouts();
    EXPECT_TRUE (e.getFooter().getPageFlag (MainPage::pattern));
    processor.clearPattern();
    e.refreshReadouts();
    EXPECT_FALSE (e.getFooter().getPageFlag (MainPage::pattern));
}

TEST_F (EditorFixture, DirtyMarkFollowsTheProcessorWithinATick)
{
    auto& e = open();
    // The dirty mark is a " *" suffix on the name the navigator shows.
    processor.setPresetInfo ("Clean", "factory:init_clean.xml");
    e.refreshReadouts();
    EXPECT_FALSE (e.getHeader().getNavigator().getPresetName().endsWith (" *"));
    processor.presetDirty.store (true);
    e.refreshReadouts();
    EXPECT_TRUE (e.getHeader().getNavigator().getPresetName().endsWith (" *"));
    // Setting preset info again shows the new name without the mark, even though presetDirty was
    // stored true.
    processor.setPresetInfo ("Saved", "factory:init_clean.xml");
    e.refreshReadouts();
    EXPECT_EQ (e.getHeader().getNavigator().getPresetName(), "Saved");
}

TEST_F (EditorFixture, OpensAndClosesFiftyTimes)
{
    for (int i = 0; i < 50; ++i)
    {
        // Alternates browse and settings so each overlay is open at close time on some runs; the
        // pump lets pending asynchronous work run while the editor is alive.
        open().showOverlay (i % 2 == 0 ? Editor::Overlay::browse : Editor::Overlay::settings);
        editortest::pumpMessages (1);
        // A menu still open when the editor closes answers into nothing.
        editor->showWorkflowMenu();
        close();
        // The menu is dismissed only after the editor is gone, and the following pump delivers its
        // result.
        juce::PopupMenu::dismissAllActiveMenus();
        editortest::pumpMessages (1);
    }
    // After the last close the registry's onOpenMatrix must be empty, so no destroyed editor stays
    // reachable through ControlRegistry::current().
    EXPECT_FALSE (corvane::ui::ControlRegistry::current().onOpenMatrix);
}

TEST_F (EditorFixture, MatrixFlagNeedsASourceADestinationAndADepth)
{
    struct Case
    {
        const char* what;
        float source, destination, depth;
        bool active;
    };
    // A negative depth counts as active, while 0.0005 is treated as too small to light the flag.
    const Case cases[] = { { "all set", 5.0f, 1.0f, 0.5f, true },       { "negative depth", 5.0f, 1.0f, -0.5f, true },
                           { "no source", 0.0f, 1.0f, 0.5f, false },    { "no destination", 5.0f, 0.0f, 0.5f, false },
                           { "depth below the threshold", 5.0f, 1.0f, 0.0005f, false } };
    auto& e = open();
    // Converts a plain parameter value to 0..1 with convertTo0to1 before notifying, so cases are
    // written in real units.
    const auto setPlain = [this] (const char* id, float value)
    {
        auto* parameter = processor.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    // Every source from mod1 to mod8 is cleared first, so a source left on in another slot cannot
    // light the flag.
    for (int slot = 1; slot <= 8; ++slot)
        setPlain (("mod" + juce::String (slot) + "Source").toRawUTF8(), 0.0f);
    for (const auto& c : cases)
    {
        // Each case writes source, destination and depth of target 8 in slot 3, then one refresh
        // decides the flag.
        setPlain ("mod3Source", c.source);
        setPlain ("mod3Target8Dest", c.destination);
        setPlain ("mod3Target8Depth", c.depth);
        e.refreshReadouts();
        EXPECT_EQ (e.getFooter().getPageFlag (MainPage::matrix), c.active) << c.what;
    }
}
