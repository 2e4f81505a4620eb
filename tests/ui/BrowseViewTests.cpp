/*
 * Exercises the preset browser against the embedded catalogue plus user presets written into a
 * temporary home: rail rows and counts, keyboard moves, search, loading, favourites in the shared
 * settings, tag filters, refresh, idle indexing, auditions and theme snapshots. Each test gets a
 * fresh BrowserFixture, whose members redirect the settings and HOME before the processor and
 * browser exist. open() builds the browser and routes onClose and onPresetLoaded into counters
 * that tests check. User presets must be written before open() or refresh() to be listed, and
 * selectRail stands in for a click on a rail row.
 */
#include "BrowserTestSupport.h"
#include "EditorTestSupport.h"
#include "SettingsTestSupport.h"
#include "ShellTestSupport.h"
#include "processor/Presets.h"
#include "ui/BuiltInThemes.h"
#include "ui/Retheme.h"
#include "ui/SettingsFile.h"
#include "ui/pages/BrowseViewImpl.h"

#include <algorithm>
#include <cstdlib>

using namespace corvane::ui::views;
using editortest::stateOf;

namespace
{
/** Points the user's application-data folder (and so the "User" preset folder) at a temporary home. */
class HomeFolder
{
public:
    // When HOME is unset, previous stays empty, and the destructor sets HOME to an empty string.
    HomeFolder() : previous (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "")
    {
        ::setenv ("HOME", temp.folder.getFullPathName().toRawUTF8(), 1);
        // The user preset folder is derived from HOME, so it is asked for only after setenv and
        // created so write() has somewhere to put files.
        userFolder().createDirectory();
    }
    ~HomeFolder() { ::setenv ("HOME", previous.toRawUTF8(), 1); }

    // Evaluated on each call, so it follows whatever HOME is at that moment.
    juce::File userFolder() const { return corvane::presets::userPresetFolder(); }
    juce::File write (const juce::String& name, const juce::String& text) const
    {
        const auto file = userFolder().getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

private:
    browsertest::TempFolder temp;
    juce::String previous;
};

/** Typing: the box's own change message is asynchronous, so the filter pass is run at once. */
void search (BrowseView::Impl& impl, const juce::String& text)
{
    // Passing false sends no change message, so the filter runs exactly once, from the next line.
    impl.getSearchBox().setText (text, false);
    impl.onSearchTextChanged();
}

// Members are built in declaration order: settings and HOME are redirected before the processor
// and catalogue are made, and the browser is destroyed before the temporary folders.
struct BrowserFixture : ::testing::Test
{
    editortest::SettingsHome settingsHome;
    HomeFolder home;
    CorvaneAudioProcessor processor;
    // The rail test expects this catalogue to hold 128 presets.
    corvane::presets::Catalogue catalogue = corvane::presets::Catalogue::loadEmbedded();
    std::unique_ptr<BrowseView> browser;
    int closed = 0;
    juce::StringArray loaded;

    BrowseView::Impl& open()
    {
        browser = std::make_unique<BrowseView> (processor, catalogue);
        // A fixed size gives every test and snapshot the same layout.
        browser->setBounds (0, 0, 1284, 636);
        browser->onClose = [this] { ++closed; };
        browser->onPresetLoaded = [this] (juce::String id) { loaded.add (id); };
        // The reference lives only as long as browser; after browser.reset() it must not be used.
        return browser->getImpl();
    }

    void writeUserPresets()
    {
        // The two names differ in case and in the digits of their number, and their tags differ,
        // so ordering and tag tests can tell them apart.
        home.write ("b2.xml", browsertest::presetText ({}, "displayName=\"Deep 10\" tags=\"bass, dark\""));
        home.write ("b1.xml", browsertest::presetText ({}, "displayName=\"deep 9\" tags=\"pad\""));
    }

    int railIndexOf (const juce::String& id)
    {
        const auto& rows = browser->getImpl().getRail().getRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id)
                return (int) i;
        // -1 when no row has the id.
        return -1;
    }

    void selectRail (const juce::String& id)
    {
        auto& rail = browser->getImpl().getRail();
        rail.setSelectedIndex (railIndexOf (id));
        // Sets the highlighted row and then fires onSelect, as a click would do both; an unknown
        // id passes -1 to each.
        rail.onSelect (railIndexOf (id));
    }
};
} // namespace

TEST_F (BrowserFixture, RailListsAllFavouritesUserAndCategoriesWithRealCounts)
{
    writeUserPresets();
    home.write ("notes.txt", "x");
    auto& impl = open();

    const auto& rows = impl.getRail().getRows();
    // Three fixed rows (all, favourites, user) come before one row per category.
    ASSERT_EQ (rows.size(), 3 + catalogue.categories.size());
    EXPECT_EQ (catalogue.totalPresetCount(), 128);

    struct Case
    {
        const char* id;
        const char* label;
        int count;
    };
    // ALL counts 130: the 128 embedded presets plus the two user files; notes.txt is not counted,
    // so only the .xml files are taken as presets.
    const Case cases[] = { { "__all__", "ALL", 130 }, { "__favourites__", "FAVOURITES", 0 }, { "__user__", "USER", 2 } };
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        EXPECT_EQ (rows[i].id, cases[i].id);
        EXPECT_EQ (rows[i].label, cases[i].label);
        EXPECT_EQ (rows[i].count, cases[i].count) << cases[i].id;
    }
    for (size_t c = 0; c < catalogue.categories.size(); ++c)
    {
        EXPECT_EQ (rows[c + 3].id, catalogue.categories[c].id);
        EXPECT_EQ (rows[c + 3].count, (int) catalogue.categories[c].presets.size());
    }

    // The header joins the selected row's label with its count.
    EXPECT_EQ (impl.getResults().getHeaderText(), juce::String::fromUTF8 ("ALL \xc2\xb7 130"));
    selectRail ("__user__");
    ASSERT_EQ (impl.getResults().getResults().size(), 2u);
    // "deep 9" comes first in the user list although b2.xml was written first.
    EXPECT_EQ (impl.getResults().getResults()[0]->displayName, "deep 9");
    // The detail shows the entry's tag "pad" as the keyword "PAD".
    EXPECT_EQ (impl.getDetail().getSummary().keywords.front(), "PAD");
    selectRail ("__favourites__");
    EXPECT_EQ (impl.getResults().getHeaderText(), juce::String::fromUTF8 ("FAVOURITES \xc2\xb7 0"));
    // The settings home is fresh, so no favourites exist yet and the empty state shows.
    EXPECT_TRUE (impl.getResults().isShowingEmptyState());
}

TEST_F (BrowserFixture, KeyboardMovesWithinResultsLoadsAndCloses)
{
    auto& impl = open();
    // press returns whether the browser consumed the key.
    const auto press = [this] (int key) { return browser->keyPressed (juce::KeyPress (key)); };

    struct Case
    {
        int key;
        int selectedAfter;
    };
    // Selection starts at 0: up stays at 0 on the top row, down twice gives 1 then 2, and up
    // returns to 1.
    const Case cases[] = { { juce::KeyPress::upKey, 0 }, { juce::KeyPress::downKey, 1 }, { juce::KeyPress::downKey, 2 },
                           { juce::KeyPress::upKey, 1 } };
    for (const auto& c : cases)
    {
        EXPECT_TRUE (press (c.key));
        EXPECT_EQ (impl.getSelectedResult(), c.selectedAfter);
    }
    EXPECT_EQ (impl.getSelectedEntry(), impl.getResults().getResults()[1]);
    EXPECT_TRUE (impl.getDetail().getPreviewButton().isVisible());

    const auto last = (int) impl.getResults().getResults().size() - 1;
    impl.getResults().setSelectedIndex (last);
    // On the last row, down is still consumed but the selection stays put.
    EXPECT_TRUE (press (juce::KeyPress::downKey));
    EXPECT_EQ (impl.getSelectedResult(), last);
    // A plain letter is not consumed, so it can reach other handlers.
    EXPECT_FALSE (press ('a'));

    // With no results, arrows and return are still consumed but select nothing and load nothing.
    search (impl, "no preset is called this");
    EXPECT_TRUE (impl.getResults().getResults().empty());
    for (const int key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
        EXPECT_TRUE (press (key));
    EXPECT_EQ (impl.getSelectedResult(), -1);
    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_FALSE (impl.getDetail().getPreviewButton().isVisible()) << "nothing to play under the empty state";

    EXPECT_TRUE (press (juce::KeyPress::escapeKey));
    EXPECT_EQ (closed, 1);
    // Once onClose is cleared, escape is no longer consumed.
    browser->onClose = nullptr;
    EXPECT_FALSE (press (juce::KeyPress::escapeKey));
}

TEST_F (BrowserFixture, SearchBoxPassesNavigationKeysToTheList)
{
    auto& impl = open();
    // "init" must match at least two presets; selection starts at 0, so one down gives 1 and
    // return loads that entry through onPresetLoaded.
    search (impl, "init");
    ASSERT_GE (impl.getResults().getResults().size(), 2u);
    EXPECT_TRUE (impl.getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (impl.getSelectedResult(), 1);
    EXPECT_TRUE (impl.getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_EQ (loaded.size(), 1);
    EXPECT_TRUE (loaded[0].startsWith ("init_"));
}

TEST_F (BrowserFixture, LoadReportsTheEntryOnlyWhenThePresetReads)
{
    writeUserPresets();
    home.write ("zz broken.xml", "not a preset at all");
    // Listed by its start tag, but no preset: its root would take a minute and a half to load.
    std::string attributes;
    // 300000 attributes make the preset's root very large; loadPreset must reject this file just
    // as it rejects the unreadable one.
    for (int i = 0; i < 300000; ++i)
        attributes += "a" + std::to_string (i) + "=\"1\" ";
    home.write ("zz many.xml", browsertest::presetText ({ { "drive", 3.0f } }, "displayName=\"zz many\" " + juce::String (attributes)));
    auto& impl = open();
    selectRail ("__user__");
    const auto before = stateOf (processor);
    const auto nameBefore = processor.getPresetName();

    const auto& shown = impl.getResults().getResults();
    // Four user entries: b1, b2 and the two "zz" files.
    ASSERT_EQ (shown.size(), 4u);
    for (const auto* name : { "zz broken", "zz many" })
    {
        SCOPED_TRACE (name);
        // A missing name gives index equal to the size, which the ASSERT_LT below catches.
        const auto index = (int) (std::find_if (shown.begin(), shown.end(), [name] (auto* e) { return e->displayName == name; }) - shown.begin());
        ASSERT_LT (index, (int) shown.size());
        impl.getResults().setSelectedIndex (index);
        // A failed load disables the button with "CANNOT READ", fires no callback, keeps the
        // browser open and leaves the processor's state and preset name untouched.
        EXPECT_FALSE (impl.loadPreset (impl.getSelectedResult()));
        EXPECT_EQ (impl.getDetail().getLoadButton().getButtonText(), "CANNOT READ");
        EXPECT_FALSE (impl.getDetail().getLoadButton().isEnabled());
        EXPECT_TRUE (loaded.isEmpty());
        EXPECT_EQ (closed, 0);
        EXPECT_EQ (stateOf (processor), before);
        EXPECT_EQ (processor.getPresetName(), nameBefore);
    }

    // The browser reports the entry's identifier; recording the identity is the editor's part.
    EXPECT_TRUE (impl.loadPreset (1));
    ASSERT_EQ (loaded.size(), 1);
    EXPECT_EQ (loaded[0], home.userFolder().getChildFile ("b2.xml").getFullPathName());
    EXPECT_EQ (processor.getPresetName(), nameBefore);
    EXPECT_EQ (closed, 1);

    selectRail ("__all__");
    EXPECT_TRUE (impl.loadPreset (0));
    // A catalogue entry is reported by its xml identifier.
    EXPECT_EQ (loaded[1], impl.getResults().getResults()[0]->xml);
}

TEST_F (BrowserFixture, FavouritesLiveInTheSharedSettingsUnderTheIdentifier)
{
    writeUserPresets();
    auto& impl = open();
    // The browser opens with the first result already selected.
    const auto* first = impl.getSelectedEntry();
    ASSERT_NE (first, nullptr);

    impl.toggleFavourite();
    // The key is "fav_" followed by the entry's identifier.
    EXPECT_TRUE (settingsHome.read()->getBoolValue ("fav_" + first->xml));
    selectRail ("__user__");
    impl.toggleFavourite();
    // A user preset's identifier is its full path, so its key holds that path.
    const auto userKey = "fav_" + home.userFolder().getChildFile ("b1.xml").getFullPathName();
    EXPECT_TRUE (settingsHome.read()->getBoolValue (userKey));

    // Another holder of the file writes meanwhile; neither loses the other's keys.
    auto other = corvane::ui::openSettingsFile ("Corvane", "settings");
    other->setValue ("themeName", "light");
    other->saveIfNeeded();

    selectRail ("__favourites__");
    // Row 1 is FAVOURITES, now counting both toggled entries.
    EXPECT_EQ (impl.getRail().getRows()[1].count, 2);
    ASSERT_EQ (impl.getResults().getResults().size(), 2u);
    impl.getResults().setSelectedIndex (1);
    // Un-favouriting the selected second entry removes it from the list, and the selection falls
    // back to row 0.
    impl.toggleFavourite();
    EXPECT_EQ (impl.getRail().getRows()[1].count, 1);
    EXPECT_EQ (impl.getResults().getResults().size(), 1u);
    EXPECT_EQ (impl.getSelectedResult(), 0);

    const auto stored = settingsHome.read();
    EXPECT_EQ (stored->getValue ("themeName"), "light");
    EXPECT_TRUE (stored->getBoolValue ("fav_" + first->xml));
    EXPECT_FALSE (stored->getBoolValue (userKey));
}

// Where the settings cannot be written (a full disk, a read-only folder), a favourite says it was not
// saved, as a preset save does, and holds for the session.
TEST_F (BrowserFixture, AFavouriteThatCannotBeWrittenSaysSo)
{
    editortest::PromptRecorder prompts;
    const auto blocked = settingsHome.file().getSiblingFile ("blocked");
    // A file where the settings folder should be makes creating that folder fail.
    ASSERT_TRUE (blocked.replaceWithText ("a file where the folder should be"));
    testsupport::ScopedEnvironmentVariable blockedHome ("HALVET_SETTINGS_HOME", blocked.getChildFile ("home").getFullPathName());

    auto& impl = open();
    const auto* first = impl.getSelectedEntry();
    ASSERT_NE (first, nullptr);
    impl.toggleFavourite();
    ASSERT_EQ (prompts.warnings.size(), 1);
    EXPECT_TRUE (prompts.warnings[0].startsWith ("Favourite not saved: Corvane could not write the favourite into "
                                                 + blocked.getChildFile ("home").getFullPathName()))
        << prompts.warnings[0];
    // The favourite still counts for this session although it was not saved.
    EXPECT_EQ (impl.getRail().getRows()[1].count, 1);
}

TEST_F (BrowserFixture, TagClickFiltersUntilTheTextChanges)
{
    writeUserPresets();
    auto& impl = open();
    impl.onTagClicked (" Dark ");
    // The tag goes into the search box lowercased, with its surrounding spaces kept.
    EXPECT_EQ (impl.getSearchBox().getText(), " dark ");
    // Every result carries DARK among its indexed keywords.
    for (const auto* entry : impl.getResults().getResults())
        EXPECT_NE (std::find (impl.getLibrary().indexFor (*entry).summary.keywords.begin(),
                              impl.getLibrary().indexFor (*entry).summary.keywords.end(), juce::String ("DARK")),
                   impl.getLibrary().indexFor (*entry).summary.keywords.end());
    const auto tagged = impl.getResults().getResults().size();
    EXPECT_GE (tagged, 1u);

    // The plain text no longer asks for the tag: the pad preset without it is found too.
    search (impl, "deep 9");
    ASSERT_EQ (impl.getResults().getResults().size(), 1u);
    EXPECT_EQ (impl.getResults().getResults()[0]->displayName, "deep 9");
}

TEST_F (BrowserFixture, RefreshKeepsTheCategoryAndPicksUpNewFiles)
{
    auto& impl = open();
    // Only new.xml is written after the browser opens, and refresh() must pick it up.
    const auto category = catalogue.categories[2].id;
    selectRail (category);
    home.write ("new.xml", browsertest::presetText ({}, "displayName=\"Fresh\""));
    browser->refresh();
    EXPECT_EQ (impl.getRail().getSelectedIndex(), railIndexOf (category));
    // Row 2 is USER, which now counts only new.xml because no other user presets were written.
    EXPECT_EQ (impl.getRail().getRows()[2].count, 1);
}

TEST_F (BrowserFixture, AnOpenBrowserReadsEverySummaryInIdleTime)
{
    writeUserPresets();
    auto& impl = open();
    // Entries may be null, and those are skipped when checking the index.
    const auto entries = impl.allEntries();
    const auto allIndexed = [&]
    {
        return std::all_of (entries.begin(), entries.end(),
                            [&] (const auto* entry) { return entry == nullptr || impl.getLibrary().isIndexed (*entry); });
    };
    // Straight after open() not every summary has been read yet; pumpUntil runs the message loop
    // until all are, with 20000 as its limit.
    EXPECT_FALSE (allIndexed());
    EXPECT_TRUE (bench::pumpUntil (allIndexed, 20000));
}

TEST_F (BrowserFixture, HidingOrClosingTheBrowserEndsAnAudition)
{
    auto& impl = open();
    // The browser is made visible so that hiding it below is a real change.
    browser->setVisible (true);
    const auto before = stateOf (processor);

    impl.getDetail().togglePreview();
    ASSERT_EQ (impl.getDetail().getPreview().getState(), PresetPreviewController::playing);
    EXPECT_EQ (impl.getDetail().getPreviewButton().isEnabled(), true);
    // Hiding ends the audition and restores the processor's state from before the preview.
    browser->setVisible (false);
    EXPECT_FALSE (processor.isAuditioning());
    EXPECT_EQ (stateOf (processor), before);

    impl.getDetail().togglePreview();
    ASSERT_TRUE (processor.isAuditioning());
    // Destroying the browser also ends an audition; impl dangles from here on and is not touched
    // again.
    browser.reset();
    EXPECT_FALSE (processor.isAuditioning());
    EXPECT_EQ (stateOf (processor), before);
}

TEST_F (BrowserFixture, LoadDuringAnAuditionRestoresThenLoads)
{
    auto& impl = open();
    impl.getResults().setSelectedIndex (3);
    impl.getDetail().togglePreview();
    ASSERT_TRUE (processor.isAuditioning());
    // Selecting a different result ends the audition of the previous one.
    impl.getResults().setSelectedIndex (4);
    EXPECT_FALSE (processor.isAuditioning());

    impl.getDetail().togglePreview();
    // Loading during an audition ends it first, then reports entry 4 as loaded.
    EXPECT_TRUE (impl.loadPreset (4));
    EXPECT_FALSE (processor.isAuditioning());
    ASSERT_FALSE (loaded.isEmpty());
    EXPECT_EQ (loaded[loaded.size() - 1], impl.getResults().getResults()[4]->xml);
}

//==================================================================================================
// Snapshots of the browser in every built-in theme, for review under ui-snapshots/browser.
TEST_F (BrowserFixture, SnapshotsInEveryTheme)
{
    writeUserPresets();
    auto& impl = open();
    // Images go under the working directory, in ui-snapshots/browser.
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("ui-snapshots").getChildFile ("browser");
    folder.createDirectory();

    const auto shoot = [&] (const juce::String& theme, const char* name)
    {
        const auto image = bench::render (*browser);
        EXPECT_TRUE (bench::writePng (image, folder.getChildFile (theme + "-" + name + ".png")));
    };

    for (const auto& theme : corvane::ui::builtInThemes)
    {
        corvane::ui::switchToBuiltInTheme (theme.id);
        // The search is cleared first so each theme starts from the whole library.
        search (impl, {});
        selectRail ("__all__");
        shoot (theme.id, "all");
        selectRail (catalogue.categories[1].id);
        impl.getResults().setSelectedIndex (2);
        shoot (theme.id, "category");
        selectRail ("__all__");
        search (impl, "cutoff");
        shoot (theme.id, "search");
        search (impl, "no preset is called this");
        shoot (theme.id, "empty");
        search (impl, "reese");
        impl.getDetail().togglePreview();
        shoot (theme.id, "audition");
        // The preview is stopped so the next theme starts without an audition.
        impl.getDetail().getPreview().stop();
    }
    // Leaves the process on the dark theme, so later tests don't inherit the last theme in the
    // list.
    corvane::ui::switchToBuiltInTheme ("dark");
}
