/*
 * Declares a piano-roll component that keeps its own fixed array of 128 steps, of which the first
 * stepCount are in use, together with its view state: the first visible step, the lowest visible
 * note, the row count, playhead, scale and edit mode. Setters such as setStep change that state
 * directly, while pointer and wheel overrides pass events to private handlers that edit steps and
 * report through onStepChanged. Auditioning goes out through a separate note-on and note-off
 * callback pair, and the two scroll bars report back through the private ScrollBar::Listener.
 */
#pragma once

#include "NoteScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace halvet::widgets
{

/** A piano-roll editor for a short monophonic phrase: columns are steps (up to 128), rows notes
    (up to 36 in view, highest at the top). Places notes, drags velocity and ties, toggles ties and
    accents, erases, scrolls, and auditions rows. Keeps its own copy of the steps and reports every
    user change through `onStepChanged`. */
class StepPhraseGrid : public juce::Component,
                       private juce::ScrollBar::Listener
{
public:
    // One column of the phrase; a default-constructed Step is an empty step with tie and accent
    // off.
    struct Step
    {
        // -1 marks an empty step; any other value is a MIDI note number 0..127.
        int note = -1;
        bool tie = false;
        bool accent = false;
        float velocity = 0.72f;

        // Compares the float velocity exactly, so two steps that differ by any velocity amount are
        // unequal.
        bool operator== (const Step& o) const noexcept
        {
            return note == o.note && tie == o.tie && accent == o.accent && velocity == o.velocity;
        }
    };

    /** Where the grid's parts lie for a size. */
    struct Layout
    {
        juce::Rectangle<float> labels, header, grid;
        float cell = 0.0f;
    };

    // Size of the steps array, and so the largest number of steps that can be held at once.
    static constexpr int maxSteps = 128;
    static constexpr int maxRows = 36;
    static constexpr int minStepWidth = 28;

    // Receives the step's index and its new value by copy.
    std::function<void (int index, Step step)> onStepChanged;
    std::function<void (int note, float velocity)> onAuditionNoteOn;
    std::function<void (int note)> onAuditionNoteOff;

    StepPhraseGrid();
    ~StepPhraseGrid() override;

    void clearSteps();
    /** Stores a step as given (note -1 or 0..127, velocity 0.05..1); no callback. */
    void setStep (int index, Step step);
    Step getStep (int index) const noexcept;
    void setStepCount (int count);
    void setNoteRange (int lowestNote, int rows);
    void setStepsPerBeat (int n);
    void setBeatsPerBar (int n);
    void setPlayheadStep (int step);
    void setCurrentNote (int note);
    void setScale (int rootPitchClass, int pitchClassMask);
    void setEditMode (int mode);
    void setShowStepHeader (bool shouldShow);
    void setSquareCells (bool shouldBeSquare);

    int getStepCount() const noexcept { return stepCount; }
    int getLowestNote() const noexcept { return lowestNote; }
    int getRowCount() const noexcept { return rowCount; }
    int getPlayheadStep() const noexcept { return playheadStep; }
    int getFirstVisibleStep() const noexcept { return firstVisibleStep; }
    int getAuditionNote() const noexcept { return auditionNote; }
    int getEditMode() const noexcept { return editMode; }
    int getCurrentNote() const noexcept { return highlightedNote; }

    Layout computeLayout() const;
    /** How many steps fit at once (never narrower than 28 px). */
    int visibleStepCount() const;
    int stepAt (float x) const;
    int rowAt (float y) const;
    int noteAt (float y) const;

    juce::ScrollBar& getHorizontalScrollBar() noexcept { return horizontalBar; }
    juce::ScrollBar& getVerticalScrollBar() noexcept { return verticalBar; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void scrollBarMoved (juce::ScrollBar*, double newRangeStart) override;

    int maxFirstVisible() const;
    // Keeps the top visible row at or below note 127. With the default 13 rows the lowest note can
    // be at most 115, whose top row is 127; more than 128 rows clamps to 0.
    int maxLowestNote() const noexcept { return std::max (0, 128 - rowCount); }
    void updateScrollBars();
    void clearHover();
    bool isInScale (int note) const noexcept;

    void startAudition (int note, float velocity);
    void stopAudition();
    void storeFromPointer (int index, Step step);
    int tiedRunEnd (int index) const;
    int tiedRunStart (int index) const;
    bool inRightEdgeZone (int step, float x) const;
    bool onNoteEnd (int step, float x, float y) const;

    void handlePointer (const juce::MouseEvent&, bool isPress);
    bool handleTieDrag (int step);
    bool handleVelocityDrag (int step, juce::Point<int> position);
    void applyEdit (int step, const juce::MouseEvent&);
    void updateHover (const juce::MouseEvent&);

    void paintRows (juce::Graphics&, const Layout&, float rowHeight);
    void paintHeader (juce::Graphics&, const Layout&, int visible, float columnWidth);
    void paintGridLines (juce::Graphics&, const Layout&, int visible, float columnWidth, float rowHeight);
    void paintMarkers (juce::Graphics&, const Layout&, int visible, float columnWidth, float rowHeight);
    void paintNotes (juce::Graphics&, const Layout&, int visible, float columnWidth, float rowHeight);

    // With these defaults the view covers notes 36 to 48 and 16 steps at 4 per beat and 4 beats
    // per bar, which is one bar.
    int lowestNote = 36;
    int rowCount = 13;
    int stepCount = 16;
    int stepsPerBeat = 4;
    int beatsPerBar = 4;
    // In these step and note fields, -1 means none.
    int playheadStep = -1;
    int lastTouchedStep = -1;
    int velocityDragStep = -1;
    int pendingClearStep = -1;
    int tieDragStart = -1;
    int hoverStep = -1;
    int hoverRow = -1;
    int auditionNote = -1;
    int firstVisibleStep = 0;
    int highlightedNote = -1;
    int scaleRoot = 0;
    std::uint16_t scaleMask = notes::chromatic;
    bool showStepHeader = true;
    bool squareCells = true;
    bool updatingScrollBars = false;
    int editMode = 0;
    // The bool is JUCE's isVertical flag, so this bar is horizontal and the next one vertical.
    juce::ScrollBar horizontalBar { false };
    juce::ScrollBar verticalBar { true };
    juce::Point<int> dragOrigin;
    // Starts at the same value as Step::velocity.
    float dragOriginVelocity = 0.72f;
    // Holds all 128 slots whatever stepCount is; each starts as a default, empty Step.
    std::array<Step, maxSteps> steps {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepPhraseGrid)
};

} // namespace halvet::widgets
