/*
 * Holds the theme: maps from colour roles to colours, from surface roles to surface styles and
 * from shadow levels to shadow specs, plus name tables for the roles. defaultTheme builds a theme
 * from the built-in arrays, pairing each array entry with the table row at the same index.
 * current() hands out one mutable shared theme, while colour and surface lookups that miss fall
 * back to a separate, unchanging built-in copy. The contrast helpers compute sRGB relative
 * luminance and contrast ratios, move a colour until it reads on a background, and check a theme's
 * text, border and accent colours against its surfaces.
 */
#include "Theme.h"

#include <cmath>

namespace halvet::theme
{

// Row order matters beyond naming: defaultTheme gives the role in row i the colour at
// builtInColours[i].
const std::array<NamedRole<ColourRole>, 20> colourRoleTable { {
    { ColourRole::surfaceBase, "surface.base" },
    { ColourRole::surfaceRaised, "surface.raised" },
    { ColourRole::surfacePanel, "surface.panel" },
    { ColourRole::surfaceOverlay, "surface.overlay" },
    { ColourRole::borderSubtle, "border.subtle" },
    { ColourRole::borderFocus, "border.focus" },
    { ColourRole::textPrimary, "text.primary" },
    { ColourRole::textMuted, "text.muted" },
    { ColourRole::textDisabled, "text.disabled" },
    { ColourRole::accentPrimary, "accent.primary" },
    { ColourRole::accentDisplay, "accent.display" },
    { ColourRole::accentPrimaryText, "accent.primaryText" },
    { ColourRole::accentBrand, "accent.brand" },
    { ColourRole::accentSecondary, "accent.secondary" },
    { ColourRole::accentSelection, "accent.selection" },
    { ColourRole::accentModRing, "accent.modRing" },
    { ColourRole::accentEmber, "accent.ember" },
    { ColourRole::accentLive, "accent.live" },
    { ColourRole::semanticWarn, "semantic.warn" },
    { ColourRole::semanticError, "semantic.error" },
} };

// Likewise, row i is paired with builtInSurfaces[i], and validateContrast walks these roles to
// check each surface's fill.
const std::array<NamedRole<SurfaceRole>, 14> surfaceRoleTable { {
    { SurfaceRole::appCanvas, "app.canvas" },
    { SurfaceRole::railHeader, "rail.header" },
    { SurfaceRole::railFooter, "rail.footer" },
    { SurfaceRole::surfaceCard, "surface.card" },
    { SurfaceRole::surfaceCardRaised, "surface.cardRaised" },
    { SurfaceRole::surfaceControl, "surface.control" },
    { SurfaceRole::surfaceControlActive, "surface.controlActive" },
    { SurfaceRole::controlValue, "control.value" },
    { SurfaceRole::controlToggle, "control.toggle" },
    { SurfaceRole::controlChoice, "control.choice" },
    { SurfaceRole::controlCommand, "control.command" },
    { SurfaceRole::surfaceDisplayWell, "surface.displayWell" },
    { SurfaceRole::surfacePopup, "surface.popup" },
    { SurfaceRole::surfaceOverlay, "surface.overlay" },
} };

namespace
{
    using C = ColourRole;

    // One entry per colourRoleTable row, in the same order.
    const juce::uint32 builtInColours[] = {
        0xff030d0a, 0xff051b1e, 0xff020604, 0xff0d2a2f, 0xff487784,
        0xffd7ff38, 0xfff7f5dd, 0xff89a9ad, 0xff54676d, 0xffc8f500,
        0xff9abb29, 0xff030d0a, 0xffc8f500, 0xff55b9ff, 0xff1a2700,
        0xff55b9ff, 0xffff7a19, 0xffff3c76, 0xffffb23e, 0xffff5e6b,
    };

    // Lets each builtInSurfaces row be written as positional arguments in the order fill, border,
    // shadow level, radius, stroke, topLift, bottomShade, midPoint, highlightAlpha, recessed.
    SurfaceStyle style (C fill, C border, int shadow, float radius, float stroke, float topLift,
                        float bottomShade, float midPoint, float highlightAlpha, bool recessed)
    {
        return { fill, border, shadow, radius, stroke, topLift, bottomShade, midPoint, highlightAlpha, recessed };
    }

    // In surface role order.
    const SurfaceStyle builtInSurfaces[] = {
        style (C::surfaceBase, C::borderSubtle, 0, 0, 0, 0.012f, 0.02f, 0.58f, 0, false),
        style (C::surfaceRaised, C::borderSubtle, 0, 0, 0, 0.03f, 0.026f, 0.56f, 0, false),
        style (C::surfaceRaised, C::borderSubtle, 0, 0, 0, 0.018f, 0.032f, 0.42f, 0, false),
        style (C::surfaceRaised, C::borderSubtle, 0, 8, 0, 0.045f, 0.095f, 0.5f, 0.18f, false),
        style (C::surfaceRaised, C::borderSubtle, 1, 8, 1, 0.06f, 0.082f, 0.48f, 0.22f, false),
        style (C::surfaceOverlay, C::borderSubtle, 0, 4, 1, 0.04f, 0.075f, 0.48f, 0.1f, false),
        style (C::accentSelection, C::borderFocus, 0, 4, 1, 0.03f, 0.045f, 0.48f, 0.2f, false),
        style (C::surfaceOverlay, C::borderSubtle, 0, 2, 1, 0.026f, 0.09f, 0.42f, 0.06f, false),
        style (C::surfaceRaised, C::borderSubtle, 0, 4, 1, 0.05f, 0.055f, 0.52f, 0.14f, false),
        style (C::surfaceOverlay, C::borderSubtle, 0, 2, 1, 0.018f, 0.068f, 0.46f, 0.08f, false),
        style (C::surfaceRaised, C::borderSubtle, 0, 4, 1, 0.06f, 0.07f, 0.5f, 0.16f, false),
        style (C::surfacePanel, C::borderSubtle, 0, 4, 1, 0, 0, 0.5f, 0, true),
        style (C::surfaceRaised, C::borderSubtle, 3, 8, 1, 0.07f, 0.07f, 0.46f, 0.24f, false),
        style (C::surfaceOverlay, C::borderSubtle, 2, 8, 1, 0.05f, 0.065f, 0.5f, 0.18f, false),
    };

    // Indexed by shadow level 0 to 3; level 0 is transparent black with every number zero.
    const ShadowSpec builtInShadows[] = {
        { juce::Colour (0x00000000), 0, 0, 0, 0.0f },
        { juce::Colours::black, 8, 0, 2, 0.18f },
        { juce::Colours::black, 16, 0, 6, 0.22f },
        { juce::Colours::black, 28, 0, 12, 0.28f },
    };

    // A second copy of the defaults, built once. Being const, it is never changed, so lookups can
    // still fall back to it after the shared theme is edited or replaced.
    const Theme& builtIn()
    {
        static const Theme theme = defaultTheme();
        return theme;
    }

    /** The entry for the key, else the built-in theme's entry. */
    template <typename Map>
    typename Map::mapped_type lookUp (const Map& own, typename Map::key_type key, const Map& builtInMap)
    {
        // The theme's own entry wins. A miss falls back to the built-in map, and if both miss the
        // result is a default-constructed value, which for juce::Colour is transparent black.
        if (auto it = own.find (key); it != own.end())
            return it->second;
        if (auto it = builtInMap.find (key); it != builtInMap.end())
            return it->second;
        return {};
    }

    template <typename Table, typename Role>
    juce::String nameIn (const Table& table, Role role)
    {
        // A linear search; a role absent from the table yields an empty name.
        for (const auto& entry : table)
            if (entry.role == role)
                return entry.name;
        return {};
    }
} // namespace

Theme defaultTheme()
{
    Theme theme;
    // Each map is cleared before it is filled, so only these entries are present.
    theme.colours.clear();
    for (size_t i = 0; i < colourRoleTable.size(); ++i)
        theme.colours[colourRoleTable[i].role] = juce::Colour (builtInColours[i]);

    theme.shadows.clear();
    // Levels 0 to 3, one per builtInShadows row.
    for (int level = 0; level < 4; ++level)
        theme.shadows[level] = builtInShadows[level];

    theme.surfaces.clear();
    for (size_t i = 0; i < surfaceRoleTable.size(); ++i)
        theme.surfaces[surfaceRoleTable[i].role] = builtInSurfaces[i];

    return theme;
}

Theme& current()
{
    // Created from the defaults on the first call and shared by every caller afterwards; edits
    // made through the returned reference change what all painters read.
    static Theme theme = defaultTheme();
    return theme;
}

juce::Colour Theme::colour (ColourRole role) const
{
    return lookUp (colours, role, builtIn().colours);
}

SurfaceStyle Theme::surface (SurfaceRole role) const
{
    return lookUp (surfaces, role, builtIn().surfaces);
}

ShadowSpec Theme::shadow (int level) const
{
    // There is no fallback to the built-in shadows here: a level missing from this theme gives a
    // default ShadowSpec.
    if (auto it = shadows.find (level); it != shadows.end())
        return it->second;
    return {};
}

void Theme::replaceWith (Theme other)
{
    *this = std::move (other);
}

juce::String roleName (ColourRole role)           { return nameIn (colourRoleTable, role); }
juce::String surfaceRoleName (SurfaceRole role)   { return nameIn (surfaceRoleTable, role); }

float relativeLuminance (juce::Colour colour)
{
    // Alpha is ignored. Each channel is linearised, with a short linear segment below 0.04045, and
    // green is weighted most; white gives 1 and black 0.
    auto linear = [] (juce::uint8 channel)
    {
        const auto c = (double) channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return (float) (0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen())
                    + 0.0722 * linear (colour.getBlue()));
}

float contrastRatio (juce::Colour a, juce::Colour b)
{
    const auto l1 = relativeLuminance (a);
    const auto l2 = relativeLuminance (b);
    // Takes the lighter luminance plus 0.05 over the darker plus 0.05, so the order of the
    // arguments does not matter: white on black gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (juce::jmax (l1, l2) + 0.05f) / (juce::jmin (l1, l2) + 0.05f);
}

juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimumRatio)
{
    // White and black meet at a luminance of about 0.18: above it black reads better.
    const auto away = relativeLuminance (background) > 0.18f ? juce::Colours::black : juce::Colours::white;
    auto result = colour;
    // Moves the original colour toward black or white in 5% steps, keeping its alpha, and stops at
    // the first step that meets the ratio; a colour that already reads comes back unchanged. After
    // 20 steps the blend is complete, so if the ratio is still unmet the result is pure black or
    // white at the colour's alpha.
    for (int step = 1; step <= 20 && contrastRatio (result, background) < minimumRatio; ++step)
        result = colour.interpolatedWith (away.withAlpha (colour.getFloatAlpha()), 0.05f * (float) step);
    return result;
}

bool Theme::checkContrast (ColourRole foreground, ColourRole background, float minimum,
                           juce::String* report) const
{
    const auto ratio = contrastRatio (colour (foreground), colour (background));

    if (ratio >= minimum)
        return true;

    // report is filled only on failure, in the form "text.muted on surface.panel contrast 3.87
    // below 4.5"; a passing check leaves it untouched.
    if (report != nullptr)
        *report = roleName (foreground) + " on " + roleName (background) + " contrast "
                  + juce::String (ratio, 2) + " below " + juce::String (minimum, 1);
    return false;
}

bool Theme::validateContrast (juce::String* report) const
{
    // Stops at the first failing pair, so report holds only that pair's message.
    static constexpr C backgrounds[] = { C::surfaceBase, C::surfaceRaised, C::surfacePanel, C::surfaceOverlay };
    static constexpr C accents[] = { C::borderFocus, C::accentPrimary, C::accentDisplay, C::accentBrand,
                                     C::accentSecondary, C::accentModRing, C::accentEmber, C::accentLive,
                                     C::semanticWarn, C::semanticError };

    auto readable = [&] (C background)
    {
        // Every surface that text can sit on must show primary and muted text at 4.5 and the
        // subtle border at 2.
        return checkContrast (C::textPrimary, background, 4.5f, report)
            && checkContrast (C::textMuted, background, 4.5f, report)
            && checkContrast (C::borderSubtle, background, 2.0f, report);
    };

    // Each base background is checked for text first, then for every accent at a ratio of 3.
    for (auto background : backgrounds)
    {
        if (! readable (background))
            return false;
        for (auto accent : accents)
            if (! checkContrast (accent, background, 3.0f, report))
                return false;
    }

    // Then every surface role's fill must pass the same text checks; that fill may be one of the
    // backgrounds again or an accent such as the selection colour.
    for (const auto& entry : surfaceRoleTable)
        if (! readable (surface (entry.role).fill))
            return false;

    // Last, text drawn on the primary accent must reach 4.5.
    return checkContrast (C::accentPrimaryText, C::accentPrimary, 4.5f, report);
}

} // namespace halvet::theme
