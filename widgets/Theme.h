#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>
#include <map>

namespace halvet::theme
{

/** The colour roles every widget paints with; values are stable (theme files key them by name). */
enum class ColourRole : int
{
    surfaceBase = 0,
    surfaceRaised,
    surfacePanel,
    surfaceOverlay,
    borderSubtle,
    borderFocus,
    textPrimary,
    textMuted,
    textDisabled,
    accentPrimary,
    accentDisplay,
    accentPrimaryText,
    accentBrand,
    accentSecondary,
    accentSelection,
    accentModRing,
    accentEmber,
    accentLive,
    semanticWarn,
    semanticError
};

/** The painted surface kinds; a separate enumeration from the colour roles. */
enum class SurfaceRole : int
{
    appCanvas = 0,
    railHeader,
    railFooter,
    surfaceCard,
    surfaceCardRaised,
    surfaceControl,
    surfaceControlActive,
    controlValue,
    controlToggle,
    controlChoice,
    controlCommand,
    surfaceDisplayWell,
    surfacePopup,
    surfaceOverlay
};

template <typename Role>
struct NamedRole
{
    Role role;
    const char* name;
};

/** The 20 colour roles with their dotted names, in role order; every loop over roles walks this. */
extern const std::array<NamedRole<ColourRole>, 20> colourRoleTable;
/** The 14 surface roles with their dotted names, in role order. */
extern const std::array<NamedRole<SurfaceRole>, 14> surfaceRoleTable;

struct ShadowSpec
{
    juce::Colour colour;
    int radius = 0;
    int offsetX = 0;
    int offsetY = 0;
    float alpha = 0.0f;
};

struct SurfaceStyle
{
    ColourRole fill = ColourRole::surfaceRaised;
    ColourRole border = ColourRole::borderSubtle;
    int shadow = 0;
    float radius = 4.0f;
    float stroke = 1.0f;
    float topLift = 0.0f;
    float bottomShade = 0.0f;
    float midPoint = 0.5f;
    float highlightAlpha = 0.0f;
    bool recessed = false;
};

class Theme
{
public:
    Theme() = default;

    juce::String id { "halvet.dark" };
    juce::String displayName { "Halvet Dark" };
    bool dark = true;
    std::map<ColourRole, juce::Colour> colours;
    std::map<int, ShadowSpec> shadows;
    std::map<SurfaceRole, SurfaceStyle> surfaces;

    /** The role's colour; the built-in theme's when this theme lacks it. */
    juce::Colour colour (ColourRole role) const;
    /** The role's style; the built-in theme's when this theme lacks it. */
    SurfaceStyle surface (SurfaceRole role) const;
    /** The preset of a shadow level; a zero preset when missing (no built-in fallback). */
    ShadowSpec shadow (int level) const;

    void replaceWith (Theme other);

    /** True when the two roles' colours reach the minimum contrast ratio; otherwise the failure
        text replaces what the report held. */
    bool checkContrast (ColourRole foreground, ColourRole background, float minimum,
                        juce::String* report) const;
    /** Runs every readability check in a fixed order and stops at the first failure. */
    bool validateContrast (juce::String* report) const;
};

/** The built-in "Halvet Dark" theme, complete in all three tables. */
Theme defaultTheme();

/** The process-wide current theme; replace its contents on the message thread. */
Theme& current();

/** The dotted name of a colour role; empty for a value outside the table. */
juce::String roleName (ColourRole role);
/** The dotted name of a surface role; empty for a value outside the table. */
juce::String surfaceRoleName (SurfaceRole role);

/** Colour contrast per the WCAG relative luminance of red, green and blue (alpha ignored). */
float relativeLuminance (juce::Colour colour);

/** The WCAG contrast ratio of two colours, 1 to 21 (alpha ignored). */
float contrastRatio (juce::Colour a, juce::Colour b);

/** The colour, moved towards white on a dark background or black on a light one just far enough to
    reach the contrast ratio against it, so an accent used for text keeps its hue where it can. */
juce::Colour readableOn (juce::Colour colour, juce::Colour background, float minimumRatio);

} // namespace halvet::theme
