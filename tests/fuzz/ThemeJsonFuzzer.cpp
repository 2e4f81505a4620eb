// The theme file reader on its own: the bytes of a file through the text decoding, the guarded JSON
// parse and the version 3 or version 2 reader, and legacy files through their migration. An accepted
// theme paints with known roles and finite sizes inside their limits; a migrated legacy file always
// reads back as a version 2 theme.

#include "FuzzSupport.h"
#include "widgets/ThemeJson.h"

namespace
{
using namespace halvet::theme;

bool isColourRole (ColourRole role) { return roleName (role).isNotEmpty(); }

void requireUsableTheme (const Theme& theme)
{
    for (const auto& [role, colour] : theme.colours)
        fuzz::require (isColourRole (role), "colours keyed by known roles");

    for (const auto& [role, style] : theme.surfaces)
    {
        fuzz::require (surfaceRoleName (role).isNotEmpty(), "surfaces keyed by known roles");
        fuzz::require (isColourRole (style.fill) && isColourRole (style.border), "surfaces paint with known roles");
        fuzz::require (style.shadow >= 0 && style.shadow <= 3, "shadow levels none to lg");
        fuzz::require (fuzz::isFiniteIn (style.radius, 0.0f, 32.0f) && fuzz::isFiniteIn (style.stroke, 0.0f, 4.0f)
                           && fuzz::isFiniteIn (style.topLift, 0.0f, 0.2f) && fuzz::isFiniteIn (style.bottomShade, 0.0f, 0.4f)
                           && fuzz::isFiniteIn (style.midPoint, 0.05f, 0.95f)
                           && fuzz::isFiniteIn (style.highlightAlpha, 0.0f, 0.6f),
                       "surface sizes finite and inside their limits");
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (! fuzz::startInput (size))
        return 0;
    juce::String error;
    const auto text = themeTextFromBytes (data, size, &error);
    if (text.isEmpty())
        return 0;

    if (const auto result = parseJson (text); result && result->error.isEmpty())
        requireUsableTheme (result->theme);

    if (isV1Json (text))
    {
        const auto migrated = migrateV1ToV2 (text, &error);
        fuzz::require (migrated.isNotEmpty(), "a legacy theme migrates");
        const auto result = parseV2 (migrated);
        fuzz::require (result.has_value() && ! result->error.startsWith ("Missing or invalid colour role")
                           && ! result->error.startsWith ("Theme v2"),
                       "a migrated theme reads back");
        requireUsableTheme (result->theme);
    }
    return 0;
}
