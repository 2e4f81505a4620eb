#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvane::ui::widgets
{
/** How a macro dial is drawn: disc, track and value arc. */
struct MacroDialStyle
{
    juce::Colour disc, track, arc;
    float activeTrackAlpha = 0.28f;
    float inset = 3.0f;
    float discGrowth = 2.0f;
    float trackThickness = 2.0f;
    float valueThickness = 2.5f;
    float valueThreshold = 0.0001f;
};

/** A macro dial in the cell: a disc, a 280-degree track and the value arc from its left end. */
void paintMacroDial (juce::Graphics& g, juce::Rectangle<float> cell, float value, const MacroDialStyle& style);

/** The fixed colour of macro 0..3 (clamped). */
juce::Colour macroColour (int macroIndex);
} // namespace corvane::ui::widgets
