/*
 * Covers the inline chip widgets: first the layout and text functions, then the slider, toggle and
 * readout components, driven by synthetic mouse events, typed entry and painting. Layout is
 * checked against tables of expected boxes in a 24-pixel-high area; as the row names show, kind 0
 * is a slider, 1 a toggle and 2 a readout. Chips backed by parameters attach to the tree from
 * makeTree. Painting tests draw a chip onto black with paintOnBlack and compare pixels.
 */
#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/InlineChips.h"
#include "widgets/Theme.h"

using namespace halvet::widgets;
using namespace knobtest;

namespace
{
    juce::Image paintOnBlack (juce::Component& c)
    {
        // Paints the component and its children onto an opaque black image of the component's own
        // size.
        return bench::render (c.getWidth(), c.getHeight(), [&] (juce::Graphics& g) { c.paintEntireComponent (g, false); });
    }

    int labelWidth (const juce::String& label)
    {
        // The expected label width is the upper-cased label measured in the size-8 font and
        // rounded up to whole pixels.
        return (int) std::ceil (halvet::typography::font (8).getStringWidthFloat (label.toUpperCase()));
    }
} // namespace

TEST (InlineChipLayout, LabelAndValueBoxes)
{
    const auto lw = labelWidth ("Glide");
    // A 60-pixel toggle leaves 18 pixels for text, the width of the unlabelled row's value box, so
    // the label is capped there; the gap after it shrinks so that the value box still ends at x
    // 26.
    const auto legato = juce::jmin (labelWidth ("Legato"), 18);
    const auto afterLegato = 8 + legato + juce::jmin (8, 18 - legato);
    struct Row
    {
        const char* name; int kind, variant, width; const char* label;
        juce::Rectangle<int> labelBox, valueBox; bool showsValue;
    };
    // The boxes follow from an 8-pixel margin on each side: a width of 120 leaves 104, the
    // readout's whole area. A slider gives up 16 of it (value 88), the well variant gives up 12
    // (value 92) and a toggle gives up 26, so a 100-pixel toggle's value box is 84 - 26 = 58.
    const Row rows[] = {
        { "slider without label: value over the whole area", 0, 0, 120, "", {}, { 8, 0, 88, 24 }, true },
        { "slider with label", 0, 0, 120, "Glide", { 8, 0, lw, 24 }, { 8 + lw + 8, 0, 88 - lw - 8, 24 }, true },
        { "well slider gives up 12 px", 0, 1, 120, "", {}, { 8, 0, 92, 24 }, true },
        { "toggle 60 px: no room for the value", 1, 0, 60, "", {}, { 8, 0, 18, 24 }, false },
        { "toggle 100 px shows its value", 1, 0, 100, "", {}, { 8, 0, 58, 24 }, true },
        { "toggle 60 px with label: the label may use the whole area", 1, 0, 60, "Legato",
          { 8, 0, legato, 24 }, { afterLegato, 0, 26 - afterLegato, 24 }, false },
        { "toggle 140 px with label keeps room for its value", 1, 0, 140, "Glide",
          { 8, 0, lw, 24 }, { 8 + lw + 8, 0, 98 - lw - 8, 24 }, true },
        { "readout keeps the whole area", 2, 0, 120, "", {}, { 8, 0, 104, 24 }, true },
        { "too narrow for anything", 0, 0, 10, "Glide", { 8, 0, 0, 24 }, { 8, 0, 0, 24 }, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        InlineChipState s;
        s.kind = row.kind;
        s.variant = row.variant;
        s.label = row.label;
        // The area's height of 24 passes unchanged into both boxes.
        const auto layout = inlineChipTextLayout ({ 0, 0, row.width, 24 }, s);
        EXPECT_EQ (layout.labelBox, row.labelBox);
        EXPECT_EQ (layout.valueBox, row.valueBox);
        EXPECT_EQ (layout.showsValue, row.showsValue);
    }
}

TEST (InlineChipLayout, LabelNeverTakesTheLastSixteenPixels)
{
    InlineChipState s;
    s.label = "A very long label for a small chip";
    const auto layout = inlineChipTextLayout ({ 0, 0, 80, 24 }, s); // area 64, minus 16 for the grip: 48
    // The label yields so that a gap of 8 and a value box of 8 still fit in the 48 pixels: 48 - 8
    // - 8 = 32.
    EXPECT_EQ (layout.labelBox.getWidth(), 32);
    EXPECT_EQ (layout.valueBox.getWidth(), 8);
}

TEST (InlineChipLayout, ValueInCapitalsButUnitsKeepTheirCase)
{
    // Rows built from UTF-8 bytes and the exact unit spellings come back unchanged, while words
    // such as "on", note names and "bars" are upper-cased.
    const std::pair<juce::String, juce::String> cases[] = {
        { "-6.0 dB", "-6.0 dB" },
        { juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB"), juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB") },
        { juce::String::fromUTF8 ("1.0% \xc2\xb7 48 kHz"), juce::String::fromUTF8 ("1.0% \xc2\xb7 48 kHz") },
        { "0 ms", "0 ms" },
        { "on", "ON" },
        { "c2", "C2" },
        { "2 bars", "2 BARS" },
        { "free db", "FREE DB" }, // only the exact unit spelling is kept
        { "", "" },
    };
    for (const auto& [value, drawn] : cases)
        EXPECT_EQ (inlineChipValueText (value), drawn) << value;
}

TEST (InlineChips, SliderChip)
{
    auto tree = makeTree();
    InlineChipSlider chip ("Glide");
    chip.setSize (120, 24);
    EXPECT_EQ (chip.getTitle(), "Glide");
    // A new slider chip drags in velocity mode at sensitivity 0.25 and, before it is attached,
    // shows 0.00.
    EXPECT_TRUE (chip.getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (chip.getVelocitySensitivity(), 0.25);
    EXPECT_EQ (chip.currentState().value, "0.00");

    // A double-click on an unattached chip does nothing.
    chip.mouseDoubleClick (eventAt (chip, { 20, 12 }, left()));
    EXPECT_EQ (chip.getInlineEditor(), nullptr);

    // Attaching reads the parameter's current value, which shows as 0.50.
    chip.attachToParameter (tree->tree, "amount");
    EXPECT_EQ (chip.currentState().value, "0.50");
    // A formatter replaces the default text (0.5 * 1000 = 500 gives "500 ms"), and an empty one
    // brings the default back.
    chip.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 1000)) + " ms"; });
    EXPECT_EQ (chip.currentState().value, "500 ms");
    chip.setValueFormatter ({});
    EXPECT_EQ (chip.currentState().value, "0.50");

    // Mouse flags.
    chip.mouseEnter (eventAt (chip, { 20, 12 }, {}));
    chip.mouseDown (eventAt (chip, { 20, 12 }, left()));
    EXPECT_TRUE (chip.currentState().hovered);
    EXPECT_TRUE (chip.currentState().pressed);
    chip.mouseUp (eventAt (chip, { 20, 12 }, left()));
    EXPECT_FALSE (chip.currentState().pressed);
    chip.mouseDown (eventAt (chip, { 20, 12 }, left()));
    // Leaving while pressed clears both hover and pressed, before the mouse-up arrives.
    chip.mouseExit (eventAt (chip, { 200, 12 }, {}));
    EXPECT_FALSE (chip.currentState().hovered);
    EXPECT_FALSE (chip.currentState().pressed);
    chip.mouseUp (eventAt (chip, { 200, 12 }, left()));

    // Typed entry: a double-click never resets; Escape keeps the value, a typed value is clamped.
    struct Row { const char* typed; bool commit; double expected; };
    // Each row starts from the value the row before it left: Escape keeps 0.5, "7" is clamped to
    // 1.0, unreadable text leaves 1.0, and "25%" gives 0.25.
    for (const auto& row : { Row { "0.9", false, 0.5 }, Row { "7", true, 1.0 }, Row { "none", true, 1.0 }, Row { "25%", true, 0.25 } })
    {
        chip.mouseDoubleClick (eventAt (chip, { 20, 12 }, left()));
        auto* editor = chip.getInlineEditor();
        ASSERT_NE (editor, nullptr);
        // The inline editor covers the whole chip.
        EXPECT_EQ (editor->getBounds(), chip.getLocalBounds());
        finishTyping (*editor, row.typed, row.commit);
        EXPECT_EQ (chip.getInlineEditor(), nullptr);
        EXPECT_NEAR (chip.getValue(), row.expected, 1e-6) << row.typed;
    }
}

TEST (InlineChips, ToggleChip)
{
    auto tree = makeTree();
    InlineChipToggle chip ("Legato");
    chip.setSize (120, 24);
    chip.attachToParameter (tree->tree, "switch");
    EXPECT_EQ (chip.stateFor (false, false).value, "OFF");
    EXPECT_FALSE (chip.stateFor (false, false).active);

    // triggerClick posts the click, so the new toggle state is only seen after messages are
    // pumped.
    chip.triggerClick();
    bench::pumpUntil ([&] { return chip.getToggleState(); }, 500);
    EXPECT_TRUE (chip.getToggleState());
    // The click writes through to the parameter, whose raw value becomes 1.
    EXPECT_EQ (tree->tree.getRawParameterValue ("switch")->load(), 1.0f);
    EXPECT_EQ (chip.stateFor (true, false).value, "ON");
    EXPECT_TRUE (chip.stateFor (true, false).active);
    EXPECT_TRUE (chip.stateFor (true, false).hovered);
    EXPECT_TRUE (chip.getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}

TEST (InlineChips, ReadoutKeepsItsColourAndDrawsNoSurface)
{
    InlineChipReadout readout ("CPU");
    readout.setSize (100, 20);
    bool self = true, children = true;
    // Both flags start true, so the check proves the readout cleared them: it takes no clicks,
    // either for itself or for its children.
    readout.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    readout.setValueText ("12%");
    const auto amber = juce::Colour (0xffffb23e);
    // The colour is set between two text changes, which also shows that a later setValueText does
    // not reset it.
    readout.setValueColour (amber);
    readout.setValueText ("13%");
    const auto state = readout.currentState();
    EXPECT_TRUE (state.hasValueColour);
    EXPECT_EQ (state.valueColour, amber);
    EXPECT_FALSE (state.drawSurface);
    EXPECT_EQ (state.value, "13%");

    const auto image = paintOnBlack (readout);
    // Points near the edges stay exactly black, as no surface is drawn.
    EXPECT_TRUE (bench::pixelNear (image, 1, 1, juce::Colours::black, 0));
    EXPECT_TRUE (bench::pixelNear (image, 50, 18, juce::Colours::black, 0));
}

TEST (InlineChips, DisabledSliderIsVeiled)
{
    auto tree = makeTree();
    InlineChipSlider chip ("Octave");
    chip.setSize (120, 24);
    chip.attachToParameter (tree->tree, "amount");
    const auto enabled = paintOnBlack (chip);
    chip.setEnabled (false);
    const auto disabled = paintOnBlack (chip);
    // Saved under widget-snapshots for a person to look at; the test never reads the file back.
    bench::savePng (disabled, "inline-chip-disabled");

    EXPECT_FALSE (chip.currentState().enabled);
    // A point of plain surface: the disabled one is the enabled one under a 0.4 black veil.
    const auto surface = enabled.getPixelAt (4, 4);
    // The pixel at (4, 4) is taken as plain surface; its disabled colour must be the enabled one
    // under black at 0.4, within 3 per channel.
    EXPECT_TRUE (bench::pixelNear (disabled, 4, 4, bench::blend (surface, juce::Colours::black, 0.4f), 3));

}

TEST (InlineChips, ValueTextStaysReadableOnTheActiveSurface)
{
    const auto& theme = halvet::theme::current();
    const auto activeFill = theme.colour (theme.surface (halvet::theme::SurfaceRole::surfaceControlActive).fill);
    // Contrast ratio from relative luminances, (lighter + 0.05) / (darker + 0.05); white on black
    // gives 1.05 / 0.05 = 21, and the test demands at least 4.5.
    const auto contrast = [] (juce::Colour a, juce::Colour b)
    {
        const auto la = halvet::theme::relativeLuminance (a), lb = halvet::theme::relativeLuminance (b);
        return (juce::jmax (la, lb) + 0.05f) / (juce::jmin (la, lb) + 0.05f);
    };

    struct Row { const char* name; int kind, variant; };
    for (const auto& row : { Row { "toggle on", 1, 0 }, Row { "accent slider on", 0, 2 } })
    {
        SCOPED_TRACE (row.name);
        InlineChipState s;
        s.kind = row.kind;
        s.variant = row.variant;
        s.active = true;
        // Checked for the two active states listed, the toggle that is on and the accent slider
        // variant 2.
        EXPECT_GE (contrast (inlineChipValueColour (s), activeFill), 4.5f);
    }
}
