/*
 * Covers the knob's right-click menu and modulation plumbing: which items appear for which
 * installed callbacks, what each item id does, copy and paste, the in-menu depth slider row,
 * drag-and-drop of modulation sources, menus and posted messages that outlive their knob, the
 * learn pulse and flash timers, tooltips, and small setters. wiredKnob installs every callback,
 * each logging to CallLog, so a test compares the joined calls with the expected text.
 * describeMenu turns a built menu into one line per item, giving the id and text, submenus,
 * headers and the custom row. TearDown closes any menu still open so the next test starts with
 * none.
 */
#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/Knob.h"

using namespace halvet::widgets;
using namespace knobtest;

namespace
{
    // Seven names, which the menu numbers 101 to 107 in this order.
    const juce::StringArray sevenSources { "Velocity", "Key", "Mod wheel", "Aftertouch", "LFO 1", "DCW env osc 1", "DCW env osc 2" };
    // The description used where a test needs the routed header and depth slider to appear.
    const juce::String routedText = juce::String::fromUTF8 ("Modulating: Velocity \xc2\xb7 +35%");

    class KnobMenu : public ::testing::Test
    {
    protected:
        void TearDown() override { closeMenus(); }

        Knob& knobOn (const char* parameterId, bool modulated = false)
        {
            resetToDefault (*tree, parameterId);
            knob = std::make_unique<Knob> (1, false, modulated);
            knob->attachToParameter (tree->tree, parameterId);
            return *knob;
        }

        /** Every callback installed, each logging its call. */
        Knob& wiredKnob (bool modulated)
        {
            auto& k = knobOn ("amount", modulated);
            k.setModulationSourceMenu (sevenSources, log.indexed ("source"));
            // describeCalls counts how often the knob asks for the summary, and description is
            // read at call time, so a test may set it after wiring.
            k.setModulationSummary ([this] { ++describeCalls; return description; }, log.action ("clear"));
            k.setModulationDepthCallbacks ([] { return 0.35f; }, log.action ("begin"), log.setter ("set"), log.action ("end"));
            k.setOnMidiLearn (log.action ("learn"));
            k.setOnRevealInMatrix (log.action ("reveal"));
            // The drop handler logs the source id and returns dropAccepted, so a test can refuse a
            // drop.
            k.setOnModulationSourceDropped ([this] (int id) { log.calls.push_back ("drop " + juce::String (id)); return dropAccepted; });
            k.setAcceptsModulationDrops (true);
            return k;
        }

        juce::DragAndDropTarget::SourceDetails details (const juce::var& dragDescription)
        {
            // The details carry only the description, with no source component and a zero
            // position.
            return { dragDescription, nullptr, {} };
        }

        std::unique_ptr<bench::ParameterTreeProcessor> tree = makeTree();
        std::unique_ptr<Knob> knob;
        CallLog log;
        juce::String description;
        int describeCalls = 0;
        bool dropAccepted = true;
    };
} // namespace

// ---------------------------------------------------------------------------------------------
// Building the menu

TEST_F (KnobMenu, ItemsFollowTheInstalledCallbacks)
{
    // Ids seen below: 2 learn, 3 reset, 4 copy, 5 paste, 6 enter value, 7 reveal, 8 remove
    // modulation, 101 and up for sources, and 300 for the custom depth row.
    const juce::StringArray plainTail { "3 Reset to default", "4 Copy value", "5 Paste value", "6 Enter value..." };
    const auto withTail = [&] (juce::StringArray head) { head.addArray (plainTail); return head; };
    const auto sourceSub = "sub Modulate from: 101 Velocity | 102 Key";
    const auto withSources = [] (Knob& k) { k.setModulationSourceMenu ({ "Velocity", "Key" }, [] (int) {}); };

    struct Row
    {
        const char* name;
        std::function<void (Knob&)> install;
        juce::StringArray expected;
    };
    // The rows show each condition: source names without a handler give no submenu. The header
    // appears only with a non-empty summary and a source submenu. The depth row needs a depth
    // setter, and Remove needs a clear callback. Arming learn renames item 2.
    const Row rows[] = {
        { "bare knob", [] (Knob&) {}, plainTail },
        { "names without a handler show no submenu", [] (Knob& k) { k.setModulationSourceMenu ({ "Velocity" }, {}); }, plainTail },
        { "nothing routed", withSources, withTail ({ sourceSub }) },
        { "routed, every callback",
          [&] (Knob& k)
          {
              withSources (k);
              k.setModulationSummary ([] { return juce::String ("Modulating: LFO 1"); }, [] {});
              k.setModulationDepthCallbacks ([] { return 0.0f; }, {}, [] (float) {}, {});
              k.setOnMidiLearn ([] {});
              k.setOnRevealInMatrix ([] {});
          },
          { "header: Modulating: LFO 1", "custom 300", "---", sourceSub, "8 Remove modulation", "---", "2 MIDI learn",
            "3 Reset to default", "4 Copy value", "5 Paste value", "6 Enter value...", "---", "7 Reveal in matrix" } },
        { "routed without depth setter or clear",
          [&] (Knob& k)
          {
              withSources (k);
              k.setModulationSummary ([] { return juce::String ("Modulating: Key"); }, {});
              k.setModulationDepthCallbacks ([] { return 0.0f; }, {}, {}, {});
          },
          withTail ({ "header: Modulating: Key", sourceSub, "---" }) },
        { "learn armed", [] (Knob& k) { k.setOnMidiLearn ([] {}); k.setMidiLearnArmed (true); },
          withTail ({ "2 Cancel MIDI learn" }) },
        { "a description alone shows nothing",
          [] (Knob& k) { k.setModulationSummary ([] { return juce::String ("Modulating: Key"); }, [] {}); }, plainTail },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto& k = knobOn ("amount");
        row.install (k);
        // Whole menus are compared as joined text, so a failure shows every line of both.
        EXPECT_EQ (describeMenu (k.buildContextMenu()).joinIntoString ("\n"), row.expected.joinIntoString ("\n"));
    }
}

TEST_F (KnobMenu, SevenSourcesGetIds101To107)
{
    auto& k = wiredKnob (false);
    const auto lines = describeMenu (k.buildContextMenu());
    EXPECT_EQ (lines[0], "sub Modulate from: 101 Velocity | 102 Key | 103 Mod wheel | 104 Aftertouch | 105 LFO 1 | "
                         "106 DCW env osc 1 | 107 DCW env osc 2");
}

// ---------------------------------------------------------------------------------------------
// Acting on a chosen id

TEST_F (KnobMenu, Actions)
{
    struct Row { int id; bool modulatedBefore; const char* calls; bool modulatedAfter; double value; };
    // Worked rows: ids 101 to 107 call the source handler with a 1-based index and mark the knob
    // modulated, while 100 and 108 fall outside the seven names and do nothing. Id 8 calls clear
    // and leaves the knob unmodulated whatever its state before. Id 3 sets the 0.5 default. Ids 0,
    // 300 and 42 change nothing.
    const Row rows[] = {
        { 101, false, "source 1", true, 0.2 },
        { 103, false, "source 3", true, 0.2 },
        { 107, true, "source 7", true, 0.2 },
        { 108, false, "", false, 0.2 },          // one past the last name
        { 100, false, "", false, 0.2 },
        { 8, true, "clear", false, 0.2 },
        { 8, false, "clear", false, 0.2 },
        { 2, false, "learn", false, 0.2 },
        { 7, false, "reveal", false, 0.2 },
        { 3, true, "", true, 0.5 },              // the parameter default
        { 0, false, "", false, 0.2 },            // dismissed
        { 300, true, "", true, 0.2 },            // closed from the depth slider
        { 42, false, "", false, 0.2 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        log.calls.clear();
        auto& k = wiredKnob (row.modulatedBefore);
        k.setValue (0.2);
        k.performMenuAction (row.id);
        EXPECT_EQ (log.joined(), row.calls);
        EXPECT_EQ (k.isModulated(), row.modulatedAfter);
        EXPECT_NEAR (k.getValue(), row.value, 1e-6);
    }
}

TEST_F (KnobMenu, EnterValueOpensTheEditorOverTheReadout)
{
    auto& k = knobOn ("cutoff");
    k.setValueFormatter ([] (double v) { return juce::String (v / 1000.0, 1) + " kHz"; });
    // The editor needs the readout box from a paint, so this first request does nothing.
    k.performMenuAction (6);
    EXPECT_EQ (k.getInlineEditor(), nullptr) << "no readout before the first paint";

    bench::render (k);
    k.performMenuAction (6);
    ASSERT_NE (k.getInlineEditor(), nullptr);
    // The editor text comes from the installed formatter applied to cutoff's current 1000.
    EXPECT_EQ (k.getInlineEditor()->getText(), "1.0 kHz");
}

TEST_F (KnobMenu, CopyAndPaste)
{
    auto& k = knobOn ("amount");
    k.setValue (0.25);
    k.performMenuAction (4);
    // Copy writes the knob's value text to the system clipboard.
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "0.25");

    // Paste takes the leading number, clamped into the range; no number counts as 0.
    struct Row { const char* id; const char* text; double expected; };
    // "abc" counts as 0, which on cutoff clamps up to its minimum of 20. Trailing units such as
    // "Hz" or "st" are ignored.
    const Row rows[] = {
        { "amount", "0.75", 0.75 }, { "amount", "5", 1.0 }, { "amount", "abc", 0.0 },
        { "cutoff", "abc", 20.0 },  { "cutoff", "440 Hz", 440.0 }, { "semi", "-7.5 st", -7.5 },
    };
    for (const auto& row : rows)
    {
        auto& pasteKnob = knobOn (row.id);
        juce::SystemClipboard::copyTextToClipboard (row.text);
        pasteKnob.performMenuAction (5);
        EXPECT_NEAR (pasteKnob.getValue(), row.expected, 1e-4) << row.id << " " << row.text;
    }
}

TEST_F (KnobMenu, DepthSliderRow)
{
    struct TextRow { float depth; const char* text; };
    // Halves go to the even neighbour: 0.125 gives 12.5 and shows +12, while 0.375 gives 37.5 and
    // shows +38. -0.004 rounds to zero and shows as +0%.
    const TextRow texts[] = { { 0.0f, "+0%" }, { -0.35f, "-35%" }, { 0.35f, "+35%" }, { 1.0f, "+100%" },
                              { 0.125f, "+12%" }, { 0.375f, "+38%" }, { -0.004f, "+0%" }, { -1.0f, "-100%" } };
    for (const auto& row : texts)
        EXPECT_EQ (depth_slider::text (row.depth), row.text) << row.depth;

    struct PositionRow { float x; float depth; };
    // With a width of 200, the depth runs linearly over x = 8..192, 184 px for -1..1: 146 gives
    // 138/184 × 2 - 1 = 0.5. Positions outside clamp to -1 or 1.
    const PositionRow positions[] = { { 8, -1.0f }, { 100, 0.0f }, { 192, 1.0f }, { 146, 0.5f }, { 0, -1.0f }, { 250, 1.0f } };
    for (const auto& row : positions)
        EXPECT_FLOAT_EQ (depth_slider::depthAt (row.x, 200.0f), row.depth) << row.x;

    // The row in a built menu drives the knob's depth callbacks: one begin, sets, one end.
    auto& k = wiredKnob (true);
    description = routedText;
    const auto menu = k.buildContextMenu();
    auto* item = findCustomItem (menu);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->getWidth(), 200);
    EXPECT_EQ (item->getHeight(), 24);

    // Pressing at 146 sets 0.5, then dragging to 54 gives 46/184 × 2 - 1 = -0.5, all within one
    // begin and end.
    item->mouseDown (eventAt (*item, { 146, 12 }, left()));
    item->mouseDrag (eventAt (*item, { 54, 12 }, left(), true, { 146, 12 }));
    item->mouseUp (eventAt (*item, { 54, 12 }, left(), true, { 146, 12 }));
    EXPECT_EQ (log.joined(), "begin, set 0.5000, set -0.5000, end");
}

TEST_F (KnobMenu, ReleasingTheDepthSliderClosesTheMenu)
{
    auto& k = wiredKnob (true);
    description = routedText;
    bench::DesktopHost host (k);
    ASSERT_TRUE (host.takeFocus());

    // The right-button press opens the menu through the message loop, so the test pumps until a
    // modal menu exists.
    k.mouseDown (eventAt (k, { 48, 24 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));

    juce::Component* row = nullptr;
    ASSERT_TRUE (bench::pumpUntil ([&] { return (row = findOnDesktop ("depthSlider")) != nullptr; }));

    const auto middle = row->getLocalBounds().toFloat().getCentre(); // the menu may widen the row, to an odd width too
    row->mouseDown (eventAt (*row, middle, left()));
    row->mouseUp (eventAt (*row, middle, left()));
    EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() == 0; }));
    // A click without movement sets the depth under the pointer, 0 in the middle, then the release
    // closes the menu. The knob stays modulated.
    EXPECT_EQ (log.joined(), "begin, set 0.0000, end");
    EXPECT_TRUE (k.isModulated());
}

// ---------------------------------------------------------------------------------------------
// Modulation drops

TEST_F (KnobMenu, SourceIdsOfDragDescriptions)
{
    struct Row { juce::var description; int id; };
    // Names match exactly, so "LFO1" and "lfo2" give 0. An int passes through as given, even 8,
    // and a double or a void var gives 0.
    const Row rows[] = {
        { "velocity", 1 }, { "key", 2 }, { "modwheel", 3 }, { "aftertouch", 4 }, { "lfo1", 5 }, { "dcw1Env", 6 },
        { "dcw2Env", 7 }, { "LFO1", 0 }, { "lfo2", 0 }, { "", 0 }, { juce::var (5), 5 }, { juce::var (8), 8 },
        { juce::var (2.0), 0 }, { juce::var(), 0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ (sourceIdFromDescription (row.description), row.id) << row.description.toString();

    auto& k = wiredKnob (false);
    EXPECT_TRUE (k.isInterestedInDragSource (details ("lfo1")));
    EXPECT_TRUE (k.isInterestedInDragSource (details (7)));
    // Interest needs an id from 1 to 7 and drops switched on, so 8 is refused even though it
    // parses.
    EXPECT_FALSE (k.isInterestedInDragSource (details (8)));
    EXPECT_FALSE (k.isInterestedInDragSource (details ("filter")));
    k.setAcceptsModulationDrops (false);
    EXPECT_FALSE (k.isInterestedInDragSource (details ("lfo1")));
}

TEST_F (KnobMenu, AcceptedDropModulatesFlashesAndOpensTheMenu)
{
    auto& k = wiredKnob (false);
    bench::DesktopHost host (k);
    ASSERT_TRUE (host.takeFocus());
    k.itemDragEnter (details ("lfo1"));
    EXPECT_TRUE (k.isDropHovering());

    // An accepted drop sets modulation, clears the hover, starts the flash and its timer, and
    // posts the menu instead of opening it at once.
    k.itemDropped (details ("lfo1"));
    EXPECT_EQ (log.joined(), "drop 5");
    EXPECT_FALSE (k.isDropHovering());
    EXPECT_TRUE (k.isModulated());
    EXPECT_TRUE (k.isFlashing());
    EXPECT_TRUE (k.isPulseTimerRunning());
    EXPECT_EQ (openModalCount(), 0) << "the menu opens from the message loop";
    EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));
}

TEST_F (KnobMenu, RefusedOrInvalidDropsChangeNothing)
{
    struct Row { juce::var description; bool accepted; const char* calls; };
    // A refused drop reaches the handler but changes nothing, and a description with no valid id
    // never reaches it.
    const Row rows[] = { { "velocity", false, "drop 1" }, { "other", true, "" }, { juce::var (8), true, "" } };

    for (const auto& row : rows)
    {
        log.calls.clear();
        dropAccepted = row.accepted;
        auto& k = wiredKnob (false);
        bench::DesktopHost host (k);
        k.itemDropped (details (row.description));
        EXPECT_EQ (log.joined(), row.calls);
        EXPECT_FALSE (k.isModulated());
        EXPECT_FALSE (k.isFlashing());
        // The pump gives any posted menu time to open, so the zero count below means none was
        // posted.
        bench::pumpMessages (60);
        EXPECT_EQ (openModalCount(), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Menus and messages that outlive their knob

TEST_F (KnobMenu, PostedMenuOfADeletedKnobDoesNothing)
{
    auto& k = wiredKnob (false);
    k.itemDropped (details ("key"));
    // The drop has already posted its menu, so deleting the knob before the loop runs must leave
    // it unopened.
    knob.reset(); // a card rebuilt by the drop
    bench::pumpMessages (80);
    EXPECT_EQ (openModalCount(), 0);
}

TEST_F (KnobMenu, OpenMenuOfADeletedKnobClosesWithoutActing)
{
    auto& k = wiredKnob (true);
    {
        bench::DesktopHost host (k);
        ASSERT_TRUE (host.takeFocus());
        k.mouseDown (eventAt (k, { 48, 24 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
        ASSERT_TRUE (bench::pumpUntil ([] { return openModalCount() > 0; }));
        // The knob is deleted while its menu is open, then the host scope ends. The menu must
        // close without logging any action.
        knob.reset();
    }
    EXPECT_TRUE (bench::pumpUntil ([] { return openModalCount() == 0; }));
    EXPECT_EQ (log.joined(), "");
}

TEST_F (KnobMenu, OwnerMayDeleteTheKnobInsideACallback)
{
    auto& k = wiredKnob (false);
    // These callbacks delete the knob they belong to, so after calling them the knob must not
    // touch its own members.
    k.setModulationSourceMenu (sevenSources, [this] (int) { knob.reset(); });
    k.setModulationSummary ([] { return juce::String(); }, [this] { knob.reset(); });
    k.performMenuAction (101);
    EXPECT_EQ (knob, nullptr);

    auto& again = wiredKnob (true);
    again.setModulationSummary ([] { return juce::String(); }, [this] { knob.reset(); });
    again.performMenuAction (8);
    EXPECT_EQ (knob, nullptr);

    auto& dropped = wiredKnob (false);
    dropped.setOnModulationSourceDropped ([this] (int) { knob.reset(); return true; });
    dropped.itemDropped (details ("key"));
    EXPECT_EQ (knob, nullptr);
    // After the drop handler deletes the knob, no menu opens either.
    bench::pumpMessages (40);
    EXPECT_EQ (openModalCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Learn pulse, flash, tooltip and small setters

TEST_F (KnobMenu, LearnPulseAndFlashTimers)
{
    auto& k = knobOn ("amount");
    k.setMidiLearnArmed (true);
    EXPECT_TRUE (k.isPulseTimerRunning());
    // Armed learn runs the pulse timer, and the phase moves off 0 once messages are pumped.
    ASSERT_TRUE (bench::pumpUntil ([&] { return k.getPulsePhase() > 0.0f; }));
    k.setMidiLearnArmed (false);
    EXPECT_FALSE (k.isPulseTimerRunning());
    // Disarming stops the timer and resets the phase to 0.
    EXPECT_EQ (k.getPulsePhase(), 0.0f);

    // Disarming during a flash leaves the timer to the flash, which stops it when it ends.
    k.flash();
    k.setMidiLearnArmed (true);
    k.setMidiLearnArmed (false);
    EXPECT_TRUE (k.isPulseTimerRunning());
    EXPECT_TRUE (k.isFlashing());
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! k.isFlashing() && ! k.isPulseTimerRunning(); }, 3000));

    // Armed through a flash: the timer runs on after it.
    k.setMidiLearnArmed (true);
    k.flash();
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! k.isFlashing(); }, 3000));
    EXPECT_TRUE (k.isPulseTimerRunning());
}

TEST_F (KnobMenu, FlashEndedByAPaintStillStopsTheTimer)
{
    // A repaint landing between the deadline and the next tick ends the flash first.
    auto& k = knobOn ("amount");
    k.flash();
    // The sleep passes the flash deadline with no ticks pumped, so the render is what ends the
    // flash.
    juce::Thread::sleep (1050);
    bench::render (k);
    EXPECT_FALSE (k.isFlashing());
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! k.isPulseTimerRunning(); }, 1000));
}

TEST_F (KnobMenu, Tooltips)
{
    const juce::String routing = "Routing mode - drag to set depth, Esc to exit";
    struct Row { const char* base; bool modulated; const char* description; bool routingMode; juce::String expected; int describeCalls; };
    // Worked rows: an unmodulated knob shows only its base text and never asks for the summary. A
    // modulated knob asks once and appends the summary with the hint on a new line, or alone when
    // the base is empty. An empty summary adds nothing. Routing mode shows the routing text
    // without asking for the summary.
    const Row rows[] = {
        { "Cutoff", false, "Modulating: LFO 1", false, "Cutoff", 0 },
        { "", true, "Modulating: LFO 1", false, "Modulating: LFO 1  -  Ctrl-drag to adjust, right-click for slots", 1 },
        { "Cutoff", true, "Modulating: Key", false, "Cutoff\nModulating: Key  -  Ctrl-drag to adjust, right-click for slots", 1 },
        { "Cutoff", true, "", false, "Cutoff", 1 },
        { "Cutoff", true, "Modulating: Key", true, "Cutoff\n" + routing, 0 },
        { "", false, "", true, routing, 0 },
    };

    for (const auto& row : rows)
    {
        auto& k = knobOn ("amount", row.modulated);
        description = row.description;
        k.setModulationSummary ([this] { ++describeCalls; return description; }, {});
        if (row.routingMode)
            k.enterRoutingMode (2, juce::Colours::red, {}, {}, {}, {});
        // The count is reset just before setTooltip, so only calls made while building the tooltip
        // are counted.
        describeCalls = 0;
        k.setTooltip (row.base);
        EXPECT_EQ (k.getTooltip(), row.expected);
        EXPECT_EQ (describeCalls, row.describeCalls) << row.expected;
    }
}

TEST_F (KnobMenu, SmallSetters)
{
    auto& k = knobOn ("amount");
    k.setDragHighlight (true, juce::Colours::red);
    k.setDragHighlight (true, juce::Colours::blue);
    // Setting the same flag twice keeps the first colour, so a colour changes only when the flag
    // turns on again.
    EXPECT_EQ (k.getDragHighlightColour(), juce::Colours::red) << "an unchanged flag keeps its colour";
    k.setDragHighlight (false, juce::Colours::blue);
    k.setDragHighlight (true, juce::Colours::blue);
    EXPECT_EQ (k.getDragHighlightColour(), juce::Colours::blue);

    k.setAcceptsModulationDrops (true);
    k.itemDragEnter ({ "lfo1", nullptr, {} });
    k.setAcceptsModulationDrops (false);
    // Turning drops off clears both the hover state and the drag highlight it set.
    EXPECT_FALSE (k.isDropHovering());
    EXPECT_FALSE (k.hasDragHighlight());

    k.setCaption ("Cutoff");
    EXPECT_EQ (k.getTitle(), "Cutoff");

    k.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; });
    EXPECT_EQ (k.getValueText(), "50%");
    k.setValueFormatter ({});
    // An empty formatter falls back to two decimals.
    EXPECT_EQ (k.getValueText(), "0.50");

    k.setRingValue (1.7);
    // Ring values are clamped into 0..1.
    EXPECT_EQ (k.getRingValue(), 1.0);
    k.setRingValue (-0.2);
    EXPECT_EQ (k.getRingValue(), 0.0);
}
