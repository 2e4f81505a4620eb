/*
 * Checks how theme JSON becomes colour tokens: reading single token values, applying whole token
 * themes, the one-line export, reading theme files, and the editor's import, which keeps an
 * accepted theme's text in the settings file for the next start. Tokens and the library theme are
 * process-wide, so tests that apply a theme first declare a ThemeStateGuard, which restores both
 * when it goes out of scope. ShellFixture tests open an editor with open(), read refusal boxes
 * from prompts.warnings and read stored settings through home. Each import failure is expected to
 * add one warning and to leave the tokens, the theme name and the stored text as they were.
 */
#include "ShellTestSupport.h"
#include "ThemeStateGuard.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/ThemeFiles.h"
#include "tests/support/FifoAndDeviceFiles.h"

using namespace corvane::ui;
using editortest::ShellFixture;

namespace
{
// Reads a token by its dotted name, passing transparent black as the fallback colour.
juce::Colour tokenNamed (const char* name) { return tokenColour (name, juce::Colours::transparentBlack); }

/** The editor's export, pretty-printed, with accent.primary red and `extraColours` more colour entries. */
juce::String paddedThemeText (int extraColours)
{
    const auto json = juce::JSON::parse (exportThemeJson());
    auto& accent = json["accent"].getDynamicObject()->getProperties();
    accent.set ("primary", "#ff0000");
    for (int i = 0; i < extraColours; ++i)
        accent.set ("extra" + juce::String (i), "#123456");
    return juce::JSON::toString (json);
}
} // namespace

TEST (ThemeFiles, TokenColourValues)
{
    // Each case pairs a JSON value with the ARGB expected afterwards. The leading '#' is optional,
    // surrounding spaces are trimmed and hex case is ignored. Eight digits carry their own alpha
    // and six get full alpha. "#12345G" reads as 0xff012345, so the non-hex character is dropped
    // rather than refusing the value. Three-digit, seven-digit, empty and numeric values are
    // refused and leave the starting 0xff123456.
    const std::pair<juce::var, juce::uint32> cases[] = {
        { "ff0000", 0xffff0000 },   { "  #FF0000 ", 0xffff0000 }, { "#ff0000", 0xffff0000 },
        { "#80FF0000", 0x80ff0000 }, { "#12345G", 0xff012345 },   { "#F00", 0xff123456 },
        { "#1234567", 0xff123456 },  { "", 0xff123456 },          { 123456, 0xff123456 },
    };
    for (const auto& [value, expected] : cases)
    {
        // Builds {"accent": {"primary": value}} by hand so that a non-string value such as 123456
        // can be placed exactly. release() hands each object over to the var's reference count.
        auto section = std::make_unique<juce::DynamicObject>();
        section->setProperty ("primary", value);
        auto root = std::make_unique<juce::DynamicObject>();
        root->setProperty ("accent", juce::var (section.release()));
        // Starts from a colour that no case produces by reading, so an untouched token can be told
        // apart from a parsed one.
        juce::Colour token (0xff123456);
        readTokenColour (juce::var (root.release()), "accent", "primary", token);
        // Prints the value on failure, since several cases share the same expected result.
        EXPECT_EQ (token.getARGB(), expected) << value.toString();
    }
}

TEST (ThemeFiles, TokenReaderRefusesWhatIsNoTokenTheme)
{
    corvane::testsupport::ThemeStateGuard guard;
    // An object with only "name", or whose "bg" is a string rather than a section, counts as
    // having no token sections. An array and unparseable text both fail the earlier object check.
    const std::pair<const char*, const char*> cases[] = {
        { "{\"name\": \"x\"}", "Theme JSON must use Corvane token sections or Halvet theme roles." },
        { "[1, 2]", "Theme JSON must be an object." },
        { "not json", "Theme JSON must be an object." },
        { "{\"bg\": \"#000000\"}", "Theme JSON must use Corvane token sections or Halvet theme roles." },
    };
    // Read once before the loop, so every refused case is shown to leave accent.primary exactly as
    // it was.
    const auto before = tokenNamed ("accent.primary");
    for (const auto& [text, error] : cases)
    {
        juce::String reason;
        EXPECT_FALSE (applyTokenThemeJson (juce::JSON::parse (text), &reason)) << text;
        EXPECT_EQ (reason, error) << text;
        EXPECT_EQ (tokenNamed ("accent.primary"), before);
    }
}

TEST (ThemeFiles, TokenThemeResetsBaseTokensToDarkAndKeepsDerivedOnes)
{
    corvane::testsupport::ThemeStateGuard guard;
    // emberCircuit makes the base tokens differ from dark's, and valueBg is then set by hand to a
    // value of the test's own.
    applyBuiltInTheme ("emberCircuit");
    tokens::control::valueBg = juce::Colour (0x11223344);
    // The theme names only accent.primary. Its 0x80 alpha is kept, and valueBg, which the JSON
    // does not name, keeps the hand-set value.
    ASSERT_TRUE (applyTokenThemeJson (juce::JSON::parse ("{\"accent\": {\"primary\": \"#80FF0000\"}}"), nullptr));
    EXPECT_EQ (tokens::accent::primary, juce::Colour (0x80ff0000));
    EXPECT_EQ (tokens::control::valueBg, juce::Colour (0x11223344));

    // An immediately invoked lambda applies dark only to read its ground colour. emberCircuit is
    // then put back, so any reset to dark's value must come from the token theme itself.
    const auto dark = [] { applyBuiltInTheme ("dark"); return tokens::bg::ground; }();
    applyBuiltInTheme ("emberCircuit");
    // An empty bg section still counts as a token section, and the base tokens it leaves unnamed
    // take dark's values, not emberCircuit's.
    ASSERT_TRUE (applyTokenThemeJson (juce::JSON::parse ("{\"bg\": {}}"), nullptr));
    EXPECT_EQ (tokens::bg::ground, dark);
}

TEST (ThemeFiles, ExportWritesEveryTokenOpaqueAndReadsBack)
{
    corvane::testsupport::ThemeStateGuard guard;
    applyBuiltInTheme ("dark");
    const auto text = exportThemeJson();
    // The export is a single line.
    EXPECT_FALSE (text.containsChar ('\n'));
    const auto json = juce::JSON::parse (text);
    // The first property, in insertion order, is "name", and it is written as "Custom".
    EXPECT_EQ (json.getDynamicObject()->getProperties().getName (0).toString(), "name");
    EXPECT_EQ (json["name"].toString(), "Custom");
    EXPECT_EQ (json["bg"]["ground"].toString(), "#030d0a");
    EXPECT_EQ (json["control"]["valueBg"].toString(), "#0d2a2f");
    // Counts the entries inside each object-valued section. "name" is a string and adds none, so
    // the total must equal themedTokenCount.
    auto written = 0;
    for (const auto& section : json.getDynamicObject()->getProperties())
        if (auto* object = section.value.getDynamicObject())
            written += object->getProperties().size();
    EXPECT_EQ (written, themedTokenCount);

    // dark's valueBg is translucent and the export writes it opaque, so reading the export back
    // yields alpha 255. The ASSERT stops the test if the starting value is already opaque, since
    // the later check would then prove nothing.
    ASSERT_LT (tokens::control::valueBg.getAlpha(), 255);
    ASSERT_TRUE (applyTokenThemeJson (json, nullptr));
    EXPECT_EQ (tokens::control::valueBg.getAlpha(), 255);
}

TEST_F (ShellFixture, ThemeImportFailuresShowOneBoxAndChangeNothing)
{
    corvane::testsupport::ThemeStateGuard guard;
    // The fixture's editor starts on dark. Each text below goes through importThemeJson.
    auto& e = open();
    const auto before = tokenNamed ("accent.primary");
    // The cases are: not an object; an object with no token sections; a schema value refused with
    // its own reason after the common prefix; and forty levels of nested arrays, whose refusal
    // mentions nesting.
    const juce::String cases[] = {
        "[]",
        "{\"name\": \"only\"}",
        "{\"schema\": \"halvet.theme.v2\", \"accent\": {\"primary\": \"#ff0000\"}}",
        juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40),
    };
    for (const auto& text : cases)
        importThemeJson (e, text);
    // Exactly four warnings, one box per failure.
    ASSERT_EQ (prompts.warnings.size(), 4);
    EXPECT_EQ (prompts.warnings[0], "Theme import failed: Theme JSON must be an object.");
    EXPECT_EQ (prompts.warnings[1], "Theme import failed: Theme JSON must use Corvane token sections or Halvet theme roles.");
    EXPECT_TRUE (prompts.warnings[2].startsWith ("Theme import failed: ")) << prompts.warnings[2];
    EXPECT_TRUE (prompts.warnings[3].contains ("nested")) << prompts.warnings[3];
    // After all four failures the tokens and theme name are unchanged, and the stored themeJson
    // still reads as empty.
    EXPECT_EQ (tokenNamed ("accent.primary"), before);
    EXPECT_EQ (e.getThemeName(), "dark");
    EXPECT_EQ (home.read()->getValue ("themeJson"), "");
}

TEST_F (ShellFixture, ThemeFilesOverTheLimitAreRefusedBeforeReading)
{
    auto& e = open();
    const auto file = juce::File::createTempFile (".json");
    // The padding alone is 1 MiB of 'x', so the file is over the limit even though its JSON would
    // be a valid token theme. The refusal must therefore come from the size.
    file.replaceWithText ("{\"accent\": {\"primary\": \"#ff0000\"}, \"pad\": \"" + juce::String::repeatedString ("x", 1024 * 1024) + "\"}");
    importThemeFile (e, file);
    // Deleted before the checks, so a failing assertion does not leave the temp file behind.
    file.deleteFile();
    ASSERT_EQ (prompts.warnings.size(), 1);
    EXPECT_EQ (prompts.warnings[0], "Theme import failed: Theme file is larger than 1 MiB.");
    EXPECT_EQ (e.getThemeName(), "dark");
}

// The settings file keeps an imported theme's text for the next start: a theme it cannot hold (its text
// grows as written) is refused at import before anything changes; one it can hold is kept.
TEST_F (ShellFixture, ThemesTheSettingsFileCannotKeepAreRefusedAtImport)
{
    corvane::testsupport::ThemeStateGuard guard;
    auto& e = open();
    const auto before = tokenNamed ("accent.primary");
    // The settings file's text before the import, compared byte for byte after the refusal.
    const auto stored = home.file().loadFileAsString();
    const juce::TemporaryFile file (".json");
    const auto import = [&] (const juce::String& text)
    {
        // Every text stays under the file-size limit, so any refusal comes from what the settings
        // file can hold.
        ASSERT_LT (text.getNumBytesAsUTF8(), halvet::theme::maxThemeJsonBytes);
        ASSERT_TRUE (file.getFile().replaceWithText (text));
        importThemeFile (e, file.getFile());
    };

    import (paddedThemeText (25000));
    // With 25000 extra entries the theme is refused before the tokens, the theme name or the
    // settings file change.
    ASSERT_EQ (prompts.warnings.size(), 1);
    EXPECT_EQ (prompts.warnings[0], "Theme import failed: Theme is too large to keep in the settings file.");
    EXPECT_EQ (tokenNamed ("accent.primary"), before);
    EXPECT_EQ (e.getThemeName(), "dark");
    EXPECT_EQ (home.file().loadFileAsString(), stored);

    // With 15000 extra entries the theme fits and is accepted.
    const auto keepable = paddedThemeText (15000);
    import (keepable);
    // Still one warning, so the accepted import added none.
    EXPECT_EQ (prompts.warnings.size(), 1);
    EXPECT_EQ (tokenNamed ("accent.primary"), juce::Colour (0xffff0000));
    EXPECT_EQ (e.getThemeName(), "custom");
    // The stored text is the imported text unchanged, padding included.
    EXPECT_TRUE (home.read()->getValue ("themeJson") == keepable);
}

// A theme file is read only when it is a regular file, never beyond 1 MiB, and its text keeps no byte
// order mark; a pipe or a device is refused at once, without waiting for a writer or reading at all.
TEST (ThemeFiles, ReadingAFileRefusesWhatIsNoThemeFileBeforeReadingIt)
{
    const juce::TemporaryFile small (".json"), large (".json"), marked (".json");
    ASSERT_TRUE (small.getFile().replaceWithText ("{\"schema\": \"halvet.theme.v3\"}"));
    {
        auto stream = large.getFile().createOutputStream();
        ASSERT_NE (stream, nullptr);
        const juce::String chunk = juce::String::repeatedString (" ", 4096);
        // Writes 4096 spaces per chunk while the count is at or below the limit, so the file ends
        // at the first multiple of 4096 strictly above it.
        for (size_t written = 0; written <= halvet::theme::maxThemeJsonBytes; written += 4096)
            stream->writeText (chunk, false, false, nullptr);
    }
    // sizeof minus one leaves out the array's terminating zero byte, so the file holds only the
    // mark and the JSON.
    const char markedBytes[] = "\xef\xbb\xbf{\"schema\": \"halvet.theme.v3\"}";
    ASSERT_TRUE (marked.getFile().replaceWithData (markedBytes, sizeof (markedBytes) - 1));

    struct Case
    {
        const char* name;
        juce::File file;
        juce::String text, error;
    };
    const juce::String unreadable = "Theme file could not be read.";
    // A readable file returns its text and an empty error, and the marked file's text comes back
    // without the mark. A default File and a missing path both report not found, with empty text.
    std::vector<Case> cases {
        { "small", small.getFile(), "{\"schema\": \"halvet.theme.v3\"}", "" },
        { "marked", marked.getFile(), "{\"schema\": \"halvet.theme.v3\"}", "" },
        { "large", large.getFile(), "", "Theme file is larger than 1 MiB." },
        { "missing", juce::File::getCurrentWorkingDirectory().getChildFile ("no-such-theme.json"), "", "Theme file not found." },
        { "none", {}, "", "Theme file not found." },
    };
    // A fresh temp path, used as the folder in which makeAll places its special files. It is
    // removed recursively at the end.
    const auto folder = juce::File::createTempFile ("themes");
    for (const auto& [kind, file] : corvane::test::SpecialFile::makeAll (folder, "theme.json"))
        cases.push_back ({ kind, file, "", unreadable });

    for (const auto& c : cases)
    {
        juce::String error, text;
        // returnsPromptly fails the case if the read does not return in time, which is how a
        // blocking open on a pipe would show.
        EXPECT_TRUE (corvane::test::SpecialFile::returnsPromptly (c.file, [&] { text = readThemeFile (c.file, error); })) << c.name;
        EXPECT_EQ (text, c.text) << c.name;
        EXPECT_EQ (error, c.error) << c.name;
    }
    folder.deleteRecursively();
}

TEST_F (ShellFixture, ImportedThemeIsStoredAndReappliedAtTheNextStart)
{
    corvane::testsupport::ThemeStateGuard guard;
    const juce::String text = "{\"accent\": {\"primary\": \"#ff0000\"}}";
    {
        auto& e = open();
        importThemeJson (e, text);
        EXPECT_TRUE (prompts.warnings.isEmpty());
        EXPECT_EQ (e.getThemeName(), "custom");
        // The settings panel's theme list shows the display name "Custom" for the stored name
        // "custom".
        EXPECT_EQ (e.getSettingsPanel().getThemeList().getText(), "Custom");
        close();
    }
    EXPECT_EQ (home.read()->getValue ("themeName"), "custom");
    EXPECT_EQ (home.read()->getValue ("themeJson"), text);

    // Resets the tokens to dark, so the red primary checked after reopening can come only from the
    // stored text.
    applyBuiltInTheme ("dark");
    open();
    EXPECT_EQ (editor->getThemeName(), "custom");
    EXPECT_EQ (tokens::accent::primary, juce::Colour (0xffff0000));
    close();

    // A stored text that no longer passes falls back to dark, without a box.
    for (const juce::String bad : { "", "{\"name\": 1}", "[[[" })
    {
        // Each bad text is written straight into the settings before opening. The cases are empty,
        // an object whose name is a number, and unfinished JSON.
        home.write ("themeJson", bad);
        open();
        EXPECT_EQ (editor->getThemeName(), "dark") << bad;
        EXPECT_EQ (editor->getSettingsPanel().getThemeList().getText(), "Dark") << bad;
        close();
    }
    // None of the fallbacks raised a box.
    EXPECT_TRUE (prompts.warnings.isEmpty());
}

TEST_F (ShellFixture, ThemesFolderGetsTheTemplateOnceAndIsRevealed)
{
    corvane::testsupport::ThemeStateGuard guard;
    juce::Array<juce::File> revealed;
    // The hook collects each folder that would be revealed, so no file manager opens.
    setRevealInFileManager ([&revealed] (const juce::File& f) { revealed.add (f); });
    const auto folder = corvane::presets::corvaneDataFolder().getChildFile ("Themes");
    // Removed first, so the click has to create the folder and write the template.
    folder.deleteRecursively();
    auto& e = open();
    e.getSettingsPanel().getThemesFolderButton().triggerClick();
    // Pumps messages so that work posted by the click is done before checking.
    editortest::pumpMessages (50);
    ASSERT_EQ (revealed.size(), 1);
    EXPECT_EQ (revealed[0], folder);
    const auto templateFile = folder.getChildFile ("custom-theme-template.json");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (templateFile.loadFileAsData (bytes));
    // The first byte is not 0xef, the first byte of a UTF-8 byte-order mark.
    EXPECT_NE ((unsigned char) bytes[0], 0xef); // no byte-order mark
    EXPECT_EQ (juce::JSON::parse (bytes.toString())["name"].toString(), "Custom");
    // The hook captures a local array by reference, so it is cleared before that array goes out of
    // scope.
    setRevealInFileManager (nullptr);
    folder.deleteRecursively();
}
