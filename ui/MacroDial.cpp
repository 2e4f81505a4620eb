/*
 * Paints a macro dial as a filled disc, a background track along a fixed arc and a value arc drawn
 * from the track's start. The radius comes from the cell's shorter side minus the style's inset.
 * Values above the style threshold light the track and add the value arc, clamped to 0..1.
 * macroColour maps a macro index to one of four colour tokens.
 */
#include "ui/MacroDial.h"

#include "ui/ColourTokens.h"

namespace corvane::ui::widgets
{
namespace
{
// Angles follow JUCE's convention, clockwise from twelve o'clock. The track runs from −0.78π to
// +0.78π, so a value of 0.5 ends the value arc at sweepStart + 0.78π = 0, straight up.
constexpr float sweepStart = -0.78f * juce::MathConstants<float>::pi;
constexpr float sweep = 1.56f * juce::MathConstants<float>::pi;

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float thickness)
{
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void paintMacroDial (juce::Graphics& g, juce::Rectangle<float> cell, float value, const MacroDialStyle& style)
{
    const auto radius = juce::jmin (cell.getWidth(), cell.getHeight()) / 2.0f - style.inset;
    // This also catches a NaN radius, because NaN > 0 is false.
    if (! (radius > 0.0f))
        return;
    const auto centre = cell.getCentre();
    const auto lit = value > style.valueThreshold;

    g.setColour (style.disc);
    const auto discDiameter = 2.0f * radius + style.discGrowth;
    g.fillEllipse (juce::Rectangle<float> (discDiameter, discDiameter).withCentre (centre));

    g.setColour (lit ? style.arc.withMultipliedAlpha (style.activeTrackAlpha) : style.track);
    strokeArc (g, centre, radius, sweepStart, -sweepStart, style.trackThickness);
    if (lit)
    {
        g.setColour (style.arc);
        strokeArc (g, centre, radius, sweepStart, sweepStart + juce::jlimit (0.0f, 1.0f, value) * sweep, style.valueThickness);
    }
}

juce::Colour macroColour (int macroIndex)
{
    constexpr const char* tokens[] { "accent.ember", "accent.modRing", "accent.display", "accent.live" };
    // The index is clamped, so −1 selects "accent.ember" and 7 selects "accent.live". Orange is
    // passed as the fallback colour.
    return tokenColour (tokens[juce::jlimit (0, 3, macroIndex)], juce::Colours::orange);
}
} // namespace corvane::ui::widgets
