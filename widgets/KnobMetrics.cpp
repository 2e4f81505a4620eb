/*
 * Turns a knob size class into painting geometry. A fixed table gives each of four classes a
 * component size and nine full-size metrics, M0 to M8, which knobMetrics scales to the bounds
 * being painted. The scaled metrics drive the ring-band hit test and the angle helpers, which map
 * proportions and depths onto a clockwise sweep. They also drive the strip layout of caption and
 * readout, and planModulationRing, which turns overlays into an ordered list of arcs with their
 * radii, colours and strokes.
 */
#include "KnobMetrics.h"

#include <array>
#include <cmath>

namespace halvet::widgets
{
namespace
{
    struct SizeClass
    {
        int width, height;
        std::array<float, 9> metrics; // M0..M8 at full size
    };

    const SizeClass& sizeClass (int knobType)
    {
        static const std::array<SizeClass, 4> classes { {
            { 44, 96, { 44, 28, 30, 40, 3.5f, 4.25f, 5, 3, 4 } },
            { 96, 100, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 3.25f, 4 } },
            { 96, 108, { 56, 38, 40, 52, 5, 5.75f, 6, 4, 4.5f } },
            { 96, 132, { 80, 58, 60, 74, 7, 8, 8, 5.5f, 5 } },
        } };
        // A type outside 0..3 falls back to class 1, which is 96 by 100.
        return classes[(size_t) (knobType >= 0 && knobType <= 3 ? knobType : 1)];
    }

    // Caps the arcs shown per group: three slot arcs and, separately, three macro arcs.
    constexpr int maxShownArcs = 3;
    const juce::Colour accentGreen { 110, 232, 158 };
    const juce::Colour accentAmber { 255, 200, 78 };
} // namespace

juce::Rectangle<float> KnobMetrics::squareOfSide (float side) const
{
    return juce::Rectangle<float> (side, side).withCentre (centre);
}

juce::Point<int> knobComponentSize (int knobType)
{
    const auto& c = sizeClass (knobType);
    return { c.width, c.height };
}

KnobMetrics knobMetrics (int knobType, juce::Rectangle<float> bounds)
{
    const auto& table = sizeClass (knobType).metrics;
    // s never exceeds M0, so metrics only shrink. Example: class 1 in 96×40 bounds gives s = 40
    // and arc diameter 30 × 40 / 48 = 25.
    const auto s = juce::jmin (bounds.getHeight(), bounds.getWidth(), table[0]);
    const auto scaled = [&] (size_t i) { return table[i] * s / table[0]; };

    KnobMetrics m;
    m.knobBox = s;
    m.arcDiameter = scaled (1);
    m.bodyDiameter = scaled (2);
    m.ringDiameter = scaled (3);
    m.ringStroke = scaled (4);
    m.emphasisedStroke = scaled (5);
    m.ringHitTolerance = scaled (6);
    m.arcSpacing = scaled (7);
    m.dotDiameter = scaled (8);
    // The face is centred in the unscaled M0 strip, not in s. A class 2 knob squeezed to width 50
    // still centres at y 28, like its full-width neighbours.
    m.faceStrip = juce::jmin (bounds.getHeight(), table[0]);
    m.centre = { bounds.getX() + bounds.getWidth() / 2.0f, bounds.getY() + m.faceStrip / 2.0f };
    return m;
}

bool isOnRingBand (const KnobMetrics& metrics, juce::Point<float> position)
{
    // The band extends M6 on both sides of the ring radius.
    return std::abs (metrics.centre.getDistanceFrom (position) - metrics.ringRadius()) <= metrics.ringHitTolerance;
}

float knob_angles::forProportion (double proportion)
{
    // The sweep runs 270 degrees clockwise from 1.25π to 2.75π. A proportion of 0.5 lands on 2π,
    // which is 12 o'clock.
    return sweepStart + (sweepEnd - sweepStart) * (float) proportion;
}

float knob_angles::forDepth (float depth)
{
    // Maps depth -1..1 onto 0..1: -1 is the sweep start, 0 the top and 1 the sweep end.
    return forProportion ((depth + 1.0f) / 2.0f);
}

juce::Point<float> knob_angles::pointAt (juce::Point<float> centre, float radius, float angle)
{
    // Subtracting the cosine makes angle 0 point up and angles grow clockwise in screen
    // coordinates.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

KnobTextLayout knobTextLayout (juce::Rectangle<int> bounds, float faceStrip, bool compactCaption)
{
    // The caption strip and the value strip share one height. Strips are cut from the top and
    // shrink to whatever height is left.
    const auto captionHeight = compactCaption ? 15 : 22;
    auto rest = bounds;

    KnobTextLayout layout;
    layout.knobStrip = rest.removeFromTop (juce::jmin (rest.getHeight(), (int) std::floor (faceStrip)));
    layout.captionStrip = rest.removeFromTop (juce::jmin (captionHeight, rest.getHeight()));
    layout.valueStrip = rest.removeFromTop (juce::jmin (captionHeight, rest.getHeight()));

    // The hit box hugs the readout, so double-clicking the knob face still resets.
    const auto& v = layout.valueStrip;
    // The box spans the full width plus 4 px on each side and 2 px above and below the value
    // strip.
    layout.valueBox = { v.getX() - 4, v.getY() - 2, juce::jmax (bounds.getWidth() + 8, 0),
                        juce::jmax (v.getHeight() + 4, 0) };
    return layout;
}

juce::Colour accentColour (const ModulationOverlay& overlay)
{
    switch (overlay.accent)
    {
        case 1:  return accentGreen;
        case 2:  return accentAmber;
        default: return overlay.colour;
    }
}

RingPlan planModulationRing (const std::vector<ModulationOverlay>& overlays, const KnobMetrics& m,
                             juce::Colour modulationColour, bool firstEmphasised)
{
    RingPlan plan;
    // Nested arcs stay at least 2 px apart even when scaled spacing is smaller.
    const auto spacing = juce::jmax (m.arcSpacing, 2.0f);
    const auto R = m.ringRadius();
    int slotIndex = 0, macroIndex = 0;

    const auto arcColour = [&] (const ModulationOverlay& o, float alpha)
    {
        return (o.colour.isTransparent() ? modulationColour : o.colour).withAlpha (alpha);
    };
    const auto depthArc = [] (const ModulationOverlay& o, float radius, juce::Colour colour, float stroke)
    {
        const auto target = knob_angles::forDepth (juce::jlimit (-1.0f, 1.0f, o.depth));
        // Each arc runs from 12 o'clock to the depth angle, with the smaller angle stored first
        // for either sign.
        return RingArc { radius, juce::jmin (target, knob_angles::top), juce::jmax (target, knob_angles::top),
                         colour, stroke };
    };
    const auto shown = [] (const ModulationOverlay& o, int index)
    {
        // The index counts every overlay of the group, so a near-zero overlay still takes up an
        // index and a radius.
        return index < maxShownArcs && std::abs (juce::jlimit (-1.0f, 1.0f, o.depth)) >= 0.001f;
    };

    for (const auto& o : overlays)
    {
        // Slot arcs are planned first, so macro arcs paint over them.
        if (o.kind == 1)
            continue;

        const auto i = slotIndex++;
        if (! shown (o, i))
            continue;

        const auto emphasised = i == 0 && firstEmphasised;
        // Example: the first slot arc, emphasised, gets alpha 1 and stroke M5. Otherwise it gets
        // alpha 0.86 and 0.95 × M4, and later arcs get 0.66 and 0.58 × M4, each one spacing
        // further inward.
        const auto alpha = emphasised ? 1.0f : (i == 0 ? 0.86f : 0.66f);
        const auto stroke = emphasised ? m.emphasisedStroke : (i == 0 ? 0.95f : 0.58f) * m.ringStroke;
        const auto radius = R - (float) i * spacing;
        plan.arcs.push_back (depthArc (o, radius, arcColour (o, alpha), stroke));

        if (o.accent != 0)
            plan.arcs.push_back (depthArc (o, radius - 0.42f * m.ringStroke, accentColour (o).withAlpha (0.9f),
                                           juce::jmax (0.24f * m.ringStroke, 0.9f)));
    }

    for (const auto& o : overlays)
    {
        if (o.kind != 1)
            continue;

        const auto i = macroIndex++;
        if (! shown (o, i))
            continue;

        // Macro arcs step outward from just past the ring but never beyond 1 px inside the knob
        // box.
        const auto radius = juce::jmin (R + 0.28f * m.ringStroke + (float) i * spacing, m.knobBox / 2.0f - 1.0f);
        const auto stroke = juce::jmax (m.ringStroke * (i == 0 ? 0.62f : 0.48f), 1.0f);
        plan.arcs.push_back (depthArc (o, radius, arcColour (o, i == 0 ? 0.92f : 0.7f), stroke));
    }

    // Only slot overlays past the third count as hidden: five slot overlays leave two hidden.
    plan.hiddenSlotArcs = juce::jmax (slotIndex - (int) maxShownArcs, 0);
    return plan;
}

} // namespace halvet::widgets
