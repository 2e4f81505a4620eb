/*
 * Tests the knob's pure geometry with no interaction: component sizes and metrics per size class,
 * scaling to the smaller side of the bounds, the caption, value and typed-entry strips, the
 * ring-band hit test, the sweep angles, and how planModulationRing lays overlays out as arcs. The
 * small helpers build overlays and full-size metrics so each table row states only its inputs and
 * the numbers it expects. Every test works on values returned by free functions or by a freshly
 * built Knob, so no test depends on another.
 */
#include <gtest/gtest.h>

#include "widgets/Knob.h"

using namespace halvet::widgets;

namespace
{
    // Angles are written as multiples of pi: the sweep runs from 1.25 pi to 2.75 pi, and 2 pi is
    // the top of the knob.
    constexpr float pi = juce::MathConstants<float>::pi;
    const juce::Colour red { 0xffff0000 }, blue { 0xff0000ff };

    // The overlay fields are colour, depth, accent and a last field. These helpers set that last
    // field to 0 for a slot arc and to 1 for a macro arc, as the ring tests below use them.
    ModulationOverlay slot (float depth, juce::Colour colour = red, int accent = 0)
    {
        return { colour, depth, accent, 0 };
    }

    ModulationOverlay macro (float depth, juce::Colour colour = red)
    {
        return { colour, depth, 0, 1 };
    }

    // The bounds are exactly the class's own component size, so the knob gets its unscaled box.
    KnobMetrics fullSize (int type)
    {
        const auto size = knobComponentSize (type);
        return knobMetrics (type, { 0.0f, 0.0f, (float) size.x, (float) size.y });
    }
} // namespace

// ---------------------------------------------------------------------------------------------
// Size classes

TEST (KnobGeometry, SizeClassesAtFullSize)
{
    // The nine values in m follow the order of actual[] below (M0 to M8), which is also how a
    // failure names them.
    struct Row { int type; int w, h; float m[9]; };
    const Row rows[] = {
        { 0, 44, 96, { 44, 28, 30, 40, 3.5f, 4.25f, 5, 3, 4 } },
        { 1, 96, 100, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 3.25f, 4 } },
        { 2, 96, 108, { 56, 38, 40, 52, 5, 5.75f, 6, 4, 4.5f } },
        { 3, 96, 132, { 80, 58, 60, 74, 7, 8, 8, 5.5f, 5 } },
        { 4, 96, 100, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 3.25f, 4 } },  // unknown classes behave as 1
        { -1, 96, 100, { 48, 30, 34, 44, 4, 4.75f, 5.5f, 3.25f, 4 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        Knob knob (row.type, false, false);
        EXPECT_EQ (knob.getWidth(), row.w);
        EXPECT_EQ (knob.getHeight(), row.h);

        // The metrics are compared index by index so a failing message says which of the nine
        // metrics is off.
        const auto m = knob.currentMetrics();
        const float actual[] = { m.knobBox, m.arcDiameter, m.bodyDiameter, m.ringDiameter, m.ringStroke,
                                 m.emphasisedStroke, m.ringHitTolerance, m.arcSpacing, m.dotDiameter };
        for (int i = 0; i < 9; ++i)
            EXPECT_FLOAT_EQ (actual[i], row.m[i]) << "M" << i;

        // Centred across, top-aligned.
        EXPECT_FLOAT_EQ (m.centre.x, (float) row.w / 2.0f);
        // Half the knob box from the top shows the face is top-aligned: type 3 has box 80, so
        // centre.y is 40.
        EXPECT_FLOAT_EQ (m.centre.y, row.m[0] / 2.0f);
    }
}

// Worked numbers for the 40 px case: body 34 × 40/48 = 28.33, ring 44 × 40/48 = 36.67, tolerance
// 5.5 × 40/48 = 4.583.
TEST (KnobGeometry, ScalesWithTheSmallerSide)
{
    // A type 1 knob squeezed to 40 px wide scales every metric by 40 / 48.
    const auto m = knobMetrics (1, { 0.0f, 0.0f, 40.0f, 100.0f });
    EXPECT_FLOAT_EQ (m.knobBox, 40.0f);
    EXPECT_NEAR (m.bodyDiameter, 28.33f, 0.01f);
    EXPECT_NEAR (m.ringDiameter, 36.67f, 0.01f);
    EXPECT_NEAR (m.ringHitTolerance, 4.583f, 0.01f);
    // Its face sits in the class's full strip, so its texts stay where the full-size knob has them.
    EXPECT_FLOAT_EQ (m.faceStrip, 48.0f);
    EXPECT_FLOAT_EQ (m.centre.y, 24.0f);
    EXPECT_EQ (knobTextLayout ({ 0, 0, 40, 100 }, m.faceStrip, false).knobStrip.getHeight(), 48);

    // A short component limits it too; extra width never enlarges it.
    EXPECT_FLOAT_EQ (knobMetrics (1, { 0.0f, 0.0f, 96.0f, 30.0f }).knobBox, 30.0f);
    // A 300 × 300 area still gives type 0 its class box of 44, so the class size is an upper bound
    // on the box.
    EXPECT_FLOAT_EQ (knobMetrics (0, { 0.0f, 0.0f, 300.0f, 300.0f }).knobBox, 44.0f);

    // The centre follows the bounds' origin: x = 10 + 96/2 = 58 and y = 20 + 56/2 = 48 for the
    // type 2 box of 56.
    const auto offset = knobMetrics (2, { 10.0f, 20.0f, 96.0f, 108.0f });
    EXPECT_FLOAT_EQ (offset.centre.x, 58.0f);
    EXPECT_FLOAT_EQ (offset.centre.y, 48.0f);
}

// A row of one knob class keeps one baseline whatever width each cell gets (the filter row's
// values once stood at four heights).
TEST (KnobGeometry, OneClassOneBaselineAcrossCellWidths)
{
    for (const auto type : { 0, 1, 2, 3 })
    {
        // The reference layout uses full width and 140 px of height, which leaves room for every
        // strip of every class.
        const auto full = knobMetrics (type, { 0.0f, 0.0f, 96.0f, 140.0f });
        const auto fullLayout = knobTextLayout ({ 0, 0, 96, 140 }, full.faceStrip, false);
        // Each of these widths is at most the type 0 box of 44, so every class is squeezed in at
        // least one case.
        for (const auto width : { 30, 34, 38, 44 })
        {
            const auto m = knobMetrics (type, { 0.0f, 0.0f, (float) width, 140.0f });
            const auto layout = knobTextLayout ({ 0, 0, width, 140 }, m.faceStrip, false);
            EXPECT_EQ (layout.captionStrip.getY(), fullLayout.captionStrip.getY()) << type << " at " << width;
            EXPECT_EQ (layout.valueStrip.getY(), fullLayout.valueStrip.getY()) << type << " at " << width;
            EXPECT_FLOAT_EQ (m.centre.y, full.centre.y) << type << " at " << width;
        }
    }
}

// The band runs from R - 5.5 = 16.5 to R + 5.5 = 27.5. Each row sits 0.1 px inside or outside an
// edge, and the three angles show that the test depends on distance alone.
TEST (KnobGeometry, RingBandHitTest)
{
    // Type 1 at full size: R = 22, tolerance 5.5.
    const auto m = fullSize (1);
    struct Row { float distance; bool onRing; };
    const Row rows[] = { { 10, false }, { 16.4f, false }, { 16.6f, true }, { 17, true }, { 22, true },
                         { 27, true }, { 27.4f, true }, { 27.6f, false } };
    for (const auto& row : rows)
        for (const auto angle : { 0.0f, 0.5f * pi, 1.25f * pi })
            EXPECT_EQ (isOnRingBand (m, knob_angles::pointAt (m.centre, row.distance, angle)), row.onRing)
                << row.distance << " px at " << angle;
}

TEST (KnobGeometry, SweepAngles)
{
    struct Row { double proportion; float angle; };
    // The mapping is linear over 1.5 pi: 0.25 gives 1.25 pi + 0.25 × 1.5 pi = 1.625 pi.
    const Row rows[] = { { 0.0, 1.25f * pi }, { 0.5, 2.0f * pi }, { 1.0, 2.75f * pi }, { 0.25, 1.625f * pi } };
    for (const auto& row : rows)
        EXPECT_FLOAT_EQ (knob_angles::forProportion (row.proportion), row.angle);

    // Depth -1..1 maps onto the same sweep, with depth 0 at the top (2 pi).
    EXPECT_FLOAT_EQ (knob_angles::forDepth (-1.0f), 1.25f * pi);
    EXPECT_FLOAT_EQ (knob_angles::forDepth (0.0f), 2.0f * pi);
    EXPECT_FLOAT_EQ (knob_angles::forDepth (1.0f), 2.75f * pi);

    // Clockwise from 12 o'clock: the top, the right and the bottom left of the sweep start.
    const juce::Point<float> c { 50, 50 };
    const auto near = [] (juce::Point<float> a, juce::Point<float> b) { return a.getDistanceFrom (b) < 1e-3f; };
    EXPECT_TRUE (near (knob_angles::pointAt (c, 10, knob_angles::top), { 50, 40 }));
    EXPECT_TRUE (near (knob_angles::pointAt (c, 10, 0.5f * pi), { 60, 50 }));
    // An angle of 0 points straight up and angles grow clockwise, so 1.25 pi gives the offset (10
    // sin a, -10 cos a) = (-7.07, +7.07).
    EXPECT_TRUE (near (knob_angles::pointAt (c, 10, knob_angles::sweepStart), { 50 - 7.0710678f, 57.0710678f }));
}

TEST (KnobGeometry, TextStripsAndTypedEntryBox)
{
    struct Row
    {
        int type; bool compact; juce::Rectangle<int> bounds;
        int knobH; juce::Rectangle<int> caption, value, valueBox;
    };
    // Each valueBox is the value strip grown by 4 px on each side and 2 px above and below: {0,
    // 70, 96, 22} becomes {-4, 68, 104, 26}. Compact rows use 15 px strips in place of 22.
    const Row rows[] = {
        { 1, false, { 0, 0, 96, 100 }, 48, { 0, 48, 96, 22 }, { 0, 70, 96, 22 }, { -4, 68, 104, 26 } },
        { 1, true,  { 0, 0, 96, 100 }, 48, { 0, 48, 96, 15 }, { 0, 63, 96, 15 }, { -4, 61, 104, 19 } },
        { 3, false, { 0, 0, 96, 132 }, 80, { 0, 80, 96, 22 }, { 0, 102, 96, 22 }, { -4, 100, 104, 26 } },
        { 0, false, { 0, 0, 44, 96 },  44, { 0, 44, 44, 22 }, { 0, 66, 44, 22 }, { -4, 64, 52, 26 } },
        // Too short for a full value strip: the strips take what is left.
        { 2, false, { 0, 0, 96, 70 },  56, { 0, 56, 96, 14 }, { 0, 70, 96, 0 }, { -4, 68, 104, 4 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        const auto m = knobMetrics (row.type, row.bounds.toFloat());
        const auto layout = knobTextLayout (row.bounds, m.faceStrip, row.compact);
        EXPECT_EQ (layout.knobStrip, row.bounds.withHeight (row.knobH));
        EXPECT_EQ (layout.captionStrip, row.caption);
        EXPECT_EQ (layout.valueStrip, row.value);
        EXPECT_EQ (layout.valueBox, row.valueBox);
        // The typed-entry box never reaches up into the knob face.
        EXPECT_GE (layout.valueBox.getY(), layout.captionStrip.getY());
    }
}

// ---------------------------------------------------------------------------------------------
// Modulation ring

TEST (KnobGeometry, SlotArcsRadiiAnglesColoursAndStrokes)
{
    const auto m = fullSize (1); // R = 22, M4 = 4, M5 = 4.75, D = 3.25
    const auto modColour = blue;

    // One expected arc: radius, start and end angle (drawn from fromAngle to toAngle), colour with
    // alpha, and stroke width.
    struct Arc { float radius, from, to; juce::Colour colour; float stroke; };
    struct Row
    {
        const char* name;
        std::vector<ModulationOverlay> overlays;
        bool emphasised;
        std::vector<Arc> arcs;
        int hidden;
    };

    const auto top = 2.0f * pi;
    // A positive depth draws from the top clockwise to forDepth(depth), and a negative depth from
    // forDepth(depth) back to the top. Depth 3 clamps to 1 (2.75 pi), and -0.5 gives 2 pi - 0.375
    // pi = 1.625 pi. Slot lanes step inwards by D: 22, then 22 - 3.25 = 18.75, then 15.5. A fourth
    // and fifth slot are only counted in hiddenSlotArcs.
    const Row rows[] = {
        { "none", {}, false, {}, 0 },
        { "positive full depth, clamped", { slot (3.0f) }, false,
          { { 22, top, 2.75f * pi, red.withAlpha (0.86f), 3.8f } }, 0 },
        { "negative depth runs from the target to the top", { slot (-0.5f) }, false,
          { { 22, 1.625f * pi, top, red.withAlpha (0.86f), 3.8f } }, 0 },
        { "transparent colour takes the modulation colour", { slot (1.0f, juce::Colours::transparentBlack) }, false,
          { { 22, top, 2.75f * pi, blue.withAlpha (0.86f), 3.8f } }, 0 },
        { "emphasised while dragging", { slot (1.0f) }, true,
          { { 22, top, 2.75f * pi, red.withAlpha (1.0f), 4.75f } }, 0 },
        { "near-zero arc skipped but counted", { slot (0.0005f), slot (-1.0f, blue) }, false,
          { { 18.75f, 1.25f * pi, top, blue.withAlpha (0.66f), 2.32f } }, 0 },
        { "five slots: three arcs, two hidden", { slot (1), slot (1), slot (1), slot (1), slot (1) }, false,
          { { 22, top, 2.75f * pi, red.withAlpha (0.86f), 3.8f },
            { 18.75f, top, 2.75f * pi, red.withAlpha (0.66f), 2.32f },
            { 15.5f, top, 2.75f * pi, red.withAlpha (0.66f), 2.32f } }, 2 },
        { "accent 1 adds a green inner line", { slot (1.0f, red, 1) }, false,
          { { 22, top, 2.75f * pi, red.withAlpha (0.86f), 3.8f },
            { 20.32f, top, 2.75f * pi, juce::Colour (110, 232, 158).withAlpha (0.9f), 0.96f } }, 0 },
        { "accent 2 amber, others the overlay's own colour", { slot (1.0f, red, 2), slot (-1.0f, juce::Colours::transparentBlack, 7) }, false,
          { { 22, top, 2.75f * pi, red.withAlpha (0.86f), 3.8f },
            { 20.32f, top, 2.75f * pi, juce::Colour (255, 200, 78).withAlpha (0.9f), 0.96f },
            { 18.75f, 1.25f * pi, top, blue.withAlpha (0.66f), 2.32f },
            { 17.07f, 1.25f * pi, top, juce::Colours::transparentBlack.withAlpha (0.9f), 0.96f } }, 0 },
        { "macro arcs outside the ring, limited by the knob box", { macro (1.0f), slot (0.5f), macro (-1.0f), macro (1), macro (1) }, false,
          { { 22, top, 2.375f * pi, red.withAlpha (0.86f), 3.8f },
            { 23, top, 2.75f * pi, red.withAlpha (0.92f), 2.48f },
            { 23, 1.25f * pi, top, red.withAlpha (0.7f), 1.92f },
            { 23, top, 2.75f * pi, red.withAlpha (0.7f), 1.92f } }, 0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto plan = planModulationRing (row.overlays, m, modColour, row.emphasised);
        EXPECT_EQ (plan.hiddenSlotArcs, row.hidden);
        ASSERT_EQ (plan.arcs.size(), row.arcs.size());
        for (size_t i = 0; i < row.arcs.size(); ++i)
        {
            const auto& a = plan.arcs[i];
            const auto& e = row.arcs[i];
            EXPECT_NEAR (a.radius, e.radius, 0.01f) << i;
            EXPECT_NEAR (a.fromAngle, e.from, 1e-4f) << i;
            EXPECT_NEAR (a.toAngle, e.to, 1e-4f) << i;
            // The colour is compared exactly, including alpha, and a failure prints the actual
            // ARGB value.
            EXPECT_EQ (a.colour, e.colour) << i << " " << a.colour.toDisplayString (true);
            EXPECT_NEAR (a.stroke, e.stroke, 0.01f) << i;
        }
    }
}

TEST (KnobGeometry, MacroArcsOnALargeKnobStepOutwards)
{
    // Type 3: R = 37, M4 = 7, D = 5.5, box 80: radii 37 + 1.96 + i * 5.5, capped at 39.
    const auto plan = planModulationRing ({ macro (1), macro (1), macro (1) }, fullSize (3), blue, false);
    ASSERT_EQ (plan.arcs.size(), 3u);
    // Only the first radius, 37 + 1.96, falls under the cap of 80/2 - 1 = 39; the next would be
    // 44.46 and 49.96 and are both held at 39.
    EXPECT_NEAR (plan.arcs[0].radius, 38.96f, 1e-3f);
    EXPECT_NEAR (plan.arcs[1].radius, 39.0f, 1e-3f);
    EXPECT_NEAR (plan.arcs[2].radius, 39.0f, 1e-3f);
}
