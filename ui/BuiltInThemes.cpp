/*
 * Holds the six built-in colour themes as packed 0xRRGGBB arrays and moves colours between three
 * places: the theme records, the editor's colour tokens and the halvet library's current theme. A
 * record's apply() writes its 34 values through colourTokenTable() by position, so the arrays'
 * order must match that table's first 34 entries. switchToBuiltInTheme applies a record, then
 * rederives the control tokens and pushes the tokens to the library. installHalvetTheme goes the
 * other way, setting tokens from a library theme before installing it. Each direction maps only
 * the colour roles listed in its function.
 */
#include "ui/BuiltInThemes.h"

#include "ui/ColourTokens.h"

namespace corvane::ui
{
namespace
{
    // Defined apart from the array so that "untitled" below can copy its two arrays; through
    // darkTheme() its values also seed the tokens' start values in ColourTokens.cpp.
    constexpr BuiltInTheme dark { "dark", "Dark",
        { 0x030D0A, 0x051B1E, 0x0D2A2F, 0x020604, 0x487784, 0xD7FF38, 0xF7F5DD, 0xBCD3CD, 0x89A9AD, 0x54676D, 0xC8F500, 0x9ABB29, 0xECFF7A, 0xC8F500, 0xD7FF38, 0x1A2700, 0x55B9FF, 0xFF7A19, 0xFF3C76, 0xFFB23E, 0xFF5E6B },
        { 0xF7F5DD, 0x98BBC5, 0x39D4FE, 0xFF6AC1, 0x9ABB29, 0x7BB8FF, 0xB98CFF, 0x0D2A2F, 0x063C3F, 0x5B8F9E, 0x79A3B2, 0xF7F5DD, 0x9ABB29 } };
} // namespace

// Element 0 must stay "dark": darkTheme() returns builtInThemes[0], and ColourTokens.cpp reads its
// start values from there. The last record, "untitled", reuses dark's colours under its own id.
constexpr std::array<BuiltInTheme, 6> builtInThemes { {
    dark,
    { "velvetReactor", "Velvet Reactor",
      { 0x100804, 0x1D1608, 0x2C2510, 0x090403, 0x786F49, 0xFFE2EA, 0xFFEEF8, 0xDBC9BD, 0xACA18A, 0x676353, 0xFF5C99, 0xBF4B75, 0xFFECF2, 0xFF5C99, 0xFFE2EA, 0x3A121E, 0xA4BD51, 0xA294FF, 0x0099FA, 0xDFABFF, 0x599DFF },
      { 0xFFEEF8, 0xBCB598, 0xD6C24F, 0x00BAEB, 0xBF4B75, 0x97C471, 0x00C2A9, 0x2C2510, 0x423112, 0x91865C, 0xA29D79, 0xFFEEF8, 0xBF4B75 } },
    { "blueCurrent", "Blue Current",
      { 0x080912, 0x1A1421, 0x2B2032, 0x03050A, 0x7B6585, 0xCCF2FF, 0xDCFBFD, 0xC8CCDF, 0xA79DB4, 0x695F6D, 0x39D4FE, 0x39A1C0, 0xDBF8FF, 0x39D4FE, 0xCCF2FF, 0x002633, 0xEA8BCA, 0x38C45C, 0x9D9900, 0x25E3B8, 0x95A900 },
      { 0xDCFBFD, 0xBEADC6, 0xE8A3F7, 0xD3A000, 0x39A1C0, 0xEF93BC, 0xFD7D53, 0x2B2032, 0x392E4B, 0x957B9F, 0xAA92AF, 0xDCFBFD, 0x39A1C0 } },
    { "emberCircuit", "Ember Circuit",
      { 0x080C05, 0x0B1B12, 0x132B20, 0x050502, 0x4E7968, 0xFFE7CA, 0xFFF1E8, 0xC8D1BF, 0x91A99A, 0x566860, 0xFFB23E, 0xC1893A, 0xFFEFDF, 0xFFB23E, 0xFFE7CA, 0x301E00, 0x00C9C6, 0xFF6BA1, 0xCF56E9, 0xFFA9A3, 0xDD68D6 },
      { 0xFFF1E8, 0x9CBDAF, 0x4ADDB7, 0xB690FF, 0xC1893A, 0x33CAD7, 0x5BACFF, 0x132B20, 0x1D3C27, 0x62927F, 0x7CA698, 0xFFF1E8, 0xC1893A } },
    { "violetPhase", "Violet Phase",
      { 0x10070A, 0x231211, 0x351E1B, 0x080407, 0x8C6359, 0xEEE6FF, 0xF2F3FF, 0xDCC6CE, 0xB79A97, 0x715E5A, 0xB98CFF, 0x8C6CBF, 0xF2EFFF, 0xB98CFF, 0xEEE6FF, 0x29193A, 0xEE994C, 0x00B6EA, 0x00AAA0, 0x96C8FF, 0x00B3B7 },
      { 0xF2F3FF, 0xCCACA3, 0xFFA88A, 0x00C791, 0x8C6CBF, 0xE4A656, 0x9EB515, 0x351E1B, 0x4B2929, 0xA77A6E, 0xB79284, 0xF2F3FF, 0x8C6CBF } },
    { "untitled", "Untitled", dark.core, dark.sourceAndControl },
} };

const BuiltInTheme& darkTheme() { return builtInThemes[0]; }

void BuiltInTheme::apply() const
{
    const auto& table = colourTokenTable();
    size_t index = 0;
    // index runs on from this loop into the next, so sourceAndControl lands at table entries 21 to
    // 33 (source.velocity to control.value); OR-ing in 0xff000000 makes every colour fully opaque.
    for (const auto rgb : core)
        *table[index++].colour = juce::Colour (0xff000000u | rgb);
    for (const auto rgb : sourceAndControl)
        *table[index++].colour = juce::Colour (0xff000000u | rgb);
}

bool applyBuiltInTheme (const juce::String& id)
{
    for (const auto& theme : builtInThemes)
    {
        // The comparison is exact and case-sensitive, so "Dark" matches no record and the loop
        // falls through to false with no token touched.
        if (id == theme.id)
        {
            theme.apply();
            return true;
        }
    }
    return false;
}

juce::String switchToBuiltInTheme (const juce::String& id)
{
    juce::String inForce = id;
    // An unknown id such as "neon" changes nothing in applyBuiltInTheme, so dark is applied here
    // and "dark" is returned for the caller to store in place of "neon".
    if (! applyBuiltInTheme (id))
    {
        darkTheme().apply();
        inForce = darkTheme().id;
    }
    // A built-in theme recolours every control, its arrows, marks and fields included.
    deriveControlTokens();
    // halvetThemeFromTokens reads only base tokens, so the library gets the new base colours; the
    // derived control tokens stay with the editor's own tokens.
    pushTokensToHalvetTheme();
    return inForce;
}

halvet::theme::Theme halvetThemeFromTokens()
{
    using halvet::theme::ColourRole;
    using namespace tokens;

    // Starting from defaultTheme() leaves everything other than the 20 roles set below at the
    // library's defaults.
    auto theme = halvet::theme::defaultTheme();
    auto& c = theme.colours;
    c[ColourRole::surfaceBase] = bg::ground;
    c[ColourRole::surfaceRaised] = bg::surface;
    c[ColourRole::surfacePanel] = bg::panel;
    c[ColourRole::surfaceOverlay] = bg::surface2;
    c[ColourRole::borderSubtle] = border::hair;
    c[ColourRole::borderFocus] = border::focus;
    c[ColourRole::textPrimary] = text::primary;
    // textMuted takes text.tertiary; text.secondary has no role of its own here.
    c[ColourRole::textMuted] = text::tertiary;
    c[ColourRole::textDisabled] = text::disabled;
    c[ColourRole::accentPrimary] = accent::primary;
    c[ColourRole::accentDisplay] = accent::display;
    c[ColourRole::accentPrimaryText] = accent::primaryText;
    c[ColourRole::accentBrand] = accent::brand;
    // accentSecondary also takes accent.modRing; tokensFromHalvetTheme reads accentSecondary into
    // source.modwheel and source.dcw2, so a theme built here gives both sources the mod-ring
    // colour when read back.
    c[ColourRole::accentSecondary] = accent::modRing;
    c[ColourRole::accentSelection] = accent::selection;
    c[ColourRole::accentModRing] = accent::modRing;
    c[ColourRole::accentEmber] = accent::ember;
    c[ColourRole::accentLive] = accent::live;
    c[ColourRole::semanticWarn] = semantic::warn;
    c[ColourRole::semanticError] = semantic::error;
    return theme;
}

void pushTokensToHalvetTheme()
{
    halvet::theme::current().replaceWith (halvetThemeFromTokens());
}

void tokensFromHalvetTheme (const halvet::theme::Theme& theme)
{
    using halvet::theme::ColourRole;
    using namespace tokens;

    const auto role = [&theme] (ColourRole r) { return theme.colour (r); };

    // In this order: later tokens copy ones set just above them.
    bg::ground = role (ColourRole::surfaceBase);
    bg::surface = role (ColourRole::surfaceRaised);
    bg::surface2 = role (ColourRole::surfaceOverlay);
    bg::panel = role (ColourRole::surfacePanel);
    border::hair = role (ColourRole::borderSubtle);
    border::focus = role (ColourRole::borderFocus);
    text::primary = role (ColourRole::textPrimary);
    text::secondary = role (ColourRole::textMuted);
    // Both secondary and tertiary come from textMuted, so after reading a theme in they are equal.
    text::tertiary = role (ColourRole::textMuted);
    text::disabled = role (ColourRole::textDisabled);
    accent::primary = role (ColourRole::accentPrimary);
    accent::display = role (ColourRole::accentDisplay);
    accent::primaryText = role (ColourRole::accentPrimaryText);
    accent::brand = role (ColourRole::accentBrand);
    // accent.hero has no role of its own and takes the focus-border colour.
    accent::hero = role (ColourRole::borderFocus);
    accent::selection = role (ColourRole::accentSelection);
    accent::modRing = role (ColourRole::accentModRing);
    accent::ember = role (ColourRole::accentEmber);
    accent::live = role (ColourRole::accentLive);
    semantic::warn = role (ColourRole::semanticWarn);
    semantic::error = role (ColourRole::semanticError);
    // The source tokens copy base tokens already set above, which is why this order matters; for
    // example source.lfo1 gets the accentDisplay colour through accent::display.
    source::velocity = text::primary;
    source::key = text::secondary;
    source::modwheel = role (ColourRole::accentSecondary);
    source::aftertouch = accent::live;
    source::lfo1 = accent::display;
    source::dcw1 = accent::modRing;
    source::dcw2 = role (ColourRole::accentSecondary);
    control::fill = bg::surface2;
    // fillActive is fill brightened by 0.18, and borderHover is the hair border moved 36% of the
    // way toward accent.display, both from values set just above.
    control::fillActive = bg::surface2.brighter (0.18f);
    control::border = border::hair;
    control::borderHover = border::hair.interpolatedWith (accent::display, 0.36f);
    control::text = text::primary;
    control::value = accent::display;
}

void installHalvetTheme (halvet::theme::Theme theme)
{
    // The tokens are read before the theme is moved into the library, because after the move the
    // parameter's contents are unspecified.
    tokensFromHalvetTheme (theme);
    halvet::theme::current().replaceWith (std::move (theme));
}
} // namespace corvane::ui
