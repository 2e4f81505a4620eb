/*
 * Maps numbered text styles to an embedded typeface, pixel height, tracking and capitalisation,
 * and builds fonts from them for drawing, measuring and styling editors. `specFor` is the one
 * table that `font`, `isUpperCaseStyle` and `drawText` all read. The faces come from a singleton
 * created on the first accessor call, which loads all six from embedded font data. Chip widths go
 * from the upper-cased text width, to added padding, to the next size in the sequence 44 + 52k.
 */
#include "Typography.h"
#include "Theme.h"

#include <HalvetData.h>
#include <cmath>

namespace halvet::typography
{
namespace
{
    juce::Typeface::Ptr load (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    // One row of the style table. `face` is a function pointer, so a typeface is fetched only when
    // a font is built, not when the table is read.
    struct StyleSpec
    {
        juce::Typeface::Ptr (*face)();
        float height;
        // Tracking in pixels, which `withTracking` turns into a kerning factor relative to
        // `height`.
        float tracking;
        bool upperCase;
    };

    // No style draws below 9 px to the em at 100 %: the wide faces' height spans 1.37 em (12.5 px
    // at the least), the sans faces' 1.21 em (11 px).
    StyleSpec specFor (TextStyle style)
    {
        switch (style)
        {
            case 0:  return { typefaceRegular, 20.0f, 0.0f, true };
            case 1:  return { typefaceSemibold, 18.0f, 0.0f, true };
            case 2:  return { typefaceSemibold, 13.0f, 0.25f, true };
            case 4:  return { typefaceRegular, 11.0f, 0.0f, false };
            case 5:  return { typefaceWide, 12.5f, 0.0f, false };
            case 6:  return { typefaceWide, 13.0f, 0.0f, false };
            case 7:  return { typefaceWideBold, 13.0f, 0.8f, true };
            case 8:  return { typefaceWideBold, 12.5f, 0.72f, true };
            case 9:  return { typefaceRegular, 30.0f, 0.0f, false };
            // Style 3 and every unlisted number land here: the regular face at 14 px, with no
            // tracking and mixed case.
            default: return { typefaceRegular, 14.0f, 0.0f, false };
        }
    }
} // namespace

namespace
{
    /** The embedded faces, loaded once and released when the framework shuts down: a plain static
        would outlive the framework and keep its glyph caches alive until the library is unloaded. */
    class EmbeddedTypefaces : public juce::DeletedAtShutdown
    {
    public:
        // Clears the singleton pointer when the shutdown deleter destroys the instance, so
        // `getInstance` does not return a dangling pointer.
        ~EmbeddedTypefaces() override { clearSingletonInstance(); }

        // The six faces load in declaration order while the instance is constructed, so the first
        // accessor call pays for all of them.
        const juce::Typeface::Ptr regular = load (HalvetData::InterRegular_otf, HalvetData::InterRegular_otfSize);
        const juce::Typeface::Ptr italic = load (HalvetData::InterItalic_otf, HalvetData::InterItalic_otfSize);
        const juce::Typeface::Ptr semibold = load (HalvetData::InterSemiBold_otf, HalvetData::InterSemiBold_otfSize);
        const juce::Typeface::Ptr bold = load (HalvetData::InterBold_otf, HalvetData::InterBold_otfSize);
        const juce::Typeface::Ptr wide = load (HalvetData::ManropeRegular_ttf, HalvetData::ManropeRegular_ttfSize);
        const juce::Typeface::Ptr wideBold = load (HalvetData::ManropeExtraBold_ttf, HalvetData::ManropeExtraBold_ttfSize);

        JUCE_DECLARE_SINGLETON (EmbeddedTypefaces, false)
    };

    JUCE_IMPLEMENT_SINGLETON (EmbeddedTypefaces)
} // namespace

juce::Typeface::Ptr typefaceRegular()   { return EmbeddedTypefaces::getInstance()->regular; }
juce::Typeface::Ptr typefaceItalic()    { return EmbeddedTypefaces::getInstance()->italic; }
juce::Typeface::Ptr typefaceSemibold()  { return EmbeddedTypefaces::getInstance()->semibold; }
juce::Typeface::Ptr typefaceBold()      { return EmbeddedTypefaces::getInstance()->bold; }
juce::Typeface::Ptr typefaceWide()      { return EmbeddedTypefaces::getInstance()->wide; }
juce::Typeface::Ptr typefaceWideBold()  { return EmbeddedTypefaces::getInstance()->wideBold; }

juce::Font makeFont (juce::Typeface::Ptr typeface, float height)
{
    // A null typeface yields the default font at the same height, so callers still get the
    // requested size.
    if (typeface == nullptr)
        return juce::Font (height);
    return juce::Font (typeface).withHeight (height);
}

juce::Font withTracking (juce::Font f, float tracking)
{
    // The kerning factor is a fraction of the font height: style 7 at 13 px with 0.8 px tracking
    // gives 0.8 / 13 ≈ 0.062. Zero tracking or zero height leaves the font untouched, which also
    // avoids dividing by zero.
    if (tracking != 0.0f && f.getHeight() > 0.0f)
        f.setExtraKerningFactor (tracking / f.getHeight());
    return f;
}

juce::Font font (TextStyle style)
{
    const auto spec = specFor (style);
    return withTracking (makeFont (spec.face(), spec.height), spec.tracking);
}

bool isUpperCaseStyle (TextStyle style)
{
    return specFor (style).upperCase;
}

void drawText (juce::Graphics& g, TextStyle style, const juce::String& text, juce::Rectangle<int> area,
               juce::Colour colour, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (font (style));
    // At most one line: the text is fitted into `area` rather than wrapped, and capital styles are
    // upper-cased here rather than by the caller.
    g.drawFittedText (isUpperCaseStyle (style) ? text.toUpperCase() : text, area, justification, 1);
}

float measureTextWidth (const juce::Font& f, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    // Always measured upper-cased, whatever the font, matching the capital styles 7 and 8 that
    // `chipWidthForText` picks.
    glyphs.addLineOfText (f, text.toUpperCase(), 0.0f, 0.0f);
    // Passing true counts trailing white space, so a trailing space widens the result.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

int quantiseChipWidth (int needed)
{
    constexpr int smallest = 44, step = 52;
    if (needed <= smallest)
        return smallest;
    // Rounds up to the next step. A need of 100 gives (56 + 51) / 52 = 2, so 44 + 104 = 148; a
    // need of 96 gives exactly 96.
    return smallest + step * ((needed - smallest + step - 1) / step);
}

int measureChipWidth (const juce::Font& f, const juce::String& text, bool withIcon)
{
    // The text width is rounded up before padding of 16 px, or 36 px with an icon. A 57.3 px text
    // without an icon gives 58 + 16 = 74, quantised to 96.
    return quantiseChipWidth ((int) std::ceil (measureTextWidth (f, text)) + (withIcon ? 36 : 16));
}

int chipWidthForText (const juce::String& text, bool withIcon)
{
    // Texts under 9 characters use style 8 (12.5 px, 0.72 tracking); longer ones use style 7 (13
    // px, 0.8 tracking).
    return measureChipWidth (font (text.length() < 9 ? 8 : 7), text, withIcon);
}

void styleTextEditor (juce::TextEditor& editor, int kind)
{
    using theme::ColourRole;
    const auto& t = theme::current();

    editor.setMultiLine (false, false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setWantsKeyboardFocus (true);

    editor.setBorder (juce::BorderSize<int> (1, 8, 1, 8));
    editor.setIndents (8, 0);

    // Kinds 0, 1 and 3 take style 3 on the left, and kind 2 takes the wide style 5 on the right.
    // Any other kind keeps the editor's existing font and justification.
    if (kind == 0 || kind == 1 || kind == 3)
    {
        editor.setJustification (juce::Justification::centredLeft);
        editor.applyFontToAllText (font (3));
    }
    else if (kind == 2)
    {
        editor.setJustification (juce::Justification::centredRight);
        editor.applyFontToAllText (font (5));
    }

    // Colours are read from the current theme once, at this call.
    editor.setColour (juce::TextEditor::backgroundColourId, t.colour (t.surface (theme::SurfaceRole::controlValue).fill));
    editor.setColour (juce::TextEditor::textColourId, t.colour (ColourRole::textPrimary));
    editor.setColour (juce::TextEditor::outlineColourId, t.colour (ColourRole::borderSubtle));
    editor.setColour (juce::TextEditor::focusedOutlineColourId, t.colour (ColourRole::borderFocus));
    editor.setColour (juce::TextEditor::highlightColourId, t.colour (ColourRole::accentPrimary).withAlpha (0.35f));
    editor.setColour (juce::TextEditor::highlightedTextColourId, t.colour (ColourRole::textPrimary));
    editor.setColour (juce::CaretComponent::caretColourId, t.colour (ColourRole::accentPrimary));
}

} // namespace halvet::typography
