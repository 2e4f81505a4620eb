#pragma once

#include "Theme.h"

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

/** The header or footer rail with its 1 px divider. */
void paintRail (juce::Graphics& g, juce::Rectangle<int> area, theme::SurfaceRole rail);

} // namespace halvet::widgets
