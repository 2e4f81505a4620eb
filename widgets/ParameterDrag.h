#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace halvet::widgets
{

/** Turns a pointer drag on any component into changes of one parameter inside a change gesture,
    at a fixed travel per full normalised range. Call `begin` from mouseDown, `drag` from
    mouseDrag and `end` from mouseUp. Without a parameter it does nothing. */
struct ParameterDrag
{
    juce::RangedAudioParameter* parameter = nullptr;
    /** Drag along x (right increases) instead of y (up increases). */
    bool horizontal = false;
    double pixelsPerUnit = 200.0;
    bool dragging = false;
    juce::Point<int> startPoint;
    float startValue = 0.0f;

    void begin (juce::Point<int> position);
    void drag (juce::Point<int> position);
    void end();
    /** Stores the travel when it is above 0, else 1. */
    void setPixelsPerUnit (double pixels);
};

} // namespace halvet::widgets
