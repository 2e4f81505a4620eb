/*
 * Draws the library's keyboard-focus outline. It strokes a 2 px line in the theme's focus border
 * colour around the area shrunk by 1 px on each side, in the shape chosen by the shape code.
 */
#include "FocusRing.h"
#include "Theme.h"

namespace halvet::widgets
{

void paintFocusRing (juce::Graphics& g, juce::Rectangle<float> area, int shape, float radius)
{
    const juce::Rectangle<float> ring { area.getX() + 1.0f, area.getY() + 1.0f,
                                        juce::jmax (area.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (area.getHeight() - 2.0f, 0.0f) };
    // An area 2 px wide or high, or smaller, leaves nothing to stroke, so nothing is drawn.
    if (ring.getWidth() <= 0.0f || ring.getHeight() <= 0.0f)
        return;

    constexpr float lineWidth = 2.0f;
    g.setColour (theme::current().colour (theme::ColourRole::borderFocus));
    switch (shape)
    {
        case focusRingRounded: g.drawRoundedRectangle (ring, radius, lineWidth); break;
        case focusRingEllipse: g.drawEllipse (ring, lineWidth); break;
        // The pill's corner radius is half the shrunk height: a 20 px area gives an 18 px ring and
        // radius 9, so both ends are semicircles.
        case focusRingPill:    g.drawRoundedRectangle (ring, ring.getHeight() / 2.0f, lineWidth); break;
        // Any other shape code draws nothing.
        default: break;
    }
}

} // namespace halvet::widgets
