#pragma once

#include "Theme.h"

#include <juce_core/juce_core.h>
#include <optional>

namespace halvet::theme
{

struct ParseResult
{
    Theme theme;
    juce::String error; // empty when the theme is accepted
};

/** Theme text is untrusted: bigger documents than this are refused before parsing. */
constexpr size_t maxThemeJsonBytes = 1024 * 1024;
/** Deepest array/object nesting a theme document may have (the parser recurses). */
constexpr int maxThemeJsonDepth = 32;

/** Refuses oversized or too deeply nested text before the recursive JSON parser sees it: the
    reason, or empty when the text may be parsed. */
juce::String checkUntrustedJson (const juce::String& json);

/** The reason given for theme text above maxThemeJsonBytes. */
inline constexpr const char* tooLargeError = "Theme file is larger than 1 MiB.";

/** The text of a theme file's bytes, without a leading byte order mark; empty (and the error set
    when given) for bytes above the size limit or bytes that are not UTF-8. */
juce::String themeTextFromBytes (const void* data, size_t size, juce::String* error);

/** Reads a theme document, choosing the version 3 or version 2 reader from its "schema". */
std::optional<ParseResult> parseJson (const juce::String& json);
std::optional<ParseResult> parseV2 (const juce::String& json);
std::optional<ParseResult> parseV3 (const juce::String& json);

/** The base style changed by the keys of one surface entry; the base when it is not an object. */
SurfaceStyle parseSurfaceStyle (const juce::var& entry, SurfaceStyle base);

/** A colour text: "#RRGGBB" or "#RRGGBBAA" (the "#" optional, white space trimmed); nothing
    for any other length or for characters that are not hexadecimal digits. */
std::optional<juce::Colour> parseColourText (const juce::String& text);

/** True when the text is a legacy flat theme object ("bgGround", "bgSurface" or "accentPrimary"). */
bool isV1Json (const juce::String& json);
/** The legacy document rewritten as a version 2 document; empty (and the error set) when it is
    not a JSON object. */
juce::String migrateV1ToV2 (const juce::String& v1Json, juce::String* error);
/** Applies one legacy key to the target's colour role when its text is an opaque RRGGBB colour. */
void readV1Colour (const juce::var& v1Object, const juce::Identifier& key, ColourRole role, Theme& target);

} // namespace halvet::theme
