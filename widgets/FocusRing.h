#pragma once

#include <juce_graphics/juce_graphics.h>

namespace halvet::widgets
{

/** Keyboard-focus outline shapes. */
enum FocusRingShape : int
{
    focusRingRounded = 0,
    focusRingEllipse = 1,
    focusRingPill = 2
};

/** The library's 2 px focus outline in `border.focus`, drawn 1 px inside the area. */
void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> area, int shape, float radius);

} // namespace halvet::widgets
