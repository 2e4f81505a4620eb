/*
 * Tests StepPhraseGrid, a note-per-step editor with a row per pitch, a note-label column on the
 * left, a header row above and scroll bars. It covers the layout numbers from computeLayout, how
 * many steps are visible, hit tests and wheel scrolling, and the clamping in every setter. Mouse
 * editing is covered in depth: placing notes, velocity drags, click-to-clear, modifier keys, edit
 * modes and tie drags. Label audition, scroll-bar interaction and painted colours are also
 * checked. GridFixture logs every onStepChanged call and every audition note on or off, and drives
 * the grid with synthetic events. Drag and release events carry the stored press point as their
 * mouse-down position.
 */
#include "GuiTestBench.h"

#include "widgets/StepPhraseGrid.h"
#include "widgets/ThemeColour.h"

using halvet::widgets::StepPhraseGrid;
using halvet::widgets::themeColour;
using halvet::theme::ColourRole;
using Step = StepPhraseGrid::Step;

namespace
{
    // Left-button modifiers, the default for synthetic presses.
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);

    // Builds a MouseEvent from the main mouse source, with c as both event and originating
    // component and a click count of 1. For a drag, the mouse-down position is down and the
    // wasDragged flag is set. Otherwise the down position equals the event position.
    juce::MouseEvent pointer (juce::Component& c, juce::Point<float> position, juce::ModifierKeys mods = left,
                              juce::Point<float> down = {}, bool dragged = false)
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, &c, &c, now, dragged ? down : position, now, 1, dragged };
    }

    /** A grid of the default size, with its callbacks logged. */
    struct GridFixture : ::testing::Test
    {
        GridFixture()
        {
            grid.onStepChanged = [this] (int i, Step s) { changes.push_back ({ i, s }); };
            grid.onAuditionNoteOn = [this] (int n, float v) { audition.add ("on " + juce::String (n) + " " + juce::String (v, 2)); };
            grid.onAuditionNoteOff = [this] (int n) { audition.add ("off " + juce::String (n)); };
        }

        /** The centre of a step's cell in the row of a note. */
        juce::Point<float> cell (int step, int note) const
        {
            const auto layout = grid.computeLayout();
            // Cell width divides the grid by the visible steps, and row height divides it by the
            // row count. Rows count down from the top.
            const auto cw = layout.grid.getWidth() / (float) grid.visibleStepCount();
            const auto rh = layout.grid.getHeight() / (float) grid.getRowCount();
            // The highest note is row 0. With the default lowest note 36 and 13 rows, note 48
            // gives 36 + 13 - 1 - 48 = 0, and note 36 gives row 12. The step index is shifted by
            // the first visible step, so scrolled grids map correctly.
            const auto row = grid.getLowestNote() + grid.getRowCount() - 1 - note;
            return { layout.grid.getX() + ((float) (step - grid.getFirstVisibleStep()) + 0.5f) * cw,
                     layout.grid.getY() + ((float) row + 0.5f) * rh };
        }

        // Remembers the press point so later drag and release events report it as their mouse-down
        // position.
        void press (juce::Point<float> at, juce::ModifierKeys mods = left) { grid.mouseDown (pointer (grid, at, mods)); down = at; }
        void dragTo (juce::Point<float> at, juce::ModifierKeys mods = left) { grid.mouseDrag (pointer (grid, at, mods, down, true)); }
        // A release always reports itself as dragged from the press point, even when the pointer
        // never moved.
        void release (juce::Point<float> at) { grid.mouseUp (pointer (grid, at, left, down, true)); }
        void clickAt (juce::Point<float> at, juce::ModifierKeys mods = left) { press (at, mods); release (at); }

        StepPhraseGrid grid;
        std::vector<std::pair<int, Step>> changes;
        juce::StringArray audition;
        juce::Point<float> down;
    };
} // namespace

TEST (StepPhraseGrid, DefaultLayout)
{
    StepPhraseGrid grid;
    EXPECT_EQ (grid.getBounds(), juce::Rectangle<int> (0, 0, 824, 412));
    EXPECT_EQ (grid.getTitle(), "Step phrase grid");

    const auto layout = grid.computeLayout();
    // The cell is the smaller of row height and column width: min(382 / 13 ≈ 29.38, 758 / 16 ≈
    // 47.38) = 29.38. Rows therefore limit the size, and the 16 square cells are centred in the
    // 758 px area right of the 56 px label column.
    const auto cell = std::min (382.0f / 13.0f, 758.0f / 16.0f);
    EXPECT_NEAR (layout.cell, 29.3846f, 1.0e-3f);
    EXPECT_NEAR (layout.grid.getWidth(), 16.0f * cell, 1.0e-3f);
    EXPECT_NEAR (layout.grid.getHeight(), 382.0f, 1.0e-3f);
    EXPECT_NEAR (layout.grid.getCentreX(), 56.0f + 758.0f / 2.0f, 1.0e-3f);
    EXPECT_NEAR (layout.grid.getY(), 20.0f, 1.0e-3f);
    EXPECT_EQ (layout.labels, juce::Rectangle<float> (0.0f, 20.0f, 56.0f, 382.0f));
    EXPECT_EQ (layout.header.getX(), layout.grid.getX());
    EXPECT_EQ (layout.header.getHeight(), 20.0f);
    EXPECT_EQ (grid.visibleStepCount(), 16);
    // All 16 steps fit, so only the vertical bar is shown.
    EXPECT_FALSE (grid.getHorizontalScrollBar().isVisible());
    EXPECT_TRUE (grid.getVerticalScrollBar().isVisible());
}

TEST (StepPhraseGrid, VisibleStepsAndHitTests)
{
    StepPhraseGrid grid;
    grid.setSquareCells (false);
    grid.setStepCount (128);
    // With non-square cells, 758 / 28 ≈ 27.07 rounds down to 27 visible steps, leaving 101 of 128
    // steps to scroll.
    EXPECT_EQ (grid.visibleStepCount(), 27); // 758 / 28
    EXPECT_TRUE (grid.getHorizontalScrollBar().isVisible());

    struct Row { float x; int step; };
    // The step columns span x from 56 up to 56 + 758 = 814, exclusive. Anything outside maps to
    // -1.
    for (const auto& row : { Row { 55.9f, -1 }, Row { 56.0f, 0 }, Row { 56.0f + 758.0f / 27.0f, 1 }, Row { 813.9f, 26 },
                             Row { 814.0f, -1 } })
        EXPECT_EQ (grid.stepAt (row.x), row.step) << row.x;

    struct RowY { float y; int row; int note; };
    // Rows run from y 20, row 0 (note 48), to row 12 (note 36). A y above or below the grid clamps
    // to the nearest row instead of returning -1.
    for (const auto& row : { RowY { 20.0f, 0, 48 }, RowY { 401.9f, 12, 36 }, RowY { 500.0f, 12, 36 }, RowY { -50.0f, 0, 48 } })
    {
        EXPECT_EQ (grid.rowAt (row.y), row.row) << row.y;
        EXPECT_EQ (grid.noteAt (row.y), row.note) << row.y;
    }

    // The wheel moves six steps per unit of horizontal delta, within the scroll range.
    juce::MouseWheelDetails wheel {};
    wheel.deltaX = -1.0f;
    // deltaX -1 advances 6 steps. -100 would pass the end, so it stops at 128 - 27 = 101. A
    // vertical delta of 1 raises the lowest note from 36 to 37.
    grid.mouseWheelMove (pointer (grid, { 100, 100 }), wheel);
    EXPECT_EQ (grid.getFirstVisibleStep(), 6);
    EXPECT_EQ (grid.stepAt (56.0f), 6);
    wheel.deltaX = -100.0f;
    grid.mouseWheelMove (pointer (grid, { 100, 100 }), wheel);
    EXPECT_EQ (grid.getFirstVisibleStep(), 128 - 27);
    wheel.deltaX = 0.0f;
    wheel.deltaY = 1.0f;
    grid.mouseWheelMove (pointer (grid, { 100, 100 }), wheel);
    EXPECT_EQ (grid.getLowestNote(), 37);
}

TEST (StepPhraseGrid, SettersClamp)
{
    StepPhraseGrid grid;
    struct Range { int lowest, rows, storedLowest, storedRows; };
    // The rows are clamped to fit under note 127 and to at most 36 rows, with at least 1. For
    // example, lowest 120 leaves 127 - 120 + 1 = 8 rows, and a lowest of 200 becomes 127 with one
    // row.
    for (const auto& row : { Range { 120, 13, 120, 8 }, Range { 0, 40, 0, 36 }, Range { -4, 0, 0, 1 }, Range { 200, 5, 127, 1 } })
    {
        grid.setNoteRange (row.lowest, row.rows);
        EXPECT_EQ (grid.getRowCount(), row.storedRows) << row.lowest << "/" << row.rows;
        EXPECT_EQ (grid.getLowestNote(), row.storedLowest) << row.lowest << "/" << row.rows;
    }

    grid.setStepCount (16);
    // The playhead clamps to the last step, 15. Any negative value becomes -1, meaning no
    // playhead. Shrinking the step count below the playhead also clears it, and a step count of 0
    // is stored as 1.
    grid.setPlayheadStep (500);
    EXPECT_EQ (grid.getPlayheadStep(), 15);
    grid.setPlayheadStep (-7);
    EXPECT_EQ (grid.getPlayheadStep(), -1);
    grid.setPlayheadStep (12);
    grid.setStepCount (8);
    EXPECT_EQ (grid.getPlayheadStep(), -1);
    grid.setStepCount (0);
    EXPECT_EQ (grid.getStepCount(), 1);

    grid.setCurrentNote (300);
    EXPECT_EQ (grid.getCurrentNote(), 127);

    grid.setStepCount (16);
    // Step fields are note, tie, accent and velocity. The note clamps to 127, or to -1 (empty)
    // when negative, and velocity clamps into 0.05..1. A write past the last step is ignored, and
    // reading there returns a default Step.
    grid.setStep (3, { 200, true, true, 4.0f });
    EXPECT_EQ (grid.getStep (3), (Step { 127, true, true, 1.0f }));
    grid.setStep (4, { -9, false, false, 0.0f });
    EXPECT_EQ (grid.getStep (4), (Step { -1, false, false, 0.05f }));
    grid.setStep (16, { 60 });  // beyond the step count: ignored
    EXPECT_EQ (grid.getStep (16), Step {});
}

TEST_F (GridFixture, NotesOutsideTheViewAreNeverMoved)
{
    // Note 90 lies above the visible rows, so clicking in any visible row of that step must not
    // replace the pitch.
    grid.setStep (2, { 90, false, false, 0.6f }); // far above the rows in view (36..48)
    EXPECT_EQ (grid.getStep (2).note, 90);

    grid.setEditMode (2); // accent mode: toggling must write back the same note
    clickAt (cell (2, 40));
    ASSERT_EQ (changes.size(), 1u);
    // Only the accent flips; note and velocity are written back unchanged. Mode 1 then sets the
    // tie in the same way.
    EXPECT_EQ (changes[0].second, (Step { 90, false, true, 0.6f }));

    grid.setEditMode (1);
    clickAt (cell (2, 40));
    EXPECT_EQ (grid.getStep (2), (Step { 90, true, true, 0.6f }));
}

TEST_F (GridFixture, PlacingAndVelocityDrag)
{
    press (cell (0, 40));
    // A press on an empty cell places the note at once with velocity 0.72 and starts auditioning
    // it.
    EXPECT_EQ (grid.getStep (0), (Step { 40, false, false, 0.72f }));
    EXPECT_EQ (audition, juce::StringArray ({ "on 40 0.72" }));

    // 40 px up with a 29.38 px cell: +40 / 117.5, clamped to 1.0.
    dragTo (down.translated (0.0f, -40.0f));
    EXPECT_FLOAT_EQ (grid.getStep (0).velocity, 1.0f);
    // Velocity is measured from the press point against the value at press, not from the clamped
    // 1.0. So 10 px down gives 0.72 - 10 / 117.5 ≈ 0.635.
    dragTo (down.translated (0.0f, 10.0f));
    EXPECT_NEAR (grid.getStep (0).velocity, 0.72f - 10.0f / (4.0f * grid.computeLayout().cell), 1.0e-4f);
    release (down);
    EXPECT_EQ (grid.getStep (0).note, 40); // a velocity drag never clears
    // The release stops the audition.
    EXPECT_EQ (audition, juce::StringArray ({ "on 40 0.72", "off 40" }));

    // Dragging across steps paints a note into each.
    changes.clear();
    // The press places 43 in step 4, and each step the drag enters gets the note of the row under
    // the pointer. That is one change per step, three in all.
    press (cell (4, 43));
    dragTo (cell (5, 43));
    dragTo (cell (6, 45));
    release (cell (6, 45));
    EXPECT_EQ (grid.getStep (5).note, 43);
    EXPECT_EQ (grid.getStep (6).note, 45);
    EXPECT_EQ (changes.size(), 3u);
}

TEST_F (GridFixture, ClickOnANoteClearsItOnRelease)
{
    grid.setStep (1, { 40 });
    // A press on an existing note changes nothing yet; the step is cleared on release if the
    // pointer stayed within 3 px.
    press (cell (1, 40));
    EXPECT_TRUE (changes.empty());
    dragTo (down.translated (0.0f, -3.0f)); // not more than 3 px: still a click
    release (down);
    EXPECT_EQ (grid.getStep (1), Step {});
    ASSERT_EQ (changes.size(), 1u);
    EXPECT_EQ (changes[0].first, 1);
}

TEST_F (GridFixture, ModifiersAndModes)
{
    const auto shift = left.withFlags (juce::ModifierKeys::shiftModifier);
    const auto alt = left.withFlags (juce::ModifierKeys::altModifier);
    const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    // Shift on an empty step places a note. Shift on a note toggles its tie instead.
    clickAt (cell (0, 41), shift);          // shift on an empty step: places a note
    EXPECT_EQ (grid.getStep (0).note, 41);
    // A right click sets the accent without placing a note, so the step keeps note -1 but takes
    // the default 0.72 velocity.
    clickAt (cell (3, 41), right);          // right button: accent, even on an empty step
    EXPECT_EQ (grid.getStep (3), (Step { -1, false, true, 0.72f }));
    grid.setStep (4, { 44 });
    clickAt (cell (4, 44), shift);          // shift on a note: toggles the tie
    EXPECT_TRUE (grid.getStep (4).tie);
    clickAt (cell (4, 44), alt);            // alt erases
    EXPECT_EQ (grid.getStep (4), Step {});

    grid.setStep (5, { 44 });
    // Mode 3 erases: the step is cleared even though the click is on row 40 and the note is 44.
    grid.setEditMode (3);
    EXPECT_TRUE (grid.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    clickAt (cell (5, 40));
    EXPECT_EQ (grid.getStep (5), Step {});
}

TEST_F (GridFixture, TieDrag)
{
    grid.setStep (2, { 40, false, false, 0.5f });
    grid.setStep (7, { 43 });
    const auto layout = grid.computeLayout();
    const auto cw = layout.grid.getWidth() / 16.0f;
    // A point 3 px left of the boundary between steps 2 and 3, in note 40's row. This is the grab
    // zone for a tie drag.
    const auto edge = juce::Point<float> (layout.grid.getX() + cw * 3.0f - 3.0f, cell (2, 40).y);

    // The cursor shows a left-right resize at the note's right edge and a pointing hand over the
    // cell's centre.
    grid.mouseMove (pointer (grid, edge));
    EXPECT_TRUE (grid.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    grid.mouseMove (pointer (grid, cell (2, 40)));
    EXPECT_TRUE (grid.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    press (edge);
    dragTo (cell (5, 40));
    // Each step the drag crosses becomes a tie copying the note's pitch and velocity (0.5), not
    // the default velocity.
    for (int i = 3; i <= 5; ++i)
        EXPECT_EQ (grid.getStep (i), (Step { 40, true, false, 0.5f })) << i;

    // Step 7 already holds note 43, so the ties stop at step 6 however far the pointer goes.
    dragTo (cell (12, 40));                 // stops before the next note
    EXPECT_TRUE (grid.getStep (6).tie);
    EXPECT_EQ (grid.getStep (7), (Step { 43 }));

    // Moving back left removes the ties past the pointer, and step 3's tie stays.
    dragTo (cell (3, 40));                  // back left: the ties beyond the pointer go
    release (cell (3, 40));
    EXPECT_TRUE (grid.getStep (3).tie);
    for (int i = 4; i <= 6; ++i)
        EXPECT_EQ (grid.getStep (i), Step {}) << i;
    EXPECT_EQ (grid.getStep (2).note, 40);  // the release after a tie drag clears nothing
}

TEST_F (GridFixture, TieDragLeavesALaterNoteOfTheSamePitchAlone)
{
    grid.setStep (2, { 40 });
    grid.setStep (3, { 40, true });
    grid.setStep (5, { 40 });
    grid.setStep (6, { 40, true });
    const auto layout = grid.computeLayout();
    const auto cw = layout.grid.getWidth() / 16.0f;

    // Grabs the right edge of step 3, the tied tail of the note at step 2. Dragging back to step 2
    // removes that tie.
    press ({ layout.grid.getX() + cw * 4.0f - 2.0f, cell (3, 40).y });
    dragTo (cell (2, 40));
    release (cell (2, 40));
    EXPECT_EQ (grid.getStep (3), Step {});
    // Step 6 continues the separate note at step 5, so the tie drag leaves it alone even though
    // the pitch is the same.
    EXPECT_EQ (grid.getStep (6), (Step { 40, true })); // another note's tail
}

TEST_F (GridFixture, LabelAuditionAndScrolling)
{
    // x 20 lies in the 56 px label column. A label press auditions at a fixed 0.85 without editing
    // any step.
    const auto label = juce::Point<float> (20.0f, cell (0, 48).y);
    press (label);
    EXPECT_EQ (audition, juce::StringArray ({ "on 48 0.85" }));
    dragTo ({ 20.0f, cell (0, 47).y });
    // Moving onto another label stops the old note before starting the new one.
    EXPECT_EQ (audition, juce::StringArray ({ "on 48 0.85", "off 48", "on 47 0.85" }));
    release ({ 20.0f, cell (0, 47).y });
    EXPECT_EQ (audition[3], "off 47");

    // A scroll-bar move stops the audition and clears the hover.
    press (label);
    // A synchronous scroll-bar move sets the lowest note and ends the audition. The log grows to
    // 6: the earlier 4, plus "on 48" and "off 48".
    grid.getVerticalScrollBar().setCurrentRangeStart (50.0, juce::sendNotificationSync);
    EXPECT_EQ (grid.getLowestNote(), 50);
    EXPECT_EQ (grid.getAuditionNote(), -1);
    EXPECT_EQ (audition.size(), 6);
}

TEST (StepPhraseGrid, PaintedGrid)
{
    StepPhraseGrid grid;
    // Step 0 is an accented 48, step 1 ties onto it, and step 4 is a quiet 36 at the bottom row.
    // The playhead is at step 6, and the current note is 43.
    grid.setStep (0, { 48, false, true, 1.0f });
    grid.setStep (1, { 48, true, false, 1.0f });
    grid.setStep (4, { 36, false, false, 0.2f });
    grid.setPlayheadStep (6);
    grid.setCurrentNote (43);
    const auto image = bench::render (grid);
    bench::savePng (image, "step-phrase-grid");

    const auto layout = grid.computeLayout();
    const auto cw = layout.grid.getWidth() / 16.0f;
    const auto gx = layout.grid.getX();
    const auto raised = themeColour (ColourRole::surfaceRaised);

    // Grid lines on the A row (an unfilled band): the bar line at the right edge (step 16) is 2.5 px
    // of border.subtle at 0.95, the beat line at step 4 1.4 px at 0.65, a step line 1 px at 0.28.
    const auto rowA = juce::roundToInt (layout.grid.getY() + (48.0f - 45.0f + 0.5f) * layout.grid.getHeight() / 13.0f);
    const auto border = themeColour (ColourRole::borderSubtle);
    const auto barX = gx + 16.0f * cw;
    // The bar line is sampled one pixel inside the grid's right edge.
    EXPECT_TRUE (bench::pixelNear (image, (int) std::floor (barX) - 1, rowA, bench::blend (raised, border, 0.95f)));
    const auto beatX = gx + 4.0f * cw;
    const auto beatPixel = (int) std::floor (beatX);
    // beatCover is the share of pixel beatPixel covered by a 1.4 px line centred on beatX. Here gx
    // ≈ 56 + (758 - 470.15) / 2 ≈ 199.92, so beatX ≈ 317.46. The span 316.76..318.16 clipped to
    // 317..318 gives a cover of 1.
    const auto beatCover = std::min (beatX + 0.7f, (float) beatPixel + 1.0f) - std::max (beatX - 0.7f, (float) beatPixel);
    EXPECT_TRUE (bench::pixelNear (image, beatPixel, rowA, bench::blend (raised, border, 0.65f * beatCover), 4));
    // Halfway between step lines, the band shows only the raised surface.
    EXPECT_TRUE (bench::pixelNear (image, juce::roundToInt (gx + 2.5f * cw), rowA, raised));

    // Playhead column 6 (a D row, unfilled): accent.live at 0.16; its left 2 px line in full accent.live.
    const auto rowD = layout.grid.getY() + (48.0f - 38.0f + 0.5f) * layout.grid.getHeight() / 13.0f;
    EXPECT_TRUE (bench::pixelNear (image, juce::roundToInt (gx + 6.5f * cw), juce::roundToInt (rowD),
                                   bench::blend (raised, themeColour (ColourRole::accentLive), 0.16f)));
    // The pixel just right of the column's left edge lies inside the 2 px line. The tolerance is
    // 30 to allow for edge blending.
    EXPECT_TRUE (bench::pixelNear (image, (int) (gx + 6.0f * cw) + 1, juce::roundToInt (rowD), themeColour (ColourRole::accentLive), 30));

    // The tied note 48 spans two columns in accent.primary; the accented step has its accent.live strip.
    const auto row48 = layout.grid.getY() + 0.5f * layout.grid.getHeight() / 13.0f;
    // Sampled 8 px below the row centre in step 1, the tied continuation shows the primary accent
    // fill.
    EXPECT_TRUE (bench::pixelNear (image, juce::roundToInt (gx + cw * 1.5f), juce::roundToInt (row48 + 8.0f),
                                   themeColour (ColourRole::accentPrimary)));
    // 3 px in from the grid's left edge, on step 0's row centre, lies the accent strip.
    EXPECT_TRUE (bench::pixelNear (image, juce::roundToInt (gx + 3.0f), juce::roundToInt (row48),
                                   themeColour (ColourRole::accentLive)));
}
