// The editor's token theme reader: the bytes of an imported file through the text decoding and the
// import, and the same text through the re-validation of a stored custom theme at start. A refused
// text changes no token; an accepted token theme sets each token from its "#rrggbb" or "#aarrggbb"
// entry and nothing else (left-out base tokens dark, derived ones kept); both paths agree.

#include "FuzzSupport.h"
#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/ThemeFiles.h"
#include "widgets/ThemeJson.h"

#include <vector>

namespace
{
using namespace corvane::ui;
using Tokens = std::vector<juce::Colour>;

Tokens currentTokens()
{
    Tokens tokens;
    for (const auto& token : colourTokenTable())
        tokens.push_back (*token.colour);
    return tokens;
}

void setTokens (const Tokens& tokens)
{
    for (size_t k = 0; k < tokens.size(); ++k)
        *colourTokenTable()[k].colour = tokens[k];
}

/** A start different from "dark" in every base token, so that a file's left-out tokens show. */
const Tokens& startTokens()
{
    static const Tokens tokens = []
    {
        builtInThemes.back().apply();
        return currentTokens();
    }();
    return tokens;
}

/** What a token theme's left-out entries take: dark base tokens, the start's derived tokens. */
const Tokens& leftOutTokens()
{
    static const Tokens tokens = []
    {
        setTokens (startTokens());
        darkTheme().apply();
        return currentTokens();
    }();
    return tokens;
}

/** The colour an entry names, worked out apart from the reader. */
std::optional<juce::Colour> entryColour (const juce::var& json, const juce::String& dottedName)
{
    const auto section = json.getProperty (dottedName.upToFirstOccurrenceOf (".", false, false), {});
    const auto key = dottedName.fromFirstOccurrenceOf (".", false, false);
    if (! section.isObject() || section.isArray() || ! section.hasProperty (key))
        return std::nullopt;
    auto text = section.getProperty (key, {}).toString().trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);
    // Six or eight characters are read as hex digits, the framework's way: others in them are skipped.
    if (text.length() != 6 && text.length() != 8)
        return std::nullopt;
    const auto value = (juce::uint32) text.getHexValue32();
    return text.length() == 6 ? juce::Colour (0xff000000u | value) : juce::Colour (value);
}

void requireTokenThemeRead (const juce::String& text)
{
    const auto json = juce::JSON::parse (text);
    const auto& table = colourTokenTable();
    for (size_t k = 0; k < table.size(); ++k)
    {
        const auto expected = entryColour (json, table[k].name).value_or (leftOutTokens()[k]);
        if (*table[k].colour != expected)
            std::fprintf (stderr, "%s: %08x, expected %08x\n", table[k].name, table[k].colour->getARGB(), expected.getARGB());
        fuzz::require (*table[k].colour == expected, "each token from its valid entry, else left-out value");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! fuzz::startInput (size))
        return 0;
    juce::String error;
    const auto text = halvet::theme::themeTextFromBytes (data, size, &error);

    leftOutTokens(); // worked out before any import, since working it out moves the tokens
    setTokens (startTokens());
    const auto importFailure = applyThemeText (text);
    const auto afterImport = currentTokens();
    if (importFailure.isNotEmpty())
        fuzz::require (afterImport == startTokens(), "a refused theme changes no token");
    else if (! isHalvetThemeText (text))
        requireTokenThemeRead (text);
    else
        fuzz::require (std::equal (afterImport.begin() + baseTokenCount, afterImport.end(),
                                   startTokens().begin() + baseTokenCount),
                       "a library theme leaves the derived tokens");

    setTokens (startTokens());
    const auto stored = applyStoredThemeText (text);
    fuzz::require (stored == (text.isNotEmpty() && importFailure.isEmpty()), "start-up re-validation agrees with import");
    fuzz::require (currentTokens() == (stored ? afterImport : startTokens()), "both paths set the same tokens");
    return 0;
}
