#pragma once

#include "Theme.h"

#include <array>

namespace halvet::widgets
{

/** Paints the current theme's style of a surface role. A negative radius or stroke means the
    style's own value. */
void paintSurfaceStyle (juce::Graphics& g, juce::Rectangle<float> area, theme::SurfaceRole role,
                        float radius = -1.0f, float stroke = -1.0f);
void paintSurfaceStyle (juce::Graphics& g, juce::Rectangle<int> area, theme::SurfaceRole role,
                        float radius = -1.0f, float stroke = -1.0f);

/** A raised surface whose fill and border are given as colour roles. */
void paintSurfaceForColourRole (juce::Graphics& g, juce::Rectangle<float> area, theme::ColourRole fill,
                                float radius, theme::ColourRole border, float stroke);

/** The down chevron of a field that opens a list, centred at `centre`, 8 px wide. */
void paintChoiceChevron (juce::Graphics& g, juce::Point<float> centre, juce::Colour colour);

/** The header or footer rail with its 1 px divider. */
void paintRail (juce::Graphics& g, juce::Rectangle<int> area, theme::SurfaceRole rail);

/** A surface style painted once into an image and drawn from it while its size, the display scale
    and the theme's colours for it stay the same: animated pictures repaint over a still background
    many times a second, and the gradients cost more than the picture. */
class CachedSurface
{
public:
    void paint (juce::Graphics& g, juce::Rectangle<int> area, theme::SurfaceRole role);

    /** How often the image was painted afresh (for tests). */
    int getRenderCount() const noexcept { return renderCount; }

private:
    using Key = std::array<float, 20>;
    static Key keyFor (juce::Rectangle<int> area, theme::SurfaceRole role, float scale);

    juce::Image image;
    Key key {};
    int renderCount = 0;
};

} // namespace halvet::widgets
