/*
 * Drives a Knob attached to a parameter of the test tree and checks how mouse drags, wheel steps,
 * snap-to-zero, depth drags, routing mode, double-clicks, cursor changes and typed entry change
 * the value or call the modulation callbacks. The fixture resets the parameter and builds a fresh
 * knob for every table row, and CallLog records the begin, set and end callbacks as one joined
 * string that each row compares. Depth callbacks read the fixture's depth field when they run, so
 * a test sets depth before building or dragging the knob. Wheel events are built by hand, with
 * their own timestamps, and sent straight to mouseWheelMove.
 */
#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/Knob.h"

using namespace halvet::widgets;
using namespace knobtest;

namespace
{
    // These flags go into the int mods column of the rows and are passed through left(...).
    constexpr auto shift = juce::ModifierKeys::shiftModifier;
    constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
    constexpr auto alt = juce::ModifierKeys::altModifier;

    class KnobInteraction : public ::testing::Test
    {
    protected:
        /** A new knob on the parameter, which starts again from its default. */
        Knob& knobOn (const char* parameterId, int type = 1, bool modulated = false)
        {
            // The reset comes first so each row starts from the default value, and the new knob
            // replaces and destroys the previous one.
            resetToDefault (*tree, parameterId);
            knob = std::make_unique<Knob> (type, false, modulated);
            knob->attachToParameter (tree->tree, parameterId);
            return *knob;
        }

        /** A modulated knob whose depth callbacks log and read `depth`. */
        Knob& modulatedKnob (bool withDepthCallbacks = true)
        {
            // The modulated knob on "amount" logs "begin", "set <depth>" and "end", and its getter
            // returns the fixture's depth at the moment a drag starts.
            auto& k = knobOn ("amount", 1, true);
            if (withDepthCallbacks)
                k.setModulationDepthCallbacks ([this] { return depth; }, log.action ("begin"), log.setter ("set"),
                                               log.action ("end"));
            return k;
        }

        // The centre comes from the knob's current metrics, so presses and wheel events land on
        // the face whatever size class is in use.
        juce::Point<float> centre() const { return knob->currentMetrics().centre; }

        juce::MouseEvent wheelEvent (juce::ModifierKeys mods = {})
        {
            // The slider ignores a wheel event with the same time as the one before.
            static juce::int64 tick = 0;
            // Each call moves the timestamp a further second past the clock, so no two wheel
            // events in one run share a time.
            const auto time = juce::Time (juce::Time::currentTimeMillis() + 1000 * ++tick);
            // The event sits at the knob's centre, with pressure 1 and no click count, and names
            // the knob as both its event and originating component.
            return { juce::Desktop::getInstance().getMainMouseSource(), centre(), mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                     knob.get(), knob.get(), time, centre(), time, 0, false };
        }

        void wheel (float deltaX, float deltaY, juce::ModifierKeys mods = {})
        {
            // The three flags after the deltas (reversed, smooth, inertial) are all off, so the
            // deltas reach the knob as given.
            juce::MouseWheelDetails details { deltaX, deltaY, false, false, false };
            knob->mouseWheelMove (wheelEvent (mods), details);
        }

        std::unique_ptr<bench::ParameterTreeProcessor> tree = makeTree();
        std::unique_ptr<Knob> knob;
        CallLog log;
        float depth = 0.0f;
    };
} // namespace

TEST_F (KnobInteraction, ConstructionDefaults)
{
    auto& k = knobOn ("amount");
    EXPECT_EQ (k.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (k.getTextBoxPosition(), juce::Slider::NoTextBox);
    // These are 1.25 pi and 2.75 pi, the same sweep as knob_angles::forProportion.
    EXPECT_FLOAT_EQ (k.getRotaryParameters().startAngleRadians, 3.926991f);
    EXPECT_FLOAT_EQ (k.getRotaryParameters().endAngleRadians, 8.639380f);
    EXPECT_TRUE (k.getRotaryParameters().stopAtEnd);
    EXPECT_FALSE (k.getVelocityBasedMode());
    EXPECT_TRUE (k.getWantsKeyboardFocus());
    EXPECT_TRUE (k.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);
    // The attachment brings the parameter's range, value and default.
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
    EXPECT_DOUBLE_EQ (k.getDoubleClickReturnValue(), 0.5);
    EXPECT_EQ (k.getValueText(), "0.50");

    Knob unbound (1, false, false);
    EXPECT_DOUBLE_EQ (unbound.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (unbound.getMaximum(), 1.0);
    // Attaching to an unknown id keeps the unbound 0..1 range.
    unbound.attachToParameter (tree->tree, "no such parameter"); // ignored, not a crash
    EXPECT_DOUBLE_EQ (unbound.getMaximum(), 1.0);
}

TEST_F (KnobInteraction, ValueDragArithmetic)
{
    // 250 px (up plus right) for the full range; Shift turns it ten times finer.
    struct Row { float dx, dy; int mods; double expected; };
    // Worked rows: 25 px up or right adds 25/250 = 0.1, giving 0.6, and 50 px down takes 0.2 away.
    // Up and left by the same amount cancel out. 200 px up would reach 1.3 and clamps to 1.0. With
    // Shift, 25 px adds only 0.01.
    const Row rows[] = {
        { 0, -25, 0, 0.6 },       { 25, 0, 0, 0.6 },         { 0, 50, 0, 0.3 },
        { -25, -25, 0, 0.5 },     { 0, -200, 0, 1.0 },       { -300, 0, 0, 0.0 },
        { 0, -25, shift, 0.51 },  { 250, 0, shift, 0.6 },
        { 0, -25, ctrl, 0.6 },    // Ctrl on an unmodulated knob turns the value as usual
    };

    for (const auto& row : rows)
    {
        auto& k = knobOn ("amount");
        const auto from = centre();
        dragWith (k, from, from + juce::Point<float> (row.dx, row.dy), left (row.mods));
        EXPECT_NEAR (k.getValue(), row.expected, 1e-6) << row.dx << ", " << row.dy << " mods " << row.mods;
        // The tree's raw value matches too, so the drag reaches the parameter through the
        // attachment.
        EXPECT_NEAR (tree->tree.getRawParameterValue ("amount")->load(), row.expected, 1e-6);
    }
}

TEST_F (KnobInteraction, WheelSteps)
{
    // 0.15 of the range per unit of wheel delta, clamped; the larger horizontal delta counts
    // negated; nothing while a button is held.
    struct Row { const char* id; double start; float dx, dy; int mods; double expected; };
    // Worked rows: 0.1 × 0.15 = 0.015, giving 0.515. In the third row the horizontal 0.3 is larger
    // than the vertical 0.1, so -0.3 × 0.15 = -0.045 gives 0.455. Cutoff moves by 0.015 of its
    // 19980 span.
    const Row rows[] = {
        { "amount", 0.5, 0, 0.1f, 0, 0.515 },
        { "amount", 0.5, 0, -0.2f, 0, 0.47 },
        { "amount", 0.5, 0.3f, 0.1f, 0, 0.455 },
        { "amount", 0.5, 0, 5.0f, 0, 1.0 },
        { "amount", 0.1, 0, -5.0f, 0, 0.0 },
        { "amount", 0.5, 0, 0.1f, juce::ModifierKeys::leftButtonModifier, 0.5 },
        { "cutoff", 1000.0, 0, 0.1f, 0, 1000.0 + 0.015 * 19980.0 },
    };

    for (const auto& row : rows)
    {
        auto& k = knobOn (row.id);
        k.setValue (row.start);
        wheel (row.dx, row.dy, juce::ModifierKeys (row.mods));
        // The tolerance scales with the range, so cutoff is not held to 1e-6 Hz.
        EXPECT_NEAR (k.getValue(), row.expected, 1e-6 * (k.getMaximum() - k.getMinimum())) << row.id << " " << row.dx << ", " << row.dy;
    }
}

TEST_F (KnobInteraction, SnapToZeroOnlyWhileDragging)
{
    // "semi" spans -24..24: 0.192 per pixel, 0.0192 with Shift. Each drag starts at -2.
    struct Row { const char* id; double start; bool snap; double deadzone; int mods; float dy; double expected; };
    // Worked rows: 12.5 px × 0.192 = 2.4 takes -2 to 0.4, and 15.625 px gives 3.0 and lands on
    // 1.0. With Shift, 125 px × 0.0192 = 2.4 and 101.5625 px gives 1.95, landing on -0.05. On
    // "amount", 31.25 px down on the 0..1 range subtracts 0.125, giving 0.175.
    const Row rows[] = {
        { "semi", -2.0, true, 0.5, 0, -12.5f, 0.0 },            // lands on 0.4: inside the zone
        { "semi", -2.0, true, 0.5, 0, -15.625f, 1.0 },          // lands on 1.0: outside
        { "semi", -2.0, true, 0.5, shift, -125.0f, 0.4 },       // Shift narrows the zone to 0.1
        { "semi", -2.0, true, 0.5, shift, -101.5625f, 0.0 },    // -0.05 is inside it
        { "semi", -2.0, false, 0.5, 0, -12.5f, 0.4 },           // off
        { "semi", -2.0, true, -1.0, 0, -12.5f, 0.4 },           // a deadzone below 0 is stored as 0
        { "amount", 0.3, true, 0.5, 0, 31.25f, 0.175 },         // ranges not spanning zero never snap
    };

    for (const auto& row : rows)
    {
        auto& k = knobOn (row.id);
        k.setSnapToZero (row.snap, row.deadzone);
        k.setValue (row.start);
        const auto from = centre();
        dragWith (k, from, from + juce::Point<float> (0, row.dy), left (row.mods));
        EXPECT_NEAR (k.getValue(), row.expected, 1e-4) << row.id << " dy " << row.dy << " mods " << row.mods;
    }

    // Wheel steps, menu actions and host changes are never snapped.
    auto& k = knobOn ("semi");
    k.setSnapToZero (true, 0.5);
    // -0.3 is inside the zone, but a setValue is not a drag, so it stays.
    k.setValue (-0.3);
    EXPECT_NEAR (k.getValue(), -0.3, 1e-6);
    wheel (0, 0.001f);
    // The step is 0.001 × 0.15 = 0.00015 of the 48-wide range, and the result is left unsnapped
    // although it is still near 0.
    EXPECT_NEAR (k.getValue(), -0.3 + 0.00015 * 48, 1e-4);
    // Calling snapValue directly shows the drag mode decides: notDragging returns the value as
    // given, and a velocity drag snaps 0.2 to 0.
    EXPECT_DOUBLE_EQ (k.snapValue (0.2, juce::Slider::notDragging), 0.2);
    EXPECT_DOUBLE_EQ (k.snapValue (0.2, juce::Slider::velocityDrag), 0.0);
}

TEST_F (KnobInteraction, DepthDragArithmetic)
{
    // 100 px up raises the depth by 1.0; with Shift it takes 400 px; always within -1..1.
    struct Row { float start; float dy; int mods; float expected; };
    // Worked rows: 50 px up adds 0.5, and 50 px down from 0.2 gives -0.3. With Shift, 100 px adds
    // 0.25. A start of 3.0 is clamped to 1.0 first, so 10 px down gives 0.9, not 2.9.
    const Row rows[] = {
        { 0.0f, -100, 0, 1.0f },  { 0.0f, -50, 0, 0.5f },  { 0.2f, 50, 0, -0.3f },
        { 0.0f, -400, shift, 1.0f }, { 0.0f, -100, shift, 0.25f },
        { 0.9f, -100, 0, 1.0f },  { -0.5f, 100, 0, -1.0f }, { 3.0f, 10, 0, 0.9f }, // the start depth is clamped first
    };

    for (const auto& row : rows)
    {
        log.calls.clear();
        depth = row.start;
        auto& k = modulatedKnob();
        // 22 px above the centre is on the ring of a full-size type 1 knob, well inside its hit
        // band.
        const auto onRing = centre() - juce::Point<float> (0, 22);
        dragWith (k, onRing, onRing + juce::Point<float> (0, row.dy), left (row.mods));
        // One set appears between begin and end, formatted to four decimals so it matches the
        // logged float.
        EXPECT_EQ (log.joined(), "begin, set " + juce::String (row.expected, 4) + ", end") << row.start << " " << row.dy;
        EXPECT_DOUBLE_EQ (k.getValue(), 0.5) << "a depth drag leaves the value alone";
        EXPECT_FALSE (k.isDepthDragActive());
    }
}

TEST_F (KnobInteraction, WhichPressStartsADepthDrag)
{
    // A full-size type 1 knob has R = 22 and tolerance 5.5.
    struct Row { const char* name; bool modulated, depthCallbacks, overlays; int mods; float distance; bool depthDrag; };
    // With a band of 16.5 to 27.5, presses at 17 and 27 start a depth drag and 28 does not. With
    // Ctrl, a modulated knob starts one anywhere, as long as it has depth callbacks or overlays to
    // drag.
    const Row rows[] = {
        { "centre", true, true, false, 0, 10, false },
        { "inner edge of the band", true, true, false, 0, 17, true },
        { "on the ring", true, true, false, 0, 22, true },
        { "outer edge of the band", true, true, false, 0, 27, true },
        { "outside the band", true, true, false, 0, 28, false },
        { "ring of an unmodulated knob", false, true, false, 0, 22, false },
        { "Ctrl anywhere on a modulated knob", true, true, false, ctrl, 0, true },
        { "Ctrl on an unmodulated knob", false, true, false, ctrl, 0, false },
        { "ring without depth callbacks", true, false, true, 0, 22, false },
        { "Ctrl with overlays only", true, false, true, ctrl, 0, true },
        { "Ctrl with nothing to drag", true, false, false, ctrl, 0, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        log.calls.clear();
        auto& k = knobOn ("amount", 1, row.modulated);
        if (row.depthCallbacks)
            k.setModulationDepthCallbacks ([] { return 0.0f; }, log.action ("begin"), log.setter ("set"), log.action ("end"));
        if (row.overlays)
            k.setModulationOverlays ([] { return std::vector<ModulationOverlay> { { {}, 0.5f, 0, 0 } }; });

        // Each press is offset sideways from the centre by the row's distance.
        const auto press = centre() + juce::Point<float> (row.distance, 0);
        k.mouseDown (eventAt (k, press, left (row.mods)));
        EXPECT_EQ (k.isDepthDragActive(), row.depthDrag);
        k.mouseDrag (eventAt (k, press + juce::Point<float> (0, -25), left (row.mods), true, press));
        k.mouseUp (eventAt (k, press + juce::Point<float> (0, -25), left (row.mods), true, press));
        // After the 25 px drag upwards, a depth drag leaves the value at the 0.5 default, while a
        // value drag turns it to 0.6.
        EXPECT_NEAR (k.getValue(), row.depthDrag ? 0.5 : 0.6, 1e-6);
    }
}

TEST_F (KnobInteraction, DepthDragStartsFromOverlayThenGetter)
{
    // The getter's 0.1 counts only when no overlay is installed.
    depth = 0.1f;
    auto& k = modulatedKnob();
    k.setModulationOverlays ([] { return std::vector<ModulationOverlay> { { {}, 0.6f, 0, 0 }, { {}, -0.2f, 0, 1 } }; });
    // The drag starts from the first overlay's 0.6, not the getter's 0.1, and 10 px up gives 0.7.
    // With no overlays, the second drag starts from the getter's 0.1 and gives 0.2.
    dragWith (k, centre(), centre() + juce::Point<float> (0, -10), left (ctrl));
    EXPECT_EQ (log.joined(), "begin, set 0.7000, end");

    log.calls.clear();
    k.setModulationOverlays ([] { return std::vector<ModulationOverlay>(); });
    dragWith (k, centre(), centre() + juce::Point<float> (0, -10), left (ctrl));
    EXPECT_EQ (log.joined(), "begin, set 0.2000, end");
}

TEST_F (KnobInteraction, RoutingModeDragsTheChosenSource)
{
    depth = 0.5f;
    auto& k = modulatedKnob();
    k.enterRoutingMode (3, juce::Colours::orange, [] { return 0.3f; }, log.action ("rbegin"), log.setter ("rset"),
                        log.action ("rend"));
    EXPECT_TRUE (k.isRoutingActive());
    EXPECT_EQ (k.getRoutingSource(), 3);

    // The routing getter's 0.3 plus 0.1 for 10 px gives 0.4. The knob's own depth callbacks and
    // its value stay untouched.
    dragWith (k, centre(), centre() + juce::Point<float> (0, -10), left());
    EXPECT_EQ (log.joined(), "rbegin, rset 0.4000, rend");
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);

    // Leaving routing mode in the middle of a drag closes it.
    log.calls.clear();
    // The press opens a routing drag (rbegin), and exiting routing mode closes it with rend before
    // any set, so the later mouseUp logs nothing.
    k.mouseDown (eventAt (k, centre(), left()));
    k.exitRoutingMode();
    EXPECT_FALSE (k.isDepthDragActive());
    EXPECT_FALSE (k.isRoutingActive());
    k.mouseUp (eventAt (k, centre(), left()));
    EXPECT_EQ (log.joined(), "rbegin, rend");

    // Source 0 leaves routing mode but keeps the callbacks: a press turns the value again.
    log.calls.clear();
    k.enterRoutingMode (0, juce::Colours::orange, [] { return 0.3f; }, log.action ("rbegin"), log.setter ("rset"),
                        log.action ("rend"));
    EXPECT_FALSE (k.isRoutingActive());
    dragWith (k, centre(), centre() + juce::Point<float> (0, -25), left());
    EXPECT_EQ (log.joined(), "");
    EXPECT_NEAR (k.getValue(), 0.6, 1e-6);
}

TEST_F (KnobInteraction, PressesThatNeverTurnTheValue)
{
    depth = 0.0f;
    auto& k = modulatedKnob();

    // A left drag first: a later press the slider never sees must not resume it.
    dragWith (k, centre(), centre() + juce::Point<float> (0, -25), left());
    ASSERT_NEAR (k.getValue(), 0.6, 1e-6);

    // The right-clicks land on the face and on the ring. Each opens a menu that closeMenus
    // dismisses before the next press.
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    for (const auto press : { centre(), centre() - juce::Point<float> (0, 22) })
    {
        dragWith (k, press, press + juce::Point<float> (0, -60), right);
        closeMenus();
    }
    EXPECT_NEAR (k.getValue(), 0.6, 1e-6) << "right-click";
    EXPECT_EQ (log.joined(), "") << "no depth drag from a right-click";

    // Alt-click resets to the default and starts no drag.
    dragWith (k, centre(), centre() + juce::Point<float> (0, -60), left (alt));
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
}

TEST_F (KnobInteraction, DoubleClickOpensTheReadoutOrResets)
{
    auto& k = knobOn ("amount");
    k.setValue (0.3);

    // Before the first paint there is no readout box: every double-click resets.
    k.mouseDoubleClick (eventAt (k, { 48, 80 }, left()));
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
    EXPECT_EQ (k.getInlineEditor(), nullptr);

    bench::render (k);
    // This box is the value strip {0, 70, 96, 22} grown by 4 px sideways and 2 px vertically, so y
    // = 80 is inside it and y = 24 is on the face.
    EXPECT_EQ (k.getValueBox(), juce::Rectangle<int> (-4, 68, 104, 26));

    k.setValue (0.3);
    k.mouseDoubleClick (eventAt (k, { 48, 24 }, left())); // the face
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
    EXPECT_EQ (k.getInlineEditor(), nullptr);

    k.mouseDoubleClick (eventAt (k, { 48, 80 }, left())); // the readout
    ASSERT_NE (k.getInlineEditor(), nullptr);
    // The editor opens on the current text, here the 0.50 left by the double-click on the face
    // just before.
    EXPECT_EQ (k.getInlineEditor()->getText(), "0.50");
    EXPECT_EQ (k.getInlineEditor()->getBounds(), k.getValueBox());
    EXPECT_DOUBLE_EQ (k.getValue(), 0.5);
}

TEST_F (KnobInteraction, CursorOverReadout)
{
    auto& k = knobOn ("amount");
    bench::render (k);
    struct Row { juce::Point<float> at; bool routing; juce::MouseCursor::StandardCursorType cursor; };
    // The rows run in order on one knob, so the routing row comes last and leaves routing mode on.
    const Row rows[] = {
        { { 48, 80 }, false, juce::MouseCursor::IBeamCursor },
        { { 48, 24 }, false, juce::MouseCursor::UpDownResizeCursor },
        { { 48, 80 }, true, juce::MouseCursor::UpDownResizeCursor },
    };
    for (const auto& row : rows)
    {
        if (row.routing)
            k.enterRoutingMode (2, juce::Colours::red, {}, {}, {}, {});
        k.mouseMove (eventAt (k, row.at, {}));
        EXPECT_TRUE (k.getMouseCursor() == row.cursor) << row.at.toString();
    }
}

TEST_F (KnobInteraction, TypedEntry)
{
    struct Row { const char* id; const char* typed; bool commit; double expected; };
    // Worked rows: "25%" is read as 0.25, "7" clamps to the top of 0..1, and text with no number
    // or Escape (commit false) leaves the 0.5 default. Cutoff reads "k" as thousands, and semi
    // clamps -30 to its -24 floor.
    const Row rows[] = {
        { "amount", "0.25", true, 0.25 },
        { "amount", "25%", true, 0.25 },
        { "amount", "7", true, 1.0 },            // clamped
        { "amount", "abc", true, 0.5 },          // no number: unchanged
        { "amount", "0.25", false, 0.5 },        // Escape
        { "cutoff", "2k", true, 2000.0 },
        { "cutoff", "1.5 kHz", true, 1500.0 },
        { "semi", "-30", true, -24.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " " + row.typed);
        auto& k = knobOn (row.id);
        bench::render (k);
        k.mouseDoubleClick (eventAt (k, { 48, 80 }, left()));
        auto* editor = k.getInlineEditor();
        ASSERT_NE (editor, nullptr);

        finishTyping (*editor, row.typed, row.commit);

        // Whether committed or cancelled, the editor is gone once typing finishes.
        EXPECT_EQ (k.getInlineEditor(), nullptr);
        EXPECT_NEAR (k.getValue(), row.expected, 1e-6);
    }
}
