/*
 * Tests the ControlRegistry's static helpers that add, visit and prune entries pairing a control
 * with a modulation destination. It also tests the current registry, the fallback used without an
 * editor, and how each editor's controls resolve to that editor's own registry. The editor tests
 * check that opening an editor makes its registry current and that closing it leaves the fallback
 * without hooks or routing state. They also check that two editors can be closed in either order.
 */
#include "EditorTestSupport.h"

#include "ui/ControlRegistry.h"
#include "widgets/Knob.h"
#include "widgets/ScrubField.h"

using corvane::ui::ControlRegistry;
using editortest::EditorFixture;

namespace
{
// Flattens entries into control pointer and destination pairs, so whole lists compare with a
// single EXPECT_EQ.
std::vector<std::pair<juce::Component*, int>> entriesOf (const std::vector<ControlRegistry::Entry>& list)
{
    std::vector<std::pair<juce::Component*, int>> result;
    for (const auto& entry : list)
        result.emplace_back (entry.control.get(), entry.destination);
    return result;
}

using Entries = std::vector<std::pair<juce::Component*, int>>;
} // namespace

TEST (ControlRegistry, RegisteringAgainReplacesTheDestinationInPlace)
{
    ControlRegistry registry;
    juce::Component a, b;
    ControlRegistry::add (registry.knobs, a, 1);
    ControlRegistry::add (registry.knobs, b, 2);
    // Adding a control that is already listed changes its destination and keeps its place, with no
    // second entry.
    ControlRegistry::add (registry.knobs, a, 14);
    EXPECT_EQ (entriesOf (registry.knobs), (Entries { { &a, 14 }, { &b, 2 } }));
}

TEST (ControlRegistry, GoneControlsAreSkippedThenPrunedInOrder)
{
    ControlRegistry registry;
    juce::Component a, c;
    // On the heap so it can be deleted while it is still listed.
    auto b = std::make_unique<juce::Component>();
    ControlRegistry::add (registry.scrubFields, a, 3);
    ControlRegistry::add (registry.scrubFields, *b, 4);
    ControlRegistry::add (registry.scrubFields, c, 5);
    registry.scrubFields.push_back ({ &c, 0 }); // a cleared destination waits for the next prune
    b.reset();

    Entries seen;
    // forEachLive skips the deleted control and the entry with destination 0 but removes nothing,
    // so all four entries remain.
    ControlRegistry::forEachLive (registry.scrubFields, [&] (juce::Component& control, int destination) { seen.emplace_back (&control, destination); });
    EXPECT_EQ (seen, (Entries { { &a, 3 }, { &c, 5 } }));
    EXPECT_EQ (registry.scrubFields.size(), 4u);

    // prune drops both kinds of dead entry and keeps the rest in their order.
    ControlRegistry::prune (registry.scrubFields);
    EXPECT_EQ (entriesOf (registry.scrubFields), (Entries { { &a, 3 }, { &c, 5 } }));
}

TEST (ControlRegistry, EmptyHooksDoNothingAndTheFallbackStandsWithoutAnEditor)
{
    ControlRegistry registry;
    // With no hooks set, both calls return without effect.
    registry.callOpenMatrix (1);
    registry.callDestinationHighlighted (1);

    ControlRegistry::setCurrent (&registry);
    EXPECT_EQ (&ControlRegistry::current(), &registry);
    juce::Component loose;
    // A component inside no editor resolves to the current registry.
    EXPECT_EQ (&ControlRegistry::forComponent (loose), &registry);
    ControlRegistry::setCurrent (nullptr);
    EXPECT_NE (&ControlRegistry::current(), &registry);
}

TEST_F (EditorFixture, ClosingTheEditorLeavesTheFallbackClean)
{
    auto& e = open();
    e.getControlRegistry().routingSource = 3;
    EXPECT_EQ (&ControlRegistry::current(), &e.getControlRegistry());
    close();
    auto& fallback = ControlRegistry::current();
    // The editor registry's routingSource of 3 does not carry over to the fallback.
    EXPECT_FALSE (fallback.onOpenMatrix);
    EXPECT_FALSE (fallback.onDestinationHighlighted);
    EXPECT_EQ (fallback.routingSource, 0);
}

TEST (ControlRegistryTwoEditors, EachEditorsControlsReachTheirOwnRegistry)
{
    editortest::SettingsHome home;
    CorvaneAudioProcessor firstProcessor, secondProcessor;
    auto first = std::make_unique<corvane::ui::Editor> (firstProcessor);
    auto second = std::make_unique<corvane::ui::Editor> (secondProcessor);

    // A control on each editor's sound page.
    auto& firstControl = *first->getWorkspace().getPage (0)->getChildComponent (0);
    auto& secondControl = *second->getWorkspace().getPage (0)->getChildComponent (0);
    // Each control resolves to its own editor's registry, whichever registry is current.
    EXPECT_EQ (&ControlRegistry::forComponent (firstControl), &first->getControlRegistry());
    EXPECT_EQ (&ControlRegistry::forComponent (secondControl), &second->getControlRegistry());

    // The cards' own wired knobs come first; every entry belongs to its registry's editor.
    const auto onlyOwnControls = [] (corvane::ui::Editor& editor)
    {
        // An entry may hold null for a control that is gone. Every other entry must be a
        // descendant of that editor.
        for (const auto& entry : editor.getControlRegistry().knobs)
            EXPECT_TRUE (entry.control == nullptr || editor.isParentOf (entry.control.get()));
    };
    // Taken before the manual add, so the expectation after closing the first editor is these
    // entries plus one.
    const auto secondEntries = entriesOf (second->getControlRegistry().knobs);

    ControlRegistry::add (ControlRegistry::forComponent (firstControl).knobs, firstControl, 1);
    ControlRegistry::add (ControlRegistry::forComponent (secondControl).knobs, secondControl, 2);
    EXPECT_EQ (entriesOf (first->getControlRegistry().knobs).back(), (Entries::value_type { &firstControl, 1 }));
    EXPECT_EQ (entriesOf (second->getControlRegistry().knobs).back(), (Entries::value_type { &secondControl, 2 }));
    onlyOwnControls (*first);
    onlyOwnControls (*second);

    // Closing the first leaves the second with its registry, its entries and its hooks.
    first.reset();
    EXPECT_EQ (&ControlRegistry::forComponent (secondControl), &second->getControlRegistry());
    auto expected = secondEntries;
    expected.push_back ({ &secondControl, 2 });
    EXPECT_EQ (entriesOf (second->getControlRegistry().knobs), expected);
    // The hook still reaches the second editor: opening the matrix switches its page.
    second->getControlRegistry().callOpenMatrix (2);
    EXPECT_EQ (second->getCurrentPage(), corvane::ui::MainPage::matrix);
    second.reset();
}

TEST (ControlRegistryTwoEditors, ClosingTheSecondFirstKeepsTheFirstWhole)
{
    editortest::SettingsHome home;
    CorvaneAudioProcessor firstProcessor, secondProcessor;
    auto first = std::make_unique<corvane::ui::Editor> (firstProcessor);
    auto second = std::make_unique<corvane::ui::Editor> (secondProcessor);
    // Here the second editor is destroyed first, the reverse of the test above.
    second.reset();

    auto& control = *first->getWorkspace().getPage (3);
    EXPECT_EQ (&ControlRegistry::forComponent (control), &first->getControlRegistry());
    first->showOverlay (corvane::ui::Editor::Overlay::settings);
    // Opening the matrix through the first editor's hook closes its settings overlay and shows the
    // matrix page.
    first->getControlRegistry().callOpenMatrix (5);
    EXPECT_EQ (first->getOverlay(), corvane::ui::Editor::Overlay::none);
    EXPECT_EQ (first->getCurrentPage(), corvane::ui::MainPage::matrix);
}

TEST_F (EditorFixture, DragEndClearsTheHighlightOfEveryLiveControlOfItsOwnRegistry)
{
    auto& e = open();
    halvet::widgets::Knob knob (1, false, false), gone (1, false, false);
    halvet::widgets::ScrubField field (0, false);
    auto& registry = ControlRegistry::forComponent (e);
    ControlRegistry::add (registry.knobs, knob, 1);
    ControlRegistry::add (registry.scrubFields, field, 2);
    // gone is highlighted but never added to a registry.
    for (auto* target : std::initializer_list<halvet::widgets::ModulationDropTarget*> { &knob, &field, &gone })
        target->setDragHighlight (true, juce::Colours::red);

    // An empty drag description ends the drag, and the editor clears the highlight only on live
    // controls in its own registry.
    e.dragOperationEnded ({ juce::var(), nullptr, {} });
    EXPECT_FALSE (knob.hasDragHighlight());
    EXPECT_FALSE (field.hasDragHighlight());
    EXPECT_TRUE (gone.hasDragHighlight()) << "a control of no registry is not touched";
}
