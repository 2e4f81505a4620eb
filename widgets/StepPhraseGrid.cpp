/*
 * Implements a scrollable piano-roll step grid in which each column is one step holding at most
 * one note with tie, accent and velocity, and each row is one MIDI note counting up from
 * lowestNote. computeLayout derives header, label column, grid and cell size from the bounds minus
 * the scroll bars; stepAt, rowAt, noteAt and the paint helpers map pixels to steps and notes
 * through it and firstVisibleStep. Pointer input goes through handlePointer, which on a press
 * chooses a pending clear, a tie drag or a plain edit, and on drags routes to handleTieDrag,
 * handleVelocityDrag or applyEdit. Each pointer edit passes through storeFromPointer, which
 * reports it via onStepChanged, while setStep stays silent. Auditions go out through
 * onAuditionNoteOn/Off, with one note sounding at most.
 */
#include "StepPhraseGrid.h"

#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr float cornerSize = 2.0f;
    constexpr float scrollBarThickness = 10.0f;
    constexpr float headerHeight = 20.0f;
    // Given to a newly placed note whose step had a velocity under 0.1; auditionVelocity is used
    // for label clicks and off-grid drags.
    constexpr float placedVelocity = 0.72f;
    constexpr float auditionVelocity = 0.85f;
    // Steps scrolled per unit of horizontal wheel delta, e.g. deltaX 0.5 moves 3 steps.
    constexpr int wheelStepsPerUnit = 6;

    using notes::pitchClass;

    juce::String noteName (int note, bool withOctave)
    {
        static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        juce::String name (names[pitchClass (note)]);
        // note / 12 - 1 puts note 60 in octave 4, so noteName (60, true) gives "C4" and noteName
        // (61, false) gives "C#".
        return withOctave ? name + juce::String (note / 12 - 1) : name;
    }

    StepPhraseGrid::Step sanitised (StepPhraseGrid::Step step)
    {
        // Any MIDI note is kept, also one outside the rows in view: a scrolled view must never
        // move a note when a flag of its step is edited.
        step.note = step.note < 0 ? -1 : std::min (step.note, 127);
        // Negative notes become -1 (empty) and notes above 127 become 127; velocity is kept in
        // 0.05..1, e.g. 0 becomes 0.05 and 1.3 becomes 1.
        step.velocity = juce::jlimit (0.05f, 1.0f, step.velocity);
        return step;
    }
} // namespace

StepPhraseGrid::StepPhraseGrid()
{
    setSize (824, 412);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Step phrase grid");
    setHelpText ("Edit a short monophonic audition phrase. Drag up on a placed note to raise its velocity.");
    setWantsKeyboardFocus (true);
    for (auto* bar : { &horizontalBar, &verticalBar })
    {
        // Auto-hide is off so updateScrollBars alone decides visibility; the grid listens to both
        // bars through scrollBarMoved.
        bar->setAutoHide (false);
        bar->addListener (this);
        addAndMakeVisible (*bar);
    }
    updateScrollBars();
}

StepPhraseGrid::~StepPhraseGrid()
{
    // Unhooks the grid from both bars so neither keeps a pointer to it while the members are torn
    // down.
    horizontalBar.removeListener (this);
    verticalBar.removeListener (this);
}

//==============================================================================
void StepPhraseGrid::clearSteps()
{
    // Clears all maxSteps entries, not only the first stepCount, and hides the playhead; no
    // onStepChanged is sent.
    steps.fill (Step {});
    playheadStep = -1;
    repaint();
}

void StepPhraseGrid::setStep (int index, Step step)
{
    // Indices outside the current step count are ignored; this path never calls onStepChanged.
    if (index < 0 || index >= stepCount)
        return;
    steps[(size_t) index] = sanitised (step);
    repaint();
}

StepPhraseGrid::Step StepPhraseGrid::getStep (int index) const noexcept
{
    // Reads up to maxSteps, so a step beyond a reduced step count still returns what it holds.
    return index >= 0 && index < maxSteps ? steps[(size_t) index] : Step {};
}

void StepPhraseGrid::setStepCount (int count)
{
    // The count is clamped to 1..maxSteps; a playhead past the new end is hidden rather than
    // moved.
    stepCount = juce::jlimit (1, maxSteps, count);
    if (playheadStep >= stepCount)
        playheadStep = -1;
    updateScrollBars();
    repaint();
}

void StepPhraseGrid::setNoteRange (int lowest, int rows)
{
    lowestNote = juce::jlimit (0, 127, lowest);
    // Rows are capped so the top row stays at or below note 127, e.g. lowest 120 with 24 rows
    // keeps at most 8 rows (120..127); under 1 row becomes 1.
    rowCount = rows < 1 ? 1 : std::min ({ rows, 128 - lowestNote, maxRows });
    updateScrollBars();
    repaint();
}

void StepPhraseGrid::setStepsPerBeat (int n)
{
    stepsPerBeat = std::max (n, 1);
    repaint();
}

void StepPhraseGrid::setBeatsPerBar (int n)
{
    beatsPerBar = std::max (n, 1);
    repaint();
}

void StepPhraseGrid::setPlayheadStep (int step)
{
    // Negative steps hide the playhead as -1; larger ones stop at the last step, e.g. 40 with 32
    // steps shows step 31.
    const auto stored = step < 0 ? -1 : std::min (step, stepCount - 1);
    if (stored == playheadStep)
        return;
    playheadStep = stored;
    repaint();
}

void StepPhraseGrid::setCurrentNote (int note)
{
    const auto stored = juce::jlimit (0, 127, note);
    if (stored == highlightedNote)
        return;
    highlightedNote = stored;
    repaint();
}

void StepPhraseGrid::setScale (int rootPitchClass, int pitchClassMask)
{
    scaleRoot = pitchClass (rootPitchClass);
    scaleMask = notes::clipScaleMask (pitchClassMask);
    repaint();
}

void StepPhraseGrid::setEditMode (int mode)
{
    if (mode == editMode)
        return;
    editMode = mode;
    // Mode 3 erases in applyEdit and gets a crosshair; other modes keep the pointing hand.
    setMouseCursor (mode == 3 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::PointingHandCursor);
    repaint();
}

void StepPhraseGrid::setShowStepHeader (bool shouldShow)
{
    if (shouldShow == showStepHeader)
        return;
    showStepHeader = shouldShow;
    repaint();
}

void StepPhraseGrid::setSquareCells (bool shouldBeSquare)
{
    if (shouldBeSquare == squareCells)
        return;
    squareCells = shouldBeSquare;
    repaint();
}

bool StepPhraseGrid::isInScale (int note) const noexcept
{
    return notes::isInScale (note, scaleRoot, scaleMask);
}

//==============================================================================
StepPhraseGrid::Layout StepPhraseGrid::computeLayout() const
{
    auto bounds = getLocalBounds().toFloat();
    // Scroll bar strips come off the right and bottom first, as in resized; min keeps a tiny
    // component from going negative.
    bounds.setWidth (bounds.getWidth() - std::min (bounds.getWidth(), scrollBarThickness));
    bounds.setHeight (bounds.getHeight() - std::min (bounds.getHeight(), scrollBarThickness));

    Layout layout;
    if (showStepHeader)
        layout.header = bounds.removeFromTop (std::min (bounds.getHeight(), headerHeight));

    // The label column takes 18% of the remaining width, at most 56 px, e.g. 400 px gives 56 and
    // 200 px gives 36.
    const auto labelWidth = std::min ({ bounds.getWidth() * 0.18f, 56.0f, bounds.getWidth() });
    layout.labels = bounds.withWidth (labelWidth);
    const auto area = bounds.withTrimmedLeft (labelWidth);
    layout.grid = area;

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
    {
        // cell is the largest square fitting each step and row, e.g. a 760 x 372 grid with 32
        // steps and 24 rows gives min (15.5, 23.75) = 15.5.
        layout.cell = std::min (area.getHeight() / (float) rowCount, area.getWidth() / (float) stepCount);
        if (squareCells && layout.cell > 0.0f)
        {
            // With square cells the grid shrinks to steps x rows cells around the old centre and
            // the label column follows it vertically.
            layout.grid = juce::Rectangle<float> ((float) stepCount * layout.cell, (float) rowCount * layout.cell)
                              .withCentre (area.getCentre());
            layout.labels = layout.labels.withY (layout.grid.getY()).withHeight (layout.grid.getHeight());
        }
    }
    if (showStepHeader)
        layout.header = layout.header.withX (layout.grid.getX()).withWidth (layout.grid.getWidth());
    return layout;
}

int StepPhraseGrid::visibleStepCount() const
{
    const auto gridWidth = computeLayout().grid.getWidth();
    if (gridWidth <= 0.0f)
        return stepCount;
    // As many steps as fit at minStepWidth px each, at least 1 and at most stepCount; a grid with
    // no width reports every step.
    return std::min (stepCount, std::max (1, (int) std::floor (gridWidth / (float) minStepWidth)));
}

int StepPhraseGrid::stepAt (float x) const
{
    const auto grid = computeLayout().grid;
    if (grid.getWidth() <= 0.0f || x < grid.getX() || x >= grid.getRight())
        return -1;
    const auto visible = visibleStepCount();
    // x is scaled into the visible columns and offset by firstVisibleStep, e.g. grid at 60 px, 760
    // wide, 32 visible: x 100 gives offset 1; jlimit guards float rounding at the right edge.
    const auto offset = (int) ((x - grid.getX()) / grid.getWidth() * (float) visible);
    return firstVisibleStep + juce::jlimit (0, visible - 1, offset);
}

int StepPhraseGrid::rowAt (float y) const
{
    const auto grid = computeLayout().grid;
    if (grid.getHeight() <= 0.0f)
        return 0;
    // Row 0 is the top; a y above or below the grid is clamped to the first or last row, so this
    // never returns -1.
    return juce::jlimit (0, rowCount - 1, (int) ((y - grid.getY()) / grid.getHeight() * (float) rowCount));
}

int StepPhraseGrid::noteAt (float y) const
{
    // Pitch falls as rows go down, e.g. lowest 48 with 24 rows maps row 0 to 71 and row 23 to 48.
    return juce::jlimit (0, 127, lowestNote + rowCount - 1 - rowAt (y));
}

//==============================================================================
int StepPhraseGrid::maxFirstVisible() const
{
    return std::max (0, stepCount - visibleStepCount());
}

void StepPhraseGrid::updateScrollBars()
{
    // While the guard is set scrollBarMoved returns at once, so updates made here are not read
    // back as a user scroll.
    const juce::ScopedValueSetter<bool> guard (updatingScrollBars, true);
    const auto visible = visibleStepCount();

    // The view start is clamped first so a smaller step count or wider steps cannot leave it past
    // the end.
    firstVisibleStep = juce::jlimit (0, maxFirstVisible(), firstVisibleStep);
    horizontalBar.setRangeLimits ({ 0.0, (double) stepCount }, juce::sendNotificationAsync);
    horizontalBar.setCurrentRange (firstVisibleStep, visible, juce::dontSendNotification);
    // Each bar is shown only when part of its range is hidden; the vertical range is all 128 MIDI
    // notes.
    horizontalBar.setVisible (visible < stepCount);

    lowestNote = juce::jlimit (0, maxLowestNote(), lowestNote);
    verticalBar.setRangeLimits ({ 0.0, 128.0 }, juce::sendNotificationAsync);
    verticalBar.setCurrentRange (lowestNote, rowCount, juce::dontSendNotification);
    verticalBar.setVisible (rowCount < 128);
}

void StepPhraseGrid::resized()
{
    auto bounds = getLocalBounds();
    // Mirrors the strips computeLayout removes; updateScrollBars follows because the visible step
    // count depends on width.
    verticalBar.setBounds (bounds.removeFromRight (std::min (bounds.getWidth(), (int) scrollBarThickness)));
    horizontalBar.setBounds (bounds.removeFromBottom (std::min (bounds.getHeight(), (int) scrollBarThickness)));
    updateScrollBars();
}

void StepPhraseGrid::clearHover()
{
    hoverStep = -1;
    hoverRow = -1;
}

void StepPhraseGrid::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (updatingScrollBars)
        return;

    if (bar == &horizontalBar)
        firstVisibleStep = juce::jlimit (0, maxFirstVisible(), juce::roundToInt (newRangeStart));
    else if (bar == &verticalBar)
        lowestNote = juce::jlimit (0, maxLowestNote(), juce::roundToInt (newRangeStart));
    // Hover is cleared and the audition stopped because the cell under the pointer now holds a
    // different step or note.
    clearHover();
    stopAudition();
    repaint();
}

void StepPhraseGrid::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // The larger axis wins: positive deltaX moves the view to earlier steps by wheelStepsPerUnit
    // per unit, while a vertical scroll moves one note per event, up for positive deltaY.
    if (std::abs (wheel.deltaX) > std::abs (wheel.deltaY))
    {
        const auto target = juce::jlimit (0, maxFirstVisible(),
                                          firstVisibleStep - juce::roundToInt (wheel.deltaX * (float) wheelStepsPerUnit));
        if (target == firstVisibleStep)
            return;
        firstVisibleStep = target;
        updateScrollBars();
        hoverStep = -1;
        stopAudition();
        repaint();
    }
    else if (std::abs (wheel.deltaY) > 0.0f)
    {
        const auto target = juce::jlimit (0, maxLowestNote(), lowestNote + (wheel.deltaY > 0.0f ? 1 : -1));
        if (target == lowestNote)
            return;
        lowestNote = target;
        updateScrollBars();
        repaint();
        hoverRow = -1;
        stopAudition();
    }
}

//==============================================================================
void StepPhraseGrid::startAudition (int note, float velocity)
{
    const auto clamped = juce::jlimit (0, 127, note);
    // The same note again does nothing, so dragging along one row does not retrigger; otherwise
    // the old note is released before the new note-on.
    if (clamped == auditionNote)
        return;
    stopAudition();
    auditionNote = clamped;
    if (onAuditionNoteOn)
        onAuditionNoteOn (clamped, juce::jlimit (0.05f, 1.0f, velocity));
}

void StepPhraseGrid::stopAudition()
{
    if (auditionNote < 0)
        return;
    const auto old = auditionNote;
    // auditionNote is cleared before the callback, so a callback that re-enters sees no note
    // sounding.
    auditionNote = -1;
    if (onAuditionNoteOff)
        onAuditionNoteOff (old);
}

void StepPhraseGrid::storeFromPointer (int index, Step step)
{
    if (index < 0 || index >= stepCount)
        return;
    // Same store as setStep, but the change is reported through onStepChanged with the sanitised
    // step.
    steps[(size_t) index] = sanitised (step);
    repaint();
    if (onStepChanged)
        onStepChanged (index, steps[(size_t) index]);
}

int StepPhraseGrid::tiedRunEnd (int index) const
{
    const auto note = steps[(size_t) index].note;
    auto end = index;
    // Walks right over tied steps of the same note, e.g. notes 60, 60 tied, 60 tied, 62 from index
    // 0 gives 2.
    while (end + 1 < stepCount && steps[(size_t) end + 1].tie && steps[(size_t) end + 1].note == note)
        ++end;
    return end;
}

int StepPhraseGrid::tiedRunStart (int index) const
{
    auto start = index;
    // Walks left while the current step is tied and its left neighbour holds the same note, e.g.
    // index 2 of the run above gives 0.
    while (start > 0 && steps[(size_t) start].tie && steps[(size_t) start - 1].note == steps[(size_t) start].note)
        --start;
    return start;
}

bool StepPhraseGrid::inRightEdgeZone (int step, float x) const
{
    const auto layout = computeLayout();
    const auto columnWidth = layout.grid.getWidth() / (float) visibleStepCount();
    const auto end = tiedRunEnd (step);
    const auto rightEdge = layout.grid.getX() + columnWidth * (float) (end - firstVisibleStep + 1);
    // True when x lies left of the run's right edge by no more than a quarter column, capped at 8
    // px, e.g. column width 23.75 gives a 5.94 px zone.
    return x <= rightEdge && rightEdge - x <= std::min (columnWidth * 0.25f, 8.0f);
}

/** The pointer is on the right end of the note placed at the step (mode 0 only). */
bool StepPhraseGrid::onNoteEnd (int step, float x, float y) const
{
    if (editMode != 0 || step < 0)
        return false;
    const auto& s = steps[(size_t) step];
    // Needs the note on the pointer's own row and the step to end its tied run; mouseMove shows a
    // resize cursor there.
    return s.note >= 0 && s.note == noteAt (y) && tiedRunEnd (step) == step && inRightEdgeZone (step, x);
}

//==============================================================================
void StepPhraseGrid::mouseDown (const juce::MouseEvent& e)
{
    const auto layout = computeLayout();
    const auto y = e.position.toInt().y;
    // A press in the label column within the grid's height only auditions that row's note and
    // edits nothing.
    if (layout.labels.contains (e.position)
        && y >= (int) layout.grid.getY() && y <= (int) (layout.grid.getY() + layout.grid.getHeight()))
    {
        startAudition (noteAt (e.position.y), auditionVelocity);
        return;
    }
    handlePointer (e, true);
}

void StepPhraseGrid::handlePointer (const juce::MouseEvent& e, bool isPress)
{
    const auto position = e.position.toInt();
    const auto s = stepAt ((float) position.x);
    if (s < 0)
        return;

    if (isPress)
    {
        // Each press resets the gesture; a velocity drag is armed only when the step already holds
        // a note.
        lastTouchedStep = pendingClearStep = tieDragStart = -1;
        const auto c = steps[(size_t) s];
        dragOriginVelocity = c.velocity;
        velocityDragStep = c.note >= 0 ? s : -1;
        dragOrigin = position;

        const auto plain = ! (e.mods.isAltDown() || e.mods.isShiftDown() || e.mods.isRightButtonDown());
        if (editMode == 0 && plain && c.note >= 0 && c.note == noteAt (e.position.y))
        {
            const auto start = tiedRunStart (s);
            // A press inside the note, or on any step of a run but its last, becomes a pending
            // clear; only the right edge of a run's last step starts a tie drag.
            if (tiedRunEnd (s) != s || ! inRightEdgeZone (s, (float) position.x))
            {
                // Released without a vertical drag this clears the step; a drag changes velocity.
                pendingClearStep = lastTouchedStep = s;
                return;
            }
            // The tie drag is anchored at the run's first step, and velocity drag is switched off
            // for this gesture.
            tieDragStart = start;
            lastTouchedStep = s;
            velocityDragStep = -1;
            return;
        }
    }
    else
    {
        // During a drag an active tie drag takes every move; otherwise a vertical drag on the
        // armed step changes velocity; anything else edits the step under the pointer.
        if (tieDragStart >= 0 && handleTieDrag (s))
            return;
        if (s == velocityDragStep && handleVelocityDrag (s, position))
            return;
    }
    applyEdit (s, e);
}

bool StepPhraseGrid::handleTieDrag (int s)
{
    const auto start = tieDragStart;
    const auto note = steps[(size_t) start].note;
    // If the anchor step lost its note, the tie drag ends but the move is still consumed.
    if (note < 0)
    {
        tieDragStart = -1;
        return true;
    }

    auto isContinuation = [this, note] (int i) { return steps[(size_t) i].tie && steps[(size_t) i].note == note; };

    // The run may grow only up to the step before the next step holding a note that is not a tie
    // of this one, e.g. start 4 and such a note at 9 gives limit 8.
    auto limit = stepCount - 1;
    for (int i = start + 1; i < stepCount; ++i)
        if (steps[(size_t) i].note >= 0 && ! isContinuation (i))
        {
            limit = i - 1;
            break;
        }

    // A pointer left of the start shrinks the run back to its first step.
    const auto end = std::min (std::max (start, s), limit);
    // Only the tail of this note's own run goes: a later note of the same pitch keeps its ties.
    for (int i = end + 1; i < stepCount && isContinuation (i); ++i)
        storeFromPointer (i, Step {});

    const auto velocity = steps[(size_t) start].velocity;
    // Each step up to the end is rewritten from the anchor's note and velocity and reported
    // through onStepChanged.
    for (int i = start + 1; i <= end; ++i)
        storeFromPointer (i, Step { note, true, false, velocity });
    return true;
}

bool StepPhraseGrid::handleVelocityDrag (int s, juce::Point<int> position)
{
    const auto dy = dragOrigin.y - position.y;
    // Moves of 3 px or less are ignored, so a click's jitter still ends in the pending clear.
    if (std::abs (dy) <= 3)
        return false;

    pendingClearStep = -1;
    const auto cell = computeLayout().cell;
    auto step = steps[(size_t) s];
    // Upward drag raises velocity by one unit per four cell heights, at least 20 px, e.g. cell
    // 15.5 gives 62 px per unit, so 31 px up from 0.72 gives 1.22, clamped to 1.
    step.velocity = juce::jlimit (0.05f, 1.0f, dragOriginVelocity + (float) dy / std::max (4.0f * cell, 20.0f));
    storeFromPointer (s, step);
    return true;
}

void StepPhraseGrid::applyEdit (int s, const juce::MouseEvent& e)
{
    // Each step is edited once per gesture, so moving within one step does not flip a toggle back
    // and forth.
    if (s == lastTouchedStep)
        return;
    lastTouchedStep = s;
    pendingClearStep = -1;
    auto c = steps[(size_t) s];

    // Priority: Alt or mode 3 erases; Shift or mode 1 toggles the tie on a step with a note; right
    // button or mode 2 toggles accent; else the row's note is placed. Shift on an empty step falls
    // through to the later branches.
    if (e.mods.isAltDown() || editMode == 3)
    {
        storeFromPointer (s, Step {});
        velocityDragStep = -1;
    }
    else if ((e.mods.isShiftDown() || editMode == 1) && c.note >= 0)
    {
        c.tie = ! c.tie;
        storeFromPointer (s, c);
    }
    else if (e.mods.isRightButtonDown() || editMode == 2)
    {
        c.accent = ! c.accent;
        storeFromPointer (s, c);
    }
    else
    {
        c.note = noteAt (e.position.y);
        // A step with velocity under 0.1 gets placedVelocity; a higher velocity is kept when a
        // note is moved to another row.
        c.velocity = c.velocity < 0.1f ? placedVelocity : c.velocity;
        storeFromPointer (s, c);
        startAudition (c.note, c.velocity);
        // The new note can be dragged for velocity at once, measured from this point.
        velocityDragStep = s;
        dragOrigin = e.position.toInt();
        dragOriginVelocity = c.velocity;
    }
}

void StepPhraseGrid::updateHover (const juce::MouseEvent& e)
{
    const auto step = stepAt (e.position.x);
    const auto row = rowAt (e.position.y);
    // Repaints only when the hovered cell changes.
    if (step != hoverStep || row != hoverRow)
    {
        hoverStep = step;
        hoverRow = row;
        repaint();
    }
}

void StepPhraseGrid::mouseDrag (const juce::MouseEvent& e)
{
    // While a note sounds and the pointer is outside the step columns, the drag only auditions the
    // row under it; inside them it edits.
    if (auditionNote >= 0 && stepAt ((float) e.position.toInt().x) < 0)
        startAudition (noteAt (e.position.y), auditionVelocity);
    else
        handlePointer (e, false);
    updateHover (e);
}

void StepPhraseGrid::mouseUp (const juce::MouseEvent&)
{
    // A pending clear still set means no vertical drag happened, so the press clears the note.
    if (pendingClearStep >= 0)
        storeFromPointer (pendingClearStep, Step {});
    stopAudition();
    // Every gesture field is reset so the next press starts clean.
    lastTouchedStep = velocityDragStep = pendingClearStep = tieDragStart = -1;
}

void StepPhraseGrid::mouseExit (const juce::MouseEvent&)
{
    stopAudition();
    if (hoverStep != -1 || hoverRow != -1)
    {
        clearHover();
        repaint();
    }
}

void StepPhraseGrid::mouseMove (const juce::MouseEvent& e)
{
    const auto step = stepAt ((float) e.position.toInt().x);
    // The resize cursor shows only over a note's end; elsewhere the mode's cursor returns.
    if (onNoteEnd (step, e.position.x, e.position.y))
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    else
        setMouseCursor (editMode == 3 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::PointingHandCursor);
    updateHover (e);
}

//==============================================================================
void StepPhraseGrid::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.fillAll (themeColour (ColourRole::surfaceRaised));

    const auto layout = computeLayout();
    // With no grid area only background and border are drawn; layers go rows, header, lines,
    // markers, notes so notes sit on top.
    if (layout.grid.getWidth() > 0.0f && layout.grid.getHeight() > 0.0f)
    {
        const auto visible = visibleStepCount();
        const auto columnWidth = layout.grid.getWidth() / (float) visible;
        const auto rowHeight = layout.grid.getHeight() / (float) rowCount;
        paintRows (g, layout, rowHeight);
        paintHeader (g, layout, visible, columnWidth);
        paintGridLines (g, layout, visible, columnWidth, rowHeight);
        paintMarkers (g, layout, visible, columnWidth, rowHeight);
        paintNotes (g, layout, visible, columnWidth, rowHeight);
    }

    g.setColour (themeColour (ColourRole::borderSubtle));
    g.drawRoundedRectangle (bounds.reduced (0.5f), cornerSize, 1.0f);
}

void StepPhraseGrid::paintRows (juce::Graphics& g, const Layout& layout, float rowHeight)
{
    const auto& grid = layout.grid;
    // Every octave of the current note's pitch class is highlighted, not only the note itself.
    const auto highlightClass = highlightedNote >= 0 ? pitchClass (highlightedNote) : -1;

    for (int i = 0; i < rowCount; ++i)
    {
        const auto note = lowestNote + rowCount - 1 - i;
        const auto pc = pitchClass (note);
        const juce::Rectangle<float> band (grid.getX(), grid.getY() + (float) i * rowHeight, grid.getWidth(), rowHeight);
        const auto inScale = isInScale (note);
        const auto highlighted = pc == highlightClass;

        // Out-of-scale rows are dimmed; with a non-chromatic scale in-scale rows get an accent
        // tint, stronger on pitch class 0; a chromatic scale shades black keys and tints pitch
        // class 0 instead.
        if (! inScale)
            g.setColour (themeColour (ColourRole::surfaceBase, 0.65f));
        else if (scaleMask != notes::chromatic)
            g.setColour (themeColour (ColourRole::accentPrimary, pc == 0 ? 0.18f : 0.1f));
        else if (notes::isBlackKey (pc))
            g.setColour (themeColour (ColourRole::surfaceBase, 0.22f));
        else if (pc == 0)
            g.setColour (themeColour (ColourRole::accentPrimary, 0.14f));
        else
            g.setColour (juce::Colours::transparentBlack);
        g.fillRect (band);

        if (highlighted)
        {
            g.setColour (themeColour (ColourRole::accentLive, 0.22f));
            g.fillRect (band);
        }
        // A thin accent line marks the top of each pitch class 0 row; the highlighted row gets a
        // thicker live line drawn after it.
        if (pc == 0)
        {
            g.setColour (themeColour (ColourRole::accentPrimary, 0.55f));
            g.fillRect (band.withHeight (1.0f));
        }
        if (highlighted)
        {
            g.setColour (themeColour (ColourRole::accentLive, 0.88f));
            g.fillRect (band.withHeight (2.0f));
        }

        const auto labelBox = juce::Rectangle<float> (layout.labels.getX(), band.getY(), layout.labels.getWidth(), rowHeight)
                                  .toNearestInt();
        // Only pitch class 0 rows show their octave, e.g. "C4".
        const auto text = noteName (note, pc == 0);
        if (highlighted)
            typography::drawText (g, 7, text, labelBox, themeColour (ColourRole::accentLive), juce::Justification::centred);
        else if (pc == 0)
            typography::drawText (g, 7, text, labelBox, themeColour (ColourRole::accentPrimary), juce::Justification::centred);
        else
            typography::drawText (g, 4, text, labelBox,
                                  themeColour (inScale ? ColourRole::textPrimary : ColourRole::textDisabled),
                                  juce::Justification::centred);
    }

    g.setColour (themeColour (ColourRole::borderSubtle, 0.6f));
    g.fillRect (layout.labels.getRight() - 1.0f, grid.getY(), 1.0f, grid.getHeight());
}

void StepPhraseGrid::paintHeader (juce::Graphics& g, const Layout& layout, int visible, float columnWidth)
{
    if (! showStepHeader || layout.header.getHeight() <= 0.0f)
        return;

    const auto last = std::min (firstVisibleStep + visible, stepCount);
    for (int i = firstVisibleStep; i < last; ++i)
    {
        if (i % stepsPerBeat != 0)
            continue;
        // A beat number starts each beat, counting 1..beatsPerBar, e.g. 4 steps per beat and 4
        // beats per bar put 1, 2, 3, 4 at steps 0, 4, 8, 12 and 1 again at 16.
        const auto beat = (i / stepsPerBeat) % beatsPerBar + 1;
        const juce::Rectangle<float> box (layout.grid.getX() + (float) (i - firstVisibleStep) * columnWidth,
                                          layout.header.getY(), (float) stepsPerBeat * columnWidth, layout.header.getHeight());
        typography::drawText (g, 7, juce::String (beat), box.toNearestInt(), themeColour (ColourRole::textMuted),
                              juce::Justification::centred);
    }
}

void StepPhraseGrid::paintGridLines (juce::Graphics& g, const Layout& layout, int visible, float columnWidth, float rowHeight)
{
    const auto& grid = layout.grid;
    g.setColour (themeColour (ColourRole::borderSubtle, 0.32f));
    // Row separators are centred on each row boundary; the outer edges get none.
    for (int k = 1; k < rowCount; ++k)
        g.fillRect (grid.getX(), grid.getY() + (float) k * rowHeight - 0.5f, grid.getWidth(), 1.0f);

    const auto stepsPerBar = beatsPerBar * stepsPerBeat;
    const auto lastBoundary = std::min (firstVisibleStep + visible, stepCount);
    for (int i = firstVisibleStep; i <= lastBoundary; ++i)
    {
        float width = 1.0f, alpha = 0.28f;
        if (i % stepsPerBar == 0)
            width = 2.5f, alpha = 0.95f;
        else if (i % stepsPerBeat == 0)
            width = 1.4f, alpha = 0.65f;
        const auto x = grid.getX() + (float) (i - firstVisibleStep) * columnWidth;
        g.setColour (themeColour (ColourRole::borderSubtle, alpha));
        g.fillRect (x - width / 2.0f, grid.getY(), width, grid.getHeight());
    }
}

void StepPhraseGrid::paintMarkers (juce::Graphics& g, const Layout& layout, int visible, float columnWidth, float rowHeight)
{
    const auto& grid = layout.grid;
    // A step counts only within the visible window and the step count, so -1 for no playhead or
    // hover is never drawn.
    auto isVisible = [this, visible] (int step) { return step >= firstVisibleStep && step < std::min (firstVisibleStep + visible, stepCount); };

    if (isVisible (playheadStep))
    {
        const auto x = grid.getX() + (float) (playheadStep - firstVisibleStep) * columnWidth;
        g.setColour (themeColour (ColourRole::accentLive, 0.16f));
        g.fillRect (x, grid.getY(), columnWidth, grid.getHeight());
        g.setColour (themeColour (ColourRole::accentLive));
        g.fillRect (x, grid.getY(), 2.0f, grid.getHeight());
    }

    if (isVisible (hoverStep) && hoverRow >= 0)
    {
        const juce::Rectangle<float> box (grid.getX() + (float) (hoverStep - firstVisibleStep) * columnWidth + 2.0f,
                                          grid.getY() + (float) hoverRow * rowHeight + 1.5f,
                                          std::max (0.0f, columnWidth - 4.0f), std::max (0.0f, rowHeight - 3.0f));
        g.setColour (themeColour (editMode == 3 ? ColourRole::semanticError : ColourRole::borderFocus, 0.7f));
        // Only the four corners of the hover box are drawn, each arm 35% of its shorter side.
        const auto c = std::min (box.getWidth(), box.getHeight()) * 0.35f;
        const auto l = box.getX(), r = box.getRight(), t = box.getY(), b = box.getBottom();
        g.fillRect (l, t, c, 1.0f);         g.fillRect (l, t, 1.0f, c);
        g.fillRect (r - c, t, c, 1.0f);     g.fillRect (r - 1.0f, t, 1.0f, c);
        g.fillRect (l, b - 1.0f, c, 1.0f);  g.fillRect (l, b - c, 1.0f, c);
        g.fillRect (r - c, b - 1.0f, c, 1.0f); g.fillRect (r - 1.0f, b - c, 1.0f, c);
    }
}

void StepPhraseGrid::paintNotes (juce::Graphics& g, const Layout& layout, int visible, float columnWidth, float rowHeight)
{
    const auto& grid = layout.grid;
    const auto lastVisible = std::min (firstVisibleStep + visible, stepCount) - 1;

    for (int s = firstVisibleStep; s <= lastVisible; ++s)
    {
        const auto& step = steps[(size_t) s];
        // Notes outside the rows in view are skipped.
        if (step.note < lowestNote || step.note >= lowestNote + rowCount)
            continue;

        auto length = 1;
        // length counts the following tied steps of the same note up to the last visible step, so
        // the bar stretches over them.
        while (s + length <= lastVisible && steps[(size_t) (s + length)].tie && steps[(size_t) (s + length)].note == step.note)
            ++length;

        // Bar height follows velocity: f = 0.55 * v + 0.45 with v clamped to 0.2..1, e.g. 0.72
        // gives 0.846 and 0.05 gives 0.56.
        const auto f = juce::jlimit (0.45f, 1.0f, 0.55f * juce::jlimit (0.2f, 1.0f, step.velocity) + 0.45f);
        const auto row = lowestNote + rowCount - 1 - step.note;
        const juce::Rectangle<float> bar (grid.getX() + (float) (s - firstVisibleStep) * columnWidth + 2.0f,
                                          grid.getY() + (float) row * rowHeight + rowHeight / 2.0f - f * rowHeight / 2.0f + 1.5f,
                                          std::max (0.0f, (float) length * columnWidth - 4.0f),
                                          std::max (0.0f, f * rowHeight - 3.0f));
        g.setColour (themeColour (ColourRole::accentPrimary));
        g.fillRoundedRectangle (bar, cornerSize);

        if (step.accent)
        {
            g.setColour (themeColour (ColourRole::accentLive));
            g.fillRect (bar.withWidth (std::min (3.0f, bar.getWidth())));
        }
        // The name is drawn only on bars at least 24 x 14 px, with the octave added from 36 px
        // wide.
        if (bar.getHeight() >= 14.0f && bar.getWidth() >= 24.0f)
        {
            const auto box = bar.toNearestInt();
            typography::drawText (g, 7, noteName (step.note, bar.getWidth() >= 36.0f),
                                  box.withX (box.getX() + 4).withWidth (std::max (0, box.getWidth() - 8)),
                                  themeColour (ColourRole::surfaceBase), juce::Justification::centred);
        }
    }
}

} // namespace halvet::widgets
