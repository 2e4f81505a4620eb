/*
 * Reads, writes and applies colour themes in two forms: the widget library's theme JSON,
 * recognised by a "halvet.theme." schema, a "colors" object or the v1 layout, and the token form,
 * with one object per section of the global colour-token table. applyThemeText tries the library
 * form first and otherwise checks the text's size and depth before parsing it as tokens. A file
 * import runs readThemeFile, then importThemeJson. importThemeJson checks that the settings can
 * hold the text, applies it, stores it as "custom" and re-themes every root. tokenSections is the
 * shared map from section and key names to the live token colours that both export and import
 * walk.
 */
#include "ui/ThemeFiles.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/Editor.h"
#include "ui/Retheme.h"
#include "ui/UserPrompts.h"

#include "processor/UserFiles.h"

namespace corvane::ui
{
namespace
{
const juce::String importFailedTitle { "Theme import failed" };
const juce::String notAnObject { "Theme JSON must be an object." };
const juce::String noSections { "Theme JSON must use Corvane token sections or Halvet theme roles." };
const juce::String unparsable { "Theme JSON could not be parsed." };
const juce::String tooLargeToKeep { "Theme is too large to keep in the settings file." };

// True only for a JSON object, not an array or a scalar.
bool isJsonObject (const juce::var& value) { return value.isObject() && ! value.isArray(); }

/** Untrusted text is checked for size and depth before the recursive parser sees it. */
juce::var parseUntrusted (const juce::String& text, juce::String& refusal)
{
    refusal = halvet::theme::checkUntrustedJson (text);
    // The parser runs only when the check returned no refusal; otherwise a void var comes back
    // along with the reason.
    return refusal.isEmpty() ? juce::JSON::parse (text) : juce::var();
}

/** The themed tokens grouped by section, in the file's order. */
std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::Colour*>>>> tokenSections()
{
    std::vector<std::pair<juce::String, std::vector<std::pair<juce::String, juce::Colour*>>>> sections;
    // A new group starts only when the section differs from the previous token's, so each section
    // must be contiguous in the table. For example, "panel.fill" goes into the "panel" group as
    // key "fill". A name with no dot becomes a section of its own with an empty key.
    for (const auto& token : colourTokenTable())
    {
        const juce::String name (token.name);
        const auto section = name.upToFirstOccurrenceOf (".", false, false);
        if (sections.empty() || sections.back().first != section)
            sections.push_back ({ section, {} });
        sections.back().second.push_back ({ name.fromFirstOccurrenceOf (".", false, false), token.colour });
    }
    return sections;
}
} // namespace

juce::String applyThemeText (const juce::String& text)
{
    if (isHalvetThemeText (text))
    {
        juce::String error;
        const auto result = readHalvetThemeJson (text, &error);
        // Success needs a result, no error inside it and no error from the reader.
        if (result.has_value() && result->error.isEmpty() && error.isEmpty())
        {
            installHalvetTheme (result->theme);
            return {};
        }
        // The reader's error comes first, then the parse result's, then the generic message when
        // neither says why.
        return error.isNotEmpty() ? error : result.has_value() && result->error.isNotEmpty() ? result->error : unparsable;
    }

    juce::String refusal;
    const auto json = parseUntrusted (text, refusal);
    if (refusal.isNotEmpty())
        return refusal;
    juce::String error;
    if (! applyTokenThemeJson (json, &error))
        return error;
    // Copies the new tokens into the library's theme so that library widgets match the token
    // colours.
    pushTokensToHalvetTheme();
    return {};
}

bool isJsonObjectProperty (const juce::var& json, const juce::String& name)
{
    return isJsonObject (json) && isJsonObject (json.getProperty (name, {}));
}

void writeTokenSection (juce::DynamicObject& root, const juce::String& section,
                        const std::vector<std::pair<juce::String, juce::Colour>>& keysAndColours)
{
    auto object = std::make_unique<juce::DynamicObject>();
    for (const auto& [key, colour] : keysAndColours)
        object->setProperty (key, "#" + colour.toDisplayString (false).toLowerCase());
    // release() hands the object to the var, which keeps it alive inside root.
    root.setProperty (section, juce::var (object.release()));
}

juce::String exportThemeJson()
{
    auto root = std::make_unique<juce::DynamicObject>();
    root->setProperty ("name", "Custom");
    for (const auto& [section, keys] : tokenSections())
    {
        std::vector<std::pair<juce::String, juce::Colour>> values;
        for (const auto& [key, colour] : keys)
            values.push_back ({ key, *colour });
        writeTokenSection (*root, section, values);
    }
    // The true argument asks JUCE for the whole document on a single line.
    return juce::JSON::toString (juce::var (root.release()), true);
}

void readTokenColour (const juce::var& json, const juce::String& section, const juce::String& key, juce::Colour& token)
{
    if (! isJsonObjectProperty (json, section))
        return;
    const auto sectionObject = json.getProperty (section, {});
    if (! sectionObject.hasProperty (key))
        return;
    // "#ff8800" has six digits, becomes 0xffff8800 and is opaque. "80ff8800" has eight digits, is
    // taken as AARRGGBB and gives alpha 0x80. Any other length leaves the token unchanged.
    auto text = sectionObject.getProperty (key, {}).toString().trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);
    if (text.length() != 6 && text.length() != 8)
        return;
    const auto value = (juce::uint32) text.getHexValue32();
    token = text.length() == 6 ? juce::Colour (0xff000000u | value) : juce::Colour (value);
}

bool applyTokenThemeJson (const juce::var& json, juce::String* error)
{
    const auto fail = [error] (const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
        return false;
    };
    if (! isJsonObject (json))
        return fail (notAnObject);

    const auto sections = tokenSections();
    // At least one known section must be present as an object; otherwise no token is touched.
    if (std::none_of (sections.begin(), sections.end(), [&json] (const auto& s) { return isJsonObjectProperty (json, s.first); }))
        return fail (noSections);

    // The reset comes before any value is read, so every base token the file omits ends up with
    // its dark value rather than the previous theme's.
    darkTheme().apply();
    for (const auto& [section, keys] : sections)
        for (const auto& [key, colour] : keys)
            readTokenColour (json, section, key, *colour);
    return true;
}

bool isHalvetThemeText (const juce::String& text)
{
    // Oversized or too-deep text is never parsed here; it can still be recognised by the v1 test.
    if (halvet::theme::checkUntrustedJson (text).isEmpty())
    {
        const auto json = juce::JSON::parse (text);
        if (isJsonObject (json)
            && (json.getProperty ("schema", {}).toString().startsWith ("halvet.theme.") || isJsonObjectProperty (json, "colors")))
            return true;
    }
    return halvet::theme::isV1Json (text);
}

std::optional<halvet::theme::ParseResult> readHalvetThemeJson (const juce::String& text, juce::String* error)
{
    auto converted = text;
    // v1 text is migrated to the v2 form before parsing, and a failed migration stops before any
    // parse.
    if (halvet::theme::isV1Json (text))
    {
        juce::String migrationError;
        converted = halvet::theme::migrateV1ToV2 (text, &migrationError);
        if (migrationError.isNotEmpty())
        {
            if (error != nullptr)
                *error = migrationError;
            return std::nullopt;
        }
    }
    auto result = halvet::theme::parseJson (converted);
    if (error != nullptr)
        *error = ! result.has_value() ? unparsable : result->error;
    return result;
}

void importThemeJson (Editor& editor, const juce::String& text)
{
    // A theme the settings file could not keep would be gone at the next start: refused before anything changes.
    if (! editor.canSaveTheme (text))
        return showWarningBox (importFailedTitle, tooLargeToKeep);
    // Both readers change nothing when they refuse, so a failure leaves the current theme in place.
    if (const auto failure = applyThemeText (text); failure.isNotEmpty())
        return showWarningBox (importFailedTitle, failure);
    // The text is stored only after it has been applied, so the saved "custom" theme is always one
    // that loaded.
    editor.saveTheme ("custom", text);
    // The tokens are the process's: every open editor takes the new colours, as with a built-in theme.
    rethemeAllThemeRoots();
}

juce::String readThemeFile (const juce::File& file, juce::String& error)
{
    juce::MemoryBlock bytes;
    // The read is capped at maxThemeJsonBytes. Every outcome except read sets a message and falls
    // through to return empty text.
    switch (files::readUserFile (file, halvet::theme::maxThemeJsonBytes, bytes))
    {
        case files::UserFileRead::read:
            return halvet::theme::themeTextFromBytes (bytes.getData(), bytes.getSize(), &error);
        case files::UserFileRead::missing:
            error = "Theme file not found.";
            break;
        case files::UserFileRead::tooLarge:
            error = halvet::theme::tooLargeError;
            break;
        case files::UserFileRead::notARegularFile:
        case files::UserFileRead::unreadable:
            error = "Theme file could not be read.";
            break;
    }
    return {};
}

void importThemeFile (Editor& editor, const juce::File& file)
{
    // A path that is not an existing file is dropped without any warning.
    if (! file.existsAsFile())
        return;
    juce::String error;
    const auto text = readThemeFile (file, error);
    if (error.isNotEmpty())
        return showWarningBox (importFailedTitle, error);
    importThemeJson (editor, text);
}

bool applyStoredThemeText (const juce::String& text)
{
    // Empty text counts as no theme and is never parsed.
    return text.isNotEmpty() && applyThemeText (text).isEmpty();
}
} // namespace corvane::ui
