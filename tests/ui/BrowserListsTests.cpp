/*
 * Drives the browser's category rail and results list with synthetic mouse and wheel events, then
 * checks hit-testing, scrolling, selection and the callbacks these fire. The rail fixture fills 20
 * rows and records every onSelect index, so a test can tell a new selection from a repeated one.
 * The results test points the list at twelve default entries and checks clicks, double clicks,
 * scrolling driven by selection, and the empty state.
 */
#include "../widgets/GuiTestBench.h"
#include "ui/pages/CategoryRail.h"
#include "ui/pages/ResultsList.h"

#include <gtest/gtest.h>

using namespace corvane::ui::views;

namespace
{
// Builds a left-button event with a click count of 2, so mouseDown sees the second click of a
// double click at that position.
juce::MouseEvent secondClick (juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position,
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::MouseInputSource::defaultPressure,
             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &component, &component, now,
             position, now, 2, false };
}

juce::MouseWheelDetails wheel (float deltaY)
{
    juce::MouseWheelDetails details {};
    details.deltaY = deltaY;
    return details;
}

struct RailFixture : ::testing::Test
{
    CategoryRail rail;
    std::vector<int> selections;

    RailFixture()
    {
        std::vector<CategoryRail::Row> rows;
        for (int i = 0; i < 20; ++i)
            rows.push_back ({ "id" + juce::String (i), "row " + juce::String (i), i });
        rail.setRows (std::move (rows));
        // The cases below show the row area starting at y 84 with rows 44 px high, so row 11 ends
        // at y 611.
        rail.setBounds (0, 0, 312, 636); // 528 px of rows: 12 whole rows
        rail.onSelect = [this] (int i) { selections.push_back (i); };
    }
};
} // namespace

TEST_F (RailFixture, RowAtFollowsTheRowAreaAndScroll)
{
    struct Case
    {
        int x, y, row;
    };
    // Each case is x, y and the expected row. Only x 24 to 287 and y 84 to 611 hit a row, y 128
    // starts row 1, and any other point gives -1.
    const Case cases[] = { { 23, 100, -1 }, { 24, 84, 0 }, { 287, 127, 0 }, { 288, 100, -1 }, { 100, 128, 1 },
                           { 100, 83, -1 },  { 100, 611, 11 }, { 100, 612, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (rail.rowAt ({ c.x, c.y }), c.row) << c.x << ", " << c.y;
}

TEST_F (RailFixture, WheelScrollsWithinTheRowsAndClicksBringRowsIntoView)
{
    auto event = bench::mouseEvent (rail, { 100.0f, 100.0f });
    rail.mouseWheelMove (event, wheel (1.0f));
    EXPECT_EQ (rail.getScrollOffset(), 0);
    rail.mouseWheelMove (event, wheel (-1.0f));
    // One wheel unit scrolls 160 px. At offset 0 an upward wheel stays clamped at 0, and -10 stops
    // at 20 rows of 44 px less the 528 px shown, which is 352.
    EXPECT_EQ (rail.getScrollOffset(), 160);
    rail.mouseWheelMove (event, wheel (-10.0f));
    EXPECT_EQ (rail.getScrollOffset(), 20 * 44 - 528);

    rail.mouseWheelMove (event, wheel (10.0f));
    rail.mouseWheelMove (event, wheel (-0.1f));
    ASSERT_EQ (rail.getScrollOffset(), 16);
    // At offset 16, y 600 maps to (600 - 84 + 16) / 44 = row 12. Selecting it scrolls just far
    // enough to show its bottom: 572 - 528 = 44.
    bench::click (rail, { 100.0f, 600.0f }); // row 12, its top 16 px showing
    EXPECT_EQ (rail.getSelectedIndex(), 12);
    EXPECT_EQ (rail.getScrollOffset(), 13 * 44 - 528);
    EXPECT_EQ (selections, std::vector<int> { 12 });

    bench::click (rail, { 100.0f, 84.0f + 12 * 44 - rail.getScrollOffset() + 5.0f });
    EXPECT_EQ (selections.size(), 1u); // the selected row again: no new filter pass
    // rowAt adds the scroll offset, so at offset 44 the point at y 84 is row 1.
    EXPECT_EQ (rail.rowAt ({ 100, 84 }), 0 + rail.getScrollOffset() / 44);
}

TEST (ResultsListInput, ClicksSelectDoubleClicksActivateAndSelectionScrolls)
{
    std::vector<corvane::presets::PresetEntry> entries (12);
    std::vector<const corvane::presets::PresetEntry*> pointers;
    for (auto& entry : entries)
        pointers.push_back (&entry);

    ResultsList list;
    // Rows start at ResultsList::rowTop and are 76 px high, and the bottom 24 px are not row area.
    list.setBounds (0, 0, 540, 636); // 508 px of rows: six whole rows
    std::vector<int> selected, activated;
    list.onSelectionChanged = [&] (int i) { selected.push_back (i); };
    list.onActivate = [&] (int i) { activated.push_back (i); };
    list.setResults (pointers);
    EXPECT_FALSE (list.isShowingEmptyState());

    constexpr auto top = (float) ResultsList::rowTop;
    bench::click (list, { 100.0f, top + 76 * 2 + 10 });
    EXPECT_EQ (selected, std::vector<int> { 2 });
    EXPECT_TRUE (activated.empty());
    list.mouseDown (secondClick (list, { 100.0f, top + 76 + 10 }));
    EXPECT_EQ (selected, (std::vector<int> { 2, 1 }));
    EXPECT_EQ (activated, std::vector<int> { 1 });
    list.mouseDown (secondClick (list, { 10.0f, top + 16 })); // left of the rows
    EXPECT_EQ (activated.size(), 1u);

    list.setSelectedIndex (9);
    // Row 9 sits below the view, so selecting it scrolls until its bottom meets the view's bottom:
    // 760 - 508 = 252. Row 1 sits above the view and scrolls up to its own top, 76. Index 12 is
    // out of range and leaves the selection unchanged.
    EXPECT_EQ (list.getScrollOffset(), 10 * 76 - (636 - ResultsList::rowTop - 24));
    list.setSelectedIndex (1);
    EXPECT_EQ (list.getScrollOffset(), 76);
    list.setSelectedIndex (12);
    EXPECT_EQ (list.getSelectedIndex(), 1);

    list.setResults ({});
    EXPECT_TRUE (list.isShowingEmptyState());
}
