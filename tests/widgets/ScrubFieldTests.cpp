/*
 * Tests the scrub field, a value field driven by vertical drags, along with the free helpers it
 * uses for its modulation badge and its text. The helpers shorten a modulation summary into badge
 * text, pick a full chip, a first-word chip, a dot or nothing for the space left, compose the
 * value text, and split the field into label, value and badge areas for each field type. The
 * fixture builds each field on a parameter reset to its default and wires every callback into a
 * CallLog, so tests compare the logged call names. Context menus open asynchronously, so tests
 * pump messages and close any open menus on teardown.
 */
#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/ScrubField.h"
#include "widgets/Theme.h"
#include "widgets/Typography.h"

using namespace halvet::widgets;
using namespace knobtest;

namespace
{
    // Separator between a source name and its depth in modulation summaries.
    const juce::String middleDot = juce::String::fromUTF8 ("\xc2\xb7");
    const juce::String velocityRoute = "Modulating: Velocity " + middleDot + " +35 %";

    int widthIn (int style, const juce::String& text)
    {
        // Rounds up so that expected badge widths match the whole-pixel widths used in layout.
        return (int) std::ceil (halvet::typography::font (style).getStringWidthFloat (text));
    }

    class ScrubFieldTest : public ::testing::Test
    {
    protected:
        // Closes any popup a test left open so that it cannot reach the next test.
        void TearDown() override { closeMenus(); }

        ScrubField& fieldOn (const char* parameterId, int type = 1, bool plusSign = false)
        {
            // Each call resets the parameter and replaces the previous field, destroying it, so a
            // reference returned by an earlier call is no longer live.
            resetToDefault (*tree, parameterId);
            field = std::make_unique<ScrubField> (type, plusSign);
            field->attachToParameter (tree->tree, parameterId);
            return *field;
        }

        ScrubField& wiredField (int type = 1)
        {
            auto& f = fieldOn ("amount", type);
            // Routes the modulation, learn, reveal and drop callbacks to the log under short
            // names, so menu actions read back as strings such as "source 1"; the depth getter
            // always reads 0.35.
            f.setModulationSourceMenu ({ "Velocity", "Key", "Mod wheel" }, log.indexed ("source"));
            f.setModulationSummary ([this] { return description; }, log.action ("clear"));
            f.setModulationDepthCallbacks ([] { return 0.35f; }, log.action ("begin"), log.setter ("set"), log.action ("end"));
            f.setOnMidiLearn (log.action ("learn"));
            f.setOnRevealInMatrix (log.action ("reveal"));
            f.setOnModulationSourceDropped (log.indexed ("drop"));
            f.setAcceptsModulationDrops (true);
            return f;
        }

        std::unique_ptr<bench::ParameterTreeProcessor> tree = makeTree();
        std::unique_ptr<ScrubField> field;
        CallLog log;
        juce::String description;
    };
} // namespace

// ---------------------------------------------------------------------------------------------
// Badge text, badge layout, value text and text layout

TEST (ScrubFieldBadge, ShortText)
{
    struct Row { juce::String description; const char* expected; };
    // Text after "Modulating:" is kept, and a lowercase prefix is also accepted. Known sources are
    // shortened (Velocity to VEL, Mod wheel to MW, Aftertouch to AT, LFO 1 to LFO, DCW env osc 1
    // to DCW1), the space before % is dropped, and several routes are joined by ", ". Without the
    // prefix, or with nothing after it, the result is empty.
    const Row rows[] = {
        { velocityRoute, "VEL +35%" },
        { "modulating: Mod wheel " + middleDot + " -10 %", "MW -10%" },
        { "Modulating: Aftertouch " + middleDot + " +5 %, LFO 1 " + middleDot + " -20 %", "AT +5%, LFO -20%" },
        { "Modulating: DCW env osc 1 " + middleDot + " +100 %", "DCW1 +100%" },
        { "Modulating: DCW env osc 2 " + middleDot + " +1 %", "DCW2 +1%" },
        { "Routes: 2. Modulating: Key " + middleDot + " +3 %", "Key +3%" },
        { "Modulating: velocity", "velocity" },                  // replacements are case-sensitive
        { "Velocity " + middleDot + " +35 %", "" },                 // no "Modulating:"
        { "Modulating:   ", "" },
        { "", "" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (shortBadgeText (row.description), row.expected) << row.description;
}

TEST (ScrubFieldBadge, LayoutForms)
{
    const auto font = halvet::typography::font (8);
    const juce::String text = "VEL +35%";
    const auto full = widthIn (8, text) + 18;
    // The first-word chip is never narrower than 32 px.
    const auto word = juce::jmax (widthIn (8, "VEL") + 18, 32);

    struct Row { const char* name; juce::String text; juce::Rectangle<int> area; int form; juce::Rectangle<int> bounds; juce::String shown; };
    // Forms are 0 for nothing, 1 for the full chip, 2 for the first word and 3 for a dot. Chips
    // are 16 px high and centred, so the first area gives x 10 + 5 = 15 and y 3 + 3 = 6. A 20 px
    // area gives a 14 px dot at x 13, y 1. An area 13 px wide or 13 px high leaves nothing, and a
    // 14 px strip makes the chip 14 high. A 31 px area cannot hold the 32 px minimum, so "A"
    // becomes a dot at x 8.
    const Row rows[] = {
        { "full text, centred", text, { 10, 3, full + 10, 22 }, 1, { 15, 6, full, 16 }, text },
        { "first word", text, { 10, 0, full - 1, 16 }, 2, { 10 + (full - 1 - word) / 2, 0, word, 16 }, "VEL" },
        { "dot", text, { 10, 0, 20, 16 }, 3, { 13, 1, 14, 14 }, "" },
        { "13 px: nothing", text, { 10, 0, 13, 16 }, 0, {}, "" },
        { "strip lower than 14: nothing", text, { 10, 0, 100, 13 }, 0, {}, "" },
        { "14 px strip", text, { 10, 0, full, 14 }, 1, { 10, 0, full, 14 }, text },
        { "at least 32 wide", "A", { 0, 0, 40, 16 }, 1, { 4, 0, 32, 16 }, "A" },
        { "under 32: a dot", "A", { 0, 0, 31, 16 }, 3, { 8, 1, 14, 14 }, "" },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto layout = layoutBadge (row.area, row.text, font);
        EXPECT_EQ (layout.form, row.form);
        EXPECT_EQ (layout.bounds, row.bounds);
        EXPECT_EQ (layout.text, row.shown);
    }
}

TEST (ScrubFieldBadge, ValueText)
{
    struct Row { const char* formatted; double value; bool plus; const char* unit; const char* expected; };
    // A plus sign is added only to positive values that lack one, and the unit only when it is
    // missing; "%" attaches directly, while other units get a space, as "+12 st" shows.
    const Row rows[] = {
        { "0.50", 0.5, true, "", "+0.50" },   { "0.00", 0.0, true, "", "0.00" },
        { "+0.50", 0.5, true, "", "+0.50" },  { "-0.50", -0.5, true, "", "-0.50" },
        { "35%", 35, false, "%", "35%" },     { "35", 35, false, "%", "35%" },
        { "12", 12, true, "st", "+12 st" },   { "0.50", 0.5, false, "", "0.50" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (composeScrubValueText (row.formatted, row.value, row.plus, row.unit), row.expected) << row.formatted;
}

TEST (ScrubFieldBadge, TextLayoutPerFieldType)
{
    struct Row
    {
        const char* name; int type; juce::Rectangle<int> area; bool label; int lw, vw;
        juce::Rectangle<int> labelArea, valueArea, badgeArea;
    };
    // Type 0 centres the value and gives the badge the space from x 12 to 4 px left of the value:
    // in an 80 px area a 30 px value gives 48 - 15 - 4 - 12 = 17, and an odd width of 31 halves to
    // the same 15. Type 2 puts the label left and the value right, and type 1 with no room gets a
    // zero-width badge. Type 3 stacks the label over the value with no badge, and unknown types
    // show no text.
    const Row rows[] = {
        { "centred value", 0, { 8, 0, 80, 22 }, false, 0, 30, {}, { 8, 0, 80, 22 }, { 12, 0, 17, 22 } },
        { "odd value width truncates", 0, { 8, 0, 80, 22 }, false, 0, 31, {}, { 8, 0, 80, 22 }, { 12, 0, 17, 22 } },
        { "label left, value right", 2, { 8, 0, 80, 22 }, true, 40, 20, { 8, 0, 40, 22 }, { 56, 0, 32, 22 }, { 52, 0, 12, 22 } },
        { "no label", 2, { 8, 0, 80, 22 }, false, 0, 20, {}, { 8, 0, 80, 22 }, { 12, 0, 52, 22 } },
        { "crowded: empty badge area", 1, { 8, 0, 132, 22 }, true, 100, 50, { 8, 0, 100, 22 }, { 116, 0, 24, 22 }, { 112, 0, 0, 22 } },
        { "label above value", 3, { 8, 0, 80, 44 }, true, 0, 20, { 8, 0, 80, 18 }, { 8, 18, 80, 26 }, {} },
        { "other types: no text, badge left", 7, { 8, 0, 132, 22 }, false, 0, 30, {}, {}, { 12, 0, 94, 22 } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto layout = scrubFieldTextLayout (row.type, row.area, row.label, row.lw, row.vw);
        EXPECT_EQ (layout.labelArea, row.labelArea);
        EXPECT_EQ (layout.valueArea, row.valueArea);
        EXPECT_EQ (layout.badgeArea, row.badgeArea);
    }
}

// ---------------------------------------------------------------------------------------------
// The field

TEST_F (ScrubFieldTest, ConstructionAndSetters)
{
    struct Row { int type; int w, h; };
    // Type 3 is twice as high; type 1 and the unknown type 9 share the 148 px width.
    for (const auto& row : { Row { 0, 96, 22 }, Row { 1, 148, 22 }, Row { 2, 96, 22 }, Row { 3, 96, 44 }, Row { 9, 148, 22 } })
    {
        ScrubField f (row.type, false);
        EXPECT_EQ (f.getWidth(), row.w) << row.type;
        EXPECT_EQ (f.getHeight(), row.h) << row.type;
    }

    auto& f = fieldOn ("amount");
    EXPECT_EQ (f.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_TRUE (f.getVelocityBasedMode());
    EXPECT_DOUBLE_EQ (f.getVelocitySensitivity(), 1.0);
    EXPECT_EQ (f.getVelocityThreshold(), 1);
    EXPECT_FALSE (f.getVelocityModeIsSwappable());
    EXPECT_TRUE (f.getWantsKeyboardFocus());

    // Edit decimals are held to 0..6.
    for (const auto& [given, stored] : { std::pair { 9, 6 }, { -1, 0 }, { 3, 3 } })
    {
        f.setEditDecimals (given);
        EXPECT_EQ (f.getEditDecimals(), stored);
    }

    f.setLabel ("Depth");
    EXPECT_EQ (f.getTitle(), "Depth");
    // Once an accessible title is set, later labels no longer change the title.
    f.setAccessibleTitle ("Filter depth");
    EXPECT_EQ (f.getTitle(), "Filter depth");
    f.setLabel ("Amount");
    EXPECT_EQ (f.getTitle(), "Filter depth");

    // "DEPTH" with a unit the formatter already writes: no doubled unit.
    auto& depth = fieldOn ("amount", 2);
    depth.setLabel ("DEPTH");
    depth.setUnitSuffix ("%");
    // The unit suffix is appended only when the formatter output lacks it, so "50%" stays as it
    // is, while the default text for 0.5 becomes "0.50%".
    depth.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; });
    EXPECT_EQ (depth.getDisplayText(), "50%");
    depth.setValueFormatter ({});
    EXPECT_EQ (depth.getDisplayText(), "0.50%");
}

TEST_F (ScrubFieldTest, Tooltips)
{
    struct Row { const char* base; const char* description; bool describeSet; juce::String expected; };
    // The summary follows the base text on a new line with a hint about the badge; an empty base
    // leaves just that line, and an empty summary leaves just the base.
    const Row rows[] = {
        { "Cutoff", "", true, "Cutoff" },
        { "Cutoff", "Modulating: Key", true, "Cutoff\nModulating: Key  -  click badge or right-click for depth" },
        { "", "Modulating: Key", true, "Modulating: Key  -  click badge or right-click for depth" },
        { "Cutoff", "", false, "Cutoff" },
    };
    for (const auto& row : rows)
    {
        auto& f = fieldOn ("amount");
        description = row.description;
        if (row.describeSet)
            f.setModulationSummary ([this] { return description; }, {});
        f.setTooltipText (row.base);
        EXPECT_EQ (f.getTooltip(), row.expected);
    }
}

TEST_F (ScrubFieldTest, BadgeFormsOnTheField)
{
    description = velocityRoute;
    const auto colour = juce::Colour (0xffe04080);

    // A wide field shows the chip with the full text, a narrow one a dot in the ring colour.
    auto& wide = wiredField (1);
    wide.setModulationColour ([colour] { return colour; });
    auto image = bench::render (wide);
    bench::savePng (image, "scrub-badge-chip");
    EXPECT_FALSE (wide.getBadgeBounds().isEmpty());
    // The wide type 1 field has room for the whole chip, which is the full text width plus 18.
    EXPECT_EQ (wide.getBadgeBounds().getWidth(), widthIn (8, "VEL +35%") + 18);

    auto& narrow = wiredField (0);
    narrow.setModulationColour ([colour] { return colour; });
    image = bench::render (narrow);
    bench::savePng (image, "scrub-badge-dot");
    const auto dot = narrow.getBadgeBounds();
    ASSERT_EQ (dot.getWidth(), 14);
    // The centre of the 14 px dot is painted in the colour the callback returns.
    EXPECT_TRUE (bench::pixelNear (image, dot.getCentreX(), dot.getCentreY(), colour, 4));

    // No "Modulating:", no badge.
    description = "Velocity";
    // The badge follows the summary read when rendering, so the field is rendered again before the
    // check.
    bench::render (narrow);
    EXPECT_TRUE (narrow.getBadgeBounds().isEmpty());
}

TEST_F (ScrubFieldTest, ThirteenPixelsLeaveNoBadge)
{
    description = velocityRoute;
    const auto vw = widthIn (5, "0.50");
    // Type 0: the badge area is (w - 16) / 2 - vw / 2 - 8 wide.
    for (const auto& [extra, expectBadge] : { std::pair { 0, false }, { 2, true } })
    {
        auto& f = wiredField (0);
        // With h = vw / 2 the badge width is (42 + 2h) / 2 - h - 8 = 13, too narrow for any form;
        // two more pixels give 14 and a dot.
        f.setSize (58 + 2 * (vw / 2) + extra, 22);
        bench::render (f);
        EXPECT_EQ (f.getBadgeBounds().isEmpty(), ! expectBadge) << f.getWidth();

        // Where there is no badge, a press adjusts the value instead of opening the menu.
        f.mouseDown (eventAt (f, { 14, 11 }, left()));
        // x 14 lies inside the badge area, which starts at x 12.
        EXPECT_EQ (f.isDragging(), ! expectBadge);
        f.mouseUp (eventAt (f, { 14, 11 }, left()));
        // The badge menu opens on release, not on press.
        EXPECT_EQ (openModalCount() > 0, expectBadge);
        closeMenus();
    }
}

TEST_F (ScrubFieldTest, MousePresses)
{
    auto& f = wiredField (1);
    f.setValue (0.2);
    // The field is put on the desktop with focus so that the popup menu can open.
    bench::DesktopHost host (f);
    ASSERT_TRUE (host.takeFocus());

    f.mouseEnter (eventAt (f, { 20, 11 }, {}));
    EXPECT_TRUE (f.isHovered());

    // Right-click: the menu, nothing else.
    f.mouseDown (eventAt (f, { 20, 11 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    EXPECT_FALSE (f.isDragging());
    EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));
    closeMenus();
    EXPECT_NEAR (f.getValue(), 0.2, 1e-6);

    // Alt: back to the default.
    f.mouseDown (eventAt (f, { 20, 11 }, left (juce::ModifierKeys::altModifier)));
    // Alt with the left button reset the value to the parameter's default, 0.5, without starting a
    // drag.
    EXPECT_DOUBLE_EQ (f.getValue(), 0.5);
    EXPECT_FALSE (f.isDragging());

    // A plain drag upwards raises the value; Shift makes the same movement ten times smaller.
    double plainStep = 0, fineStep = 0;
    for (const auto mods : { 0, (int) juce::ModifierKeys::shiftModifier })
    {
        f.setValue (0.5);
        f.mouseDown (eventAt (f, { 20, 11 }, left (mods)));
        EXPECT_TRUE (f.isDragging());
        // A 10 px drag upwards from the press point; the fine step must lie within 1 % of a tenth
        // of the plain step.
        f.mouseDrag (eventAt (f, { 20, 1 }, left (mods), true, { 20, 11 }));
        f.mouseUp (eventAt (f, { 20, 1 }, left (mods), true, { 20, 11 }));
        EXPECT_FALSE (f.isDragging());
        (mods == 0 ? plainStep : fineStep) = f.getValue() - 0.5;
    }
    EXPECT_GT (plainStep, 0.0);
    EXPECT_NEAR (fineStep, plainStep * 0.1, plainStep * 0.01);

    f.mouseExit (eventAt (f, { 200, 11 }, {}));
    EXPECT_FALSE (f.isHovered());
}

TEST_F (ScrubFieldTest, WheelSteps)
{
    auto& f = fieldOn ("range5k");
    f.setValue (1000.0);
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), { 20, 11 }, {}, 1.0f, 0, 0, 0, 0,
                               &f, &f, now, { 20, 11 }, now, 0, false };
    // A wheel delta of 0.2 moves the range5k parameter from 1000 to 1150.
    f.mouseWheelMove (e, { 0.0f, 0.2f, false, false, false });
    EXPECT_NEAR (f.getValue(), 1150.0, 1e-3);
}

TEST_F (ScrubFieldTest, TypedEntry)
{
    // Typed entry starts from the text the field shows, so a bare number is read as it is shown.
    struct Row { double start; const char* typed; bool commit; double expected; };
    // "2k" is read with its suffix, 9999 clamps to the range top of 5000, and unreadable text or a
    // cancelled edit leaves the value as it was.
    const Row rows[] = {
        { 1234.5678, "2k", true, 2000.0 },
        { 1234.5678, "250", true, 250.0 },
        { 1234.5678, "9999", true, 5000.0 },
        { 100.0, "lots", true, 100.0 },
        { 100.0, "20", false, 100.0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.typed);
        auto& f = fieldOn ("range5k");
        f.setValue (row.start);
        f.mouseDoubleClick (eventAt (f, { 20, 11 }, left()));
        auto* editor = f.getInlineEditor();
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (f.isEditing());
        EXPECT_EQ (editor->getText(), f.getDisplayText());
        // The editor is inset by 8 px sideways and 2 px vertically and follows later resizes: 148
        // by 22 gives 132 by 18, and 200 by 30 gives 184 by 26.
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (8, 2, 132, 18));

        f.mouseDoubleClick (eventAt (f, { 20, 11 }, left()));
        EXPECT_EQ (f.getInlineEditor(), editor) << "a second double-click changes nothing";

        f.setSize (200, 30);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (8, 2, 184, 26));

        finishTyping (*editor, row.typed, row.commit);
        EXPECT_EQ (f.getInlineEditor(), nullptr);
        EXPECT_FALSE (f.isEditing());
        EXPECT_NEAR (f.getValue(), row.expected, 1e-3);
    }
}

TEST_F (ScrubFieldTest, MenuActions)
{
    struct Row { int id; const char* calls; double value; bool editing; };
    // Ids 101 to 103 pick the three sources, which are reported as 1 to 3, and 104 has no source.
    // Id 8 clears, 2 learns, 7 reveals, 3 resets to 0.5 and 6 opens the editor, while 0 and the
    // header's 300 do nothing.
    const Row rows[] = {
        { 101, "source 1", 0.2, false },
        { 103, "source 3", 0.2, false },
        { 104, "", 0.2, false },
        { 8, "clear", 0.2, false },
        { 2, "learn", 0.2, false },
        { 7, "reveal", 0.2, false },
        { 3, "", 0.5, false },
        { 6, "", 0.2, true },
        { 0, "", 0.2, false },
        { 300, "", 0.2, false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        log.calls.clear();
        auto& f = wiredField();
        f.setValue (0.2);
        f.performMenuAction (row.id);
        EXPECT_EQ (log.joined(), row.calls);
        EXPECT_NEAR (f.getValue(), row.value, 1e-6);
        EXPECT_EQ (f.isEditing(), row.editing);
    }

    // The same menu as the knob's, from the field's callbacks.
    description = velocityRoute;
    // The menu lists the summary header, the source submenu and removal first, then learn, reset,
    // copy, paste and typed entry, then reveal.
    const auto lines = describeMenu (wiredField().buildContextMenu());
    const juce::StringArray expected { "header: " + velocityRoute, "custom 300", "---",
                                       "sub Modulate from: 101 Velocity | 102 Key | 103 Mod wheel", "8 Remove modulation",
                                       "---", "2 MIDI learn", "3 Reset to default", "4 Copy value", "5 Paste value",
                                       "6 Enter value...", "---", "7 Reveal in matrix" };
    EXPECT_EQ (lines.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (ScrubFieldTest, PasteUnderstandsUnits)
{
    struct Row { const char* id; double start; const char* text; double expected; };
    // Action 5 pastes from the clipboard. Suffixes scale the number, 90 kHz clamps to the cutoff's
    // top of 20000, and text with no number changes nothing. "50%" reads as 50 on the range5k
    // parameter but as 0.5 on "amount".
    const Row rows[] = {
        { "range5k", 100.0, "2k", 2000.0 },
        { "range5k", 100.0, "abc", 100.0 },      // no number: unchanged
        { "range5k", 100.0, "50%", 50.0 },
        { "amount", 0.2, "50%", 0.5 },
        { "cutoff", 1000.0, "1.2 kHz", 1200.0 },
        { "cutoff", 1000.0, "90 kHz", 20000.0 },
    };
    for (const auto& row : rows)
    {
        auto& f = fieldOn (row.id);
        f.setValue (row.start);
        juce::SystemClipboard::copyTextToClipboard (row.text);
        f.performMenuAction (5);
        EXPECT_NEAR (f.getValue(), row.expected, 1e-2) << row.id << " " << row.text;
    }
}

TEST_F (ScrubFieldTest, DropsOpenTheMenuEvenWithoutAFlagChange)
{
    struct Row { juce::var description; const char* calls; bool menu; };
    // Only a known source name is accepted, here reported as index 4; other names and non-string
    // descriptions are refused and open no menu.
    const Row rows[] = { { "aftertouch", "drop 4", true }, { "lfo2", "", false }, { juce::var (0), "", false } };

    for (const auto& row : rows)
    {
        log.calls.clear();
        auto& f = wiredField();
        bench::DesktopHost host (f);
        ASSERT_TRUE (host.takeFocus());
        EXPECT_EQ (f.isInterestedInDragSource ({ row.description, nullptr, {} }), row.menu);
        f.itemDragEnter ({ row.description, nullptr, {} });
        // Hover is shown on entering, even for a refused source, and cleared on the drop.
        EXPECT_TRUE (f.isDropHovering());
        f.itemDropped ({ row.description, nullptr, {} });
        EXPECT_FALSE (f.isDropHovering());
        EXPECT_EQ (log.joined(), row.calls);
        // The menu opens from a posted message.
        if (row.menu)
            EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));
        else
            EXPECT_TRUE (bench::pumpPostedMessages() && openModalCount() == 0);
        closeMenus();
    }

    // A field deleted before its posted menu opens: nothing happens.
    auto& f = wiredField();
    f.itemDropped ({ "key", nullptr, {} });
    // The menu is posted after the drop, so deleting the field first must leave the menu unopened.
    field.reset();
    EXPECT_TRUE (bench::pumpPostedMessages());
    EXPECT_EQ (openModalCount(), 0);
}

TEST_F (ScrubFieldTest, LearnPulseRunsExactlyWhileArmed)
{
    auto& f = fieldOn ("amount");
    EXPECT_FALSE (f.isPulseTimerRunning());
    // Arming twice must not start a second timer.
    f.setMidiLearnArmed (true);
    f.setMidiLearnArmed (true);
    EXPECT_TRUE (f.isPulseTimerRunning());
    ASSERT_TRUE (bench::pumpUntil ([&] { return f.getPulsePhase() > 0.0f; }));
    // Disarming stops the timer and resets the phase to 0.
    f.setMidiLearnArmed (false);
    EXPECT_FALSE (f.isPulseTimerRunning());
    EXPECT_EQ (f.getPulsePhase(), 0.0f);

    f.setMidiLearnArmed (true);
    bench::savePng (bench::render (f), "scrub-learn-armed");
}

TEST_F (ScrubFieldTest, OpenMenuOfADeletedFieldClosesWithoutActing)
{
    auto& f = wiredField();
    {
        bench::DesktopHost host (f);
        ASSERT_TRUE (host.takeFocus());
        f.mouseDown (eventAt (f, { 20, 11 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        ASSERT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));
        // Deleting the field while its menu is open must close the menu without running any
        // action.
        field.reset();
    }
    EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() == 0; }));
    EXPECT_EQ (log.joined(), "");
}
