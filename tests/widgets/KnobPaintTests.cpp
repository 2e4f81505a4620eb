// Pixel checks of the knob's ring, arcs and overlays, on a type 3 knob (ring radius 37, ring
// stroke 7, arc radius 29) painted over black. Each check samples a pixel whose centre lies on
// the middle of the stroke, so antialiasing does not blur the expected colour.

#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/Knob.h"
#include "widgets/Theme.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

namespace
{
    constexpr float pi = juce::MathConstants<float>::pi;
    const juce::Colour red { 0xffff2020 };

    juce::Colour role (ColourRole r)
    {
        return halvet::theme::current().colour (r);
    }

    juce::Image paintOnBlack (Knob& knob)
    {
        return bench::render (knob.getWidth(), knob.getHeight(), [&] (juce::Graphics& g) { knob.paintEntireComponent (g, false); });
    }

    /** A pixel whose centre lies within 0.25 px of the circle of `radius`, between two angles. */
    juce::Point<int> pixelOnCircle (const Knob& knob, float radius, float fromAngle, float toAngle)
    {
        const auto c = knob.currentMetrics().centre;
        for (int i = 0; i <= 400; ++i)
        {
            const auto angle = fromAngle + (toAngle - fromAngle) * (float) i / 400.0f;
            const auto p = knob_angles::pointAt (c, radius, angle);
            const juce::Point<int> pixel { (int) std::floor (p.x), (int) std::floor (p.y) };
            if (std::abs (c.getDistanceFrom (pixel.toFloat() + juce::Point<float> (0.5f, 0.5f)) - radius) < 0.25f)
                return pixel;
        }
        ADD_FAILURE() << "no pixel centre on radius " << radius;
        return {};
    }

    /** The pixel holding the point at an angle and radius (for filled dots). */
    juce::Point<int> pixelAt (const Knob& knob, float radius, float angle)
    {
        const auto p = knob_angles::pointAt (knob.currentMetrics().centre, radius, angle);
        return { (int) std::floor (p.x), (int) std::floor (p.y) };
    }

    ::testing::AssertionResult colourAt (const juce::Image& image, juce::Point<int> p, juce::Colour expected, int tolerance = 6)
    {
        return bench::pixelNear (image, p.x, p.y, expected, tolerance);
    }

    class KnobPaint : public ::testing::Test
    {
    protected:
        Knob& makeKnob (bool modulated, bool bipolar = false)
        {
            knob = std::make_unique<Knob> (3, bipolar, modulated);
            return *knob;
        }

        void save (const juce::Image& image, const char* name) { bench::savePng (image, juce::String ("knob-") + name); }

        std::unique_ptr<Knob> knob;
        const juce::Colour ring = bench::blend (juce::Colours::black, role (ColourRole::accentModRing), 0.34f);
    };
} // namespace

TEST_F (KnobPaint, RingOutlineAndRingValueDot)
{
    auto& k = makeKnob (true);
    k.setRingValue (0.0);
    const auto image = paintOnBlack (k);
    save (image, "ring");

    // A modulated knob without overlays or depth getter draws the ring and the dot, no arcs.
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 1.4f * pi, 1.6f * pi), ring));
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 2.3f * pi, 2.5f * pi), ring));
    EXPECT_TRUE (colourAt (image, pixelAt (k, 37, knob_angles::sweepStart), role (ColourRole::accentModRing)));

    k.setRingValue (0.5);
    EXPECT_TRUE (colourAt (paintOnBlack (k), pixelAt (k, 37, knob_angles::top), role (ColourRole::accentModRing)));

    // Not modulated: no ring at all.
    auto& plain = makeKnob (false);
    EXPECT_TRUE (colourAt (paintOnBlack (plain), pixelOnCircle (plain, 37, 1.4f * pi, 1.6f * pi), juce::Colours::black));
}

TEST_F (KnobPaint, SlotArcsRunFromTheTopToTheirDepth)
{
    auto& k = makeKnob (true);
    k.setRingValue (1.0);
    k.setModulationOverlays ([] { return std::vector<ModulationOverlay> { { red, 1.0f, 0, 0 }, { red, -0.5f, 0, 0 } }; });
    const auto image = paintOnBlack (k);
    save (image, "slot-arcs");

    const auto first = bench::blend (ring, red, 0.86f);
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 2.3f * pi, 2.45f * pi), first));
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 1.5f * pi, 1.9f * pi), ring)) << "the first arc is one-sided";

    // The second arc lies one spacing (5.5 px) inside, from 1.625 pi to the top, thinner and fainter.
    const auto second = bench::blend (juce::Colours::black, red, 0.66f);
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 31.5f, 1.7f * pi, 1.9f * pi), second));
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 31.5f, 1.3f * pi, 1.55f * pi), juce::Colours::black));
}

TEST_F (KnobPaint, DepthGetterArcAndTransparentOverlayColour)
{
    // Without overlays a depth getter gives one arc in the modulation colour; 3.0 reads as full depth.
    auto& k = makeKnob (true);
    k.setModulationDepthCallbacks ([] { return 3.0f; }, {}, {}, {});
    auto image = paintOnBlack (k);
    const auto full = bench::blend (ring, role (ColourRole::accentModRing), 0.86f);
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 2.6f * pi, 2.7f * pi), full));

    // A transparent overlay colour stands for the modulation colour, here from the provider.
    const auto provided = juce::Colour (0xff30e040);
    k.setModulationColour ([provided] { return provided; });
    k.setModulationOverlays ([] { return std::vector<ModulationOverlay> { { juce::Colours::transparentBlack, 1.0f, 0, 0 } }; });
    image = paintOnBlack (k);
    const auto providedRing = bench::blend (juce::Colours::black, provided, 0.34f);
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 37, 2.3f * pi, 2.45f * pi), bench::blend (providedRing, provided, 0.86f)));
}

TEST_F (KnobPaint, AccentLineAndMacroArc)
{
    auto& k = makeKnob (true);
    k.setRingValue (0.0);
    const juce::Colour blue { 0xff2040ff };
    k.setModulationOverlays ([blue] { return std::vector<ModulationOverlay> { { red, 1.0f, 1, 0 }, { blue, -1.0f, 0, 1 } }; });
    const auto image = paintOnBlack (k);
    save (image, "accent-and-macro");

    // Green accent line at 37 - 0.42 * 7 over the first slot arc (inside the ring outline there).
    const auto slot = bench::blend (juce::Colours::black, red, 0.86f);
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 34.06f, 2.3f * pi, 2.45f * pi),
                           bench::blend (slot, juce::Colour (110, 232, 158), 0.9f), 10));

    // The macro arc lies just outside the ring (radius 38.96, stroke 4.34), on the negative side.
    EXPECT_TRUE (colourAt (image, pixelOnCircle (k, 40.2f, 1.45f * pi, 1.7f * pi), bench::blend (juce::Colours::black, blue, 0.92f)));
    const auto positiveSide = pixelOnCircle (k, 40.2f, 2.3f * pi, 2.45f * pi);
    EXPECT_LT (image.getPixelAt (positiveSide.x, positiveSide.y).getBlue(), 40);
}

TEST_F (KnobPaint, OverflowCountAfterThreeSlotArcs)
{
    const auto countBright = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int n = 0;
        for (int y = juce::jmax (area.getY(), 0); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                n += image.getPixelAt (x, y).getBrightness() > 0.4f ? 1 : 0;
        return n;
    };
    // "+N" sits in (cx + R - 12, cy - R - 4, 14, 10); negative arcs keep that corner clear.
    const juce::Rectangle<int> textArea { 48 + 37 - 12, 40 - 37 - 4, 14, 10 };

    for (const auto slots : { 3, 5 })
    {
        auto& k = makeKnob (true);
        k.setRingValue (0.0);
        k.setModulationOverlays ([slots] { return std::vector<ModulationOverlay> ((size_t) slots, { red, -1.0f, 0, 0 }); });
        const auto image = paintOnBlack (k);
        if (slots == 5)
        {
            save (image, "overflow");
            EXPECT_GT (countBright (image, textArea), 4) << "+2 drawn";
        }
        else
        {
            EXPECT_EQ (countBright (image, textArea), 0);
        }
    }
}

TEST_F (KnobPaint, ValueArcUnipolarBipolarAndLearn)
{
    // The track alone (value at the start of a unipolar knob) is the reference under the arcs.
    Knob reference (3, false, false);
    reference.setValue (0.0);
    const auto track = paintOnBlack (reference);
    const auto at = [&] (float angle) { return pixelOnCircle (reference, 29, angle - 0.2f, angle + 0.2f); };
    const auto arc = [&] (float angle, juce::Colour colour, float alpha)
    {
        return bench::blend (track.getPixelAt (at (angle).x, at (angle).y), colour, alpha);
    };
    const auto text = role (ColourRole::textPrimary);

    struct Row { const char* name; bool bipolar; double value; bool learn; float angle; bool drawn; };
    const Row rows[] = {
        { "unipolar full", false, 1.0, false, 1.5f * pi, true },
        { "unipolar full, far end", false, 1.0, false, 2.6f * pi, true },
        { "unipolar half", false, 0.5, false, 2.3f * pi, false },
        { "bipolar centre draws nothing", true, 0.5, false, 1.9f * pi, false },
        { "bipolar centre draws nothing", true, 0.5, false, 2.1f * pi, false },
        { "bipolar minimum, left half", true, 0.0, false, 1.5f * pi, true },
        { "bipolar minimum, not the right half", true, 0.0, false, 2.3f * pi, false },
        { "bipolar maximum, right half", true, 1.0, false, 2.3f * pi, true },
        { "learn armed", false, 1.0, true, 1.5f * pi, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& k = makeKnob (false, row.bipolar);
        k.setValue (row.value);
        k.setMidiLearnArmed (row.learn);
        const auto image = paintOnBlack (k);
        const auto expected = ! row.drawn ? arc (row.angle, text, 0.0f)
                              : row.learn ? arc (row.angle, role (ColourRole::accentPrimary), 0.75f)
                                          : arc (row.angle, text, 0.7f);
        EXPECT_TRUE (colourAt (image, at (row.angle), expected, 8));
        if (row.learn)
            save (image, "learn-armed");
    }
}

TEST_F (KnobPaint, HighlightHoverFlashAndRoutingRings)
{
    const auto modRing = role (ColourRole::accentModRing);
    struct Row { const char* name; std::function<void (Knob&)> prepare; float radius; juce::Colour expected; };
    const Row rows[] = {
        { "drag highlight", [] (Knob& k) { k.setDragHighlight (true, red); }, 37, bench::blend (juce::Colours::black, red, 0.2f) },
        { "drag highlight without colour",
          [] (Knob& k) { k.setDragHighlight (true, juce::Colours::transparentBlack); }, 37,
          bench::blend (juce::Colours::black, modRing, 0.2f) },
        { "drop hover", [] (Knob& k) { k.setAcceptsModulationDrops (true); k.itemDragEnter ({ "key", nullptr, {} }); },
          37, bench::blend (juce::Colours::black, modRing, 0.58f) },
        { "flash at phase 0", [] (Knob& k) { k.flash(); }, 37, bench::blend (juce::Colours::black, modRing, 0.55f) },
        { "drag highlight hidden while modulated", [] (Knob& k) { k.setModulated (true); k.setDragHighlight (true, red); },
          37, bench::blend (juce::Colours::black, modRing, 0.34f) },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& k = makeKnob (false);
        row.prepare (k);
        EXPECT_TRUE (colourAt (paintOnBlack (k), pixelOnCircle (k, row.radius, 1.4f * pi, 1.6f * pi), row.expected));
    }

    // Routing mode tints the body towards the routing colour and draws an outline outside the ring
    // at the pulse's alpha (0.55 at phase 0, against the ring's resting 0.34).
    auto& plain = makeKnob (false);
    const auto bodyCentre = juce::Point<int> (48, 40);
    const auto plainBody = paintOnBlack (plain).getPixelAt (bodyCentre.x, bodyCentre.y);
    auto& routed = makeKnob (false);
    routed.enterRoutingMode (5, juce::Colour (0xffff8000), [] { return 0.5f; }, {}, {}, {});
    const auto image = paintOnBlack (routed);
    save (image, "routing");
    const auto routedBody = image.getPixelAt (bodyCentre.x, bodyCentre.y);
    EXPECT_GT (routedBody.getRed(), plainBody.getRed() + 40);
    const auto outline = pixelOnCircle (routed, 39, 1.4f * pi, 1.6f * pi);
    EXPECT_GT (image.getPixelAt (outline.x, outline.y).getRed(), 95);
}
