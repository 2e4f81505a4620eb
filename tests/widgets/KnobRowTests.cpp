/*
 * Checks the knob row's layout arithmetic and the KnobRow component, then ParameterDrag. Layout
 * rows compare knobRowItemBounds, fed the size knobRowItemSize gives for a knob type, with exact
 * rectangles. The drag fixture attaches a listener to the tree's "amount" parameter in SetUp and
 * removes it in TearDown; this counts gesture begins, ends and value changes. Each drag test then
 * runs begin, drag and end calls and reads back the normalised value or those counts.
 */
#include <gtest/gtest.h>

#include "KnobTestSupport.h"
#include "widgets/KnobRow.h"
#include "widgets/ParameterDrag.h"

using namespace halvet::widgets;

// ---------------------------------------------------------------------------------------------
// Knob row

TEST (KnobRowLayout, ItemPositions)
{
    struct Row { const char* name; int type, width, height, count, gap; std::vector<juce::Rectangle<int>> expected; };
    // Example, first row: (180 - 2 * 12) / 3 = 52 px slots, and each 44 px item is centred with
    // (52 - 44) / 2 = 4, so the x values are 4, 68 and 132. In the second row the slots are 98, 98
    // and the remaining 100, which gives x values 1, 111 and 222.
    const Row rows[] = {
        { "three small knobs in 180 px", 0, 180, 96, 3, 12, { { 4, 0, 44, 96 }, { 68, 0, 44, 96 }, { 132, 0, 44, 96 } } },
        { "last slot takes the remainder", 1, 320, 100, 3, 12, { { 1, 0, 96, 100 }, { 111, 0, 96, 100 }, { 222, 0, 96, 100 } } },
        { "slots narrower than the item", 1, 150, 100, 2, 10, { { 0, 0, 70, 100 }, { 80, 0, 70, 100 } } },
        { "centred vertically, clipped to the row", 3, 200, 100, 1, 12, { { 52, 0, 96, 100 } } },
        { "taller row", 2, 96, 120, 1, 12, { { 0, 6, 96, 108 } } },
        { "gap larger than what remains", 0, 50, 96, 2, 40, { { 0, 0, 5, 96 }, { 45, 0, 5, 96 } } },
        { "no items", 1, 300, 100, 0, 12, {} },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto bounds = knobRowItemBounds ({ 0, 0, row.width, row.height }, row.count, knobRowItemSize (row.type), row.gap);
        ASSERT_EQ ((size_t) bounds.size(), row.expected.size());
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ (bounds[(int) i], row.expected[i]) << i;
    }
}

TEST (KnobRowLayout, ItemSizesAndSpacingSteps)
{
    struct Size { int type, w, h; };
    for (const auto& s : { Size { 0, 44, 96 }, Size { 1, 96, 100 }, Size { 2, 96, 108 }, Size { 3, 96, 132 }, Size { 7, 96, 100 } })
        EXPECT_EQ (knobRowItemSize (s.type), juce::Point<int> (s.w, s.h)) << s.type;

    const int gaps[] = { 0, 4, 8, 12, 16, 24, 8, 12, 0 };
    // Step -1 is expected to give 0, so negative steps are checked below the table as well.
    for (int step = -1; step <= 8; ++step)
        EXPECT_EQ (knobRowGapForStep (step), step < 0 ? 0 : gaps[step]) << step;
}

TEST (KnobRowLayout, RowPlacesAndReplacesItsChildren)
{
    KnobRow row (0);
    row.setSize (180, 96);
    EXPECT_EQ (row.getGap(), 12);

    std::vector<std::unique_ptr<juce::Component>> owned;
    juce::Array<juce::Component*> ten;
    for (int i = 0; i < 10; ++i)
        ten.add (owned.emplace_back (std::make_unique<juce::Component>()).get());

    // Ten components are given, but only the first eight are expected to be placed. The rest get
    // no parent and keep empty bounds.
    row.setItems (ten);
    EXPECT_EQ (row.getNumItems(), 8);
    EXPECT_EQ (row.getNumChildComponents(), 8);
    EXPECT_EQ (owned[8]->getParentComponent(), nullptr);
    EXPECT_TRUE (owned[9]->getBounds().isEmpty());
    EXPECT_TRUE (owned[0]->isVisible());

    // The null entry still counts as an item and keeps its slot, but it adds no child. That is why
    // owned[1] lands in the third slot at 132.
    row.setItems ({ owned[0].get(), nullptr, owned[1].get() });
    EXPECT_EQ (row.getNumItems(), 3);
    EXPECT_EQ (row.getNumChildComponents(), 2);
    EXPECT_EQ (owned[5]->getParentComponent(), nullptr) << "removed, not deleted";
    EXPECT_EQ (owned[0]->getBounds(), juce::Rectangle<int> (4, 0, 44, 96));
    EXPECT_EQ (owned[1]->getBounds(), juce::Rectangle<int> (132, 0, 44, 96));

    row.setSpacing (6);
    EXPECT_EQ (row.getGap(), 8);
    // A spacing of 6 maps to gaps[6] = 8. The slots are (180 - 16) / 3 = 54, 54 and 56, so the
    // third slot starts at 124 and the 44 px item is centred at 130.
    EXPECT_EQ (owned[1]->getBounds().getX(), 124 + (56 - 44) / 2); // slots 54, 54 and the remaining 56
}

// ---------------------------------------------------------------------------------------------
// Parameter drag

namespace
{
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0, changes = 0;
    };

    class ParameterDragTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            parameter = tree->tree.getParameter ("amount");
            parameter->addListener (&gestures);
        }
        void TearDown() override { parameter->removeListener (&gestures); }

        std::unique_ptr<bench::ParameterTreeProcessor> tree = knobtest::makeTree();
        juce::RangedAudioParameter* parameter = nullptr;
        GestureCounter gestures;
    };
} // namespace

TEST_F (ParameterDragTest, DragArithmetic)
{
    struct Row { bool horizontal; double pixels; juce::Point<int> to; float expected; };
    // Values start at 0.5 and move by offset / pixelsPerUnit. Upward movement raises the value:
    // -50 / 200 gives 0.75, and -15 / 150 gives 0.6. Results are clamped to the range 0 to 1.
    const Row rows[] = {
        { false, 200, { 0, -50 }, 0.75f },
        { false, 200, { 0, -250 }, 1.0f },
        { false, 200, { 0, 200 }, 0.0f },
        { false, 200, { 80, 0 }, 0.5f },     // vertical ignores x
        { true, 240, { 60, 0 }, 0.75f },
        { true, 240, { 0, -100 }, 0.5f },    // horizontal ignores y
        { false, 150, { 0, -15 }, 0.6f },
    };

    for (const auto& row : rows)
    {
        // The parameter keeps its value between rows, so each row resets it to 0.5 first.
        parameter->setValueNotifyingHost (0.5f);
        halvet::widgets::ParameterDrag drag;
        drag.parameter = parameter;
        drag.horizontal = row.horizontal;
        drag.setPixelsPerUnit (row.pixels);
        drag.begin ({ 100, 100 });
        drag.drag (juce::Point<int> (100, 100) + row.to);
        drag.end();
        EXPECT_NEAR (parameter->getValue(), row.expected, 1e-6) << row.to.toString();
    }
    // Every row runs exactly one begin and one end, so each count must equal the number of rows.
    EXPECT_EQ (gestures.begins, (int) std::size (rows));
    EXPECT_EQ (gestures.ends, (int) std::size (rows));
}

TEST_F (ParameterDragTest, OutOfOrderCallsDoNothing)
{
    parameter->setValueNotifyingHost (0.5f);
    // setValueNotifyingHost just counted one change, so the counter is cleared before the calls
    // under test.
    gestures.changes = 0;

    halvet::widgets::ParameterDrag drag;
    drag.drag ({ 0, -100 }); // no parameter
    drag.parameter = parameter;
    drag.drag ({ 0, -100 }); // before begin
    drag.end();
    EXPECT_EQ (gestures.changes, 0);
    EXPECT_EQ (gestures.begins + gestures.ends, 0);

    drag.begin ({ 0, 0 });
    drag.end();
    // A second end after the gesture has closed must not send another gesture end.
    drag.end();
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    halvet::widgets::ParameterDrag nothing;
    nothing.begin ({ 0, 0 });
    // A drag with no parameter never enters the dragging state.
    EXPECT_FALSE (nothing.dragging);

    // Zero and negative scales are expected to be stored as 1.0, while positive ones are kept as
    // given.
    for (const auto& [given, stored] : { std::pair { 0.0, 1.0 }, { -5.0, 1.0 }, { 240.0, 240.0 } })
    {
        drag.setPixelsPerUnit (given);
        EXPECT_EQ (drag.pixelsPerUnit, stored);
    }
}
