/*
 * Checks the small card building blocks: a captioned box that lays out one content component, a
 * section title that lets mouse events through, and BipolarBar. BipolarBar is a signed -1 to 1
 * control with pointer, keyboard, wheel and typed entry, plus a percentage readout. Callbacks are
 * logged as strings so the exact order of gesture start, value and gesture end can be compared.
 * Typed entry needs a desktop peer and one paint, because the readout area is only known after
 * painting.
 */
#include "GuiTestBench.h"

#include "widgets/CardParts.h"
#include "widgets/ThemeColour.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

TEST (FieldBox, CaptionAndContentLayout)
{
    FieldBox box ("Dither");
    juce::Component content;
    box.setSize (200, 96);
    box.setContent (&content);
    // In the full form the caption sits 30 down and the content is inset 12 on each side below it.
    // That makes it 200 - 24 = 176 wide, running from y 52 to the 96 bottom.
    EXPECT_EQ (box.captionBounds(), juce::Rectangle<int> (0, 30, 200, 22));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (12, 52, 176, 44));

    box.setCompact (true);
    // Compact drops the 30-pixel top space and the side inset, so the caption starts at 0 and the
    // content spans the full width under it.
    EXPECT_EQ (box.captionBounds(), juce::Rectangle<int> (0, 0, 200, 22));
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (0, 22, 200, 44));

    struct Row { bool compact; int w, h; juce::Rectangle<int> caption, content; };
    // Sizes too small for the layout clamp to zero. At 20 by 40 the caption keeps its 30 offset
    // with only 10 of height, and the content has no size. At 10 high in compact form the caption
    // takes all 10.
    for (const auto& row : { Row { false, 20, 40, { 0, 30, 20, 10 }, { 12, 40, 0, 0 } },
                             Row { true, 50, 10, { 0, 0, 50, 10 }, { 0, 10, 50, 0 } } })
    {
        box.setCompact (row.compact);
        box.setSize (row.w, row.h);
        EXPECT_EQ (box.captionBounds(), row.caption);
        EXPECT_EQ (content.getBounds(), row.content);
    }

    juce::Component other;
    box.setContent (&other); // the first is removed, not deleted
    EXPECT_EQ (content.getParentComponent(), nullptr);
    EXPECT_EQ (other.getParentComponent(), &box);
}

TEST (SectionTitle, CardVariantTransparentToTheMouse)
{
    SectionTitle title ("Reverb");
    EXPECT_EQ (title.getVariant(), 1);
    EXPECT_EQ (title.getHeading(), "Reverb");
    bool self = true, children = true;
    title.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
}

TEST (BipolarBar, PointerValueAndInteraction)
{
    BipolarBar bar;
    // Before any setSize the bar is 304 by 44, with a fixed title and tooltip.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (0, 0, 304, 44));
    EXPECT_EQ (bar.getTitle(), "Bipolar amount");
    EXPECT_EQ (bar.getTooltip(), "Adjust signed amount.");

    juce::StringArray log;
    bar.onGestureStart = [&] { log.add ("start"); };
    bar.onValueChange = [&] (float v) { log.add (juce::String (v, 2)); };
    bar.onGestureEnd = [&] { log.add ("end"); };

    // Not editable: pointer, wheel and keys are ignored; setValue still works without callbacks.
    bench::click (bar, { 0.0f, 20.0f });
    EXPECT_FALSE (bench::pressKey (bar, juce::KeyPress::leftKey));
    bar.setValue (3.0f);
    // setValue clamps 3 to the top of the range, 1, and fires no callbacks.
    EXPECT_EQ (bar.getValue(), 1.0f);
    EXPECT_TRUE (log.isEmpty());

    bar.setEditable (true);
    EXPECT_TRUE (bar.getWantsKeyboardFocus());
    struct Row { float x; float value; };
    // The track spans x 0 to 252 with 0 at its centre, 126. x 189 is half way to the right end, so
    // 0.5. x 300 lies past the end and clamps to 1.
    for (const auto& row : { Row { 126.0f, 0.0f }, Row { 0.0f, -1.0f }, Row { 300.0f, 1.0f }, Row { 189.0f, 0.5f } })
    {
        // Restarting from 0.25 each time makes the click, not a leftover value, decide the result.
        bar.setValue (0.25f);
        bench::click (bar, { row.x, 20.0f });
        EXPECT_FLOAT_EQ (bar.getValue(), row.value) << row.x;
    }

    log.clear();
    bar.setValue (0.5f);
    // From 0.5, right adds 0.02 and down takes it back. Shift+up is not handled and logs nothing.
    // Space returns the value to 0. Each handled key forms its own start, value, end gesture.
    EXPECT_TRUE (bench::pressKey (bar, juce::KeyPress::rightKey));
    EXPECT_TRUE (bench::pressKey (bar, juce::KeyPress::downKey));
    EXPECT_FALSE (bench::pressKey (bar, juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier));
    EXPECT_TRUE (bench::pressKey (bar, juce::KeyPress::spaceKey));
    EXPECT_EQ (log, juce::StringArray ({ "start", "0.52", "end", "start", "0.50", "end", "start", "0.00", "end" }));

    log.clear();
    juce::MouseWheelDetails wheel {};
    // Starting from 0 after the space key, a wheel deltaY of 0.5 moves the value by 0.05. Marking
    // the same wheel reversed moves it back by the same amount.
    wheel.deltaY = 0.5f;
    bar.mouseWheelMove (bench::mouseEvent (bar, {}), wheel);
    EXPECT_FLOAT_EQ (bar.getValue(), 0.05f);
    wheel.isReversed = true;
    bar.mouseWheelMove (bench::mouseEvent (bar, {}), wheel);
    EXPECT_NEAR (bar.getValue(), 0.0f, 1.0e-6f);

    bar.setValue (0.7f);
    bar.mouseDoubleClick (bench::mouseEvent (bar, { 40.0f, 20.0f })); // no paint yet: no readout area, resets
    EXPECT_EQ (bar.getValue(), 0.0f);
}

TEST (BipolarBar, ReadoutTexts)
{
    struct Row { float value; const char* text; };
    // Readouts round to a whole percent with a plus sign above zero: 0.257 gives +26%. -0.004
    // rounds to 0 and shows 0% with no sign.
    for (const auto& row : { Row { 0.257f, "+26%" }, Row { -0.004f, "0%" }, Row { -1.0f, "-100%" }, Row { 0.0f, "0%" },
                             Row { 1.0f, "+100%" } })
        EXPECT_EQ (BipolarBar::readoutText (row.value), row.text) << row.value;
}

TEST (BipolarBar, TypedEntry)
{
    BipolarBar bar;
    // The desktop host gives the bar a peer so the text editor can take focus. The render below
    // runs a paint, which is what fixes the readout area.
    bench::DesktopHost host (bar, { 0, 0, 320, 60 });
    bar.setEditable (true);
    (void) bench::render (bar);
    EXPECT_EQ (bar.getReadoutArea(), juce::Rectangle<int> (258, -2, 48, 48)); // box (260, 0, 44, 44) grown by 2

    int gestures = 0;
    bar.onGestureStart = [&] { ++gestures; };
    const auto readout = bar.getReadoutArea().getCentre().toFloat();

    struct Row { const char* typed; float start, expected; int gestures; };
    // "25" is read as a percent, so 0.25. "abc" does not parse, leaving 0.4 untouched with no
    // gesture. "-250" clamps to -1.
    for (const auto& row : { Row { "25", 0.0f, 0.25f, 1 }, Row { "abc", 0.4f, 0.4f, 0 }, Row { "-250", 0.0f, -1.0f, 1 } })
    {
        gestures = 0;
        bar.setValue (row.start);
        bar.mouseDoubleClick (bench::mouseEvent (bar, readout));
        ASSERT_TRUE (bar.isEditingValue()) << row.typed;
        auto* editor = bar.getValueEditor();
        editor->setText (row.typed, juce::dontSendNotification);
        bench::pressKey (*editor, juce::KeyPress::returnKey); // the editor reports it asynchronously
        EXPECT_TRUE (bench::pumpUntil ([&] { return ! bar.isEditingValue(); }));
        EXPECT_FLOAT_EQ (bar.getValue(), row.expected) << row.typed;
        EXPECT_EQ (gestures, row.gestures) << row.typed;
        bench::pumpMessages (10);
        EXPECT_EQ (gestures, row.gestures) << row.typed; // the editor's focus loss does not commit again
    }

    bar.setValue (0.3f);
    bar.mouseDoubleClick (bench::mouseEvent (bar, readout));
    bar.getValueEditor()->setText ("90", juce::dontSendNotification);
    // Escape cancels the edit, so the typed 90 is dropped and 0.3 stays.
    bench::pressKey (*bar.getValueEditor(), juce::KeyPress::escapeKey);
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! bar.isEditingValue(); }));
    EXPECT_FLOAT_EQ (bar.getValue(), 0.3f);
    bench::pumpMessages (10);
}

TEST (BipolarBar, PaintedBar)
{
    BipolarBar bar;
    bar.setValue (-0.5f);
    const auto image = bench::render (304, 44, [&] (juce::Graphics& g) { bar.paintEntireComponent (g, false); });
    bench::savePng (image, "bipolar-bar");
    const auto black = juce::Colours::black;
    // Track y 18..26, width 252: the fill runs left from the centre (126) over 63 px.
    EXPECT_TRUE (bench::pixelNear (image, 80, 22, themeColour (ColourRole::accentDisplay)));
    EXPECT_TRUE (bench::pixelNear (image, 40, 22, themeColour (ColourRole::borderSubtle)));
    EXPECT_TRUE (bench::pixelNear (image, 180, 22, themeColour (ColourRole::borderSubtle)));
    EXPECT_TRUE (bench::pixelNear (image, 126, 12, bench::blend (black, themeColour (ColourRole::textMuted), 0.5f), 4));
}
