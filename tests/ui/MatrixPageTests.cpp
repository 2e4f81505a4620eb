/*
 * Checks the matrix page's pure layout helpers with worked rectangles, then drives a page built
 * over a processor whose matrix starts empty. Tests write modulation parameters through the
 * fixture, then pump the message loop until the page's count label, rows or inspector reflect
 * them. Gestures reaching the host are tallied by a GestureCounter created just before the action
 * under test, so the arranging writes are not counted.
 */
#include "EditorTestSupport.h"
#include "MatrixTestSupport.h"
#include "ui/ControlRegistry.h"
#include "ui/pages/MatrixPage.h"
#include "widgets/Knob.h"

using corvane::ui::widgets::MatrixPage;
using corvane::ui::widgets::RoutingRow;
using matrixtest::GestureCounter;

namespace
{
// One input width for a row rectangle and the expected (x, width) of each of the seven columns, in
// the order layoutColumns returns them.
struct ColumnCase
{
    int width;
    std::array<std::pair<int, int>, 7> xAndWidth;
};

// The slot, source and destination columns come from the left, clear, curve and mode from the
// right; the depth column takes what is left.
const ColumnCase columnCases[] {
    { 704, { { { 16, 44 }, { 68, 96 }, { 172, 148 }, { 328, 52 }, { 388, 152 }, { 548, 88 }, { 644, 44 } } } },
    { 900, { { { 16, 44 }, { 68, 96 }, { 172, 148 }, { 328, 248 }, { 584, 152 }, { 744, 88 }, { 840, 44 } } } },
    { 100, { { { 16, 44 }, { 68, 16 }, { 84, 0 }, { 84, 0 }, { 84, 0 }, { 84, 0 }, { 84, 0 } } } },
    { 31, { { { 16, 0 }, { 16, 0 }, { 16, 0 }, { 16, 0 }, { 16, 0 }, { 16, 0 }, { 16, 0 } } } },
};
} // namespace

// At width 704 the fixed columns take 44+96+148+152+88+44 = 572, the 16 margins 32 and the six
// 8-pixel gaps 48, leaving 704-652 = 52 for depth; at 900 depth gets 248 and the right columns
// move 196 further right. At 100 the source column is cut to the 16 left before the right margin
// and later columns collapse; at 31 nothing fits after the margins, so every column is empty.
TEST (MatrixPageLayout, ColumnsFollowTheirNominalWidthsAndShrinkToWhatIsLeft)
{
    for (const auto& c : columnCases)
    {
        const auto columns = MatrixPage::layoutColumns ({ 0, 10, c.width, 88 });
        for (size_t i = 0; i < 7; ++i)
        {
            EXPECT_EQ (columns[i].getWidth(), c.xAndWidth[i].second) << "width " << c.width << " column " << i;
            // A collapsed column's x is not part of the contract, so only columns with room have
            // their position checked.
            if (columns[i].getWidth() > 0)
            {
                EXPECT_EQ (columns[i].getX(), c.xAndWidth[i].first) << "width " << c.width << " column " << i;
            }
            EXPECT_EQ (columns[i].getY(), 10);
            EXPECT_EQ (columns[i].getHeight(), 88);
        }
    }
    // A negative height is clamped to zero for every column.
    for (const auto& column : MatrixPage::layoutColumns ({ 0, 0, 100, -5 }))
        EXPECT_EQ (column.getHeight(), 0);
}

// Eight rows in two columns of four: each half of 1000 is 494 wide with a 12 gap between, and rows
// are spaced by their height plus 8.
TEST (MatrixPageLayout, RowsAre88HighWithRoomAndShrinkEvenlyWithout)
{
    struct Case
    {
        int height;
        std::array<int, 4> tops, heights;
    };
    // 376 is exactly 4*88 + 3*8, so rows keep 88; at 500 the spare height stays unused; at 200
    // each row gets (200-24)/4 = 44 at a pitch of 52; at 203 the 3 pixels left from (203-24)/4 go
    // to the last row, making it 47.
    const Case cases[] {
        { 376, { 0, 96, 192, 288 }, { 88, 88, 88, 88 } },
        { 500, { 0, 96, 192, 288 }, { 88, 88, 88, 88 } },
        { 200, { 0, 52, 104, 156 }, { 44, 44, 44, 44 } },
        { 203, { 0, 52, 104, 156 }, { 44, 44, 44, 47 } },
    };
    for (const auto& c : cases)
    {
        const auto rows = MatrixPage::layoutRows ({ 0, 0, 1000, c.height });
        // Index i%4 is the row's place in its column and i<4 picks the left column, so both
        // columns share the same tops and heights.
        for (size_t i = 0; i < 8; ++i)
        {
            EXPECT_EQ (rows[i].getY(), c.tops[i % 4]) << c.height << " row " << i;
            EXPECT_EQ (rows[i].getHeight(), c.heights[i % 4]) << c.height << " row " << i;
            EXPECT_EQ (rows[i].getX(), i < 4 ? 0 : 506);
            EXPECT_EQ (rows[i].getWidth(), i < 4 ? 494 : 494);
        }
    }
}

struct MatrixPageTest : matrixtest::MatrixFixture
{
    // The fixture base is constructed first, so the page is built over an already cleared matrix.
    MatrixPage page { processor };

    MatrixPageTest() { page.setSize (1400, 640); }

    // Pumps the message loop until the count label shows the text or the 3000 limit passes,
    // returning whether it got there, so a test can wait for the page to catch up with parameter
    // writes.
    bool countReads (const juce::String& text)
    {
        return bench::pumpUntil ([&] { return page.getCountLabel().getText() == text; }, 3000);
    }
    // Delivers a mouse enter straight to the row's hover relay at a point inside the row, without
    // moving a real mouse.
    void hover (int slot)
    {
        auto& row = page.getRow (slot);
        row.getHoverRelay().mouseEnter (bench::mouseEvent (row, { 200.0f, 40.0f }));
    }
};

TEST_F (MatrixPageTest, AnEmptyMatrixShowsNoRouteAnywhere)
{
    bench::pumpMessages (50);
    EXPECT_EQ (page.getCountLabel().getText(), "0 / 8 ACTIVE");
    for (int slot = 1; slot <= 8; ++slot)
    {
        EXPECT_FALSE (page.getRow (slot).isActive());
        EXPECT_FALSE (page.getRow (slot).getDepthBar().isVisible());
    }
    const auto texts = page.getInspector().describe();
    EXPECT_FALSE (texts.hasRoute);
    // With nothing routed the inspector still heads slot 1, the default selection, while its three
    // value fields together read six dashes.
    EXPECT_EQ (texts.heading, "SELECTED ROUTE 01");
    EXPECT_EQ (texts.route, "NO ROUTE SELECTED");
    EXPECT_EQ (texts.depth + texts.mode + texts.curve, "------");
}

TEST_F (MatrixPageTest, ASourceActivatesTheRowAndTheCountWhileANegativeDepthKeepsItsSign)
{
    // Slot 6 gets a source but no target and still counts, so the count reads two: it follows
    // sources, not destinations.
    setTarget (3, 1, 4, -0.4f);
    setSource (3, 5);
    setSource (6, 2);
    ASSERT_TRUE (countReads ("2 / 8 ACTIVE"));
    auto& row = page.getRow (3);
    EXPECT_TRUE (bench::pumpUntil ([&] { return row.isActive() && row.getDepthBar().isVisible(); }, 3000));
    // The bar shows the magnitude 0.4 of the negative depth.
    EXPECT_NEAR (row.getDepthBar().getValue(), 0.4f, 1.0e-4f);

    // Hover, exit, a click that selects slot 3 and a source change must all leave the stored depth
    // at -0.4, sign included.
    GestureCounter host (processor);
    hover (3);
    row.getHoverRelay().mouseExit (bench::mouseEvent (row, { -5.0f, -5.0f }));
    bench::click (row, { 20.0f, 40.0f });
    setSource (3, 6);
    bench::pumpMessages (100);
    EXPECT_FLOAT_EQ (depth (3, 1), -0.4f) << "only a drag of the bar writes a magnitude";

    const auto texts = page.getInspector().describe();
    EXPECT_EQ (page.getInspector().getSelectedSlot(), 3);
    EXPECT_TRUE (texts.hasRoute);
    // The inspector shows the depth as a percentage of its magnitude.
    EXPECT_EQ (texts.depth, "40%");
    EXPECT_TRUE (texts.route.contains (" -> "));
}

TEST_F (MatrixPageTest, DraggingTheDepthBarLeftWritesTheMagnitudeInOneGesture)
{
    setTarget (2, 1, 4, 0.2f);
    setSource (2, 1);
    auto& row = page.getRow (2);
    ASSERT_TRUE (bench::pumpUntil ([&] { return row.isActive(); }, 3000));
    auto& bar = row.getDepthBar();
    GestureCounter host (processor);
    // Calls the bar's callbacks as a drag would: two negative values inside one start/end pair
    // should leave the magnitude 0.65 stored, with one begin and one end reaching the host for
    // that depth parameter.
    bar.onGestureStart();
    bar.onValueChange (-0.6f);
    bar.onValueChange (-0.65f);
    bar.onGestureEnd();
    EXPECT_NEAR (depth (2, 1), 0.65f, 0.01f);
    const auto& counts = host.counts[matrixtest::modDepthParameterId (2, 1)];
    EXPECT_EQ (counts.begins, 1);
    EXPECT_EQ (counts.ends, 1);
    host.expectBalanced();
}

TEST_F (MatrixPageTest, ClearingSilencesTheSlotButKeepsItsDestinations)
{
    setTarget (4, 1, 7, 0.5f);
    setTarget (4, 2, 9, 0.3f);
    setSource (4, 2);
    ASSERT_TRUE (countReads ("1 / 8 ACTIVE"));
    GestureCounter host (processor);
    // Clearing zeroes the source and target 1's depth but keeps both destination choices, so the
    // count drops to zero while the targets stay.
    page.getRow (4).getClearButton().triggerClick();
    ASSERT_TRUE (countReads ("0 / 8 ACTIVE"));
    EXPECT_EQ (source (4), 0);
    EXPECT_FLOAT_EQ (depth (4, 1), 0.0f);
    EXPECT_EQ (dest (4, 1), 7);
    EXPECT_EQ (dest (4, 2), 9);
    host.expectBalanced();
    EXPECT_FALSE (page.getRow (4).isActive());
}

TEST_F (MatrixPageTest, HoveringFlashesAndReportsOnlyRowsWithADestination)
{
    std::vector<int> reported;
    // Two knobs are registered in the current registry under destinations 11 and 12, and the
    // highlight callback records each destination it is given.
    auto& registry = corvane::ui::ControlRegistry::current();
    halvet::widgets::Knob target (0, false, false), other (0, false, false);
    corvane::ui::ControlRegistry::add (registry.knobs, target, 11);
    corvane::ui::ControlRegistry::add (registry.knobs, other, 12);
    registry.onDestinationHighlighted = [&reported] (int destination) { reported.push_back (destination); };

    // A row whose only target is destination 0 reports nothing and does not move the selection,
    // which stays on slot 1.
    setTarget (5, 1, 0, 0.0f);
    hover (5);
    EXPECT_TRUE (reported.empty());
    EXPECT_EQ (page.getInspector().getSelectedSlot(), 1);

    setTarget (6, 1, 11, 0.0f); // no source: still flashes its destination
    hover (6);
    EXPECT_EQ (reported, std::vector<int> { 11 });
    EXPECT_TRUE (target.isFlashing());
    EXPECT_FALSE (other.isFlashing());
    EXPECT_EQ (page.getInspector().getSelectedSlot(), 6);
    // The hovered row becomes selected even without a source, but the inspector still reports no
    // route for it.
    EXPECT_EQ (page.getInspector().describe().route, "NO ROUTE SELECTED");
    EXPECT_TRUE (page.getRow (6).isHovered());
    // Resetting the callback keeps the registry from calling a lambda that refers to the local
    // vector after the test returns.
    registry.onDestinationHighlighted = nullptr;
}
