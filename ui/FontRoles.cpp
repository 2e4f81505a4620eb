#include "ui/FontRoles.h"

#include "widgets/Typography.h"

#include <array>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace corvane::ui
{
namespace
{
    // Faces 0..3 are one sans-serif family, 4 and 5 its wide companion. No role draws below 9 px
    // to the em at 100 % (so 75 % stays legible): the wide faces' height spans 1.37 em, so their
    // smallest size is 12.5, the sans faces' 1.21 em, so theirs is 11.
    constexpr const char* sans = "Inter";
    constexpr const char* wide = "Manrope";

    constexpr std::array<FontRoleSpec, 11> roleTable { {
        { 0, sans, "Regular", 20.0f, 0.0f, true },    // heading
        { 2, sans, "Semi Bold", 18.0f, 0.0f, true },  // dialogTitle
        { 2, sans, "Semi Bold", 13.0f, 0.25f, true }, // sectionTitle
        { 0, sans, "Regular", 14.0f, 0.0f, false },   // body
        { 0, sans, "Regular", 11.0f, 0.0f, false },   // caption
        { 4, wide, "Regular", 12.5f, 0.0f, false },   // value
        { 4, wide, "Regular", 13.0f, 0.0f, false },   // valueLarge
        { 5, wide, "ExtraBold", 13.0f, 0.8f, true },  // label
        { 5, wide, "ExtraBold", 12.5f, 0.72f, true }, // microLabel
        { 5, wide, "ExtraBold", 13.0f, 0.8f, true },  // labelAlt
        { 0, sans, "Regular", 30.0f, 0.0f, false },   // display
    } };

    juce::String numberText (double magnitude, int decimals)
    {
        std::ostringstream out;
        out.imbue (std::locale::classic()); // a host's locale must not turn the point into a comma
        if (decimals > 0)
            out << std::fixed << std::setprecision (decimals);
        else
            out << std::setprecision (6); // general format: six significant digits, no trailing zeros
        out << magnitude;
        return out.str();
    }
} // namespace

const FontRoleSpec& fontRoleSpec (FontRole role)
{
    const auto index = static_cast<int> (role);
    if (index < 0 || index >= (int) roleTable.size())
        return roleTable[static_cast<size_t> (FontRole::body)];
    return roleTable[static_cast<size_t> (index)];
}

juce::Typeface::Ptr getEmbeddedTypeface (int index)
{
    // The library decodes each face once per process and keeps it until the framework shuts down;
    // sharing its faces keeps one copy of each.
    namespace type = halvet::typography;
    switch (index)
    {
        case 0: return type::typefaceRegular();
        case 1: return type::typefaceItalic();
        case 2: return type::typefaceSemibold();
        case 3: return type::typefaceBold();
        case 4: return type::typefaceWide();
        case 5: return type::typefaceWideBold();
        default: return nullptr;
    }
}

juce::Font makeFont (const FontRoleSpec& spec, juce::Typeface::Ptr typeface)
{
    if (typeface != nullptr)
        return juce::Font (typeface).withHeight (spec.size);

    juce::Font font (spec.family, spec.size, juce::Font::plain);
    if (juce::String (spec.style) != "Regular")
        font.setTypefaceStyle (spec.style);
    return font;
}

juce::Font fontForRole (FontRole role)
{
    const auto& spec = fontRoleSpec (role);
    auto font = makeFont (spec, getEmbeddedTypeface (spec.typeface));
    if (spec.tracking != 0.0f && spec.size > 0.0f)
        font.setExtraKerningFactor (spec.tracking / spec.size);
    return font;
}

void drawRoleText (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<float> area,
                   juce::Colour colour, juce::Justification justification)
{
    g.setFont (fontForRole (role));
    g.setColour (colour);
    g.drawText (fontRoleSpec (role).uppercase ? text.toUpperCase() : text, area, justification, true);
}

void drawRoleText (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<int> area,
                   juce::Colour colour, juce::Justification justification)
{
    drawRoleText (g, role, text, area.toFloat(), colour, justification);
}

void drawRoleParagraph (juce::Graphics& g, FontRole role, const juce::String& text, juce::Rectangle<int> area,
                        juce::Colour colour, juce::Justification justification, int maxLines)
{
    g.setFont (fontForRole (role));
    g.setColour (colour);
    g.drawFittedText (fontRoleSpec (role).uppercase ? text.toUpperCase() : text, area, justification, maxLines, 1.0f);
}

juce::String formatSignedValue (double value, int decimals, bool showPlus, bool unicodeMinus, bool plusAtZero)
{
    const auto magnitude = numberText (std::abs (value), decimals);
    // A value that rounds to zero reads as zero: never "-0.0".
    if (! magnitude.containsAnyOf ("123456789"))
        value = 0.0;
    if (value < 0.0)
        return (unicodeMinus ? juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) : juce::String ("-")) + magnitude;
    if (showPlus && (value > 0.0 || plusAtZero))
        return "+" + magnitude;
    return magnitude;
}
} // namespace corvane::ui
