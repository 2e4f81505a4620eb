/*
 * Exercises modulation routing inside a whole editor: a source chip dragged onto a knob, routing
 * mode driven by knob drags, the chip menu, page switches and Escape, a check that showing the
 * effects page leaves saved state unchanged, and two editors that must not share routing state.
 * EditorFixture supplies the processor, open, close and stateOf, and the bench helpers deliver
 * mouse events, clicks, key presses and message pumping. Slot expectations rest on the default
 * routes of a fresh processor, such as velocity in slot 1.
 */
#include "EditorTestSupport.h"
#include "MatrixTestSupport.h"
#include "ui/SourceChip.h"
#include "ui/matrix/ModulationSources.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/RoutingMode.h"

using namespace editortest;
using corvane::ui::MainPage;
using halvet::widgets::Knob;
using matrixtest::GestureCounter;
namespace matrix = corvane::ui::matrix;

namespace
{
// Destination indices of the two knobs used below, matching the values written to the target
// destination choices.
constexpr int modFxRate = 32, mbdLowAmount = 29;

struct ModulationInEditor : EditorFixture
{
    // Finds the registered knob for a destination by a linear search, throwing when none exists so
    // a missing knob fails the test instead of being dereferenced.
    Knob& knobFor (int destination)
    {
        for (const auto& entry : editor->getControlRegistry().knobs)
            if (entry.destination == destination && entry.control != nullptr)
                return dynamic_cast<Knob&> (*entry.control.get());
        throw std::runtime_error ("no knob for the destination");
    }
    int choice (const juce::String& id) { return matrix::choiceIndexOf (processor.apvts, id); }
    float real (const juce::String& id) { return matrix::realValueOf (processor, id); }
};

TEST_F (ModulationInEditor, ASourceChipDraggedOntoAKnobRoutesIt)
{
    auto& e = open();
    e.showPage (MainPage::effects);
    bench::DesktopHost window (e, { 0, 0, 1332, 878 });

    corvane::ui::widgets::SourceChip chip ("lfo1", "LFO 1");
    chip.setValueTreeState (&processor.apvts);
    e.addAndMakeVisible (chip);
    chip.setBounds (10, 10, 156, 44);
    // The chip takes its colour from source 5, the index of its lfo1 key.
    EXPECT_EQ (chip.getColour(), matrix::sourceColour (5));

    auto& rate = knobFor (modFxRate);
    ASSERT_TRUE (e.isParentOf (&rate));
    auto& mbdLow = knobFor (mbdLowAmount);

    // The drag lights every registered knob; the drop routes the source; the drag's end clears them.
    const juce::Point<float> from (20.0f, 20.0f), to (60.0f, 30.0f);
    chip.mouseDown (bench::mouseEvent (chip, from));
    // Starting a drag lights the registered knobs in the chip's colour before anything is dropped.
    chip.mouseDrag (bench::mouseEvent (chip, to, true, from));
    EXPECT_TRUE (rate.hasDragHighlight());
    EXPECT_TRUE (mbdLow.hasDragHighlight());
    EXPECT_EQ (rate.getDragHighlightColour(), chip.getColour());

    GestureCounter host (processor);
    // The drop is delivered by hand, with the chip's key as the description and the chip as the
    // source component.
    const juce::DragAndDropTarget::SourceDetails details (juce::var ("lfo1"), &chip, { 20, 20 });
    ASSERT_TRUE (rate.isInterestedInDragSource (details));
    rate.itemDropped (details);
    // Releasing the mouse ends the drag, which is what clears the highlights.
    chip.mouseUp (bench::mouseEvent (chip, to, true, from));
    EXPECT_FALSE (rate.hasDragHighlight());
    EXPECT_FALSE (mbdLow.hasDragHighlight());

    // Slot 1 holds velocity; LFO 1 takes the first empty slot.
    EXPECT_EQ (choice ("mod2Source"), 5);
    EXPECT_EQ (choice ("mod2Target1Dest"), modFxRate);
    // A new route gets the default depth 0.35, as the route tests also expect.
    EXPECT_FLOAT_EQ (real ("mod2Target1Depth"), 0.35f);
    EXPECT_TRUE (rate.isModulated());
    host.expectBalanced();

    // The editor's timer keeps the ring and the matrix tab current.
    EXPECT_TRUE (bench::pumpUntil ([&e] { return e.getFooter().getPageFlag (MainPage::matrix); }, 3000));
    EXPECT_TRUE (rate.isModulated());
    // Closes any popup menu and lets the loop process that before the fixture tears the editor
    // down.
    juce::PopupMenu::dismissAllActiveMenus();
    bench::pumpMessages (50);
}

TEST_F (ModulationInEditor, RoutingModeSurvivesPagesSwitchesSourceByMenuAndEndsOnEscape)
{
    auto& e = open();
    e.showPage (MainPage::effects);
    bench::DesktopHost window (e, { 0, 0, 1332, 878 });

    corvane::ui::widgets::SourceChip chip ("velocity", "Velocity");
    chip.setValueTreeState (&processor.apvts);
    e.addAndMakeVisible (chip);
    auto& registry = e.getControlRegistry();
    auto& low = knobFor (mbdLowAmount);
    // Kept to show that a routing drag sets a route depth without moving the knob's own parameter.
    const auto lowValue = processor.apvts.getParameter ("mbdLowAmount")->getValue();

    // Enters routing mode for source 1 with this editor's registry, so its knobs take drags as
    // route edits.
    matrix::enterRoutingMode (processor, 1, registry);
    ASSERT_TRUE (low.isRoutingActive());
    {
        GestureCounter host (processor);
        const juce::Point<float> start (22.0f, 50.0f), end (22.0f, 25.0f);
        // The 25-pixel upward drag is expected to leave the new route at depth 0.25, with every
        // gesture it opens closed again.
        low.mouseDown (bench::mouseEvent (low, start));
        low.mouseDrag (bench::mouseEvent (low, end, true, start));
        low.mouseUp (bench::mouseEvent (low, end, true, start));
        host.expectBalanced();
    }
    // Velocity's slot 1 already routes to amp: the new route takes its next target.
    EXPECT_EQ (choice ("mod1Target2Dest"), mbdLowAmount);
    EXPECT_NEAR (real ("mod1Target2Depth"), 0.25f, 1.0e-4f);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("mbdLowAmount")->getValue(), lowValue);

    // A chip click opens that chip's menu, whose routing item switches the routed source; routing
    // stays on across pages, so a knob of another page takes the route; Escape ends it.
    bench::click (chip, { 20.0f, 20.0f });
    // Clicking the velocity chip only opens its menu; the routed source changes once the menu's
    // assignment runs, here called directly with the destinations collected from the registry.
    EXPECT_EQ (registry.routingSource, 1);
    matrix::applySourceAssignment (processor, registry, 5, matrix::collectDestinations (registry), 199);
    EXPECT_EQ (registry.routingSource, 5);
    EXPECT_EQ (low.getRoutingSource(), 5);

    // Switching pages neither ends routing nor clears the knobs' routing state, so a knob shown
    // again after a page change still takes the current source.
    e.showPage (MainPage::sound);
    EXPECT_EQ (registry.routingSource, 5);
    EXPECT_TRUE (low.isRoutingActive());
    e.showPage (MainPage::effects);
    {
        GestureCounter host (processor);
        const juce::Point<float> start (22.0f, 50.0f), end (22.0f, 40.0f);
        low.mouseDown (bench::mouseEvent (low, start));
        low.mouseDrag (bench::mouseEvent (low, end, true, start));
        low.mouseUp (bench::mouseEvent (low, end, true, start));
        host.expectBalanced();
    }
    // Some slot now routes source 5 to the low amount destination.
    EXPECT_EQ (matrix::findRouteSlot (processor, 5, mbdLowAmount) > 0, true);

    // A routing row's chip keeps its own click handler in routing mode.
    int rowClicks = 0;
    // A chip with its own click handler runs it instead of the menu, and the routing source stays
    // 5.
    chip.setOnClick ([&rowClicks] { ++rowClicks; });
    bench::click (chip, { 20.0f, 20.0f });
    EXPECT_EQ (rowClicks, 1);
    EXPECT_EQ (registry.routingSource, 5);

    // Escape, sent to the editor as a key press, returns the routing source to 0 and clears the
    // knob's routing state.
    EXPECT_TRUE (bench::pressKey (e, juce::KeyPress::escapeKey));
    EXPECT_EQ (registry.routingSource, 0);
    EXPECT_FALSE (low.isRoutingActive());
    juce::PopupMenu::dismissAllActiveMenus();
    bench::pumpMessages (20);
}

TEST_F (ModulationInEditor, OpeningAndClosingTheEffectsPageSavesNothingNew)
{
    auto& e = open();
    e.showPage (MainPage::effects);
    // Captures saved state, lets the timer refresh the rings, then closes the editor; the state
    // must match, so refreshing writes nothing that is saved.
    const auto before = stateOf (processor);
    bench::pumpMessages (200); // a few ring refreshes
    close();
    EXPECT_EQ (stateOf (processor), before);
}
} // namespace

namespace
{
TEST (ModulationTwoEditors, RoutingModeAndRingsStayWithTheirOwnEditor)
{
    editortest::SettingsHome home;
    CorvaneAudioProcessor firstProcessor, secondProcessor;
    auto first = std::make_unique<corvane::ui::Editor> (firstProcessor);
    auto second = std::make_unique<corvane::ui::Editor> (secondProcessor);
    auto& firstRegistry = first->getControlRegistry();
    auto& secondRegistry = second->getControlRegistry();
    ASSERT_FALSE (firstRegistry.knobs.empty());
    ASSERT_FALSE (secondRegistry.knobs.empty());
    // Every registered knob must be a child of the editor whose registry lists it.
    for (auto* e : { first.get(), second.get() })
        for (const auto& entry : e->getControlRegistry().knobs)
            EXPECT_TRUE (e->isParentOf (entry.control.get()));

    // Routing mode in the first editor leaves the second's source at 0 and none of its knobs
    // active.
    matrix::enterRoutingMode (firstProcessor, 5, firstRegistry);
    EXPECT_EQ (secondRegistry.routingSource, 0);
    for (const auto& entry : secondRegistry.knobs)
        EXPECT_FALSE (dynamic_cast<Knob&> (*entry.control.get()).isRoutingActive());

    // Closing the first editor in routing mode leaves the second untouched and usable.
    first.reset();
    matrix::enterRoutingMode (secondProcessor, 2, secondRegistry);
    for (const auto& entry : secondRegistry.knobs)
        EXPECT_EQ (dynamic_cast<Knob&> (*entry.control.get()).getRoutingSource(), 2);
    second.reset();
}
} // namespace
