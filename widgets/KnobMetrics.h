#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace halvet::widgets
{

/** One arc of a knob's modulation ring. */
struct ModulationOverlay
{
    /** Arc colour; a transparent colour stands for the knob's modulation colour. */
    juce::Colour colour;
    /** Signed depth, used clamped to -1..1. */
    float depth = 0.0f;
    /** 0 plain; 1 adds a green inner line, 2 an amber one, any other value one in `colour`. */
    int accent = 0;
    /** 1 macro arc (outside the ring); any other value a slot arc (on and inside the ring). */
    int kind = 0;
};

/** The painting metrics of a knob size class, scaled to the bounds it is painted in. */
struct KnobMetrics
{
    float knobBox = 0;          // M0
    float faceStrip = 0;        // the height the face is centred in: the class's full M0 where it fits
    float arcDiameter = 0;      // M1: track and value arcs
    float bodyDiameter = 0;     // M2
    float ringDiameter = 0;     // M3: modulation ring
    float ringStroke = 0;       // M4
    float emphasisedStroke = 0; // M5
    float ringHitTolerance = 0; // M6
    float arcSpacing = 0;       // M7
    float dotDiameter = 0;      // M8
    juce::Point<float> centre;

    float ringRadius() const noexcept { return ringDiameter / 2.0f; }
    juce::Rectangle<float> squareOfSide (float side) const;
};

/** The component size the knob constructor sets for a size class (0..3; others behave as 1). */
juce::Point<int> knobComponentSize (int knobType);

/** The class table scaled by s / M0 with s = min(h, w, M0); the face is centred across and in a
    strip of the class's full M0 from the top (less on a shorter component), so knobs of one class
    squeezed to different widths keep their faces on one line and their texts on one baseline. */
KnobMetrics knobMetrics (int knobType, juce::Rectangle<float> bounds);

/** Whether a press lies on the modulation ring band (|distance - R| <= M6). */
bool isOnRingBand (const KnobMetrics& metrics, juce::Point<float> position);

namespace knob_angles
{
    constexpr float sweepStart = 1.25f * juce::MathConstants<float>::pi;
    constexpr float sweepEnd = 2.75f * juce::MathConstants<float>::pi;
    /** 12 o'clock, where bipolar arcs start. */
    constexpr float top = juce::MathConstants<float>::twoPi;

    /** Angle of a proportion 0..1 of the sweep. */
    float forProportion (double proportion);
    /** Angle of a signed depth -1..1 (0 lies at 12 o'clock). */
    float forDepth (float depth);
    /** A point at an angle measured clockwise from 12 o'clock. */
    juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle);
} // namespace knob_angles

/** The knob's strips on its local bounds, whole pixels. */
struct KnobTextLayout
{
    juce::Rectangle<int> knobStrip;
    juce::Rectangle<int> captionStrip;
    juce::Rectangle<int> valueStrip;
    /** The readout with margins: the hit area of typed entry. */
    juce::Rectangle<int> valueBox;
};

KnobTextLayout knobTextLayout (juce::Rectangle<int> bounds, float faceStrip, bool compactCaption);

/** One stroked arc of the modulation ring. */
struct RingArc
{
    float radius = 0;
    float fromAngle = 0;
    float toAngle = 0;
    juce::Colour colour;
    float stroke = 0;
};

/** The arcs the modulation ring draws, in painting order, and the slot arcs left out. */
struct RingPlan
{
    std::vector<RingArc> arcs;
    int hiddenSlotArcs = 0;
};

/** Slot arcs (up to three, each followed by its accent line), then macro arcs (up to three).
    Transparent overlay colours become `modulationColour`; `firstEmphasised` marks a running
    depth drag. */
RingPlan planModulationRing (const std::vector<ModulationOverlay>& overlays, const KnobMetrics& metrics,
                             juce::Colour modulationColour, bool firstEmphasised);

/** The inner-line colour of an overlay's accent. */
juce::Colour accentColour (const ModulationOverlay& overlay);

} // namespace halvet::widgets
