/*
 * Tests the preset browser's summaries, its reading of user preset files, its folder scanning and
 * its search. Summary tests build preset XML in memory and pass it to summarisePreset. Scan tests
 * write files into temporary folders, rescan a PresetLibrary, and check what it lists and indexes
 * against a whole read made by readUserPresetFile, readPresetFile, summarisePreset and
 * searchHaystack. Some tests change process-wide state, namely the current working directory and
 * the framework's global string pool, and restore or reset it around the calls they check.
 */
#include "BrowserTestSupport.h"
#include "processor/UserFiles.h"
#include "tests/support/FifoAndDeviceFiles.h"
#include "tests/support/HostileXml.h"
#include "ui/pages/PresetLibrary.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>
#include <optional>
#include <sys/stat.h>

using namespace corvane::ui::views;
using browsertest::presetXml;

namespace
{
// Builds a preset document from the parameter list, root attributes and child markup, then
// summarises it under an entry that carries the given tags; the document is freed when this
// returns, so callers use only the returned summary.
PresetSummary summaryOf (const browsertest::Params& params, const juce::String& attributes = {},
                         const juce::String& children = {}, std::vector<juce::String> tags = {})
{
    const auto xml = presetXml (params, attributes, children);
    return summarisePreset (browsertest::entryWithTags (std::move (tags)), xml.get());
}

// Joins with '|' so that a whole vector compares as one string in a single EXPECT; an empty vector
// gives "", as the chips and route checks rely on.
juce::String joined (const std::vector<juce::String>& words)
{
    juce::StringArray array;
    for (const auto& word : words)
        array.add (word);
    return array.joinIntoString ("|");
}
} // namespace

// Depth -0.0005 drops its route while -0.001 keeps it, so the cutoff is inclusive at a magnitude
// of 0.001 for negative depths too; a source or destination of 0 drops the route even at depth 1,
// and numbers with no label fall back to "SRC n" and "DEST n".
TEST (PresetSummary, RoutesFollowSourceDestinationAndDepthThreshold)
{
    struct Case
    {
        const char* name;
        browsertest::Params params;
        // An empty expectation means the summary must hold no route at all, because joining no
        // strings gives "".
        juce::String expected; // "source>destination@depth|..."
    };
    const Case cases[] = {
        { "lfo to cutoff", { { "mod1Source", 5 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", 0.5 } }, "LFO1>CUTOFF@0.5" },
        { "below threshold", { { "mod1Source", 5 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", -0.0005 } }, "" },
        { "at threshold", { { "mod1Source", 8 }, { "mod1Target1Dest", 2 }, { "mod1Target1Depth", -0.001 } }, "FILTER ENV>DRIVE@-0.001" },
        { "source off", { { "mod1Source", 0 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", 1 } }, "" },
        { "destination off", { { "mod1Source", 6 }, { "mod1Target1Dest", 0 }, { "mod1Target1Depth", 1 } }, "" },
        { "unknown numbers", { { "mod2Source", 40 }, { "mod2Target3Dest", 400 }, { "mod2Target3Depth", 1 } }, "SRC 40>DEST 400@1" },
    };

    for (const auto& c : cases)
    {
        juce::StringArray got;
        // juce::String of the depth prints 0.5 as "0.5" and -0.001 as "-0.001", which is the form
        // the expected strings are written in.
        for (const auto& route : summaryOf (c.params).routes)
            got.add (route.sourceLabel + ">" + route.destinationLabel + "@" + juce::String (route.depth));
        EXPECT_EQ (got.joinIntoString ("|"), c.expected) << c.name;
    }
}

// One source feeds seven targets, each at depth 0.25, which is well above the threshold, so all
// seven would qualify; only five may survive.
TEST (PresetSummary, KeepsAtMostFiveRoutes)
{
    browsertest::Params params { { "mod1Source", 5 } };
    for (int target = 1; target <= 7; ++target)
    {
        // The target number also serves as its destination number, so no destination is 0 and none
        // of the seven is dropped for being off.
        params.push_back ({ "mod1Target" + juce::String (target) + "Dest", target });
        params.push_back ({ "mod1Target" + juce::String (target) + "Depth", 0.25 });
    }
    EXPECT_EQ (summaryOf (params).routes.size(), 5u);
}

TEST (PresetSummary, SignalFlowChipsFollowLevelsAndSwitches)
{
    // With no parameters given, the defaults alone light OSC 1 and FILTER.
    EXPECT_EQ (joined (summaryOf ({}).chips), "OSC 1|FILTER");
    // An osc1Level of -90 removes OSC 1 and filterEnabled 0 removes FILTER, leaving no chip at
    // all.
    EXPECT_EQ (joined (summaryOf ({ { "osc1Level", -90 }, { "filterEnabled", 0 } }).chips), "");
    // noiseLevel -79 still counts as heard; FILTER appears even with filterEnabled 0 once
    // filterCutoff is 800, unlike the check above where the cutoff keeps its default; chips come
    // out in signal order, not parameter order.
    EXPECT_EQ (joined (summaryOf ({ { "osc2Level", -12 }, { "subLevel", -6 }, { "noiseLevel", -79 }, { "filterEnabled", 0 },
                                    { "filterCutoff", 800 }, { "mbdEnable", 1 }, { "reverbEnable", 1 } })
                           .chips),
               "OSC 1|OSC 2|SUB|NOISE|FILTER|DRIVE|FX");
}

// Macro names are upper-cased and a camel-case destination is split into words, so "osc2DcwDepth"
// becomes "OSC2 DCW DEPTH"; an attribute left out keeps that slot's default.
TEST (PresetSummary, MacrosByIndexOrElementOrder)
{
    // Without index attributes, the elements fill slots 0 to 4 in document order; the bare
    // elements in slots 1 and 2 keep their defaults.
    const auto withoutIndex = summaryOf ({}, {},
                                         "<MACROS><MACRO name=\"a\" dest=\"osc2DcwDepth\" value=\"0.5\"/><MACRO/><MACRO/>"
                                         "<MACRO value=\"3\"/><MACRO name=\"fifth\"/></MACROS>");
    EXPECT_EQ (withoutIndex.macros[0].name, "A");
    EXPECT_EQ (withoutIndex.macros[0].destination, "OSC2 DCW DEPTH");
    EXPECT_TRUE (withoutIndex.macros[0].assigned);
    EXPECT_FLOAT_EQ (withoutIndex.macros[0].value, 0.5f);
    EXPECT_EQ (withoutIndex.macros[1].name, "MOTION");
    EXPECT_EQ (withoutIndex.macros[1].destination, "UNASSIGNED");
    EXPECT_FALSE (withoutIndex.macros[1].assigned);
    // A value of 3 is read back as 1.0, so macro values are held to at most 1, and a value alone
    // does not replace slot 3's default name.
    EXPECT_FLOAT_EQ (withoutIndex.macros[3].value, 1.0f);
    EXPECT_EQ (withoutIndex.macros[3].name, "AIR");

    // index="2" puts the element in slot 2 regardless of its position; index 7 is not checked, and
    // slot 0, which no element names, keeps its default.
    const auto indexed = summaryOf ({}, {}, "<MACROS><MACRO index=\"2\" name=\"w\" dest=\"filterCutoff\"/><MACRO index=\"7\" name=\"x\"/></MACROS>");
    EXPECT_EQ (indexed.macros[2].name, "W");
    EXPECT_EQ (indexed.macros[2].destination, "FILTER CUTOFF");
    EXPECT_EQ (indexed.macros[0].name, "GROW");
}

TEST (PresetSummary, KeywordsMetadataAndUnreadableState)
{
    // The pack attribute is empty, so the trimmed text of the <pack> child is used instead; tags
    // are trimmed and upper-cased, duplicates that differ only in case or spaces collapse to one,
    // and the empty tag is dropped.
    const auto summary = summaryOf ({}, "author=\"Ana\" created=\"2024\" pack=\"\"", "<pack> Night </pack>",
                                    { "Bass", " bass ", "", "dark" });
    EXPECT_EQ (joined (summary.keywords), "BASS|DARK");
    EXPECT_EQ (summary.author, "Ana");
    EXPECT_EQ (summary.date, "2024");
    EXPECT_EQ (summary.pack, "Night");

    // A null state stands for a preset that could not be read: the entry's tags are kept,
    // UNAVAILABLE is appended after them, and no chip is derived.
    const auto unreadable = summarisePreset (browsertest::entryWithTags ({ "sub" }), nullptr);
    EXPECT_EQ (joined (unreadable.keywords), "SUB|UNAVAILABLE");
    EXPECT_TRUE (unreadable.chips.empty());
}

// The working directory is pointed at a folder holding a file with the entry's relative name, so a
// reader that resolved relative names against it would find a readable preset there.
TEST (PresetSummary, FactoryNamesAreNeverReadFromTheWorkingFolder)
{
    browsertest::TempFolder temp;
    temp.write ("impostor.xml", browsertest::presetText ({ { "osc2Level", 0 } }));
    const auto previous = juce::File::getCurrentWorkingDirectory();
    temp.folder.setAsCurrentWorkingDirectory();

    corvane::presets::PresetEntry entry;
    entry.xml = "impostor.xml";
    const auto state = readPresetXml (entry);
    // The directory is restored before any EXPECT, so a failed expectation cannot leave the
    // process in the temporary folder.
    previous.setAsCurrentWorkingDirectory();
    // An entry whose xml is a bare relative name does not count as a user entry, and reading it
    // yields no state even though the name resolves from the working directory.
    EXPECT_FALSE (isUserEntry (entry));
    EXPECT_EQ (state, nullptr);
}

//==================================================================================================
TEST (UserPresetFile, ReadsNameDescriptionTagsAndPreview)
{
    browsertest::TempFolder temp;
    struct Case
    {
        const char* name;
        juce::String attributes, children;
        juce::String displayName, description, tags;
    };
    // The display name falls back to the file name without its extension; tags split on both ';'
    // and ','; a tag element contributes its name attribute or its text, each trimmed; attribute
    // tags come first, then element tags.
    const Case cases[] = {
        { "bare", "", "", "file", "", "" },
        { "attribute tags", "displayName=\"Deep One\" tags=\"bass; dark,warm\"", "", "Deep One", "", "bass|dark|warm" },
        { "tag elements", "", "<tags><tag name=\" a \"/><tag> b </tag></tags><description> low </description>", "file", "low", "a|b" },
        { "tag text and attribute add up", "tags=\"x\"", "<tags>y;z</tags>", "file", "", "x|y|z" },
    };
    for (const auto& c : cases)
    {
        // Every case rewrites the same file.xml, so the full path checked below is the same for
        // each case.
        const auto entry = readUserPresetFile (temp.write ("file.xml", browsertest::presetText ({}, c.attributes, c.children)));
        EXPECT_EQ (entry.displayName, c.displayName) << c.name;
        EXPECT_EQ (entry.description, c.description) << c.name;
        EXPECT_EQ (joined (entry.tags), c.tags) << c.name;
        EXPECT_TRUE (entry.available) << c.name;
        EXPECT_EQ (entry.xml, temp.folder.getChildFile ("file.xml").getFullPathName()) << c.name;
    }

    // A document that does not parse is still listed as available, with its display name taken
    // from the file name.
    const auto broken = readUserPresetFile (temp.write ("broken.xml", "<PARAMS"));
    EXPECT_EQ (broken.displayName, "broken");
    EXPECT_TRUE (broken.available);
}

// Digits compare as numbers, so "pad 10" sorts after "Pad 2"; letter case is ignored, so "acid"
// sorts before "Bass".
TEST (UserPresetFile, NaturalSortIgnoresCase)
{
    std::vector<corvane::presets::PresetEntry> entries (5);
    const char* names[] = { "pad 10", "Pad 2", "acid", "pad 1", "Bass" };
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i].displayName = names[i];
    sortByDisplayName (entries);

    juce::StringArray sorted;
    for (const auto& entry : entries)
        sorted.add (entry.displayName);
    EXPECT_EQ (sorted.joinIntoString ("|"), "acid|Bass|pad 1|Pad 2|pad 10");
}

TEST (UserPresetScan, ListsRegularFilesInsideTheFolderOnly)
{
    browsertest::TempFolder temp, elsewhere;
    const auto user = temp.folder.getChildFile ("User");
    user.createDirectory();
    temp.write ("User/b.xml", browsertest::presetText ({}));
    temp.write ("User/.hidden.xml", browsertest::presetText ({}));
    temp.write ("User/notes.txt", "x");
    user.getChildFile ("folder.xml").createDirectory();
    ::mkfifo (user.getChildFile ("pipe.xml").getFullPathName().toRawUTF8(), 0600);
    elsewhere.write ("outside.xml", browsertest::presetText ({}));
    // link-out.xml is created inside User and points at a file in another folder; it must not be
    // listed.
    elsewhere.folder.getChildFile ("outside.xml").createSymbolicLink (user.getChildFile ("link-out.xml"), true);
    // link-in.xml points at b.xml within the same folder and is kept; what is rejected is the
    // target lying outside, not the link itself.
    user.getChildFile ("b.xml").createSymbolicLink (user.getChildFile ("link-in.xml"), true);

    juce::StringArray names;
    for (const auto& listed : userPresetFiles (user))
        names.add (listed.file.getFileName());
    // A case-sensitive sort puts ".hidden.xml" before "b.xml", so the expected order does not
    // depend on the order the scan returns.
    names.sort (false);
    // Hidden files are listed, while a directory named folder.xml, the pipe, notes.txt and the
    // outward link are not.
    EXPECT_EQ (names.joinIntoString ("|"), ".hidden.xml|b.xml|link-in.xml");
    // A folder that does not exist yields an empty list rather than an error.
    EXPECT_TRUE (userPresetFiles (temp.folder.getChildFile ("missing")).empty());
}

// A preset path that names a pipe or a device (chosen, or put there after the scan) is read by none of
// the browser's readers: each returns at once, having read nothing.
TEST (UserPresetScan, SpecialFilesAreNeverWaitedOnOrRead)
{
    browsertest::TempFolder temp;
    for (const auto& [kind, file] : corvane::test::SpecialFile::makeAll (temp.folder, "special.xml"))
    {
        SCOPED_TRACE (kind);
        // Before C++20 a structured binding cannot be captured directly, so the init-capture
        // copies the file into the lambda.
        const auto reads = [file = file]
        {
            EXPECT_EQ (readPresetFile (file), nullptr);
            EXPECT_EQ (readScannedPresetFile (file, 0), nullptr);
            EXPECT_EQ (readUserPresetHead (file, 0), nullptr);
            EXPECT_FALSE (readUserPresetFile (file).available);
        };
        // All four readers run in one body, so a block in any one of them fails this check for the
        // kind named in the trace.
        EXPECT_TRUE (corvane::test::SpecialFile::returnsPromptly (file, reads));
    }
}

// A file name in another encoding than UTF-8 lists readably (each stray byte as '?', which every font
// of the editor has) and still loads under its own name.
TEST (UserPresetScan, NamesThatAreNotUtf8ShowReadablyAndStillLoad)
{
    browsertest::TempFolder temp;
    // The path holds the bytes 0xff and 0xfe, which are not valid UTF-8, as part of the file name
    // itself.
    const auto rawPath = temp.folder.getFullPathName().toStdString() + "/bad\xff\xfe" "name.v2.xml";
    ASSERT_TRUE (juce::File (juce::String (juce::CharPointer_UTF8 (rawPath.c_str())))
                     .replaceWithText (browsertest::presetText ({ { "drive", 3.0f } })));

    PresetLibrary library;
    library.rescan (temp.folder);
    ASSERT_EQ (library.userPresets().size(), 1u);
    const auto& entry = library.userPresets()[0];
    // Each of the two stray bytes becomes '?', and only the last extension is stripped, which
    // leaves ".v2" in the display name.
    EXPECT_EQ (entry.displayName, "bad??name.v2");
    // The search text carries the readable file name, so a user can find the entry by typing what
    // the list shows.
    EXPECT_TRUE (searchHaystack (entry, {}).contains ("bad??name.v2.xml"));
    EXPECT_TRUE (library.matches (entry, "bad??", {}));
    // The stored path keeps the raw bytes, which is why the load on the next line finds the file.
    EXPECT_EQ (entry.xml.toStdString(), rawPath);
    EXPECT_NE (readPresetXml (entry), nullptr);

    // "é" is valid and stays as it is; the three bytes of the surrogate and the four of the
    // out-of-range code point give the seven '?' in the expected text.
    EXPECT_EQ (corvane::files::readableText (juce::String (juce::CharPointer_UTF8 ("a\xc3\xa9\xed\xa0\x80\xf4\x90\x80\x80z"))),
               juce::String::fromUTF8 ("a\xc3\xa9???????z"))
        << "valid characters stay; a surrogate and a code point past U+10FFFF go byte by byte";
}

TEST (UserPresetScan, OversizedFilesAreListedButNotRead)
{
    browsertest::TempFolder temp;
    juce::String padding;
    // 1100 × 1024 copies of the four-byte "<x/>" come to 4,505,600 bytes, which is more than 4 MiB
    // (4,194,304) once the rest of the document is added.
    padding << browsertest::presetText ({}, "displayName=\"Huge\"", juce::String::repeatedString ("<x/>", 1100 * 1024));
    const auto file = temp.write ("huge.xml", padding);
    ASSERT_GT (file.getSize(), 4 * 1024 * 1024);
    EXPECT_EQ (readPresetFile (file), nullptr);
    // The expected display name is "huge", from the file name, and not the "Huge" the file
    // declares, which shows the oversized file is listed without its contents being read.
    EXPECT_EQ (readUserPresetFile (file).displayName, "huge");
}

TEST (UserPresetScan, AFileThatGrewSinceTheScanIsNotReadPastTheLimit)
{
    browsertest::TempFolder temp;
    const auto file = temp.write ("grows.xml", browsertest::presetText ({}, "displayName=\"Small\""));
    const auto scannedSize = file.getSize();
    // While the file is small, a read bounded by the size recorded at scan time succeeds.
    ASSERT_NE (readScannedPresetFile (file, scannedSize), nullptr);

    temp.write ("grows.xml", browsertest::presetText ({}, "displayName=\"Huge\"", juce::String::repeatedString ("<x/>", 1100 * 1024)));
    ASSERT_GT (file.getSize(), maximumPresetFileBytes);
    // Passing the old scanned size does not permit the read: the size the file has at read time is
    // checked as well.
    EXPECT_EQ (readScannedPresetFile (file, scannedSize), nullptr);
    EXPECT_EQ (readUserPresetHead (file, scannedSize), nullptr);
}

// filesParsedByLastRescan counts the files a rescan actually parsed, which shows whether unchanged
// files were skipped.
TEST (UserPresetScan, RescanParsesOnlyChangedFiles)
{
    browsertest::TempFolder temp;
    for (const auto* name : { "a.xml", "b.xml", "c.xml" })
        temp.write (name, browsertest::presetText ({}, "tags=\"one\""));

    PresetLibrary library;
    library.rescan (temp.folder);
    EXPECT_EQ (library.filesParsedByLastRescan(), 3);
    library.rescan (temp.folder);
    EXPECT_EQ (library.filesParsedByLastRescan(), 0);

    const auto changed = temp.write ("b.xml", browsertest::presetText ({}, "displayName=\"Bee\" tags=\"two, three\""));
    // The modification time is moved 5 s ahead so the change shows even if the rewrite lands on
    // the same timestamp as the first write.
    changed.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (5));
    temp.folder.getChildFile ("c.xml").deleteFile();
    library.rescan (temp.folder);
    EXPECT_EQ (library.filesParsedByLastRescan(), 1);
    // The deleted c.xml is dropped, and a and b remain in name order, which puts b at index 1.
    ASSERT_EQ (library.userPresets().size(), 2u);
    EXPECT_EQ (library.userPresets()[1].displayName, "Bee");
    // A tag from the changed file reaches the search text, so the reparse replaced the entry's
    // index and not only its name.
    EXPECT_TRUE (library.indexFor (library.userPresets()[1]).haystack.contains ("three"));
}

TEST (UserPresetScan, TheQuickFirstReadListsWhatAWholeReadWould)
{
    browsertest::TempFolder temp;
    const browsertest::Params routed { { "mod1Source", 5 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", 0.3 } };
    const auto routedText = browsertest::presetText (routed, "displayName=\"Murk\" tags=\"dark, wide\" author=\"Ann\"").toStdString();
    struct Case
    {
        const char* file;
        std::string text; // bytes, so that a case may hold what is not UTF-8
        const char* displayName;
        const char* keywords;
    };
    // The failing cases (blank, not UTF-8, nested 80 deep, broken body) all fall back to the file
    // name and report UNAVAILABLE; the BOM and the capitalised child element names must read as
    // the plain attribute case does.
    const Case cases[] = {
        { "attributes.xml", routedText, "Murk", "DARK|WIDE" },
        { "children.xml", browsertest::presetText (routed, "tags=\"x\"", "<description>low</description><tags>y</tags>").toStdString(), "children", "X|Y" },
        { "bom.xml", "\xef\xbb\xbf" + routedText, "Murk", "DARK|WIDE" },
        { "capitals.xml", browsertest::presetText (routed, "tags=\"x\"", "<DESCRIPTION>low</DESCRIPTION><Tags>y</Tags>").toStdString(), "capitals", "X|Y" },
        { "blank.xml", " \n", "blank", "UNAVAILABLE" },
        { "not utf8.xml", "<PARAMS displayName=\"\xff\"/>", "not utf8", "UNAVAILABLE" },
        { "deep.xml", "<PARAMS displayName=\"Deep\">" + juce::String::repeatedString ("<a>", 80).toStdString()
                          + juce::String::repeatedString ("</a>", 80).toStdString() + "</PARAMS>", "deep", "UNAVAILABLE" },
        // The start tag reads, the document does not: once summarised, it lists as a load would find it.
        { "broken body.xml", "<PARAMS displayName=\"Half\" tags=\"cut\"><PARAM id=\"x\"", "broken body", "UNAVAILABLE" },
    };
    // replaceWithData writes the raw bytes, so the non-UTF-8 case reaches the disk unchanged.
    for (const auto& c : cases)
        temp.folder.getChildFile (c.file).replaceWithData (c.text.data(), c.text.size());

    PresetLibrary library;
    library.rescan (temp.folder);
    ASSERT_EQ (library.userPresets().size(), std::size (cases));
    for (const auto& c : cases)
    {
        const auto file = temp.folder.getChildFile (c.file);
        // Entries are found by full path because the library lists them sorted by name, not in the
        // order of the cases.
        const auto listed = std::find_if (library.userPresets().begin(), library.userPresets().end(),
                                          [&file] (const auto& entry) { return entry.xml == file.getFullPathName(); });
        ASSERT_NE (listed, library.userPresets().end()) << c.file;

        const auto& index = library.indexFor (*listed);
        const auto whole = readUserPresetFile (file);
        EXPECT_EQ (listed->displayName, c.displayName) << c.file;
        EXPECT_EQ (listed->displayName, whole.displayName) << c.file;
        EXPECT_EQ (listed->description, whole.description) << c.file;
        EXPECT_EQ (joined (listed->tags), joined (whole.tags)) << c.file;
        EXPECT_EQ (joined (index.summary.keywords), c.keywords) << c.file;

        const auto state = readPresetFile (file);
        // The library's search text must equal the one built from a whole read and its summary,
        // with the null state of a failed read included.
        EXPECT_EQ (index.haystack, searchHaystack (whole, summarisePreset (whole, state.get()))) << c.file;
    }
}

// The factory presets, and the user presets the fuzzer starts from, list and sum up from the excerpts
// the browser reads exactly as from a whole read.
TEST (UserPresetScan, RealPresetsListAndSumUpAsAWholeReadWould)
{
    // Flattens every summary field, including each route and each macro's depth, value and
    // assigned flag, into one string, so a single EXPECT compares everything and prints all of it
    // on failure.
    const auto described = [] (const PresetSummary& summary)
    {
        juce::String text;
        text << joined (summary.keywords) << '/' << joined (summary.chips) << '/' << summary.author << '/' << summary.date
             << '/' << summary.pack;
        for (const auto& route : summary.routes)
            text << '/' << route.sourceLabel << '>' << route.destinationLabel << '@' << route.depth;
        for (const auto& macro : summary.macros)
            text << '/' << macro.name << ':' << macro.destination << ':' << macro.depth << ':' << macro.value << ':'
                 << (int) macro.assigned;
        return text;
    };
    browsertest::TempFolder temp;
    int copied = 0;
    for (const auto* folder : { "resources/presets", "tests/fuzz/seeds/user-presets" })
        for (const auto& file : juce::File (CORVANE_SOURCE_DIR).getChildFile (folder).findChildFiles (juce::File::findFiles, false))
            ASSERT_TRUE (file.copyFileTo (temp.folder.getChildFile (juce::String (copied++) + ".xml")));

    PresetLibrary library;
    library.rescan (temp.folder);
    const auto listed = library.userPresets();
    ASSERT_EQ (listed.size(), (size_t) copied);
    for (const auto& entry : listed)
    {
        const juce::File file (entry.xml);
        SCOPED_TRACE (file.getFileName());
        const auto whole = readUserPresetFile (file);
        EXPECT_EQ (entry.displayName, whole.displayName);
        EXPECT_EQ (entry.description, whole.description);
        EXPECT_EQ (joined (entry.tags), joined (whole.tags));
        // The preview is compared as well, which the fuzzing test above does not check.
        EXPECT_EQ (entry.preview, whole.preview);

        const auto state = readPresetFile (file);
        EXPECT_EQ (described (library.indexFor (entry).summary), described (summarisePreset (whole, state.get())));
    }
}

// Listing a folder, and summarising its presets ahead in idle time, take time that grows with the number
// of files, even when each file's root names attributes of its own: the framework's string pool, whose
// insertions cost more the more it holds, never sees the names the list and the summaries do not read.
// Compared by ratio of the listing thread's processor time, the least of a few runs each (square growth
// would make four times the files cost sixteen times the time); the benchmark has the figures.
TEST (UserPresetScan, ListingTimeGrowsLinearlyWithTheFilesWhateverNamesTheyHold)
{
    browsertest::TempFolder temp;
    const auto folderOf = [&temp] (int files)
    {
        const auto folder = temp.folder.getChildFile (juce::String (files));
        folder.createDirectory();
        for (int file = 0; file < files; ++file)
            folder.getChildFile (juce::String (file) + ".xml").replaceWithText (corvane::test::presetNamingAttributes (file, true));
        return folder;
    };
    // Uses the calling thread's processor time, so work on other threads and time spent waiting do
    // not enter the ratio.
    const auto threadSeconds = []
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
    };
    const auto leastSecondsToList = [&threadSeconds] (const juce::File& folder)
    {
        // The fastest of three runs is kept, which damps noise from the machine.
        auto least = std::numeric_limits<double>::max();
        for (int run = 0; run < 3; ++run)
        {
            // Names an earlier listing left in the pool would make this one cheaper.
            juce::StringPool::getGlobalPool().garbageCollect();
            PresetLibrary library;
            const auto start = threadSeconds();
            library.rescan (folder);
            std::vector<const corvane::presets::PresetEntry*> listed;
            for (const auto& entry : library.userPresets())
                listed.push_back (&entry);
            // An hour's budget is ample for the whole list; as in the idle-time test, a true
            // result is expected once every entry has been indexed.
            EXPECT_TRUE (library.indexAhead (listed, juce::RelativeTime::hours (1)));
            least = std::min (least, threadSeconds() - start);
        }
        return least;
    };

    const auto some = folderOf (250), fourTimesAsMany = folderOf (1000);
    // Linear growth would give a ratio near 4 and square growth near 16, so the limit of 8 sits
    // between the two.
    const auto ratio = leastSecondsToList (fourTimesAsMany) / leastSecondsToList (some);
    EXPECT_LT (ratio, 8.0) << "four times the files took " << ratio << " times as long";
}

// What makes a listing cost the square of the folder is the framework's string pool: its insertions
// cost more the more it holds. The listing and the summaries read ahead leave out every name a file
// holds of its own (the attributes of its root, the root's own name, the elements below the children
// they read), so the pool stays the size it was however many files are listed; each file still lists
// and sums up as a whole read does.
TEST (UserPresetScan, ListingPutsNoNameAFileHoldsOfItsOwnIntoTheStringPool)
{
    auto& pool = juce::StringPool::getGlobalPool();
    // Asked for a name, the pool hands back the copy it holds, else takes this one.
    const auto poolHolds = [&pool] (const std::string& name)
    {
        const juce::String probe (name.c_str());
        return pool.getPooledString (probe).getCharPointer() != probe.getCharPointer();
    };
    // The two generators take a file number and whether to add names of its own, and each yields
    // one preset document.
    const struct
    {
        const char* holding;
        std::string (*text) (int file, bool namesOfItsOwn);
    } kinds[] = { { "attributes of its own", corvane::test::presetNamingAttributes },
                  { "element names of its own", corvane::test::presetNamingElements } };
    constexpr int files = 8;

    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.holding);
        browsertest::TempFolder temp;
        for (int file = 0; file < files; ++file)
            temp.write (juce::String (file) + ".xml", kind.text (file, true));

        // The pool lets go of every name nothing else holds once 30 s have passed since it last did, by a
        // clock that moves only when something reads it: names the listing had pooled could be gone before
        // the probes. A name pooled before the listing, which nothing holds, tells whether that happened;
        // then the listing is done again.
        const char* const unheld = "a name nothing but the pool holds";
        // Kept in an optional so that each attempt builds a fresh library with emplace, and the
        // last one stays alive for the checks after the loop.
        std::optional<PresetLibrary> library;
        std::vector<const corvane::presets::PresetEntry*> listed;
        int pooled = 0;
        bool letGo = true;
        // The listing is repeated at most three times, and only while the pool is found to have
        // let go during it.
        for (int attempt = 0; attempt < 3 && letGo; ++attempt)
        {
            juce::Time::getMillisecondCounter(); // the pool's clock reads now, not whenever it was last read
            // Clears the names earlier probes and listings left behind, so a name counted below
            // must have been pooled by this listing.
            pool.garbageCollect();
            // The returned String is discarded at once, so afterwards only the pool holds this
            // name.
            pool.getPooledString (unheld);

            library.emplace();
            library->rescan (temp.folder);
            listed.clear();
            for (const auto& entry : library->userPresets())
                listed.push_back (&entry);
            ASSERT_TRUE (library->indexAhead (listed, juce::RelativeTime::hours (1)));

            pooled = 0;
            for (int file = 0; file < files; ++file)
                for (const auto& name : corvane::test::presetNames (file, true))
                    pooled += poolHolds (name) ? 1 : 0;
            // If the unheld name is gone, a collection ran during the listing and may also have
            // dropped names the listing pooled, so the counts cannot be trusted.
            letGo = ! poolHolds (unheld);
        }
        ASSERT_FALSE (letGo) << "the pool let go of its unheld names during every listing: nothing was tested";
        // Not one of the files' own names may remain pooled after both listing and indexing ahead.
        EXPECT_EQ (pooled, 0);

        ASSERT_EQ (listed.size(), (size_t) files);
        for (const auto* entry : listed)
        {
            const juce::File file (entry->xml);
            const auto whole = readUserPresetFile (file);
            // Each generated file sets its display name to "Listed" followed by its number, so
            // this checks that the listing still reads the display name while it skips the other
            // names.
            EXPECT_EQ (entry->displayName, "Listed " + file.getFileNameWithoutExtension());
            EXPECT_EQ (joined (entry->tags), joined (whole.tags));
            const auto state = readPresetFile (file);
            EXPECT_EQ (library->indexFor (*entry).haystack, searchHaystack (whole, summarisePreset (whole, state.get())));
        }
    }
}

TEST (UserPresetScan, SummariesAreReadWhenSearchedOrAheadInIdleTime)
{
    browsertest::TempFolder temp;
    for (const auto* name : { "a.xml", "b.xml", "c.xml" })
        temp.write (name, browsertest::presetText ({ { "mod1Source", 6 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", 0.5 } }));

    PresetLibrary library;
    library.rescan (temp.folder);
    const auto& users = library.userPresets();
    std::vector<const corvane::presets::PresetEntry*> entries;
    for (const auto& user : users)
        entries.push_back (&user);

    // Listing everything reads no summary; a search reads what it looks through.
    EXPECT_TRUE (library.matches (users[0], "  ", {}));
    EXPECT_FALSE (library.isIndexed (users[0]));
    // A query with words forces the entry's summary to be read before matching.
    EXPECT_TRUE (library.matches (users[0], "dcw1 env", {}));
    EXPECT_TRUE (library.isIndexed (users[0]));
    // A tag filter also reads the summary, even though this entry is then rejected for lacking the
    // tag.
    EXPECT_FALSE (library.matches (users[1], {}, "DARK"));
    EXPECT_TRUE (library.isIndexed (users[1]));

    // A zero budget indexes nothing and returns false; ten seconds is enough to index every entry
    // and returns true.
    EXPECT_FALSE (library.indexAhead (entries, juce::RelativeTime()));
    EXPECT_FALSE (library.isIndexed (users[2]));
    EXPECT_TRUE (library.indexAhead (entries, juce::RelativeTime::seconds (10)));
    EXPECT_TRUE (library.isIndexed (users[2]));

    // A rescan keeps the summaries of unchanged files.
    library.rescan (temp.folder);
    // Unchanged files are not parsed again, and their summaries survive the rescan.
    EXPECT_EQ (library.filesParsedByLastRescan(), 0);
    EXPECT_TRUE (library.isIndexed (library.userPresets()[2]));
}

//==================================================================================================
TEST (PresetSearch, MatchesNameDescriptionTagsRoutesAndFileNameButNotFolders)
{
    browsertest::TempFolder temp;
    // The folder path contains "bass" and "User", which the search must not match.
    const auto folder = temp.folder.getChildFile ("bass").getChildFile ("User");
    folder.createDirectory();
    const auto file = folder.getChildFile ("night drive.xml");
    file.replaceWithText (browsertest::presetText ({ { "mod1Source", 5 }, { "mod1Target1Dest", 1 }, { "mod1Target1Depth", 0.3 } },
                                                   "displayName=\"Murk\" tags=\"dark, wide\"",
                                                   "<description>slow swell</description>"));
    const auto entry = readUserPresetFile (file);
    const auto state = readPresetFile (file);
    // Builds the index by hand in the same way the library would, so matchesFilter is tested
    // without a scan.
    IndexedPreset indexed;
    indexed.summary = summarisePreset (entry, state.get());
    indexed.haystack = searchHaystack (entry, indexed.summary);

    struct Case
    {
        const char* query;
        const char* tag;
        bool kept;
    };
    // Query words are case-insensitive and must all match, though each may be in a different field
    // ("murk slow" is kept, "murkslow" is not); "cutoff" and "lfo1" come from the route; the tag
    // filter wants an exact tag, so "WID" fails and "BRIGHT" rejects even when the query matches.
    const Case cases[] = {
        { "", "", true },           { "   ", "", true },       { "MURK", "", true },     { "murk slow", "", true },
        { "swell", "", true },      { "dark", "", true },      { "cutoff", "", true },   { "lfo1", "", true },
        { "night drive", "", true }, { "bass", "", false },    { "user", "", false },    { "murkslow", "", false },
        { "dark", "DARK", true },   { "", "WIDE", true },      { "", "WID", false },     { "murk", "BRIGHT", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (matchesFilter (indexed, c.query, c.tag), c.kept) << "query '" << c.query << "' tag '" << c.tag << "'";
}
