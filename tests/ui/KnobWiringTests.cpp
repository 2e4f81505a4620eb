/*
 * Tests how knobs, scrub fields and source chips are wired into the modulation matrix through a
 * ControlRegistry. The interactions covered are dropping a source on a control, dragging route
 * depths with the command key or in routing mode, menu actions, text summaries, ring colours and
 * overlays, live ring values, and the source chip's assignment menu. The Wiring fixture makes its
 * own registry the current one for its lifetime and wires two knobs, cutoff and drive, to the
 * processor of a MatrixFixture. Many tests wrap an interaction in a GestureCounter to check that
 * every parameter gesture begun is also ended. Mouse input is built as MouseEvents passed straight
 * to the knob's handlers, so only the popup-menu test needs a window.
 */
#include "MatrixTestSupport.h"
#include "ui/ColourTokens.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/matrix/ModulationRings.h"
#include "ui/matrix/ModulationSources.h"
#include "ui/matrix/RoutingMode.h"
#include "ui/SourceChip.h"
#include "../widgets/GuiTestBench.h"

using namespace matrixtest;
using corvane::ui::ControlRegistry;
using halvet::widgets::Knob;

namespace
{
// Matrix destination numbers the knobs are wired with; dest() and the registry entries report the
// same numbers.
constexpr int cutoff = 1, drive = 2, subLevel = 6;
const juce::String cutoffId = "filterCutoff", driveId = "drive";

// Builds a left-button event for c at `at` with the press at `down`, full pressure, one click and
// the current time for both the event and the press; `dragged` says whether the mouse moved since
// the press.
juce::MouseEvent pointerEvent (juce::Component& c, juce::Point<float> at, juce::Point<float> down, bool dragged,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &c, &c, now, down, now, 1, dragged };
}

/** A press, a vertical drag by `up` pixels and a release `releaseOffset` further away. */
void dragVertically (Knob& knob, int up, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                     juce::Point<float> releaseOffset = {})
{
    // The press lands inside the 44 x 96 knob; a positive `up` moves the pointer to a smaller y, a
    // negative one moves it down.
    const juce::Point<float> start (22.0f, 40.0f), end (22.0f, 40.0f - (float) up);
    knob.mouseDown (pointerEvent (knob, start, start, false, mods));
    knob.mouseDrag (pointerEvent (knob, end, start, true, mods));
    // The release can be offset from the drag's end, so a test can let go outside the knob.
    knob.mouseUp (pointerEvent (knob, end + releaseOffset, start, true, mods));
}

/** Two wired knobs in a registry of the test's own, the matrix emptied. */
struct Wiring : MatrixFixture
{
    ControlRegistry registry;
    Knob cutoffKnob { 0, false, false }, driveKnob { 0, false, false };

    Wiring()
    {
        // Made current before the knobs are wired, so their entries land in this registry, which
        // the tests read directly.
        ControlRegistry::setCurrent (&registry);
        for (auto* k : { &cutoffKnob, &driveKnob })
            k->setBounds (0, 0, 44, 96);
        // Only cutoff gets a caption, so the destination list shows one knob named by caption and
        // one by number.
        cutoffKnob.setCaption ("CUTOFF");
        wireKnob (cutoffKnob, processor, cutoffId, cutoff);
        wireKnob (driveKnob, processor, driveId, drive);
    }
    // Cleared so no later test finds this destroyed registry still current.
    ~Wiring() override { ControlRegistry::setCurrent (nullptr); }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }
    void setMacro (int index, float value)
    {
        processor.setMacroValue (index, value, 0);
        processor.setMacroValue (index, value, 2);
    }
    void setSlotOutput (int slot, float value)
    {
        // The monitor is only handed out as const; the cast lets the test store a slot's output as
        // the engine would. Slots are numbered from 1, hence the minus one from the first slot
        // entry.
        auto& monitor = const_cast<corvane::dsp::ModulationMonitor&> (processor.engine.getModulationMonitor());
        monitor[(size_t) (corvane::dsp::modulationMonitorFirstSlotEntry + slot - 1)].store (value);
    }
};

TEST_F (Wiring, WiringAgainKeepsTheEntryInPlaceWithTheNewDestination)
{
    // Wiring the same knob again updates its existing entry at index 0 rather than adding a third.
    wireKnob (cutoffKnob, processor, "subLevel", subLevel);
    ASSERT_EQ (registry.knobs.size(), 2u);
    EXPECT_EQ (registry.knobs[0].control.get(), &cutoffKnob);
    EXPECT_EQ (registry.knobs[0].destination, subLevel);
    EXPECT_EQ (registry.knobs[1].destination, drive);
}

TEST_F (Wiring, DropsRouteTheSourceOrRefuseOnAFullMatrix)
{
    // Source 9 fills every slot, so a drop has no free slot to route into.
    for (int slot = 1; slot <= slotCount; ++slot)
        setSource (slot, 9);
    EXPECT_TRUE (cutoffKnob.modulationSourceDropped (1)); // handled, but nothing routed
    EXPECT_FALSE (cutoffKnob.isModulated());
    EXPECT_FALSE (cutoffKnob.isFlashing());

    // A source of 0 frees slot 8, and the drop of source 5 takes that slot at target 1.
    setSource (8, 0);
    EXPECT_TRUE (cutoffKnob.modulationSourceDropped (5));
    EXPECT_EQ (source (8), 5);
    EXPECT_EQ (dest (8, 1), cutoff);
    EXPECT_TRUE (cutoffKnob.isModulated());
    EXPECT_TRUE (cutoffKnob.isFlashing());
}

TEST_F (Wiring, DepthEditsKeepTheRoutesDirectionUnlessDraggedThroughZero)
{
    // The knob edits the magnitude; only crossing zero turns a route round.
    struct Case { float start; int up; float expected; };
    // Each pixel of drag moves the magnitude by 0.01 here: -0.5 dragged up 10 becomes -0.6 and
    // keeps its sign, while -0.5 dragged down 70 passes zero and ends at +0.2. The last case shows
    // the magnitude held at 1.0.
    for (const auto& c : { Case { -0.5f, 10, -0.6f }, Case { -0.5f, -20, -0.3f }, Case { -0.5f, -70, 0.2f },
                           Case { 0.4f, 10, 0.5f }, Case { 0.4f, -60, -0.2f }, Case { -0.9f, 50, -1.0f } })
    {
        SCOPED_TRACE (c.start);
        setSource (2, 5);
        setTarget (2, 1, cutoff, c.start);
        cutoffKnob.setModulated (true);
        // Made after the route is set up, so only the drag's own changes are counted.
        GestureCounter host (processor);

        dragVertically (cutoffKnob, c.up, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier));

        EXPECT_NEAR (depth (2, 1), c.expected, 1.0e-4f);
        // The drag opens exactly one gesture, on the depth parameter of slot 2, target 1.
        EXPECT_EQ (host.counts["mod2Target1Depth"].begins, 1);
        host.expectBalanced();
        EXPECT_DOUBLE_EQ (param (cutoffId).getValue(), param (cutoffId).getDefaultValue()) << "the knob's own value stays";
    }
}

TEST_F (Wiring, SummaryRemovalOverlaysAndRingColour)
{
    // With no routes there is no summary.
    EXPECT_EQ (describeModulationFor (processor, cutoff), "");

    setSource (1, 8); // filter env: no text, but a ring in its colour
    setTarget (1, 1, cutoff, 0.5f);
    EXPECT_EQ (describeModulationFor (processor, cutoff), "");
    // The ring takes the colour of the first route's source even when the summary has no text.
    EXPECT_EQ (ringColourFor (processor, cutoff), corvane::ui::tokens::source::key);

    setSource (2, 5);
    setTarget (2, 1, cutoff, -0.35f);
    // Slot depths are given as magnitudes, so the stored -0.35 reads +35%.
    EXPECT_EQ (describeModulationFor (processor, cutoff), juce::String (juce::CharPointer_UTF8 ("Modulating: LFO 1 \xc2\xb7 +35%")));

    setMacroTarget (2, 3, cutoff, -0.6f);
    setMacro (1, 0.5f);
    // Three overlays, two slots then one macro: the macro's depth of -0.6 with its value at 0.5
    // shows as -0.3.
    const auto overlays = modulationOverlaysFor (processor, cutoff);
    ASSERT_EQ (overlays.size(), 3u);
    EXPECT_EQ (overlays[0].colour, corvane::ui::tokens::source::key);
    EXPECT_FLOAT_EQ (overlays[1].depth, 0.35f); // slots show magnitudes
    EXPECT_EQ (overlays[2].colour, corvane::ui::tokens::accent::modRing);
    EXPECT_NEAR (overlays[2].depth, -0.3f, 1.0e-5f); // macros keep their sign
    EXPECT_EQ (overlays[2].kind, 1);

    // A depth below the threshold says nothing.
    setTarget (2, 1, cutoff, 0.0005f);
    // The threshold sits above 0.0005, so that depth produces no summary.
    EXPECT_EQ (describeModulationFor (processor, cutoff), "");

    setTarget (2, 1, cutoff, 0.35f);
    cutoffKnob.setModulated (true);
    GestureCounter host (processor);
    // Remove modulation clears cutoff from both slot targets but leaves the macro target, which
    // still points at cutoff.
    cutoffKnob.performMenuAction (halvet::widgets::menuRemoveModulation);
    EXPECT_EQ (dest (1, 1), 0);
    EXPECT_EQ (dest (2, 1), 0);
    EXPECT_EQ (choiceIndexOf (processor.apvts, "macro2Target3Dest"), cutoff);
    EXPECT_FALSE (cutoffKnob.isModulated());
    host.expectBalanced();
}

TEST_F (Wiring, MidiLearnTogglesAndRevealNeedsTheHook)
{
    // The same menu action arms MIDI learn and, chosen again, disarms it, both in the processor
    // and on the knob.
    cutoffKnob.performMenuAction (halvet::widgets::menuMidiLearn);
    EXPECT_TRUE (processor.isMidiLearnArmed (cutoffId));
    EXPECT_TRUE (cutoffKnob.isMidiLearnArmed());
    EXPECT_TRUE (cutoffKnob.isPulseTimerRunning());
    cutoffKnob.performMenuAction (halvet::widgets::menuMidiLearn);
    EXPECT_FALSE (processor.isMidiLearnArmed (cutoffId));
    EXPECT_FALSE (cutoffKnob.isMidiLearnArmed());

    driveKnob.performMenuAction (halvet::widgets::menuRevealInMatrix); // no hook: nothing
    int revealed = 0;
    // Once the registry has an open-matrix hook, reveal passes it the knob's destination.
    registry.onOpenMatrix = [&revealed] (int destination) { revealed = destination; };
    driveKnob.performMenuAction (halvet::widgets::menuRevealInMatrix);
    EXPECT_EQ (revealed, drive);
}

TEST_F (Wiring, RoutingModeDragsSetTheChosenSourcesDepth)
{
    struct Case
    {
        const char* name;
        std::function<void (Wiring&)> arrange;
        int up;
        std::function<void (Wiring&, GestureCounter&)> check;
    };
    // Each case sets up the matrix, drags the drive knob in routing mode for source 5, then checks
    // what changed.
    const Case cases[] = {
        { "first drag creates the route", [] (Wiring&) {}, -30,
          [] (Wiring& f, GestureCounter& host)
          {
              EXPECT_EQ (f.source (1), 5);
              EXPECT_EQ (f.dest (1, 1), drive);
              EXPECT_NEAR (f.depth (1, 1), -0.3f, 1.0e-4f); // from 0, downwards: negative
              // One gesture comes from creating the route and one from the drag itself, so the
              // depth parameter sees two.
              EXPECT_EQ (host.counts["mod1Target1Depth"].begins, 2); // its creation, then the drag
          } },
        { "only the route of that source moves",
          [] (Wiring& f)
          {
              f.setSource (3, 5);
              f.setTarget (3, 1, cutoff, 0.2f);
              f.setTarget (3, 2, drive, 0.1f);
          },
          20,
          [] (Wiring& f, GestureCounter& host)
          {
              EXPECT_NEAR (f.depth (3, 2), 0.3f, 1.0e-4f);
              EXPECT_FLOAT_EQ (f.depth (3, 1), 0.2f);
              // 0.1 plus 0.2 for 20 px up; only slot 3 target 2's depth changed, since the cutoff
              // route of the same source is left alone.
              EXPECT_EQ (host.counts.size(), 1u);
          } },
        { "a full matrix of other sources takes nothing",
          [] (Wiring& f)
          {
              // Every slot belongs to source 9, so routing source 5 finds no slot and must change
              // nothing.
              for (int slot = 1; slot <= slotCount; ++slot)
                  f.setSource (slot, 9);
          },
          20, [] (Wiring&, GestureCounter& host) { EXPECT_EQ (host.totalChanges(), 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty matrix, because earlier cases leave routes behind.
        clearMatrix();
        c.arrange (*this);
        // Entering routing mode for source 5 marks every registered knob as routing.
        enterRoutingMode (processor, 5, registry);
        EXPECT_EQ (registry.routingSource, 5);
        EXPECT_TRUE (driveKnob.isRoutingActive());

        GestureCounter host (processor);
        // Released far outside the knob: the gesture still ends.
        dragVertically (driveKnob, c.up, juce::ModifierKeys::leftButtonModifier, { 300.0f, 200.0f });
        c.check (*this, host);
        host.expectBalanced();
        // A routing drag edits the route's depth, never the knob's own parameter.
        EXPECT_DOUBLE_EQ (param (driveId).getValue(), param (driveId).getDefaultValue());

        exitRoutingMode (registry);
        EXPECT_EQ (registry.routingSource, 0);
        EXPECT_FALSE (driveKnob.isRoutingActive());
    }
}

TEST_F (Wiring, LeavingRoutingModeMidDragClosesItsGesture)
{
    enterRoutingMode (processor, 1, registry);
    GestureCounter host (processor);
    const juce::Point<float> start (22.0f, 40.0f), end (22.0f, 20.0f);
    cutoffKnob.mouseDown (pointerEvent (cutoffKnob, start, start, false));
    cutoffKnob.mouseDrag (pointerEvent (cutoffKnob, end, start, true));
    // Leaving routing mode before any mouseUp must still end the depth gesture that the press
    // began.
    exitRoutingMode (registry);
    host.expectBalanced();
    // 20 px up from a depth of 0 gives 0.2 at slot 1, target 1.
    EXPECT_NEAR (depth (1, 1), 0.2f, 1.0e-4f);
    // Routing with another source replaces the first; a source of 0 leaves.
    enterRoutingMode (processor, 5, registry);
    enterRoutingMode (processor, 7, registry);
    EXPECT_EQ (driveKnob.getRoutingSource(), 7);
    // A source of 0 leaves routing mode.
    enterRoutingMode (processor, 0, registry);
    EXPECT_FALSE (driveKnob.isRoutingActive());
}

TEST_F (Wiring, DestinationsListKnobsByCaptionOrNumber)
{
    // Options follow the registry's knob order; a knob without a caption falls back to a numbered
    // name.
    const auto options = collectDestinations (registry);
    ASSERT_EQ (options.size(), 2u);
    EXPECT_EQ (options[0].name, "CUTOFF");
    EXPECT_EQ (options[0].destination, cutoff);
    EXPECT_EQ (options[1].name, "Destination 2");
}

TEST_F (Wiring, ActiveRoutesCountSlotsWithADepthThatCounts)
{
    EXPECT_EQ (countActiveRoutes (processor), 0);
    setSource (1, 5);
    setTarget (1, 1, cutoff, 0.0f); // no depth
    setSource (2, 1);
    setTarget (2, 1, 0, 0.7f); // no destination
    // Slot 1 has no depth and slot 2 no destination, so neither counts.
    EXPECT_EQ (countActiveRoutes (processor), 0);
    setSource (3, 2);
    setTarget (3, 4, drive, -0.2f);
    setTarget (3, 5, cutoff, 0.2f);
    setSource (4, 3);
    setTarget (4, 8, cutoff, 0.001f);
    // Slot 3 counts once for both its targets and slot 4's 0.001 is enough, giving 2.
    EXPECT_EQ (countActiveRoutes (processor), 2);
}

TEST_F (Wiring, RingsFollowTheLiveSlotOutputsAndMacros)
{
    // With nothing routed, the ring sits centred at 0.5 and the knob is not marked as modulated.
    corvane::ui::matrix::refreshModulationRings (processor, registry);
    EXPECT_FALSE (cutoffKnob.isModulated());
    EXPECT_DOUBLE_EQ (cutoffKnob.getRingValue(), 0.5);

    struct Case { float slot1, slot2; double cutoffRing; };
    setSource (1, 5);
    setTarget (1, 1, cutoff, 0.5f);
    setSource (2, 2);
    setTarget (2, 1, cutoff, 0.5f);
    // With both depths at 0.5, outputs 0.2 and 0.1 give 0.5 + 0.1 + 0.05 = 0.65; outputs of 2.0
    // and -2.0 pass the ends and are held at 1 and 0; zero outputs leave the ring centred but
    // still marked.
    for (const auto& c : { Case { 0.2f, 0.1f, 0.65 }, Case { 2.0f, 0.0f, 1.0 }, Case { -2.0f, 0.0f, 0.0 },
                           Case { 0.0f, 0.0f, 0.5 } })
    {
        setSlotOutput (1, c.slot1);
        setSlotOutput (2, c.slot2);
        corvane::ui::matrix::refreshModulationRings (processor, registry);
        EXPECT_NEAR (cutoffKnob.getRingValue(), c.cutoffRing, 1.0e-6);
        EXPECT_TRUE (cutoffKnob.isModulated());
    }

    // A move too small to see does not repaint the ring.
    setSlotOutput (1, 0.0002f);
    corvane::ui::matrix::refreshModulationRings (processor, registry);
    // 0.0002 times the depth of 0.5 moves the ring too little, so it stays at 0.5.
    EXPECT_DOUBLE_EQ (cutoffKnob.getRingValue(), 0.5);

    // A macro at rest marks its target but leaves the ring centred; moved, it adds depth times value.
    setMacroTarget (3, 1, drive, -0.4f);
    corvane::ui::matrix::refreshModulationRings (processor, registry);
    EXPECT_TRUE (driveKnob.isModulated());
    EXPECT_DOUBLE_EQ (driveKnob.getRingValue(), 0.5);
    setMacro (2, 0.5f);
    corvane::ui::matrix::refreshModulationRings (processor, registry);
    EXPECT_NEAR (driveKnob.getRingValue(), 0.4, 1.0e-6);

    // With its target and its value cleared, the macro no longer marks drive as modulated.
    setMacroTarget (3, 1, 0, 0.0f);
    setMacro (2, 0.0f);
    corvane::ui::matrix::refreshModulationRings (processor, registry);
    EXPECT_FALSE (driveKnob.isModulated());
}
} // namespace

namespace
{
TEST_F (Wiring, ScrubFieldsRegisterApartAndRouteDrops)
{
    halvet::widgets::ScrubField field (0, false);
    field.setLabel ("PHASE");
    wireScrubField (field, processor, "osc1DcwDepth", 4);
    // Scrub fields get a list of their own, so the knob count stays at 2.
    ASSERT_EQ (registry.scrubFields.size(), 1u);
    EXPECT_EQ (registry.scrubFields[0].destination, 4);
    EXPECT_EQ (registry.knobs.size(), 2u);

    juce::DragAndDropTarget& target = field;
    // Dropping the aftertouch source id routes source 4 into slot 1, onto the field's destination
    // 4.
    target.itemDropped ({ juce::var ("aftertouch"), &field, {} });
    EXPECT_EQ (source (1), 4);
    EXPECT_EQ (dest (1, 1), 4);

    const auto options = collectDestinations (registry);
    ASSERT_EQ (options.size(), 3u);
    // The list counts on past the knobs, so the field is the third option.
    EXPECT_EQ (options[2].name, "PHASE"); // after the knobs, counting on
}

TEST_F (Wiring, SourceChipColoursClicksAndMenuAnswers)
{
    // A known source id takes its source colour; an unknown one falls back to the primary accent.
    corvane::ui::widgets::SourceChip lfo ("lfo1", "LFO 1"), stray ("nothing", "??");
    EXPECT_EQ (lfo.getColour(), sourceColour (5));
    EXPECT_EQ (stray.getColour(), corvane::ui::tokens::accent::primary);
    // Setting a new source recolours the chip, here to the key colour.
    stray.setSourceWithName ("key", "Key", "Key tracking", false);
    EXPECT_EQ (stray.getColour(), sourceColour (2));

    // Its own handler replaces the menu, in routing mode too, which the click leaves on.
    int clicks = 0;
    // The chip's own click handler runs instead of opening the menu.
    lfo.setOnClick ([&clicks] { ++clicks; });
    bench::click (lfo, { 10.0f, 10.0f });
    EXPECT_EQ (clicks, 1);
    enterRoutingMode (processor, 5, registry);
    bench::click (lfo, { 10.0f, 10.0f });
    EXPECT_EQ (clicks, 2);
    // The click in routing mode leaves routing mode on.
    EXPECT_EQ (registry.routingSource, 5);
    exitRoutingMode (registry);

    // The menu's answers.
    const auto options = collectDestinations (registry);
    // The answers work as these calls show: 199 enters routing mode for the source, 200 plus an
    // option index routes to that option (201 is drive, the second), and 0 or an index past the
    // list does nothing.
    applySourceAssignment (processor, registry, 5, options, 199);
    EXPECT_EQ (registry.routingSource, 5);
    exitRoutingMode (registry);
    applySourceAssignment (processor, registry, 5, options, 201);
    EXPECT_EQ (findRouteSlot (processor, 5, drive), 1);
    applySourceAssignment (processor, registry, 5, options, 0);
    applySourceAssignment (processor, registry, 5, options, 202); // beyond the list
    applySourceAssignment (processor, registry, 0, options, 200); // an unknown key routes nothing
    // None of the answers above routed anything to cutoff or filled slot 2.
    EXPECT_EQ (findSlotForDestination (processor, cutoff), 0);
    EXPECT_EQ (source (2), 0);
}

TEST_F (Wiring, TheAssignmentMenuOpensOnlyWithDestinations)
{
    corvane::ui::widgets::SourceChip chip ("velocity", "Velocity");
    chip.setValueTreeState (&processor.apvts);
    // The chip is put on the desktop so its popup menu can open.
    bench::DesktopHost window (chip);
    bench::click (chip, { 10.0f, 10.0f });
    // dismissAllActiveMenus returns true only when a menu was open, which shows the click opened
    // one; pumping then waits until it has closed.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (bench::pumpUntil ([] { return ! juce::PopupMenu::dismissAllActiveMenus(); }));

    // With no knobs there are no destinations, so the click opens no menu.
    registry.knobs.clear();
    bench::click (chip, { 10.0f, 10.0f });
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    // Pending messages are delivered before the chip and window are destroyed.
    bench::pumpMessages (20);
}
} // namespace

namespace
{
TEST_F (Wiring, EveryInteractionBalancesItsGestures)
{
    const auto command = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::commandModifier);
    struct Case
    {
        const char* interaction;
        std::function<void (Wiring&)> act;
    };
    const Case cases[] = {
        { "source dropped", [] (Wiring& f) { f.cutoffKnob.modulationSourceDropped (2); } },
        { "Modulate from", [] (Wiring& f) { f.cutoffKnob.performMenuAction (105); } },
        { "Remove modulation",
          [] (Wiring& f)
          {
              f.cutoffKnob.modulationSourceDropped (2);
              f.cutoffKnob.performMenuAction (halvet::widgets::menuRemoveModulation);
          } },
        { "depth drag on the ring",
          [command] (Wiring& f)
          {
              f.cutoffKnob.modulationSourceDropped (2);
              dragVertically (f.cutoffKnob, 15, command);
          } },
        { "routing drag creating a route",
          [] (Wiring& f)
          {
              enterRoutingMode (f.processor, 3, f.registry);
              dragVertically (f.driveKnob, 12);
          } },
        { "routing drag released outside",
          [] (Wiring& f)
          {
              f.driveKnob.modulationSourceDropped (3);
              enterRoutingMode (f.processor, 3, f.registry);
              dragVertically (f.driveKnob, -12, juce::ModifierKeys::leftButtonModifier, { -400.0f, 300.0f });
          } },
        { "routing left mid-drag",
          [] (Wiring& f)
          {
              enterRoutingMode (f.processor, 3, f.registry);
              const juce::Point<float> start (22.0f, 40.0f), end (22.0f, 30.0f);
              f.driveKnob.mouseDown (pointerEvent (f.driveKnob, start, start, false));
              f.driveKnob.mouseDrag (pointerEvent (f.driveKnob, end, start, true));
              enterRoutingMode (f.processor, 4, f.registry); // another source replaces it
              exitRoutingMode (f.registry);
          } },
        { "macro target chosen", [] (Wiring& f) { setMacroTargetDestination (f.processor, 1, 5, drive); } },
        { "assignment menu answer", [] (Wiring& f) { applySourceAssignment (f.processor, f.registry, 6, collectDestinations (f.registry), 200); } },
    };

    // Each case starts from an empty matrix outside routing mode, and leaves routing mode
    // afterwards, so none carries state into the next.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.interaction);
        clearMatrix();
        exitRoutingMode (registry);
        GestureCounter host (processor);
        c.act (*this);
        // Requiring at least one change keeps the balance check from passing on a case that did
        // nothing.
        EXPECT_GT (host.totalChanges(), 0);
        host.expectBalanced();
        exitRoutingMode (registry);
    }
}
} // namespace
