/*
 * Paints theme surface styles. A style gives a fill colour role, a border, a shadow level, radius,
 * stroke and gradient numbers, and paintSurfaceStyle draws the shadow, then either a raised
 * gradient or a recessed well, then the border. paintSurfaceForColourRole borrows a base style for
 * a bare fill colour, paintRail adds a divider line, and paintChoiceChevron strokes a small arrow.
 * CachedSurface renders one style into an image at the display's pixel scale and repaints it only
 * when a key built from the area, scale, role and the theme's values for that style changes.
 */
#include "SurfaceStylePainters.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
    using theme::SurfaceRole;

    // Level 0, a zero alpha or a non-positive radius draws nothing. Otherwise a single rounded
    // rectangle, grown by a quarter of the shadow radius on every side and moved by the shadow
    // offset, is filled at 45% of the shadow's alpha.
    void paintShadow (juce::Graphics& g, juce::Rectangle<float> area, const theme::SurfaceStyle& style, float radius)
    {
        if (style.shadow == 0)
            return;
        const auto spec = theme::current().shadow (style.shadow);
        if (spec.alpha <= 0.0f || spec.radius <= 0)
            return;

        // One soft rectangle stands in for a blurred shadow.
        const auto e = (float) (spec.radius / 4);
        g.setColour (spec.colour.withAlpha (spec.alpha * 0.45f));
        g.fillRoundedRectangle ({ area.getX() + (float) spec.offsetX - e, area.getY() + (float) spec.offsetY - e,
                                  juce::jmax (area.getWidth() + 2 * e, 0.0f), juce::jmax (area.getHeight() + 2 * e, 0.0f) },
                                radius);
    }

    void paintRaised (juce::Graphics& g, juce::Rectangle<float> area, const theme::SurfaceStyle& style, float radius)
    {
        const auto& t = theme::current();
        const auto fill = t.colour (style.fill);
        const auto cx = area.getCentreX();

        // A vertical gradient runs from the fill brightened by topLift at the top edge to the fill
        // darkened by bottomShade at the bottom. It passes through the plain fill at midPoint, a
        // 0..1 proportion of the height.
        juce::ColourGradient gradient (fill.brighter (style.topLift), cx, area.getY(),
                                       fill.darker (style.bottomShade), cx, area.getBottom(), false);
        gradient.addColour (style.midPoint, fill);
        g.setGradientFill (gradient);
        g.fillRoundedRectangle (area, radius);

        // An optional 2 px light strip along the top edge, taken from the overlay colour slightly
        // brightened and drawn at highlightAlpha.
        if (style.highlightAlpha > 0.0f)
        {
            g.setColour (t.colour (ColourRole::surfaceOverlay).brighter (0.1f).withAlpha (style.highlightAlpha));
            g.fillRoundedRectangle (area.withHeight (2.0f), radius);
        }
    }

    void paintRecessed (juce::Graphics& g, juce::Rectangle<float> area, const theme::SurfaceStyle& style, float radius)
    {
        const auto& t = theme::current();
        const auto fill = t.colour (style.fill);
        const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
        const auto cx = area.getCentreX();

        g.setColour (fill);
        g.fillRoundedRectangle (area, radius);

        // The top shade fades out over 28% of the height, but never over more than 18 px: a 40 px
        // well fades out by y + 11.2, a 100 px one by y + 18.
        g.setGradientFill ({ juce::Colours::black.withAlpha (0.34f), cx, y,
                             juce::Colours::transparentBlack, cx, y + juce::jmin (0.28f * h, 18.0f), false });
        g.fillRoundedRectangle (area, radius);

        // The bottom shade starts 22% of the height above the bottom edge, at most 16 px, and
        // darkens to 18% black at the edge.
        g.setGradientFill ({ juce::Colours::transparentBlack, cx, y + h - juce::jmin (0.22f * h, 16.0f),
                             juce::Colours::black.withAlpha (0.18f), cx, y + h, false });
        g.fillRoundedRectangle (area, radius);

        // Draws two lines at the top, a 2 px black one with a 1 px darker-fill line over it, and a
        // 1 px light line from the raised surface colour along the bottom edge.
        g.setColour (juce::Colours::black.withAlpha (0.3f));
        g.fillRoundedRectangle ({ x, y, w, 2.0f }, radius);
        g.setColour (fill.darker (0.4f));
        g.fillRoundedRectangle ({ x, y, w, 1.0f }, radius);
        g.setColour (t.colour (ColourRole::surfaceRaised).brighter (0.1f));
        g.fillRoundedRectangle ({ x, y + h - 1.0f, w, 1.0f }, radius);
    }

    void paintBorder (juce::Graphics& g, juce::Rectangle<float> area, ColourRole border, float radius, float stroke)
    {
        // The rectangle is inset by half the stroke, so the centred stroke lies wholly inside the
        // area; a stroke of 0 or less draws nothing.
        if (stroke <= 0.0f)
            return;
        g.setColour (theme::current().colour (border));
        g.drawRoundedRectangle ({ area.getX() + stroke / 2, area.getY() + stroke / 2,
                                  juce::jmax (area.getWidth() - stroke, 0.0f), juce::jmax (area.getHeight() - stroke, 0.0f) },
                                radius, stroke);
    }

    // Chooses which built-in surface role lends its gradient and highlight numbers to a bare fill
    // colour; any fill not listed uses the card style.
    SurfaceRole baseSurfaceForFill (ColourRole fill)
    {
        if (fill == ColourRole::surfaceBase)     return SurfaceRole::appCanvas;
        if (fill == ColourRole::surfacePanel)    return SurfaceRole::surfaceDisplayWell;
        if (fill == ColourRole::surfaceOverlay)  return SurfaceRole::surfaceControl;
        if (fill == ColourRole::accentSelection) return SurfaceRole::surfaceControlActive;
        return SurfaceRole::surfaceCard;
    }
} // namespace

void paintSurfaceStyle (juce::Graphics& g, juce::Rectangle<float> area, SurfaceRole role, float radius, float stroke)
{
    const auto style = theme::current().surface (role);
    // 0 is a real value here and not a default: paintRail passes 0 for square corners and no
    // border.
    const auto r = radius < 0.0f ? style.radius : radius;
    const auto s = stroke < 0.0f ? style.stroke : stroke;

    // The order matters: the shadow goes under the body and the border over it.
    paintShadow (g, area, style, r);
    if (style.recessed)
        paintRecessed (g, area, style, r);
    else
        paintRaised (g, area, style, r);
    paintBorder (g, area, style.border, r, s);
}

void paintSurfaceStyle (juce::Graphics& g, juce::Rectangle<int> area, SurfaceRole role, float radius, float stroke)
{
    paintSurfaceStyle (g, area.toFloat(), role, radius, stroke);
}

void paintSurfaceForColourRole (juce::Graphics& g, juce::Rectangle<float> area, ColourRole fill,
                                float radius, ColourRole border, float stroke)
{
    auto style = theme::current().surface (baseSurfaceForFill (fill));
    style.fill = fill;
    style.border = border;
    // Always painted raised and without a shadow, whatever the base role's recessed or shadow
    // settings.
    paintRaised (g, area, style, radius);
    paintBorder (g, area, border, radius, stroke);
}

void paintChoiceChevron (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour)
{
    juce::Path chevron;
    // Three points 8 px wide and 4 px tall, with the middle point 2 px below the centre.
    chevron.startNewSubPath (centre.x - 4.0f, centre.y - 2.0f);
    chevron.lineTo (centre.x, centre.y + 2.0f);
    chevron.lineTo (centre.x + 4.0f, centre.y - 2.0f);
    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void paintRail (juce::Graphics& g, juce::Rectangle<int> area, SurfaceRole rail)
{
    paintSurfaceStyle (g, area, rail, 0.0f, 0.0f);

    const auto divider = theme::current().colour (ColourRole::borderSubtle);
    // A footer's divider runs along its top edge at 70% alpha; every other rail gets it along its
    // bottom edge at 58%.
    if (rail == SurfaceRole::railFooter)
    {
        g.setColour (divider.withAlpha (0.7f));
        g.fillRect (area.withHeight (1));
    }
    else
    {
        g.setColour (divider.withAlpha (0.58f));
        g.fillRect (area.withTop (area.getBottom() - 1).withHeight (1));
    }
}

CachedSurface::Key CachedSurface::keyFor (juce::Rectangle<int> area, SurfaceRole role, float scale)
{
    const auto& t = theme::current();
    const auto style = t.surface (role);
    const auto shadow = t.shadow (style.shadow);
    const auto argb = [&t] (ColourRole r) { return (float) t.colour (r).getARGB(); };
    // Packs the inputs that change the pixels into 20 floats for an equality check. These are the
    // area, the scale and the role; the four colours read while painting, as ARGB numbers; the
    // style's numbers, with the recessed flag folded into midPoint by adding 10; and the shadow's
    // level, colour and alpha, with its radius and offsets combined into one number.
    return { (float) area.getX(), (float) area.getY(), (float) area.getWidth(), (float) area.getHeight(), scale,
             (float) role, argb (style.fill), argb (style.border), argb (ColourRole::surfaceOverlay),
             argb (ColourRole::surfaceRaised), style.radius, style.stroke, style.topLift, style.bottomShade,
             style.midPoint + (style.recessed ? 10.0f : 0.0f), style.highlightAlpha, (float) style.shadow,
             (float) shadow.colour.getARGB(), shadow.alpha, (float) (shadow.radius * 1000 + shadow.offsetX * 10 + shadow.offsetY) };
}

void CachedSurface::paint (juce::Graphics& g, juce::Rectangle<int> area, SurfaceRole role)
{
    if (area.isEmpty())
        return;

    // The scale is at least 1, so the image is never smaller than the logical area: a 100 x 30
    // area on a 2x display gets a 200 x 60 image.
    const auto scale = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto wanted = keyFor (area, role, scale);
    // Any change in the key repaints the image, including a move of the area, since x and y are
    // part of the key.
    if (image.isNull() || wanted != key)
    {
        key = wanted;
        ++renderCount;
        // true clears the new image to transparent before painting.
        image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                             juce::roundToInt ((float) area.getHeight() * scale), true);
        juce::Graphics ig (image);
        ig.addTransform (juce::AffineTransform::scale (scale));
        // Painted at zero origin in logical units. The scale transform maps them to the image's
        // physical pixels, and drawImage scales the image back into area.
        paintSurfaceStyle (ig, area.withZeroOrigin(), role);
    }
    g.drawImage (image, area.toFloat());
}

} // namespace halvet::widgets
