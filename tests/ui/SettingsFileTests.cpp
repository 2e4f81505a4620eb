#include "SettingsTestSupport.h"

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Workflow.h"
#include "processor/XmlReader.h"
#include "ui/SettingsFile.h"
#include "tests/support/FifoAndDeviceFiles.h"

#include <gtest/gtest.h>

#include <iterator>

using namespace corvane::ui;

namespace
{
std::unique_ptr<juce::PropertiesFile> openEditorSettings() { return openSettingsFile ("Corvane", "settings"); }

/** What the disk holds, read the framework's own way. */
juce::StringPairArray onDisk (const juce::File& file)
{
    juce::PropertiesFile::Options options;
    options.doNotSave = true;
    juce::PropertiesFile reader (file, options);
    return reader.getAllProperties();
}

juce::String diskValue (const juce::File& file, const char* key) { return onDisk (file)[key]; }

/** A value no settings file holds: each quote takes six bytes in the file. */
juce::String valueTooLargeForTheFile() { return juce::String::repeatedString ("\"", (int) maximumSettingsFileBytes / 4); }

/** Sets each value under a key of its own, saves, reopens the file and expects every one back as it was. */
void expectValuesSurviveASave (const juce::StringArray& values)
{
    {
        auto settings = openEditorSettings();
        for (int i = 0; i < values.size(); ++i)
            settings->setValue ("value" + juce::String (i), values[i]);
        EXPECT_TRUE (settings->saveIfNeeded());
    }
    auto reopened = openEditorSettings();
    for (int i = 0; i < values.size(); ++i)
        EXPECT_EQ (reopened->getValue ("value" + juce::String (i)), values[i]);
}

class SettingsFileTest : public ::testing::Test
{
protected:
    testsupport::SettingsSandbox sandbox;
    juce::File editorFile = sandbox.settingsHome.getChildFile ("Corvane.settings");
    juce::File defaultFile = sandbox.userHome.getChildFile (".config/Corvane/Corvane.settings");
};
} // namespace

TEST_F (SettingsFileTest, FileLocations)
{
    EXPECT_EQ (settingsFileLocation ("Corvane", "settings"), editorFile);
    EXPECT_EQ (settingsFileLocation ("Corvane", ".settings"), editorFile);
    EXPECT_EQ (defaultSettingsFile ("Corvane", "settings"), defaultFile);
    // The default folder is the one that holds the user presets and themes.
    EXPECT_EQ (defaultFile.getParentDirectory(), WorkflowActions::userPresetFolder().getParentDirectory());

    {
        testsupport::ScopedEnvironmentVariable unset ("HALVET_SETTINGS_HOME", std::nullopt);
        EXPECT_EQ (settingsFileLocation ("Corvane", "settings"), defaultFile);
    }
    {
        testsupport::ScopedEnvironmentVariable empty ("HALVET_SETTINGS_HOME", juce::String());
        EXPECT_EQ (settingsFileLocation ("Corvane", "settings"), defaultFile);
    }
    {
        testsupport::ScopedEnvironmentVariable relative ("HALVET_SETTINGS_HOME", juce::String ("relative/home"));
        EXPECT_EQ (settingsFileLocation ("Corvane", "settings"),
                   juce::File::getCurrentWorkingDirectory().getChildFile ("relative/home/Corvane.settings"));
    }
}

TEST_F (SettingsFileTest, KeysTypesAndDefaults)
{
    struct Case
    {
        const char* key;
        juce::var written;
        const char* storedText;
    };
    const Case cases[] = {
        { settings_keys::displayScale, 1.25, "1.25" },
        { settings_keys::showTooltips, false, "0" },
        { settings_keys::themeName, "custom", "custom" },
        { settings_keys::themeJson, "{\"tokens\":{}}", "{\"tokens\":{}}" },
        { settings_keys::activePage, 3, "3" },
        { "fav_acid_lead_303.xml", true, "1" },
    };
    EXPECT_EQ (favouriteKey ("acid_lead_303.xml"), "fav_acid_lead_303.xml");

    {
        // A first start: no file, every key at its default.
        auto settings = openEditorSettings();
        ASSERT_NE (settings, nullptr);
        EXPECT_EQ (settings->getAllProperties().size(), 0);
        EXPECT_EQ (readSettingNumber (*settings, settings_keys::displayScale, settings_defaults::displayScale), 1.0);
        EXPECT_TRUE (readSettingBool (*settings, settings_keys::showTooltips, settings_defaults::showTooltips));
        EXPECT_EQ (settings->getValue (settings_keys::themeName, settings_defaults::themeName), "dark");
        EXPECT_EQ (settings->getValue (settings_keys::themeJson), juce::String());
        EXPECT_EQ (readSettingInteger (*settings, settings_keys::activePage, 4), 4);
        EXPECT_FALSE (readSettingBool (*settings, favouriteKey ("acid_lead_303.xml"), false));
        EXPECT_FALSE (editorFile.exists());

        for (const auto& c : cases)
        {
            settings->setValue (c.key, c.written);
            EXPECT_TRUE (settings->saveIfNeeded()) << c.key;
        }
    }

    // Created with its folder by the first save, in the framework's XML form; the default file untouched.
    ASSERT_TRUE (editorFile.existsAsFile());
    EXPECT_FALSE (defaultFile.exists());
    const auto xml = juce::parseXML (editorFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    for (const auto& c : cases)
        EXPECT_EQ (diskValue (editorFile, c.key), c.storedText) << c.key;

    auto reopened = openEditorSettings();
    EXPECT_EQ (readSettingNumber (*reopened, settings_keys::displayScale, 1.0), 1.25);
    EXPECT_FALSE (readSettingBool (*reopened, settings_keys::showTooltips, true));
    EXPECT_EQ (readSettingInteger (*reopened, settings_keys::activePage, 0), 3);
    EXPECT_TRUE (readSettingBool (*reopened, "fav_acid_lead_303.xml", false));
}

TEST (SettingsValues, DamagedTextGivesTheFallback)
{
    struct Case
    {
        const char* text;
        std::optional<double> number;
        std::optional<int> integer;
        std::optional<bool> flag;
    };
    const Case cases[] = {
        { "1.1", 1.1, std::nullopt, std::nullopt },
        { " 0.75 ", 0.75, std::nullopt, std::nullopt },
        { "1", 1.0, 1, true },
        { "0", 0.0, 0, false },
        { "+2", 2.0, 2, std::nullopt },
        { "-1", -1.0, -1, std::nullopt },
        { "true", std::nullopt, std::nullopt, true },
        { "FALSE", std::nullopt, std::nullopt, false },
        { "abc", std::nullopt, std::nullopt, std::nullopt },
        { "", std::nullopt, std::nullopt, std::nullopt },
        { "1.1.1", std::nullopt, std::nullopt, std::nullopt },
        { "2.5", 2.5, std::nullopt, std::nullopt },
        { "1e400", std::nullopt, std::nullopt, std::nullopt },
        { "99999999999", 99999999999.0, std::nullopt, std::nullopt },
        { "--3", std::nullopt, std::nullopt, std::nullopt },
        { "yes", std::nullopt, std::nullopt, std::nullopt },
    };
    for (const auto& c : cases)
    {
        juce::PropertySet set;
        set.setValue ("k", juce::String (c.text));
        EXPECT_EQ (readSettingNumber (set, "k", -7.5), c.number.value_or (-7.5)) << c.text;
        EXPECT_EQ (readSettingInteger (set, "k", -7), c.integer.value_or (-7)) << c.text;
        EXPECT_EQ (readSettingBool (set, "k", true), c.flag.value_or (true)) << c.text;
        EXPECT_EQ (readSettingBool (set, "k", false), c.flag.value_or (false)) << c.text;
    }
    juce::PropertySet empty;
    EXPECT_EQ (readSettingNumber (empty, "k", 1.0), 1.0);
    EXPECT_EQ (readSettingInteger (empty, "k", 2), 2);
    EXPECT_TRUE (readSettingBool (empty, "k", true));
}

TEST_F (SettingsFileTest, BadFilesOpenAtDefaultsAndAreRepairedByTheNextSave)
{
    const juce::String validHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n";
    const juce::String unrelated = "  <VALUE name=\"fav_init_sub.xml\" val=\"1\"/>\n";
    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        bool keepsUnrelatedKey;
    };
    auto text = [] (const juce::String& s) { return juce::MemoryBlock (s.toRawUTF8(), s.getNumBytesAsUTF8()); };

    juce::String huge = validHead + unrelated + "  <VALUE name=\"displayScale\" val=\"1.5\"/>\n  <VALUE name=\"pad\" val=\"";
    huge += juce::String::repeatedString ("x", (int) maximumSettingsFileBytes) + "\"/>\n</PROPERTIES>\n";
    juce::MemoryBlock binary;
    for (int i = 0; i < 4096; ++i)
        binary.append ("\x00\xff\x13\x37", 4);

    const Case cases[] = {
        { "empty", {}, false },
        { "truncated", text (validHead + unrelated + "  <VALUE name=\"displayScale\" val=\"1.5"), false },
        { "not xml", text ("{\"displayScale\": 1.5}"), false },
        { "other root", text ("<?xml version=\"1.0\"?><SETTINGS><VALUE name=\"displayScale\" val=\"1.5\"/></SETTINGS>"), false },
        { "binary junk", binary, false },
        { "huge", text (huge), false },
        // The framework's parser never returns from these, or reads past the end of the text.
        { "parser trap", text (validHead + unrelated + "  <VALUE name=\"x\">a<?p?>b</VALUE>\n</PROPERTIES>\n"), false },
        { "cut reference", text (validHead + unrelated + "  <VALUE name=\"x\" val=\"&#x4"), false },
        // The framework's one-line writer crashes on an element after text; the value is kept.
        { "mixed xml value", text (validHead + unrelated + "  <VALUE name=\"x\"><a>text<b><c/></b></a></VALUE>\n</PROPERTIES>\n"), true },
        { "wrong types", text (validHead + unrelated + "  <VALUE name=\"displayScale\" val=\"big\"/>\n"
                                   "  <VALUE name=\"showTooltips\" val=\"maybe\"/>\n  <VALUE name=\"activePage\" val=\"two\"/>\n"
                                   "</PROPERTIES>\n"), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        testsupport::SettingsSandbox own;
        const auto file = own.settingsHome.getChildFile ("Corvane.settings");
        ASSERT_TRUE (own.settingsHome.createDirectory().wasOk());
        ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        auto settings = openEditorSettings();
        EXPECT_EQ (readSettingNumber (*settings, settings_keys::displayScale, 1.0), 1.0);
        EXPECT_TRUE (readSettingBool (*settings, settings_keys::showTooltips, true));
        EXPECT_EQ (readSettingInteger (*settings, settings_keys::activePage, 0), 0);

        settings->setValue (settings_keys::displayScale, 1.25);
        EXPECT_TRUE (settings->saveIfNeeded());
        settings.reset();

        EXPECT_LT (file.getSize(), 4096);
        const auto repaired = onDisk (file);
        EXPECT_EQ (repaired["displayScale"], "1.25");
        EXPECT_EQ (repaired.containsKey ("fav_init_sub.xml"), c.keepsUnrelatedKey);

        // A file that could not be read is kept beside the new one, as it was, for the user (writing no
        // bytes leaves no file at all, so "empty" has none to keep).
        const auto keptAside = file.getSiblingFile ("Corvane.settings.unreadable");
        EXPECT_EQ (keptAside.existsAsFile(), ! c.keepsUnrelatedKey && c.bytes.getSize() > 0);
        juce::MemoryBlock kept;
        if (keptAside.loadFileAsData (kept))
        {
            EXPECT_TRUE (kept == c.bytes);
        }
    }
}

// A settings file that is a pipe or a device opens at once at the defaults (nothing read), and the next
// save puts a regular file in its place, leaving the device alone.
TEST_F (SettingsFileTest, SpecialFilesOpenAtDefaultsWithoutWaitingOrReading)
{
    for (const auto kind : corvane::test::SpecialFile::kinds)
    {
        SCOPED_TRACE (corvane::test::SpecialFile::describe (kind));
        testsupport::SettingsSandbox own;
        const auto file = own.settingsHome.getChildFile ("Corvane.settings");
        corvane::test::SpecialFile::make (kind, file);

        std::unique_ptr<juce::PropertiesFile> settings;
        EXPECT_TRUE (corvane::test::SpecialFile::returnsPromptly (file, [&] { settings = openEditorSettings(); }));
        ASSERT_NE (settings, nullptr);
        EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty());

        settings->setValue (settings_keys::displayScale, 1.25);
        EXPECT_TRUE (settings->saveIfNeeded());
        settings.reset();
        EXPECT_FALSE (file.isSymbolicLink());
        EXPECT_EQ (diskValue (file, settings_keys::displayScale), "1.25");
    }
}

// An XML value sits two levels down in the file, among the file's other names: one the reader takes on
// its own may take the whole file past the reader's limits. The file must still read back, whole.
TEST_F (SettingsFileTest, XmlValuesAtTheReadersLimitsReadBackAfterASave)
{
    // Each in the form the framework's writer gives it, so that it is written as an element if it can be.
    std::string deep = "<a/>", named = "<n";
    for (int level = 1; level < corvane::presets::xml_limits::nesting; ++level)
        deep = "<a>" + deep + "</a>";
    for (int i = 0; i < corvane::presets::xml_limits::distinctNames - 1; ++i)
        named += " x" + std::to_string (i) + "=\"\"";
    named += "/>";
    expectValuesSurviveASave ({ juce::String (deep), juce::String (named) });
    EXPECT_FALSE (editorFile.getSiblingFile ("Corvane.settings.unreadable").exists());
}

// A settings file as large as is read, where the room its save keeps for the program's own keys is just
// enough, reads; set to any values, those keys save into a file that reads again, whole. A byte more and
// the file is not read but kept aside, since its save would not read again.
TEST_F (SettingsFileTest, AFileAtTheEdgeOfWhatIsReadSavesIntoOneThatReadsAgain)
{
    ASSERT_TRUE (sandbox.settingsHome.createDirectory().wasOk());
    int probes = 0;
    const auto fileHolding = [&] (int padBytes)
    {
        const auto file = sandbox.settingsHome.getChildFile ("probe" + juce::String (++probes) + ".settings");
        file.replaceWithText ("<PROPERTIES><VALUE name=\"pad\" val=\"" + juce::String::repeatedString ("x", padBytes)
                              + "\"/></PROPERTIES>");
        return file;
    };
    const auto isRead = [&] (int padBytes) { return openSharedSettingsFile (fileHolding (padBytes))->containsKey ("pad"); };

    auto read = 0, unread = (int) maximumSettingsFileBytes;
    while (unread - read > 1)
    {
        const auto middle = (read + unread) / 2;
        (isRead (middle) ? read : unread) = middle;
    }

    const auto atEdge = fileHolding (read);
    {
        auto settings = openSharedSettingsFile (atEdge);
        ASSERT_TRUE (settings->containsKey ("pad"));
        settings->setValue (settings_keys::displayScale, -0.123456789012345678);
        settings->setValue (settings_keys::showTooltips, false);
        settings->setValue (settings_keys::activePage, -2147483647);
        settings->setValue (settings_keys::themeName, "custom");
        EXPECT_TRUE (settings->saveIfNeeded());
        const auto saved = settings->getAllProperties();
        settings.reset();

        juce::PropertySet reread;
        importMissingSettings (reread, atEdge);
        EXPECT_TRUE (reread.getAllProperties() == saved) << "the save reads again, whole";
        EXPECT_FALSE (atEdge.getSiblingFile (atEdge.getFileName() + ".unreadable").exists());
    }

    const auto pastEdge = fileHolding (read + 1);
    const auto text = pastEdge.loadFileAsString();
    {
        auto settings = openSharedSettingsFile (pastEdge);
        EXPECT_FALSE (settings->containsKey ("pad"));
        settings->setValue (settings_keys::displayScale, 1.25);
        EXPECT_TRUE (settings->saveIfNeeded());
    }
    EXPECT_EQ (pastEdge.getSiblingFile (pastEdge.getFileName() + ".unreadable").loadFileAsString(), text);
}

TEST_F (SettingsFileTest, TextThatLooksLikeXmlSurvivesASaveUnchanged)
{
    expectValuesSurviveASave ({ "<0", "<b>bold</b> and more", "<a  b='1'/>", "<a>x<?p?>y</a>", "<empty/>", "<a>x<b><c/></b></a>" });
}

TEST_F (SettingsFileTest, EditorAndBrowserKeepEachOthersKeys)
{
    // The browser opens its handle first, then the editor.
    auto browser = openEditorSettings();
    auto editor = openEditorSettings();

    editor->setValue (settings_keys::displayScale, 1.25);
    editor->saveIfNeeded();
    EXPECT_EQ (browser->getValue (settings_keys::displayScale), "1.25"); // seen at once, not only after a reload

    browser->setValue (favouriteKey ("init_sub.xml"), true);
    browser->saveIfNeeded();
    EXPECT_TRUE (editor->getBoolValue (favouriteKey ("init_sub.xml")));

    editor->setValue (settings_keys::activePage, 2);
    editor->saveIfNeeded();
    browser.reset();
    editor.reset();

    EXPECT_EQ (diskValue (editorFile, settings_keys::displayScale), "1.25");
    EXPECT_EQ (diskValue (editorFile, "fav_init_sub.xml"), "1");
    EXPECT_EQ (diskValue (editorFile, settings_keys::activePage), "2");

    // Closing and reopening the editor keeps both.
    auto reopened = openEditorSettings();
    EXPECT_EQ (reopened->getDoubleValue (settings_keys::displayScale), 1.25);
    EXPECT_TRUE (reopened->getBoolValue (favouriteKey ("init_sub.xml")));

    // A removal is shared as well.
    auto other = openEditorSettings();
    reopened->removeValue (favouriteKey ("init_sub.xml"));
    EXPECT_TRUE (reopened->saveIfNeeded());
    EXPECT_FALSE (other->containsKey (favouriteKey ("init_sub.xml")));
    EXPECT_FALSE (onDisk (editorFile).containsKey ("fav_init_sub.xml"));
}

TEST_F (SettingsFileTest, EveryEditorOfEveryInstanceSharesOneStore)
{
    std::vector<std::unique_ptr<juce::PropertiesFile>> handles;
    for (int i = 0; i < 6; ++i)
        handles.push_back (openEditorSettings());

    for (int i = 0; i < 6; ++i)
    {
        handles[(size_t) i]->setValue (favouriteKey ("preset" + juce::String (i)), true);
        handles[(size_t) i]->saveIfNeeded();
    }
    handles[0]->setValue (settings_keys::themeName, "custom");
    handles[0]->saveIfNeeded();
    // Closing in any order drops nothing.
    handles.erase (handles.begin() + 2);
    handles.clear();

    const auto disk = onDisk (editorFile);
    EXPECT_EQ (disk.size(), 7);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (disk["fav_preset" + juce::String (i)], "1") << i;
    EXPECT_EQ (disk["themeName"], "custom");
}

TEST_F (SettingsFileTest, StandaloneWrapperAndEditorKeepEachOthersKeys)
{
    testsupport::ScopedEnvironmentVariable sameFile ("HALVET_SETTINGS_HOME", std::nullopt);
    const auto audioSetup = juce::String ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");

    // The wrapper starts first and keeps its handle for the life of the application.
    auto wrapper = openSharedSettingsFile (defaultSettingsFile ("Corvane", "settings"));
    wrapper->setValue ("audioSetup", juce::parseXML (audioSetup).get());
    wrapper->setValue ("filterState", "c3RhdGUgMQ==");
    wrapper->setValue ("windowX", 40);

    {
        auto browser = openEditorSettings();
        auto editor = openEditorSettings();
        EXPECT_EQ (editor->getValue ("filterState"), "c3RhdGUgMQ==");
        editor->setValue (settings_keys::displayScale, 0.75);
        editor->saveIfNeeded();
        browser->setValue (favouriteKey ("init_sub.xml"), true);
        browser->saveIfNeeded();
    }

    // Saving the state on quit keeps what the editor wrote while the application ran.
    wrapper->setValue ("filterState", "c3RhdGUgMg==");
    wrapper.reset();

    const auto disk = onDisk (defaultFile);
    EXPECT_EQ (disk["displayScale"], "0.75");
    EXPECT_EQ (disk["fav_init_sub.xml"], "1");
    EXPECT_EQ (disk["filterState"], "c3RhdGUgMg==");
    EXPECT_EQ (disk["windowX"], "40");
    // The audio set-up is stored as XML and reads back as the same element.
    auto next = openSharedSettingsFile (defaultSettingsFile ("Corvane", "settings"));
    const auto restored = next->getXmlValue ("audioSetup");
    ASSERT_NE (restored, nullptr);
    EXPECT_TRUE (restored->isEquivalentTo (juce::parseXML (audioSetup).get(), false));
}

TEST_F (SettingsFileTest, WithTheSettingsHomeSetTheWrapperFileStaysApart)
{
    auto wrapper = openSharedSettingsFile (defaultSettingsFile ("Corvane", "settings"));
    wrapper->setValue ("windowY", 12);
    auto editor = openEditorSettings();
    editor->setValue (settings_keys::displayScale, 1.5);
    editor->saveIfNeeded();
    EXPECT_FALSE (editor->containsKey ("windowY"));
    wrapper.reset();
    editor.reset();

    EXPECT_EQ (onDisk (defaultFile).size(), 1);
    EXPECT_EQ (onDisk (editorFile).size(), 1);
    EXPECT_EQ (diskValue (editorFile, settings_keys::displayScale), "1.5");
}

TEST_F (SettingsFileTest, KeysWrittenByAnotherProcessSurvive)
{
    auto editor = openEditorSettings();
    editor->setValue (settings_keys::displayScale, 1.25);
    editor->saveIfNeeded();

    // Another process (a second host) writes its favourite and its own scale meanwhile.
    {
        juce::PropertiesFile otherProcess (editorFile, {});
        otherProcess.setValue ("fav_other.xml", true);
        otherProcess.setValue (settings_keys::themeName, "light");
        ASSERT_TRUE (otherProcess.save());
    }

    editor->setValue (settings_keys::activePage, 1);
    EXPECT_TRUE (editor->saveIfNeeded());
    const auto disk = onDisk (editorFile);
    EXPECT_EQ (disk["fav_other.xml"], "1");
    EXPECT_EQ (disk["themeName"], "light");
    EXPECT_EQ (disk["displayScale"], "1.25");
    EXPECT_EQ (disk["activePage"], "1");
    // and this process now sees them.
    EXPECT_EQ (editor->getValue (settings_keys::themeName), "light");
}

TEST_F (SettingsFileTest, ReopeningReadsTheDiskAgain)
{
    openEditorSettings()->setValue (settings_keys::displayScale, 1.25);
    {
        juce::PropertiesFile edited (editorFile, {});
        edited.setValue (settings_keys::displayScale, 1.5);
        ASSERT_TRUE (edited.save());
    }
    EXPECT_EQ (openEditorSettings()->getValue (settings_keys::displayScale), "1.5");

    // A value that snaps elsewhere stays as it is until it is next written.
    {
        juce::PropertiesFile edited (editorFile, {});
        edited.setValue (settings_keys::displayScale, "1.1");
        ASSERT_TRUE (edited.save());
    }
    auto settings = openEditorSettings();
    settings->setValue (settings_keys::showTooltips, false);
    settings->saveIfNeeded();
    EXPECT_EQ (diskValue (editorFile, settings_keys::displayScale), "1.1");
}

TEST_F (SettingsFileTest, AnUnchangedValueDoesNotTouchTheDisk)
{
    auto settings = openEditorSettings();
    settings->setValue (settings_keys::themeName, "dark");
    settings->saveIfNeeded();
    ASSERT_TRUE (editorFile.deleteFile());

    settings->setValue (settings_keys::themeName, "dark");
    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_FALSE (editorFile.exists());
}

TEST_F (SettingsFileTest, AnUnwritableFolderKeepsWorkingInMemory)
{
    // A plain file where the folder should be: no save can succeed, whoever runs the test.
    ASSERT_TRUE (sandbox.root.getChildFile ("blocked").replaceWithText ("not a folder"));
    testsupport::ScopedEnvironmentVariable blocked ("HALVET_SETTINGS_HOME",
                                                    sandbox.root.getChildFile ("blocked/home").getFullPathName());
    {
        auto browser = openEditorSettings();
        auto editor = openEditorSettings();
        editor->setValue (settings_keys::displayScale, 1.5);
        EXPECT_FALSE (editor->saveIfNeeded());
        EXPECT_EQ (editor->getValue (settings_keys::displayScale), "1.5");
        EXPECT_EQ (browser->getValue (settings_keys::displayScale), "1.5");
        browser->setValue (favouriteKey ("init_sub.xml"), true);
        EXPECT_FALSE (browser->saveIfNeeded());
        EXPECT_TRUE (editor->getBoolValue (favouriteKey ("init_sub.xml")));
    }
    // What could not be written lives on for the process.
    auto reopened = openEditorSettings();
    EXPECT_EQ (reopened->getValue (settings_keys::displayScale), "1.5");
    EXPECT_TRUE (reopened->getBoolValue (favouriteKey ("init_sub.xml")));
}

// A value the file cannot hold lives on in memory only: the file keeps what it held for that key, and every
// other key still reaches it. Set again to one that fits, it is written.
TEST_F (SettingsFileTest, AValueTheFileCannotHoldHoldsBackNoOtherKey)
{
    const auto tooLarge = valueTooLargeForTheFile();
    auto editor = openEditorSettings();
    auto browser = openEditorSettings();
    editor->setValue (settings_keys::themeName, "custom");
    editor->setValue (settings_keys::themeJson, "{\"accent\": {}}");
    ASSERT_TRUE (editor->saveIfNeeded());
    EXPECT_TRUE (settingsFileCanHold (*editor, settings_keys::themeJson, tooLarge.substring (0, 1000)));
    EXPECT_FALSE (settingsFileCanHold (*editor, settings_keys::themeJson, tooLarge));

    editor->setValue (settings_keys::themeJson, tooLarge);
    EXPECT_FALSE (editor->saveIfNeeded());
    EXPECT_TRUE (browser->getValue (settings_keys::themeJson) == tooLarge) << "held in memory";

    browser->setValue (favouriteKey ("init_sub.xml"), true);
    EXPECT_TRUE (browser->saveIfNeeded());
    editor->setValue (settings_keys::displayScale, 1.5);
    EXPECT_TRUE (editor->saveIfNeeded());
    const auto disk = onDisk (editorFile);
    EXPECT_EQ (disk["fav_init_sub.xml"], "1");
    EXPECT_EQ (disk["displayScale"], "1.5");
    EXPECT_EQ (disk["themeName"], "custom");
    EXPECT_EQ (disk["themeJson"], "{\"accent\": {}}");
    browser.reset();
    editor.reset();
    EXPECT_TRUE (openEditorSettings()->getValue (settings_keys::themeJson) == tooLarge) << "it lives on for the process";

    auto settings = openEditorSettings();
    settings->setValue (settings_keys::themeJson, "{}");
    EXPECT_TRUE (settings->saveIfNeeded());
    EXPECT_EQ (diskValue (editorFile, settings_keys::themeJson), "{}");
}

// A file that cannot be read just now (a link to itself) holds every write back until it can, as before;
// then a value among them that the file cannot hold stays in memory only, and the others are written.
TEST_F (SettingsFileTest, WritesHeldBackByAnUnreadableFileTakeWhatFitsOnceItReads)
{
    ASSERT_TRUE (sandbox.settingsHome.createDirectory().wasOk());
    ASSERT_TRUE (editorFile.createSymbolicLink (editorFile, true));
    auto settings = openEditorSettings();
    settings->setValue (settings_keys::themeJson, valueTooLargeForTheFile());
    EXPECT_FALSE (settings->saveIfNeeded());
    settings->setValue (settings_keys::displayScale, 1.25);
    EXPECT_FALSE (settings->saveIfNeeded());

    ASSERT_TRUE (editorFile.deleteFile());
    {
        juce::PropertiesFile otherProcess (editorFile, {});
        otherProcess.setValue ("fav_other.xml", true);
        ASSERT_TRUE (otherProcess.save());
    }
    settings->setValue (favouriteKey ("init_sub.xml"), true);
    EXPECT_TRUE (settings->saveIfNeeded());
    const auto disk = onDisk (editorFile);
    EXPECT_EQ (disk["fav_init_sub.xml"], "1");
    EXPECT_EQ (disk["displayScale"], "1.25");
    EXPECT_EQ (disk["fav_other.xml"], "1");
    EXPECT_FALSE (disk.containsKey ("themeJson"));
}

TEST_F (SettingsFileTest, RevealingAFolderGoesThroughTheInstalledFunction)
{
    juce::Array<juce::File> revealed;
    setRevealInFileManager ([&] (const juce::File& f) { revealed.add (f); });

    CorvaneAudioProcessor processor;
    WorkflowActions workflow (processor);
    workflow.revealUserPresetFolder();
    setRevealInFileManager ({});

    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], WorkflowActions::userPresetFolder());
    EXPECT_TRUE (revealed[0].isDirectory());
    EXPECT_TRUE (revealed[0].isAChildOf (sandbox.userHome));
}

TEST_F (SettingsFileTest, SettingsFromAnEarlierPlaceAreTakenOverOnce)
{
    const auto legacy = sandbox.userHome.getChildFile (".config/Corvane.settings");
    {
        juce::PropertiesFile earlier (legacy, {});
        earlier.setValue ("filterState", "c3RhdGU=");
        earlier.setValue ("windowX", 10);
        ASSERT_TRUE (earlier.save());
    }
    auto wrapper = openSharedSettingsFile (defaultSettingsFile ("Corvane", "settings"));
    wrapper->setValue ("windowX", 99);
    importMissingSettings (*wrapper, legacy);
    EXPECT_EQ (wrapper->getValue ("filterState"), "c3RhdGU=");
    EXPECT_EQ (wrapper->getValue ("windowX"), "99");
    EXPECT_EQ (diskValue (defaultFile, "filterState"), "c3RhdGU=");

    // Nothing comes from a file that is damaged or too big.
    ASSERT_TRUE (legacy.replaceWithText ("<PROPERTIES><VALUE name=\"extra\" val=\"1\"/>"));
    importMissingSettings (*wrapper, legacy);
    EXPECT_FALSE (wrapper->containsKey ("extra"));
}
