/*
 * Turns theme text from outside the program into Theme values. checkUntrustedJson or
 * themeTextFromBytes limit the text's size and nesting before the JSON parser sees it, and a
 * document is accepted only if it parses to an object. parseJson hands a "schema" of exactly
 * "halvet.theme.v3" to parseV3 and anything else to parseV2. Both readers start from the built-in
 * theme with the document's identity, lay the colours and surface styles over it by dotted role
 * name, and return the contrast report as the result's error. Legacy flat documents are detected
 * by a few keys and rewritten as version 2 text that lists every colour role.
 */
#include "ThemeJson.h"

#include <cmath>

namespace halvet::theme
{
namespace
{
    const juce::String schemaV3 { "halvet.theme.v3" };

    /** A JSON object proper: the framework counts arrays as objects too. */
    bool isJsonObject (const juce::var& value)
    {
        return value.isObject() && ! value.isArray();
    }

    /** Parses untrusted text; a refusal is reported in `refusal` and gives a void value. */
    juce::var parseUntrusted (const juce::String& json, juce::String& refusal)
    {
        // The parser only runs when the check passes; a refusal gives a void value, which
        // isJsonObject rejects, so callers may test either.
        refusal = checkUntrustedJson (json);
        return refusal.isEmpty() ? juce::JSON::parse (json) : juce::var();
    }

    // Always engaged: an empty optional is never used for failure, so a caller tells failure by
    // the error text, and the theme it carries may be partly read.
    std::optional<ParseResult> failure (Theme theme, juce::String error)
    {
        return ParseResult { std::move (theme), std::move (error) };
    }

    void readIdentity (const juce::var& doc, Theme& theme);

    /** The common start of both readers: the parsed document and the built-in theme with the
        document's identity, or the failure to return. */
    struct Reading
    {
        juce::var doc;
        Theme theme;
        std::optional<ParseResult> failed;
    };

    // On refusal or a non-object, the theme stays default-constructed rather than built-in, and
    // `failed` is set; callers must return `failed` before touching `theme`.
    Reading beginReading (const juce::String& json, const char* notAnObjectError)
    {
        Reading reading;
        juce::String refusal;
        reading.doc = parseUntrusted (json, refusal);
        if (refusal.isNotEmpty())
            reading.failed = failure ({}, refusal);
        else if (! isJsonObject (reading.doc))
            reading.failed = failure ({}, notAnObjectError);
        else
        {
            // Loading the built-in theme first is what makes every absent key keep its built-in
            // value; identity is then overwritten, with "custom" and "Custom" used for blank or
            // missing texts.
            reading.theme = defaultTheme();
            readIdentity (reading.doc, reading.theme);
        }
        return reading;
    }

    juce::String hexRgb (juce::Colour c)
    {
        // Alpha is masked off and the digits padded to six, e.g. 0xff00a0ff becomes "a0ff", then
        // "00a0ff", then "#00A0FF"; a translucent colour is written opaque.
        return "#" + juce::String::toHexString ((int) (c.getARGB() & 0xffffffu)).paddedLeft ('0', 6).toUpperCase();
    }

    void readIdentity (const juce::var& doc, Theme& theme)
    {
        theme.id = doc.getProperty ("id", {}).toString().trim();
        theme.displayName = doc.getProperty ("displayName", {}).toString().trim();
        // Only the exact text "light" makes a light theme; a missing or misspelt variant counts as
        // dark.
        theme.dark = doc.getProperty ("variant", {}).toString() != "light";
        if (theme.id.isEmpty())          theme.id = "custom";
        if (theme.displayName.isEmpty()) theme.displayName = "Custom";
    }

    void readSurfaces (const juce::var& doc, Theme& theme)
    {
        const auto surfaces = doc.getProperty ("surfaces", {});
        if (! isJsonObject (surfaces))
            return;
        for (const auto& entry : surfaceRoleTable)
        {
            const auto value = surfaces.getProperty (entry.name, {});
            // Each present entry is laid over the style the theme already resolves for the role,
            // so unnamed keys keep built-in values; a present non-object entry returns that base
            // unchanged.
            if (! value.isVoid())
                theme.surfaces[entry.role] = parseSurfaceStyle (value, theme.surface (entry.role));
        }
    }

    /** Reads the colour members in role order into a theme that starts from the built-in one, so
        an absent or empty member keeps the built-in colour. Stops at the first unreadable colour
        and returns the prefix followed by its role name (roles before it already changed). */
    juce::String readColours (const juce::var& colours, Theme& theme, const char* errorPrefix)
    {
        for (const auto& entry : colourRoleTable)
        {
            const auto text = colours.getProperty (entry.name, {}).toString();
            // A missing member converts to empty text and is skipped, so only present, non-empty
            // texts can fail.
            if (text.isEmpty())
                continue;

            const auto colour = parseColourText (text);
            if (! colour)
                return errorPrefix + juce::String (entry.name);
            theme.colours[entry.role] = *colour;
        }
        return {};
    }

    // Exact, case-sensitive match on the dotted name; an unknown name gives nothing, and
    // parseSurfaceStyle then keeps the base role.
    std::optional<ColourRole> colourRoleNamed (const juce::String& name)
    {
        for (const auto& entry : colourRoleTable)
            if (name == entry.name)
                return entry.role;
        return {};
    }

    std::optional<int> shadowLevelNamed (const juce::String& name)
    {
        // The level is the name's position here, e.g. "md" gives 2.
        static const char* const names[] = { "none", "sm", "md", "lg" };
        for (int level = 0; level < 4; ++level)
            if (name == names[level])
                return level;
        return {};
    }

    ParseResult validated (Theme theme)
    {
        juce::String report;
        // The bool result is not needed: the report starts empty and only receives text on a
        // failed check, so an empty error means the theme was accepted.
        theme.validateContrast (&report);
        return { std::move (theme), report };
    }

    // One legacy flat key and the role it sets; entries are applied in table order, and a key may
    // appear more than once.
    struct V1Key
    {
        const char* key;
        ColourRole role;
    };

    // Applied in this order; "accentModRing" feeds both blue accents (the format has no
    // key of its own for the secondary accent).
    const V1Key v1Keys[] = {
        { "bgGround", ColourRole::surfaceBase },
        { "bgSurface", ColourRole::surfaceRaised },
        { "bgSurface2", ColourRole::surfaceOverlay },
        { "bgPanel", ColourRole::surfacePanel },
        { "borderHair", ColourRole::borderSubtle },
        { "borderFocus", ColourRole::borderFocus },
        { "textPrimary", ColourRole::textPrimary },
        { "textTertiary", ColourRole::textMuted },
        { "textDisabled", ColourRole::textDisabled },
        { "accentPrimary", ColourRole::accentPrimary },
        { "accentDisplay", ColourRole::accentDisplay },
        { "accentPrimaryText", ColourRole::accentPrimaryText },
        { "accentBrand", ColourRole::accentBrand },
        { "accentModRing", ColourRole::accentSecondary },
        { "accentSelection", ColourRole::accentSelection },
        { "accentModRing", ColourRole::accentModRing },
        { "accentEmber", ColourRole::accentEmber },
        { "accentLive", ColourRole::accentLive },
        { "semanticWarn", ColourRole::semanticWarn },
        { "semanticError", ColourRole::semanticError },
    };
} // namespace

juce::String checkUntrustedJson (const juce::String& json)
{
    // Measured in UTF-8 bytes, the same unit themeTextFromBytes limits.
    if (json.getNumBytesAsUTF8() > maxThemeJsonBytes)
        return tooLargeError;

    int depth = 0;
    bool inString = false, escaped = false;
    // Brackets inside string literals are skipped, so only structural nesting counts; e.g.
    // {"a":[1]} reaches depth 2.
    for (auto p = json.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (inString)
        {
            // The character after a backslash is consumed, so an escaped quote does not end the
            // string.
            if (escaped)           escaped = false;
            else if (c == '\\')    escaped = true;
            else if (c == '"')     inString = false;
        }
        else if (c == '"')
        {
            inString = true;
        }
        else if (c == '{' || c == '[')
        {
            // With a limit of 32, the 33rd open bracket still nested is refused.
            if (++depth > maxThemeJsonDepth)
                return "Theme JSON is nested too deeply.";
        }
        else if (c == '}' || c == ']')
        {
            --depth;
        }
    }
    return {};
}

juce::String themeTextFromBytes (const void* data, size_t size, juce::String* error)
{
    if (size > maxThemeJsonBytes)
    {
        if (error != nullptr)
            *error = tooLargeError;
        return {};
    }

    // Some editors start UTF-8 files with a byte order mark, which the JSON parser would refuse.
    auto* bytes = static_cast<const char*> (data);
    if (size >= 3 && juce::CharPointer_UTF8::isByteOrderMark (bytes))
    {
        // The three mark bytes are dropped before the UTF-8 check and decoding.
        bytes += 3;
        size -= 3;
    }

    // The framework's decoding trusts a sequence's lead byte, so a broken sequence would be read
    // past its end (and past the file's bytes when it is the last).
    if (! juce::CharPointer_UTF8::isValidString (bytes, (int) size))
    {
        if (error != nullptr)
            *error = "Theme file is not UTF-8 text.";
        return {};
    }
    return juce::String::fromUTF8 (bytes, (int) size);
}

std::optional<juce::Colour> parseColourText (const juce::String& text)
{
    auto s = text.trim();
    if (s.startsWithChar ('#'))
        s = s.substring (1);

    if (s.length() != 6 && s.length() != 8)
        return {};
    if (! s.containsOnly ("0123456789abcdefABCDEF"))
        return {};

    // At most eight hexadecimal digits, so the value fits in 32 bits.
    const auto value = (juce::uint32) s.getHexValue64();
    if (s.length() == 6)
        return juce::Colour (0xff000000u | value);
    // E.g. "11223380" is 0x11223380; shifting right by 8 gives 0x00112233, shifting left by 24
    // gives 0x80000000, and together they make 0x80112233, alpha 0x80.
    return juce::Colour ((value >> 8) | (value << 24)); // RRGGBBAA -> AARRGGBB
}

// Role and shadow keys change the style only when they name a known role or level; numbers are
// first held to ±1e6 and then clamped to their field's range.
SurfaceStyle parseSurfaceStyle (const juce::var& entry, SurfaceStyle base)
{
    if (! isJsonObject (entry))
        return base;

    auto style = base;
    if (auto role = colourRoleNamed (entry.getProperty ("fill", {}).toString()))
        style.fill = *role;
    if (auto role = colourRoleNamed (entry.getProperty ("border", {}).toString()))
        style.border = *role;
    if (auto level = shadowLevelNamed (entry.getProperty ("shadow", {}).toString()))
        style.shadow = *level;

    auto readNumber = [&entry] (const char* key, float& target)
    {
        // NaN would pass the limits below unchanged, and a huge number would overflow the float.
        if (! entry.hasProperty (key))
            return;
        const auto value = (double) entry.getProperty (key, {});
        if (! std::isnan (value))
            target = (float) juce::jlimit (-1.0e6, 1.0e6, value);
    };
    readNumber ("radius", style.radius);
    readNumber ("stroke", style.stroke);
    readNumber ("topLift", style.topLift);
    readNumber ("bottomShade", style.bottomShade);
    readNumber ("midPoint", style.midPoint);
    readNumber ("highlightAlpha", style.highlightAlpha);
    // A present "recessed" key overrides the base value, whatever its type.
    if (entry.hasProperty ("recessed"))
        style.recessed = (bool) entry.getProperty ("recessed", {});

    // These limits apply to the base's values too, not just to read ones; e.g. a radius of 50
    // becomes 32 and a midPoint of 0 becomes 0.05.
    style.radius = juce::jlimit (0.0f, 32.0f, style.radius);
    style.stroke = juce::jlimit (0.0f, 4.0f, style.stroke);
    style.topLift = juce::jlimit (0.0f, 0.2f, style.topLift);
    style.bottomShade = juce::jlimit (0.0f, 0.4f, style.bottomShade);
    style.midPoint = juce::jlimit (0.05f, 0.95f, style.midPoint);
    style.highlightAlpha = juce::jlimit (0.0f, 0.6f, style.highlightAlpha);
    return style;
}

// The document is parsed here only to read "schema"; the chosen reader checks and parses the text
// again.
std::optional<ParseResult> parseJson (const juce::String& json)
{
    juce::String refusal;
    const auto doc = parseUntrusted (json, refusal);
    if (refusal.isNotEmpty())
        return failure ({}, refusal);
    if (! isJsonObject (doc))
        return failure ({}, "Theme must be a JSON object.");

    return doc.getProperty ("schema", {}).toString() == schemaV3 ? parseV3 (json) : parseV2 (json);
}

std::optional<ParseResult> parseV2 (const juce::String& json)
{
    auto reading = beginReading (json, "Theme v2 must be a JSON object.");
    if (reading.failed)
        return reading.failed;
    const auto& doc = reading.doc;
    auto& theme = reading.theme;

    const auto colours = doc.getProperty ("colors", {});
    // The failure still carries the built-in theme with the document's identity.
    if (! isJsonObject (colours))
        return failure (std::move (theme), "Theme v2 requires a colors object.");

    // Roles before the unreadable one are already changed in the returned theme.
    if (auto error = readColours (colours, theme, "Missing or invalid colour role: "); error.isNotEmpty())
        return failure (std::move (theme), error);

    readSurfaces (doc, theme);
    return validated (std::move (theme));
}

std::optional<ParseResult> parseV3 (const juce::String& json)
{
    auto reading = beginReading (json, "Theme v3 must be a JSON object.");
    if (reading.failed)
        return reading.failed;
    const auto& doc = reading.doc;
    auto& theme = reading.theme;

    // Unlike version 2, a missing or non-object "colors" is allowed and leaves every built-in
    // colour.
    if (const auto colours = doc.getProperty ("colors", {}); isJsonObject (colours))
        if (auto error = readColours (colours, theme, "Invalid colour role: "); error.isNotEmpty())
            return failure (std::move (theme), error);

    readSurfaces (doc, theme);
    return validated (std::move (theme));
}

bool isV1Json (const juce::String& json)
{
    juce::String refusal;
    const auto doc = parseUntrusted (json, refusal);
    // A refused or unparsable text leaves the value void, so the answer is false rather than an
    // error.
    return isJsonObject (doc)
        && (doc.hasProperty ("bgGround") || doc.hasProperty ("bgSurface") || doc.hasProperty ("accentPrimary"));
}

void readV1Colour (const juce::var& v1Object, const juce::Identifier& key, ColourRole role, Theme& target)
{
    auto text = v1Object.getProperty (key, {}).toString().trim();
    if (text.startsWithChar ('#'))
        text = text.substring (1);
    // Only the six-digit form is taken; an eight-digit colour with alpha leaves the built-in
    // colour for that role.
    if (text.length() != 6)
        return;
    if (auto colour = parseColourText (text))
        target.colours[role] = *colour;
}

juce::String migrateV1ToV2 (const juce::String& v1Json, juce::String* error)
{
    juce::String refusal;
    const auto v1 = parseUntrusted (v1Json, refusal);
    if (refusal.isNotEmpty() || ! isJsonObject (v1))
    {
        if (error != nullptr)
            *error = refusal.isNotEmpty() ? refusal : juce::String ("Theme v1 must be a JSON object.");
        return {};
    }

    // Starting from the built-in theme means the output lists every colour role, with built-in
    // colours where the legacy keys were missing or unreadable.
    auto theme = defaultTheme();
    for (const auto& key : v1Keys)
        readV1Colour (v1, key.key, key.role, theme);

    // Wrapping each object in a var hands it to reference counting, so no explicit delete follows.
    auto* colours = new juce::DynamicObject();
    for (const auto& entry : colourRoleTable)
        colours->setProperty (entry.name, hexRgb (theme.colour (entry.role)));

    const auto id = v1.getProperty ("id", {});
    const auto name = v1.getProperty ("displayName", {});

    auto* doc = new juce::DynamicObject();
    doc->setProperty ("schema", "halvet.theme.v2");
    // The original value is kept whenever its text is non-empty; it is not trimmed, unlike when
    // version 2 is read.
    doc->setProperty ("id", id.toString().isNotEmpty() ? id : juce::var ("migrated"));
    doc->setProperty ("displayName", name.toString().isNotEmpty() ? name : juce::var ("Migrated Theme"));
    // The legacy format has no variant key here, so the migrated theme is always dark.
    doc->setProperty ("variant", "dark");
    doc->setProperty ("colors", juce::var (colours));

    // Written on one line, with up to 15 decimal places for any numbers.
    return juce::JSON::toString (juce::var (doc), true, 15);
}

} // namespace halvet::theme
