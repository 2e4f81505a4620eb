/*
 * Tests for the theme model and its JSON reader. The model tests check the built-in palette,
 * surface styles and shadow levels, the fallback of a bare Theme to built-in values, swapping the
 * shared current theme, and the contrast checks with their report text. The JSON tests feed text
 * through parseJson and its per-version readers, and cover colour text parsing, clamping of
 * surface entries, legacy detection and migration to the version 2 layout, and the byte check that
 * runs before text is decoded. The helper parsed fails the test when no result comes back but
 * still returns an empty ParseResult, so the remaining checks run.
 */
#include <gtest/gtest.h>

#include "widgets/Theme.h"
#include "widgets/ThemeJson.h"

using namespace halvet::theme;

namespace
{
    /** A version 2 document with the given colour members (JSON text of the "colors" body). */
    juce::String v2WithColours (const juce::String& colourMembers, const juce::String& extra = {})
    {
        // extra is spliced in after the colors object, inside the outer braces, so it must start
        // with a comma.
        return "{\"schema\": \"halvet.theme.v2\", \"colors\": {" + colourMembers + "}" + extra + "}";
    }

    ParseResult parsed (const juce::String& json)
    {
        auto result = parseJson (json);
        EXPECT_TRUE (result.has_value());
        // value_or keeps the caller's field checks running against an empty result after the
        // EXPECT above has already failed.
        return result.value_or (ParseResult {});
    }
} // namespace

// ---------------------------------------------------------------------------------------------
// Theme model

TEST (ThemeModel, BuiltInColoursAndNames)
{
    struct Row { int role; const char* name; juce::uint32 argb; };
    // Rows are keyed by each role's integer value, 0 to 19, which must also be its index in
    // colourRoleTable.
    const Row rows[] = {
        { 0, "surface.base", 0xff030d0a },      { 1, "surface.raised", 0xff051b1e },
        { 2, "surface.panel", 0xff020604 },     { 3, "surface.overlay", 0xff0d2a2f },
        { 4, "border.subtle", 0xff487784 },     { 5, "border.focus", 0xffd7ff38 },
        { 6, "text.primary", 0xfff7f5dd },      { 7, "text.muted", 0xff89a9ad },
        { 8, "text.disabled", 0xff54676d },     { 9, "accent.primary", 0xffc8f500 },
        { 10, "accent.display", 0xff9abb29 },   { 11, "accent.primaryText", 0xff030d0a },
        { 12, "accent.brand", 0xffc8f500 },     { 13, "accent.secondary", 0xff55b9ff },
        { 14, "accent.selection", 0xff1a2700 }, { 15, "accent.modRing", 0xff55b9ff },
        { 16, "accent.ember", 0xffff7a19 },     { 17, "accent.live", 0xffff3c76 },
        { 18, "semantic.warn", 0xffffb23e },    { 19, "semantic.error", 0xffff5e6b },
    };

    const auto theme = defaultTheme();
    EXPECT_EQ (theme.colours.size(), 20u);
    for (const auto& row : rows)
    {
        const auto role = (ColourRole) row.role;
        EXPECT_EQ (roleName (role), row.name);
        EXPECT_EQ (theme.colour (role).getARGB(), row.argb) << row.name;
        EXPECT_STREQ (colourRoleTable[(size_t) row.role].name, row.name);
    }
    // The first value past the 20 roles has no name and gives an empty string.
    EXPECT_EQ (roleName ((ColourRole) 20), "");
    EXPECT_EQ (theme.id, "halvet.dark");
    EXPECT_EQ (theme.displayName, "Halvet Dark");
    EXPECT_TRUE (theme.dark);
}

TEST (ThemeModel, BuiltInSurfaceStyles)
{
    struct Row { const char* name; ColourRole fill, border; int shadow; float radius, stroke, topLift, bottomShade, midPoint, highlight; bool recessed; };
    using C = ColourRole;
    // Rows follow SurfaceRole order 0 to 13. Only surface.displayWell is recessed, and it has zero
    // lift, shade and highlight.
    const Row rows[] = {
        { "app.canvas", C::surfaceBase, C::borderSubtle, 0, 0, 0, 0.012f, 0.02f, 0.58f, 0, false },
        { "rail.header", C::surfaceRaised, C::borderSubtle, 0, 0, 0, 0.03f, 0.026f, 0.56f, 0, false },
        { "rail.footer", C::surfaceRaised, C::borderSubtle, 0, 0, 0, 0.018f, 0.032f, 0.42f, 0, false },
        { "surface.card", C::surfaceRaised, C::borderSubtle, 0, 8, 0, 0.045f, 0.095f, 0.5f, 0.18f, false },
        { "surface.cardRaised", C::surfaceRaised, C::borderSubtle, 1, 8, 1, 0.06f, 0.082f, 0.48f, 0.22f, false },
        { "surface.control", C::surfaceOverlay, C::borderSubtle, 0, 4, 1, 0.04f, 0.075f, 0.48f, 0.1f, false },
        { "surface.controlActive", C::accentSelection, C::borderFocus, 0, 4, 1, 0.03f, 0.045f, 0.48f, 0.2f, false },
        { "control.value", C::surfaceOverlay, C::borderSubtle, 0, 2, 1, 0.026f, 0.09f, 0.42f, 0.06f, false },
        { "control.toggle", C::surfaceRaised, C::borderSubtle, 0, 4, 1, 0.05f, 0.055f, 0.52f, 0.14f, false },
        { "control.choice", C::surfaceOverlay, C::borderSubtle, 0, 2, 1, 0.018f, 0.068f, 0.46f, 0.08f, false },
        { "control.command", C::surfaceRaised, C::borderSubtle, 0, 4, 1, 0.06f, 0.07f, 0.5f, 0.16f, false },
        { "surface.displayWell", C::surfacePanel, C::borderSubtle, 0, 4, 1, 0, 0, 0.5f, 0, true },
        { "surface.popup", C::surfaceRaised, C::borderSubtle, 3, 8, 1, 0.07f, 0.07f, 0.46f, 0.24f, false },
        { "surface.overlay", C::surfaceOverlay, C::borderSubtle, 2, 8, 1, 0.05f, 0.065f, 0.5f, 0.18f, false },
    };

    const auto theme = defaultTheme();
    ASSERT_EQ (theme.surfaces.size(), 14u);
    for (int i = 0; i < 14; ++i)
    {
        const auto& row = rows[i];
        const auto role = (SurfaceRole) i;
        const auto s = theme.surface (role);
        EXPECT_EQ (surfaceRoleName (role), row.name);
        EXPECT_EQ (s.fill, row.fill) << row.name;
        EXPECT_EQ (s.border, row.border) << row.name;
        EXPECT_EQ (s.shadow, row.shadow) << row.name;
        EXPECT_FLOAT_EQ (s.radius, row.radius) << row.name;
        EXPECT_FLOAT_EQ (s.stroke, row.stroke) << row.name;
        EXPECT_FLOAT_EQ (s.topLift, row.topLift) << row.name;
        EXPECT_FLOAT_EQ (s.bottomShade, row.bottomShade) << row.name;
        EXPECT_FLOAT_EQ (s.midPoint, row.midPoint) << row.name;
        EXPECT_FLOAT_EQ (s.highlightAlpha, row.highlight) << row.name;
        EXPECT_EQ (s.recessed, row.recessed) << row.name;
    }
}

TEST (ThemeModel, ShadowPresetsAndMissingLevels)
{
    const auto theme = defaultTheme();
    // Level 2 has radius 16 and offset (0,6).
    const auto md = theme.shadow (2);
    EXPECT_EQ (md.colour.getARGB(), 0xff000000u);
    EXPECT_EQ (md.radius, 16);
    EXPECT_EQ (md.offsetX, 0);
    EXPECT_EQ (md.offsetY, 6);
    EXPECT_FLOAT_EQ (md.alpha, 0.22f);
    EXPECT_EQ (theme.shadow (3).radius, 28);
    EXPECT_FLOAT_EQ (theme.shadow (1).alpha, 0.18f);

    // Levels 0 and 7, and level 2 on a bare Theme, all return an all-zero shadow. Shadows
    // therefore do not fall back to the built-in theme the way colours and surfaces do.
    for (const auto& missing : { theme.shadow (7), Theme().shadow (2), theme.shadow (0) })
    {
        EXPECT_EQ (missing.colour.getARGB(), 0u);
        EXPECT_EQ (missing.radius, 0);
        EXPECT_EQ (missing.offsetY, 0);
        EXPECT_EQ (missing.alpha, 0.0f);
    }
}

TEST (ThemeModel, BareThemeFallsBackToBuiltIn)
{
    // A default-constructed Theme holds no colours, shadows or surfaces, yet colour and surface
    // lookups on it must return the built-in values. Surfaces are compared by midPoint only.
    const Theme bare;
    const auto builtIn = defaultTheme();
    EXPECT_TRUE (bare.colours.empty() && bare.shadows.empty() && bare.surfaces.empty());
    for (const auto& entry : colourRoleTable)
        EXPECT_EQ (bare.colour (entry.role), builtIn.colour (entry.role)) << entry.name;
    for (const auto& entry : surfaceRoleTable)
        EXPECT_FLOAT_EQ (bare.surface (entry.role).midPoint, builtIn.surface (entry.role).midPoint) << entry.name;

    // Shared colours of the built-in palette.
    EXPECT_EQ (builtIn.colour (ColourRole::accentSecondary), builtIn.colour (ColourRole::accentModRing));
    EXPECT_EQ (builtIn.colour (ColourRole::accentPrimary), builtIn.colour (ColourRole::accentBrand));
    EXPECT_EQ (builtIn.colour (ColourRole::surfaceBase), builtIn.colour (ColourRole::accentPrimaryText));
}

TEST (ThemeModel, ReplacingTheCurrentTheme)
{
    // The copy is restored at the end because current() is shared by every other test. The final
    // check also relies on the default theme being installed when the test starts.
    const auto saved = current();

    auto custom = defaultTheme();
    custom.id = "test.theme";
    custom.colours[ColourRole::accentLive] = juce::Colour (0xff123456);
    custom.surfaces[SurfaceRole::surfaceCard].radius = 3.0f;
    current().replaceWith (custom);

    EXPECT_EQ (current().id, "test.theme");
    EXPECT_EQ (current().colour (ColourRole::accentLive).getARGB(), 0xff123456u);
    EXPECT_FLOAT_EQ (current().surface (SurfaceRole::surfaceCard).radius, 3.0f);

    current().replaceWith (saved);
    EXPECT_EQ (current().id, "halvet.dark");
}

TEST (ThemeModel, BuiltInThemePassesContrastValidation)
{
    juce::String report;
    EXPECT_TRUE (defaultTheme().validateContrast (&report)) << report;
    EXPECT_TRUE (report.isEmpty());
}

TEST (ThemeModel, ContrastFailureText)
{
    auto theme = defaultTheme();
    // Grey 5A5A5A on the built-in base gives a contrast of 2.86, below the 4.5 required. The
    // failure text replaces the report's earlier content rather than being appended to it.
    theme.colours[ColourRole::textMuted] = juce::Colour (0xff5a5a5a);
    juce::String report = "previous";
    EXPECT_FALSE (theme.checkContrast (ColourRole::textMuted, ColourRole::surfaceBase, 4.5f, &report));
    EXPECT_EQ (report, "text.muted on surface.base contrast 2.86 below 4.5");
    // A null report pointer is accepted.
    EXPECT_TRUE (theme.checkContrast (ColourRole::textPrimary, ColourRole::surfaceBase, 4.5f, nullptr));

    EXPECT_NEAR (relativeLuminance (juce::Colours::white), 1.0f, 1e-6f);
    // Alpha plays no part: transparent black gives 0 and half-transparent white gives 1.
    EXPECT_NEAR (relativeLuminance (juce::Colour (0x00000000)), 0.0f, 1e-6f);
    EXPECT_NEAR (relativeLuminance (juce::Colour (0x80ffffff)), 1.0f, 1e-6f); // alpha ignored
}

// ---------------------------------------------------------------------------------------------
// Theme JSON

TEST (ThemeJson, ErrorMessages)
{
    // Forty nested empty arrays, deeper than the reader allows.
    const juce::String deep = juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40);
    // The pad string alone is maxThemeJsonBytes long, so the whole text exceeds the limit by the
    // wrapper characters.
    const auto huge = "{\"pad\": \"" + juce::String::repeatedString ("x", (int) maxThemeJsonBytes) + "\"}";

    struct Row { juce::String json; juce::String error; };
    // A document with no schema member is read as version 2, so an empty object fails for lacking
    // colors. Versions 2 and 3 word a bad colour differently. When several contrast checks fail,
    // only the first is reported, here text.primary. A surface whose fill is overridden with
    // accent.primary is also checked against the primary text colour.
    const Row rows[] = {
        { "{}", "Theme v2 requires a colors object." },
        { "{\"colors\": 3}", "Theme v2 requires a colors object." },
        { "[1, 2]", "Theme must be a JSON object." },
        { "this is not JSON", "Theme must be a JSON object." },
        { "", "Theme must be a JSON object." },
        { v2WithColours ("\"accent.live\": \"#12345\""), "Missing or invalid colour role: accent.live" },
        { v2WithColours ("\"text.primary\": \"#12345G\""), "Missing or invalid colour role: text.primary" },
        { "{\"schema\": \"halvet.theme.v3\", \"colors\": {\"accent.live\": \"#12345\"}}", "Invalid colour role: accent.live" },
        { "{\"schema\": \"halvet.theme.v3\", \"colors\": {\"border.focus\": \"#zzzzzz\"}}", "Invalid colour role: border.focus" },
        { v2WithColours ("\"text.muted\": \"#5A5A5A\""), "text.muted on surface.base contrast 2.86 below 4.5" },
        { v2WithColours ("\"text.primary\": \"#5A5A5A\", \"text.muted\": \"#5A5A5A\""), "text.primary on surface.base contrast 2.86 below 4.5" },
        { v2WithColours ("\"border.subtle\": \"#101010\""), "border.subtle on surface.base contrast 1.04 below 2.0" },
        { v2WithColours ("", ", \"surfaces\": {\"surface.card\": {\"fill\": \"accent.primary\"}}"), "text.primary on accent.primary contrast 1.15 below 4.5" },
        { deep, "Theme JSON is nested too deeply." },
        { huge, "Theme file is larger than 1 MiB." },
    };

    for (const auto& row : rows)
        EXPECT_EQ (parsed (row.json).error, row.error) << row.json.substring (0, 120);

    // Calling a version reader directly on a non-object gives a message that names that version.
    EXPECT_EQ (parseV2 ("[]")->error, "Theme v2 must be a JSON object.");
    EXPECT_EQ (parseV3 ("[]")->error, "Theme v3 must be a JSON object.");
}

TEST (ThemeJson, FailedReadsKeepWhatWasReadSoFar)
{
    // surface.base comes before accent.live both in the text and in the role table. It keeps its
    // parsed value after accent.live fails, while accent.live stays at the built-in colour.
    const auto result = parsed (v2WithColours ("\"surface.base\": \"#010203\", \"accent.live\": \"bad\""));
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceBase).getARGB(), 0xff010203u);
    EXPECT_EQ (result.theme.colour (ColourRole::accentLive), defaultTheme().colour (ColourRole::accentLive));

    const auto notObject = parsed ("[]");
    // A non-object yields no colours at all rather than the built-in set.
    EXPECT_TRUE (notObject.theme.colours.empty()); // a bare theme
}

TEST (ThemeJson, VersionThreeWithOnlySchemaIsTheBuiltInTheme)
{
    // A version 3 document starts from the built-in theme, with all 20 colours and 14 surfaces
    // filled in, and gets a default id, display name and dark variant.
    const auto result = parsed ("{\"schema\": \"halvet.theme.v3\"}");
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.theme.id, "custom");
    EXPECT_EQ (result.theme.displayName, "Custom");
    EXPECT_TRUE (result.theme.dark);
    EXPECT_EQ (result.theme.colours.size(), 20u);
    EXPECT_EQ (result.theme.surfaces.size(), 14u);
    for (const auto& entry : colourRoleTable)
        EXPECT_EQ (result.theme.colour (entry.role), defaultTheme().colour (entry.role));
}

TEST (ThemeJson, IdentityAndVariant)
{
    struct Row { juce::String members; juce::String id, name; bool dark; };
    // id and displayName are trimmed, and an id made only of spaces falls back to custom. Only the
    // exact lower-case light clears dark, so Light leaves it set. A numeric id is turned into its
    // text.
    const Row rows[] = {
        { "\"id\": \"  night  \", \"displayName\": \" Night Shift \", \"variant\": \"light\"", "night", "Night Shift", false },
        { "\"id\": \"   \", \"variant\": \"Light\"", "custom", "Custom", true },
        { "\"id\": 42, \"variant\": \"dark\"", "42", "Custom", true },
    };
    for (const auto& row : rows)
    {
        const auto result = parsed ("{\"schema\": \"halvet.theme.v3\", " + row.members + "}");
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.theme.id, row.id);
        EXPECT_EQ (result.theme.displayName, row.name);
        EXPECT_EQ (result.theme.dark, row.dark);
    }
}

TEST (ThemeJson, ColourTexts)
{
    struct Row { const char* text; bool valid; juce::uint32 argb; };
    // Accepted forms are six or eight hex digits in any case, at most one leading hash, and
    // whitespace around the value but not inside it. Eight digits put alpha last, so 11223380
    // gives ARGB 0x80112233.
    const Row rows[] = {
        { "#112233", true, 0xff112233 },
        { "  aabbcc  ", true, 0xffaabbcc },
        { "#AaBbCc", true, 0xffaabbcc },
        { "#11223380", true, 0x80112233 },
        { "#12345", false, 0 },
        { "1234567", false, 0 },
        { "##112233", false, 0 },
        { "#12 345", false, 0 },
        { "#12345G", false, 0 },
        { "", false, 0 },
    };
    for (const auto& row : rows)
    {
        const auto colour = parseColourText (row.text);
        EXPECT_EQ (colour.has_value(), row.valid) << row.text;
        if (colour)
        {
            EXPECT_EQ (colour->getARGB(), row.argb) << row.text;
        }
    }

    // Roles left out of a version 2 document keep the built-in colour.
    const auto result = parsed (v2WithColours ("\"accent.live\": \" FF0000 \", \"accent.ember\": \"#FF7A1980\""));
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.theme.colour (ColourRole::accentLive).getARGB(), 0xffff0000u);
    EXPECT_EQ (result.theme.colour (ColourRole::accentEmber).getAlpha(), 0x80);
    EXPECT_EQ (result.theme.colour (ColourRole::textPrimary), defaultTheme().colour (ColourRole::textPrimary));
}

TEST (ThemeJson, SurfaceEntries)
{
    // Each parsed style starts from surface.cardRaised, and only the members listed in the entry
    // change.
    const auto base = defaultTheme().surface (SurfaceRole::surfaceCardRaised);

    auto entry = [] (const char* json) { return juce::JSON::parse (juce::String (json)); };

    // Radius 50 clamps to 32, midPoint 0 rises to the floor of 0.05, and the unknown shadow name
    // xl keeps the base level.
    const auto clamped = parseSurfaceStyle (entry ("{\"radius\": 50, \"midPoint\": 0, \"shadow\": \"xl\"}"), base);
    EXPECT_FLOAT_EQ (clamped.radius, 32.0f);
    EXPECT_FLOAT_EQ (clamped.midPoint, 0.05f);
    EXPECT_EQ (clamped.shadow, base.shadow);

    // Shadow lg maps to level 3. Stroke -3 clamps to 0, topLift 0.9 to 0.2 and highlightAlpha 2 to
    // 0.6, while bottomShade 0.1 is in range and kept.
    const auto changed = parseSurfaceStyle (entry ("{\"fill\": \"accent.selection\", \"border\": \"Border.focus\", "
                                                   "\"shadow\": \"lg\", \"stroke\": -3, \"topLift\": 0.9, "
                                                   "\"bottomShade\": 0.1, \"highlightAlpha\": 2, \"recessed\": true}"), base);
    EXPECT_EQ (changed.fill, ColourRole::accentSelection);
    EXPECT_EQ (changed.border, base.border); // names compare case-sensitively
    EXPECT_EQ (changed.shadow, 3);
    EXPECT_FLOAT_EQ (changed.stroke, 0.0f);
    EXPECT_FLOAT_EQ (changed.topLift, 0.2f);
    EXPECT_FLOAT_EQ (changed.bottomShade, 0.1f);
    EXPECT_FLOAT_EQ (changed.highlightAlpha, 0.6f);
    EXPECT_TRUE (changed.recessed);

    // Clamps apply to values carried over from the base as well.
    auto wild = base;
    wild.radius = 99.0f;
    EXPECT_FLOAT_EQ (parseSurfaceStyle (entry ("{}"), wild).radius, 32.0f);
    // A non-object entry returns the base untouched, with no clamping, so 99 survives.
    EXPECT_FLOAT_EQ (parseSurfaceStyle (entry ("[1]"), wild).radius, 99.0f);

    // Numbers given as text: "nan" would pass the clamps unchanged, and a huge number overflow the float.
    struct Row { const char* json; float radius; };
    // Numbers given as text are converted. Both nan forms keep the base radius, the infinities
    // clamp to 32 and 0, 1e300 clamps to 32, and 12.5 is read as is.
    const Row rows[] = { { "{\"radius\": \"nan\"}", base.radius }, { "{\"radius\": \"-nan\"}", base.radius },
                         { "{\"radius\": \"inf\"}", 32.0f }, { "{\"radius\": \"-inf\"}", 0.0f },
                         { "{\"radius\": 1e300}", 32.0f }, { "{\"radius\": \"12.5\"}", 12.5f } };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (parseSurfaceStyle (entry (row.json), base).radius, row.radius) << row.json;

    // Through the reader: a non-object member leaves the style; present members change it.
    const auto result = parsed ("{\"schema\": \"halvet.theme.v3\", \"surfaces\": {\"surface.card\": 7, "
                                "\"control.command\": {\"radius\": 6}}}");
    EXPECT_EQ (result.error, "");
    // surface.card keeps the built-in radius of 8 because its member, 7, is not an object.
    EXPECT_FLOAT_EQ (result.theme.surface (SurfaceRole::surfaceCard).radius, 8.0f);
    EXPECT_FLOAT_EQ (result.theme.surface (SurfaceRole::controlCommand).radius, 6.0f);
}

TEST (ThemeJson, LegacyDetection)
{
    // A legacy document is recognised only by legacy keys at the top level of a JSON object. The
    // same key inside colors, text that is not JSON, or an array holding the key name do not
    // count.
    EXPECT_TRUE (isV1Json ("{\"bgGround\": \"#000000\"}"));
    EXPECT_TRUE (isV1Json ("{\"accentPrimary\": \"#c8f500\"}"));
    EXPECT_FALSE (isV1Json (v2WithColours ("\"surface.base\": \"#000000\"")));
    EXPECT_FALSE (isV1Json ("{\"colors\": {\"bgGround\": \"#000000\"}}"));
    EXPECT_FALSE (isV1Json ("not json"));
    EXPECT_FALSE (isV1Json ("[\"bgGround\"]"));
}

TEST (ThemeJson, LegacyMigration)
{
    juce::String error;
    // Only two legacy keys are given, so every other role is filled from the built-in theme and
    // written as upper-case six-digit hex.
    const auto migrated = migrateV1ToV2 ("{\"bgGround\": \"#000000\", \"accentLive\": \"#11223380\"}", &error);
    EXPECT_EQ (error, "");

    const auto doc = juce::JSON::parse (migrated);
    ASSERT_TRUE (doc.isObject());
    EXPECT_EQ (doc["schema"].toString(), "halvet.theme.v2");
    EXPECT_EQ (doc["id"].toString(), "migrated");
    EXPECT_EQ (doc["displayName"].toString(), "Migrated Theme");
    EXPECT_EQ (doc["variant"].toString(), "dark");
    EXPECT_EQ (doc["colors"]["surface.base"].toString(), "#000000");
    EXPECT_EQ (doc["colors"]["accent.live"].toString(), "#FF3C76"); // eight digits are not taken
    EXPECT_EQ (doc["colors"]["accent.primaryText"].toString(), "#030D0A");
    // The output is written on one line.
    EXPECT_FALSE (migrated.containsChar ('\n'));

    // Members in order, every role in table order.
    const juce::StringArray order { "\"schema\"", "\"id\"", "\"displayName\"", "\"variant\"", "\"colors\"", "\"surface.base\"",
                                    "\"surface.raised\"", "\"semantic.error\"" };
    // Each member must appear after the one before it, checked by position in the text.
    for (int i = 1; i < order.size(); ++i)
        EXPECT_LT (migrated.indexOf (order[i - 1]), migrated.indexOf (order[i])) << order[i];
    EXPECT_EQ (doc["colors"].getDynamicObject()->getProperties().size(), 20);

    // The migrated text must read back as a valid version 2 theme.
    const auto result = parsed (migrated);
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.theme.colour (ColourRole::surfaceBase).getARGB(), 0xff000000u);
    EXPECT_EQ (result.theme.id, "migrated");
}

TEST (ThemeJson, LegacyKeysAndIdentity)
{
    // The legacy id and displayName are carried over. accentModRing fills both accent.secondary
    // and accent.modRing, textTertiary becomes text.muted, and values are trimmed, given a hash
    // and upper-cased.
    const auto migrated = migrateV1ToV2 ("{\"id\": \"old\", \"displayName\": \"Old Theme\", \"accentModRing\": \" #00ff80 \", "
                                         "\"textTertiary\": \"a0a0a0\", \"bgPanel\": \"#12345G\"}", nullptr);
    const auto doc = juce::JSON::parse (migrated);
    EXPECT_EQ (doc["id"].toString(), "old");
    EXPECT_EQ (doc["displayName"].toString(), "Old Theme");
    EXPECT_EQ (doc["colors"]["accent.secondary"].toString(), "#00FF80");
    EXPECT_EQ (doc["colors"]["accent.modRing"].toString(), "#00FF80");
    EXPECT_EQ (doc["colors"]["text.muted"].toString(), "#A0A0A0");
    EXPECT_EQ (doc["colors"]["surface.panel"].toString(), "#020604"); // not hex: ignored

    juce::String error;
    // A non-object gives an empty string plus the error text, and a null error pointer is also
    // accepted.
    EXPECT_EQ (migrateV1ToV2 ("[1]", &error), "");
    EXPECT_EQ (error, "Theme v1 must be a JSON object.");
    EXPECT_EQ (migrateV1ToV2 ("nonsense", nullptr), "");
}

TEST (ThemeJson, FileBytesThatAreNotUtf8AreRefusedBeforeDecoding)
{
    // Broken sequences, above all one cut short at the end, once made the decoding read past the bytes.
    struct Row { std::string bytes; const char* text; };
    // Rows whose expected text is empty must be refused with the not-UTF-8 error, including one
    // that is cut off at the very end of the input. The other rows decode, and the second has its
    // three leading bytes dropped.
    const Row rows[] = {
        { "{\"id\": \"x\"}", "{\"id\": \"x\"}" },
        { "\xef\xbb\xbf{}", "{}" },
        { "{\"id\": \"caf\xc3\xa9\"}", "{\"id\": \"caf\xc3\xa9\"}" },
        { "{\"id\": \"x\"}\xf7", "" },
        { "{\"id\": \"\xe2\x82\"}", "" },
        { "\xc3", "" },
        { "{\"id\": \"\xff\"}", "" },
    };
    for (const auto& row : rows)
    {
        juce::String error;
        // The length is passed explicitly, so decoding must not rely on a terminating zero.
        EXPECT_EQ (themeTextFromBytes (row.bytes.data(), row.bytes.size(), &error), juce::String::fromUTF8 (row.text))
            << row.bytes;
        EXPECT_EQ (error, *row.text == 0 ? "Theme file is not UTF-8 text." : "") << row.bytes;
    }
}
