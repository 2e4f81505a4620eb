/*
 * Exercises the slider, the wheel and the pressure pad through their shared PerformanceSurface
 * interface, using synthetic mouse events and key presses from the GUI test bench. Table-driven
 * cases cover default sizes, the mapping from pointer row to value, the order of gesture callbacks
 * on press and release, keyboard steps, clamping, value texts and painted pixel colours. The
 * slider and pad hold values in 0..1, while the wheel is bipolar in -1..1 and springs back to 0 on
 * release, as the pad does. Each surface reports a gesture as start, then any value changes, then
 * end.
 */
#include "GuiTestBench.h"

#include "widgets/PerformanceSurfaces.h"
#include "widgets/ThemeColour.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

namespace
{
    /** Records the callbacks of a surface in order. */
    struct Recorder
    {
        // Hooks all three gesture callbacks so a test can compare the exact sequence; values are
        // logged with three decimals, so 0.6 appears as "value 0.600".
        explicit Recorder (PerformanceSurface& s)
        {
            s.onGestureStart = [this] { log.add ("start"); };
            s.onValueChange = [this] (float v) { log.add ("value " + juce::String (v, 3)); };
            s.onGestureEnd = [this] { log.add ("end"); };
        }
        juce::StringArray log;
    };

    // Any kind other than "slider" or "wheel" yields a PressurePad, which is why the tables use
    // "pad" for it.
    std::unique_ptr<PerformanceSurface> make (const juce::String& kind)
    {
        if (kind == "slider") return std::make_unique<PerformanceSlider>();
        if (kind == "wheel")  return std::make_unique<PerformanceWheel>();
        return std::make_unique<PressurePad>();
    }
} // namespace

TEST (PerformanceSurfaces, ConstructionSettings)
{
    struct Row { const char* kind; int w; juce::String label, title; juce::MouseCursor::StandardCursorType cursor; };
    // Every surface is 96 px high by default; the pad is the only one 96 px wide and the only one
    // with the dragging-hand cursor.
    for (const auto& row : { Row { "slider", 44, "MOD", "Performance slider", juce::MouseCursor::UpDownResizeCursor },
                             Row { "wheel", 44, "PITCH", "Performance wheel", juce::MouseCursor::UpDownResizeCursor },
                             Row { "pad", 96, "PRESS", "Pressure pad", juce::MouseCursor::DraggingHandCursor } })
    {
        auto s = make (row.kind);
        EXPECT_EQ (s->getBounds(), juce::Rectangle<int> (0, 0, row.w, 96)) << row.kind;
        EXPECT_EQ (s->getLabel(), row.label);
        EXPECT_EQ (s->getTitle(), row.title);
        EXPECT_TRUE (s->getMouseCursor() == juce::MouseCursor (row.cursor)) << row.kind;
        EXPECT_TRUE (s->getWantsKeyboardFocus());
        EXPECT_EQ (s->getValue(), 0.0f);

        // Setting the label also replaces the accessible title and the help text.
        s->setLabel ("VEL");
        EXPECT_EQ (s->getTitle(), "VEL");
        EXPECT_EQ (s->getHelpText(), "VEL");
    }
}

TEST (PerformanceSurfaces, PointerToValue)
{
    struct Row { const char* kind; int height; float y; float start; float expected; };
    // The slider maps a row to 1 - row / (h - 1), so on a 96 px surface row 0 gives 1, row 95
    // gives 0, and rows outside clamp. The wheel maps a row to 1 - 2 * row / (h - 1): row 47 gives
    // +0.0105 and row 48 gives -0.0105, so no row lands exactly on 0. On a 1 px surface the slider
    // and pad keep their starting 0.4, while the wheel goes to 0.
    const Row rows[] = {
        { "slider", 96, 0.0f, 0.5f, 1.0f },      { "slider", 96, 95.0f, 0.5f, 0.0f },
        { "slider", 96, 47.4f, 0.0f, 1.0f - 47.0f / 95.0f }, // the event's rounded row
        { "slider", 96, 200.0f, 0.5f, 0.0f },    { "slider", 96, -20.0f, 0.5f, 1.0f },
        { "wheel", 96, 47.0f, 0.0f, 1.0f - 94.0f / 95.0f },  // about +0.0105: no row gives 0
        { "wheel", 96, 48.0f, 0.0f, 1.0f - 96.0f / 95.0f },  // about -0.0105
        { "wheel", 96, 0.0f, 0.0f, 1.0f },       { "wheel", 96, 95.0f, 0.0f, -1.0f },
        { "pad", 96, 47.9f, 0.0f, 1.0f - 47.0f / 95.0f },    // the pad truncates
        { "slider", 1, 0.0f, 0.4f, 0.4f },       { "pad", 1, 0.0f, 0.4f, 0.4f },
        { "wheel", 1, 0.0f, 0.4f, 0.0f },
    };
    for (const auto& row : rows)
    {
        auto s = make (row.kind);
        s->setSize (s->getWidth(), row.height);
        // Starting values are set without notification, so only the press itself moves the value.
        s->setValue (row.start, false);
        s->mouseDown (bench::mouseEvent (*s, { 10.0f, row.y }));
        EXPECT_NEAR (s->getValue(), row.expected, 1.0e-5f) << row.kind << " h " << row.height << " y " << row.y;
    }
}

TEST (PerformanceSurfaces, ReleaseSpringsBackBeforeTheGestureEnds)
{
    {
        PerformanceWheel wheel;
        Recorder rec (wheel);
        // Row 19 on the 96 px wheel gives 1 - 38 / 95 = 0.6; the release logs the spring back to 0
        // before "end".
        wheel.mouseDown (bench::mouseEvent (wheel, { 10.0f, 19.0f }));
        wheel.mouseUp (bench::mouseEvent (wheel, { 10.0f, 19.0f }));
        EXPECT_EQ (rec.log, juce::StringArray ({ "start", "value 0.600", "value 0.000", "end" }));
        EXPECT_EQ (wheel.getValue(), 0.0f);
    }
    {
        PerformanceWheel wheel;
        wheel.setSize (44, 1); // a press on a 1 px wheel leaves it at 0
        Recorder rec (wheel);
        // The press leaves the value at 0, which is unchanged, so no value entry appears between
        // start and end.
        bench::click (wheel, { 10.0f, 0.0f });
        EXPECT_EQ (rec.log, juce::StringArray ({ "start", "end" }));
    }
    {
        PressurePad pad;
        Recorder rec (pad);
        // Row 95 maps the pad to 0, its resting value, so the press logs no value; dragging to row
        // 0 gives 1, and the release returns it to 0.
        bench::drag (pad, { 50.0f, 95.0f }, { 50.0f, 0.0f });
        EXPECT_EQ (rec.log, juce::StringArray ({ "start", "value 1.000", "value 0.000", "end" }));
    }
    {
        PerformanceSlider slider;
        Recorder rec (slider);
        bench::click (slider, { 10.0f, 0.0f });
        EXPECT_EQ (slider.getValue(), 1.0f); // the slider stays where it is left
        EXPECT_EQ (rec.log, juce::StringArray ({ "start", "value 1.000", "end" }));

        rec.log.clear();
        // Neither a release nor a drag outside a gesture fires any callback.
        slider.mouseUp (bench::mouseEvent (slider, {})); // a release without a press is ignored
        slider.mouseDrag (bench::mouseEvent (slider, { 10.0f, 50.0f }));
        EXPECT_TRUE (rec.log.isEmpty());
    }
}

TEST (PerformanceSurfaces, KeysAndDoubleClick)
{
    struct Row { const char* kind; float start; int key; juce::ModifierKeys mods; bool handled; float expected; };
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    // Arrows step by 0.05 and clamp to the range, so 0.98 up gives 1 and -0.98 down on the wheel
    // gives -1; Space and Return reset to 0. Shift with an arrow and plain characters are reported
    // as unhandled and change nothing.
    const Row rows[] = {
        { "slider", 0.98f, juce::KeyPress::upKey, {}, true, 1.0f },
        { "slider", 0.5f, juce::KeyPress::downKey, {}, true, 0.45f },
        { "slider", 0.5f, juce::KeyPress::spaceKey, {}, true, 0.0f },
        { "pad", 0.5f, juce::KeyPress::returnKey, {}, true, 0.0f },
        { "slider", 0.5f, juce::KeyPress::upKey, shift, false, 0.5f },
        { "slider", 0.5f, 'a', {}, false, 0.5f },
        { "wheel", -0.98f, juce::KeyPress::downKey, {}, true, -1.0f },
        { "wheel", 0.0f, juce::KeyPress::upKey, {}, true, 0.05f },
    };
    for (const auto& row : rows)
    {
        auto s = make (row.kind);
        s->setValue (row.start, false);
        int notified = 0;
        s->onValueChange = [&] (float) { ++notified; };
        EXPECT_EQ (bench::pressKey (*s, row.key, row.mods), row.handled) << row.kind << " key " << row.key;
        EXPECT_NEAR (s->getValue(), row.expected, 1.0e-6f);
        // The change callback fires once, and only when the key actually moved the value.
        EXPECT_EQ (notified, row.start != row.expected ? 1 : 0);
    }

    for (const auto* kind : { "slider", "wheel", "pad" })
    {
        auto s = make (kind);
        s->setValue (0.7f, false);
        // A double-click resets the slider and the wheel to 0 but leaves the pad where it was.
        s->mouseDoubleClick (bench::mouseEvent (*s, { 5.0f, 5.0f }));
        EXPECT_EQ (s->getValue(), juce::String (kind) == "pad" ? 0.7f : 0.0f) << kind;
    }
}

TEST (PerformanceSurfaces, SetValueClampsAndNotifiesOnlyOnRealChanges)
{
    PerformanceWheel wheel;
    int notified = 0;
    wheel.onValueChange = [&] (float) { ++notified; };

    wheel.setValue (0.5f, false);
    EXPECT_EQ (wheel.getValue(), 0.5f);
    EXPECT_EQ (notified, 0);
    // The next float above 0.5 counts as no change, so neither the value nor the callback moves.
    wheel.setValue (std::nextafter (0.5f, 1.0f), true); // within the float tolerance: nothing at all
    EXPECT_EQ (wheel.getValue(), 0.5f);
    EXPECT_EQ (notified, 0);
    // Out-of-range values clamp to the wheel's -1..1 and notify once.
    wheel.setValue (-3.0f, true);
    EXPECT_EQ (wheel.getValue(), -1.0f);
    EXPECT_EQ (notified, 1);

    PerformanceSlider slider;
    // The counter is wired to the wheel only, so this checks just the slider's clamp to its floor
    // of 0.
    slider.setValue (-3.0f, true);
    EXPECT_EQ (slider.getValue(), 0.0f);
    EXPECT_EQ (notified, 1);
}

TEST (PerformanceSurfaces, ValueTexts)
{
    struct Row { const char* kind; float value; const char* text; };
    // Unipolar values show as a rounded percentage (0.855 gives 86); the wheel adds a plus sign to
    // positive values, but 0.004 rounds to 0 and shows no sign.
    for (const auto& row : { Row { "slider", 0.855f, "86" }, Row { "slider", 0.0f, "0" }, Row { "pad", 1.0f, "100" },
                             Row { "wheel", 0.37f, "+37" }, Row { "wheel", 0.0f, "0" }, Row { "wheel", -1.0f, "-100" },
                             Row { "wheel", 0.004f, "0" } })
    {
        auto s = make (row.kind);
        s->setValue (row.value, false);
        EXPECT_EQ (s->valueText(), row.text) << row.kind << " " << row.value;
    }

    PerformanceWheel wheel;
    wheel.setValue (0.37f, false);
    // A custom formatter replaces the built-in text: 0.37 * 2 with one decimal gives "0.7 st".
    wheel.setValueFormatter ([] (float v) { return juce::String (v * 2.0f, 1) + " st"; });
    EXPECT_EQ (wheel.valueText(), "0.7 st");
}

TEST (PerformanceSurfaces, PaintedColours)
{
    const auto panel = themeColour (ColourRole::surfacePanel);
    // The empty track is the subtle border blended over the panel at 0.45; the value fill is the
    // display accent over the track at 0.85.
    const auto track = bench::blend (panel, themeColour (ColourRole::borderSubtle), 0.45f);

    PerformanceSlider slider;
    slider.setValue (0.5f, false);
    // Track: y 26..68 (h 96: strip 22, rest 66, track 44 high from 26); fill covers its lower half.
    auto image = bench::render (slider);
    bench::savePng (image, "performance-slider");
    EXPECT_TRUE (bench::pixelNear (image, 22, 30, track));
    EXPECT_TRUE (bench::pixelNear (image, 22, 62, bench::blend (track, themeColour (ColourRole::accentDisplay), 0.85f)));
    // x 5 lies left of the track, so only the panel shows there.
    EXPECT_TRUE (bench::pixelNear (image, 5, 40, panel));

    PerformanceWheel wheel;
    wheel.setValue (1.0f, false);
    image = bench::render (wheel);
    bench::savePng (image, "performance-wheel");
    // Thumb at the track top (y 26 +- 4) across x 5..31; the 1 px centre line at y 47.5..48.5
    // outside the track covers two pixel rows by half each.
    EXPECT_TRUE (bench::pixelNear (image, 7, 26, themeColour (ColourRole::accentDisplay)));
    // The last argument widens the colour tolerance to 4 for the half-covered pixel row.
    EXPECT_TRUE (bench::pixelNear (image, 8, 48, bench::blend (panel, themeColour (ColourRole::textMuted), 0.325f), 4));

    PressurePad pad;
    // Value 0 is the resting position; the area's bottom centre is x 48, y 72, so the checked row
    // 70 lies within the dot.
    pad.setValue (0.0f, false);
    image = bench::render (pad);
    bench::savePng (image, "pressure-pad");
    // Area (8, 24, 80, 48): the resting dot sits at its bottom centre.
    EXPECT_TRUE (bench::pixelNear (image, 48, 70, themeColour (ColourRole::accentSecondary)));
}
