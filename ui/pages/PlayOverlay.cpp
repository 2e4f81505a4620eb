/*
 * The play page's pattern editor and live performance surface: a step grid mirroring the
 * processor's phrase, an on-screen keyboard, bend, mod, velocity and pressure strips, edit-mode
 * and phrase tabs, loop and rate boxes, and a pattern-root field. Grid edits reach
 * processor.setStep unless suppressGridEcho is set. Every place where the page itself writes into
 * the grid sets that flag, so loads and clears are not echoed back step by step. A pattern change
 * listener and visibilityChanged resync the grid, scale and root. A 30 Hz timer, skipped on hidden
 * pages, compares the playhead, key, root, rate, retrigger and sounding note against the last*
 * fields and touches widgets only on change. keyboardHeld and auditionNote record the notes this
 * page started, so hiding, panic and destruction release exactly those.
 */
#include "ui/pages/PlayOverlay.h"
#include "ui/HiddenPage.h"

#include "ui/ColourTokens.h"
#include "ui/Retheme.h"
#include "ui/RowSlicer.h"
#include "ui/pages/RandomPhrase.h"
#include "widgets/Theme.h"
#include "widgets/Typography.h"

namespace corvane::ui::widgets
{
namespace
{
// The keyboard shows 24 keys from MIDI note 36. stepsPerBar converts bar counts to grid steps.
constexpr int keyboardLowest = 36, keyboardKeys = 24, stepsPerBar = 16;
// Caption values index both captionTexts and captionAreas, so the three must stay in the same
// order.
enum Caption { audition, editMode, phrase, danger, restart, root };
const char* const captionTexts[] { "AUDITION", "EDIT MODE", "PHRASE", "DANGER", "RESTART", "ROOT" };

// These are the only lengths the loop box offers.
bool isLoopBars (int bars) { return bars == 1 || bars == 2 || bars == 4 || bars == 8; }

juce::Rectangle<int> sliceLeft (juce::Rectangle<int>& row, int width, int gapAfter)
{
    // The gap is taken only when more than `gapAfter` pixels remain, so a trailing gap never eats
    // the last pixels of a row.
    const auto part = row.removeFromLeft (juce::jmin (width, row.getWidth()));
    if (row.getWidth() > gapAfter)
        row.removeFromLeft (gapAfter);
    return part;
}

// A group of `members` across `width` pixels with gaps of 8; the last member takes the rest.
void placeGroup (juce::Rectangle<int> group, std::initializer_list<juce::Component*> members)
{
    const auto count = (int) members.size();
    // For the edit tabs this gives (200 - 24) / 4 = 44 each, and the last member takes what
    // remains.
    const auto each = (group.getWidth() - 8 * (count - 1)) / count;
    int i = 0;
    for (auto* member : members)
        member->setBounds (++i == count ? group : sliceLeft (group, each, 8));
}
} // namespace

PlayOverlay::PlayOverlay (CorvaneAudioProcessor& p) : processor (p)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setPadding (16);
    setWantsKeyboardFocus (true);

    // Thirteen rows starting at note 36. moveOctave later shifts this range by octaves.
    grid.setNoteRange (36, 13);
    grid.setStepsPerBeat (4);
    grid.setBeatsPerBar (4);
    // The initial step count is loopBars times 16.
    grid.setStepCount (loopBars * stepsPerBar);
    grid.setShowStepHeader (true);
    grid.setSquareCells (false);
    grid.onStepChanged = [this] (int index, halvet::widgets::StepPhraseGrid::Step step)
    {
        // Edits made by the page itself run with the flag set and are not sent again.
        if (! suppressGridEcho)
            processor.setStep (index, step.note, step.tie, step.accent, step.velocity);
    };
    grid.onAuditionNoteOn = [this] (int note, float velocity) { auditionNoteOn (note, velocity); };
    grid.onAuditionNoteOff = [this] (int note)
    {
        // Only the release of the note being auditioned stops the audition. Other releases from
        // the grid are ignored.
        if (note == auditionNote)
            stopAudition();
    };
    addAndMakeVisible (grid);

    keyboard.setKeyRange (keyboardLowest, keyboardKeys);
    keyboard.onNoteOn = [this] (int note, float velocity) { keyboardNoteOn (note, velocity); };
    keyboard.onNoteOff = [this] (int note) { keyboardNoteOff (note); };
    addAndMakeVisible (keyboard);

    bendWheel.setLabel ("BEND");
    bendWheel.setValueFormatter (bendText);
    bendWheel.onValueChange = [this] (float value) { processor.pushPitchBend (value); };
    modStrip.setLabel ("MOD");
    modStrip.setValueFormatter (midiValueText);
    modStrip.onValueChange = [this] (float value) { processor.pushModWheel (value); };
    velocityStrip.setLabel ("VEL");
    velocityStrip.setValueFormatter (midiValueText);
    // The velocity strip sends nothing of its own. playedVelocity uses it to scale the velocity of
    // keyboard and audition notes.
    velocityStrip.setValue (0.85f, false);
    pressurePad.setLabel ("PRESS");
    pressurePad.setValueFormatter (midiValueText);
    pressurePad.onValueChange = [this] (float value) { processor.pushPressure (value); };
    for (juce::Component* strip : { (juce::Component*) &bendWheel, (juce::Component*) &modStrip,
                                    (juce::Component*) &velocityStrip, (juce::Component*) &pressurePad })
        addAndMakeVisible (strip);

    auditionTab.setClickingTogglesState (true);
    auditionTab.setTooltip ("Audition edited notes");
    // Audition starts on. Switching it off silences any note that is sounding.
    auditionTab.setToggleState (true, juce::dontSendNotification);
    auditionTab.onClick = [this]
    {
        if (! auditionTab.getToggleState())
            stopAudition();
    };

    const std::pair<halvet::widgets::Tab*, const char*> modeTabs[] { { &noteTab, "Note edit mode" }, { &tieTab, "Tie edit mode" },
                                                                     { &accentTab, "Accent edit mode" }, { &eraseTab, "Erase edit mode" } };
    // The loop index is the grid edit mode, which selectEditMode passes straight to the grid.
    for (int mode = 0; mode < 4; ++mode)
    {
        auto& tab = *modeTabs[mode].first;
        tab.setClickingTogglesState (true);
        tab.setTooltip (modeTabs[mode].second);
        tab.onClick = [this, mode] { selectEditMode (mode); };
    }
    selectEditMode (0);

    for (const auto bars : { 1, 2, 4, 8 })
        loopBox.addItem (juce::String (bars) + (bars == 1 ? " BAR" : " BARS"), bars);
    loopBox.setTooltip ("Loop length");
    loopBox.onChange = [this]
    {
        // ID 0 means nothing is selected, which showLoopLength sets for lengths that are not whole
        // loop bars. It is ignored here.
        if (loopBox.getSelectedId() > 0)
            setLoopBars (loopBox.getSelectedId());
    };

    rateBox.setTooltip ("Sequencer rate");
    // If patternSyncDiv is not a choice parameter, the box stays empty and unattached.
    if (auto* division = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("patternSyncDiv")))
    {
        rateBox.addItemList (division->choices, 1);
        rateAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processor.apvts, "patternSyncDiv", rateBox);
    }
    refreshRate();

    clearTab.setVariant (1);
    clearTab.setTooltip ("Clear phrase");
    clearTab.onClick = [this]
    {
        {
            // The grid clears quietly instead of sending one setStep per cell, and the processor
            // is then cleared in a single call.
            const juce::ScopedValueSetter<bool> quiet (suppressGridEcho, true);
            grid.clearSteps();
        }
        processor.clearPattern();
        // Turned back off so the tab behaves as a one-shot button. Random and panic do the same.
        clearTab.setToggleState (false, juce::dontSendNotification);
    };
    randomTab.setTooltip ("Random phrase");
    randomTab.onClick = [this]
    {
        randomisePhrase (juce::Random::getSystemRandom());
        randomTab.setToggleState (false, juce::dontSendNotification);
    };
    panicTab.setVariant (1);
    panicTab.setTooltip ("MIDI panic");
    panicTab.onClick = [this]
    {
        panic();
        panicTab.setToggleState (false, juce::dontSendNotification);
    };

    octaveUpButton.setTooltip ("Octave up");
    octaveDownButton.setTooltip ("Octave down");
    octaveUpButton.onClick = [this] { moveOctave (1); };
    octaveDownButton.onClick = [this] { moveOctave (-1); };
    for (auto* button : { &octaveUpButton, &octaveDownButton })
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    retrigTab.setClickingTogglesState (true);
    retrigTab.setTooltip ("Seq retrigger");
    retrigTab.onClick = [this] { setSeqRetrigger (retrigTab.getToggleState()); };

    rootField.setLabel ("ROOT");
    rootField.setValueFormatter (noteNameText);
    rootField.setTooltip ("Pattern root");
    rootField.attachToParameter (processor.apvts, "patternRoot");

    for (juce::Component* c : std::initializer_list<juce::Component*> { &auditionTab, &noteTab, &tieTab, &accentTab, &eraseTab,
                                                                         &clearTab, &randomTab, &panicTab, &octaveUpButton,
                                                                         &octaveDownButton, &retrigTab, &loopBox, &rateBox, &rootField })
        addAndMakeVisible (c);

    refreshScale();
    refreshPatternRoot();
    // Writes the stored value back through setSeqRetrigger. The value already matches, so no
    // gesture is sent, but the tab and lastRetrig are set.
    if (auto* raw = processor.apvts.getRawParameterValue ("seqRetrigger"))
        setSeqRetrigger (raw->load() > 0.5f);
    syncFromProcessor();

    // The SafePointer makes a callback that arrives after the page is deleted do nothing.
    juce::Component::SafePointer<PlayOverlay> safe (this);
    patternListener = std::make_unique<halvet::widgets::AsyncChangeListener> (processor.patternChanged, [safe]
    {
        if (safe != nullptr)
        {
            safe->syncFromProcessor();
            safe->refreshScale();
            safe->refreshPatternRoot();
        }
    });
    startTimerHz (30);
}

PlayOverlay::~PlayOverlay()
{
    // Closing the editor lets go of what this page started and nothing else: notes from the host or
    // a MIDI keyboard keep sounding, and phrase playback goes on.
    stopTimer();
    // Releases this page's keyboard and audition notes and its own bend and pressure.
    releasePageGestures();
}

//==============================================================================================
juce::String PlayOverlay::bendText (float value)
{
    // One unit of wheel travel is 2 semitones: 0.3 gives 0.6, which rounds to 1 and shows "+1 st".
    // Negative values carry the minus sign from the number.
    const auto semitones = (int) std::round (value * 2.0f);
    return semitones == 0 ? juce::String ("0") : (semitones > 0 ? "+" : "") + juce::String (semitones) + " st";
}

juce::String PlayOverlay::midiValueText (float value)
{
    // The value is clamped to 0..1 and scaled to 0..127, so 1.0 shows "127".
    return juce::String ((int) std::nearbyint (juce::jlimit (0.0f, 1.0f, value) * 127.0f));
}

juce::String PlayOverlay::noteNameText (double value)
{
    static const char* const names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const auto note = juce::jlimit (0, 127, (int) std::round (value));
    // Octaves are numbered so that note 60 is "C4" and note 0 is "C-1".
    return names[note % 12] + juce::String (note / 12 - 1);
}

std::pair<int, int> PlayOverlay::gridRhythmFor (int rateIndex)
{
    // Each pair is steps per beat and beats per bar. Index 4 is 4/4, the same fallback refreshRate
    // uses, and any other index is clamped into 0..6.
    static const std::pair<int, int> rhythms[] { { 1, 4 }, { 3, 2 }, { 2, 4 }, { 3, 4 }, { 4, 4 }, { 6, 4 }, { 8, 4 } };
    return rhythms[juce::jlimit (0, 6, rateIndex)];
}

float PlayOverlay::playedVelocity (float strip, float velocity)
{
    // Never below 0.05: a strip at 0.85 with velocity 1.0 gives 0.85, and a strip at 0 gives 0.05.
    return juce::jlimit (0.05f, 1.0f, strip * velocity);
}

float PlayOverlay::rawValue (const char* id, float fallback) const
{
    // The fallback is returned when no parameter has this ID.
    if (auto* raw = processor.apvts.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

//==============================================================================================
void PlayOverlay::selectEditMode (int mode)
{
    grid.setEditMode (mode);
    int i = 0;
    // Only the tab at index `mode` stays lit.
    for (auto* tab : { &noteTab, &tieTab, &accentTab, &eraseTab })
        tab->setToggleState (i++ == mode, juce::dontSendNotification);
}

void PlayOverlay::moveOctave (int direction)
{
    const auto rows = grid.getRowCount();
    // The grid shifts by 12 and is clamped so the top row stays at or below 127: with 13 rows, the
    // lowest note ranges over 0..115. At a limit nothing is reset.
    const auto lowest = juce::jlimit (0, 128 - rows, grid.getLowestNote() + 12 * direction);
    if (lowest != grid.getLowestNote())
        grid.setNoteRange (lowest, rows);
}

void PlayOverlay::auditionNoteOn (int note, float velocity)
{
    if (! auditionTab.getToggleState())
        return;
    note = juce::jlimit (0, 127, note);
    // A repeated note-on for the note already sounding is ignored, so it does not retrigger.
    if (note == auditionNote)
        return;
    // Only one note is auditioned at a time. A new note first releases the previous one.
    stopAudition();
    auditionNote = note;
    keyboard.setNoteHeld (note, true);
    processor.pushDirectNoteOn (note, playedVelocity (velocityStrip.getValue(), velocity));
}

void PlayOverlay::stopAudition()
{
    if (auditionNote < 0)
        return;
    // auditionNote is cleared before any release call, so a re-entrant stopAudition finds nothing
    // to stop.
    const auto note = std::exchange (auditionNote, -1);
    processor.pushReleaseAll (note);
    // Only keys shown on the keyboard are updated. A key stays lit if it is still held on the
    // keyboard or in the processor.
    if (note >= keyboardLowest && note < keyboardLowest + keyboardKeys)
        keyboard.setNoteHeld (note, isHeldAnywhere (note));
}

bool PlayOverlay::isHeldAnywhere (int note) const
{
    // Indexes keyboardHeld directly, so callers pass a note in 0..127.
    return keyboardHeld[(size_t) note] || processor.isNoteHeld (note);
}

void PlayOverlay::keyboardNoteOn (int note, float velocity)
{
    note = juce::jlimit (0, 127, note);
    keyboardHeld[(size_t) note] = true;
    keyboard.setNoteHeld (note, true);
    // While notes are held, the key is also shown as sounding, because its release will be
    // ignored.
    if (holdsReleasedKeys())
        keyboard.setNoteSounding (note, true);
    processor.pushNoteOn (note, playedVelocity (velocityStrip.getValue(), velocity));
}

void PlayOverlay::keyboardNoteOff (int note)
{
    // Out-of-range releases are dropped, whereas note-ons are clamped.
    if (note < 0 || note > 127)
        return;
    if (holdsReleasedKeys())
    {
        // The processor ignores releases while holding; the key keeps showing what still sounds.
        if (keyboardHeld[(size_t) note])
        {
            keyboard.setNoteHeld (note, true);
            keyboard.setNoteSounding (note, true);
        }
        return;
    }
    keyboardHeld[(size_t) note] = false;
    keyboard.setNoteHeld (note, false);
    keyboard.setNoteSounding (note, false);
    processor.pushNoteOff (note);
}

void PlayOverlay::releaseKeyboardNotes()
{
    stopAudition();
    // Only notes recorded in keyboardHeld get a note-off, and std::exchange clears each entry as
    // it goes.
    for (int note = 0; note < 128; ++note)
        if (std::exchange (keyboardHeld[(size_t) note], false))
            processor.pushNoteOff (note);
    // The keyboard's own release of a key under the pointer must not send a second note-off.
    const juce::ScopedValueSetter<bool> releasing (releasingAll, true);
    // While releasingAll is set, holdsReleasedKeys is true, so each keyboardNoteOff fired here
    // returns early. keyboardHeld is already cleared, so no key is lit again.
    keyboard.clearAllNotes();
}

// Read at each key rather than polled, so a hold switched on a moment before a key counts for it.
bool PlayOverlay::holdsReleasedKeys() const noexcept { return releasingAll || processor.holdNotes.load(); }

void PlayOverlay::releasePageGestures()
{
    releaseKeyboardNotes();
    // Only a bend or pressure the page itself moved is taken back.
    if (bendWheel.getValue() != 0.0f)
        processor.pushPitchBend (0.0f);
    if (pressurePad.getValue() != 0.0f)
        processor.pushPressure (0.0f);
    // The strips are reset after the check above, whether or not anything was sent.
    bendWheel.setValue (0.0f, false);
    pressurePad.setValue (0.0f, false);
}

void PlayOverlay::panic()
{
    // Unlike releasePageGestures, panic also stops phrase playback, sends the processor's panic,
    // and zeroes bend and pressure whatever the strips show.
    processor.setPhrasePlaying (false);
    releaseKeyboardNotes();
    processor.pushPanic();
    processor.pushPitchBend (0.0f);
    processor.pushPressure (0.0f);
    bendWheel.setValue (0.0f, false);
    pressurePad.setValue (0.0f, false);
}

//==============================================================================================
void PlayOverlay::showLoopLength (int length)
{
    if (grid.getStepCount() != length)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressGridEcho, true);
        grid.setStepCount (length);
    }
    // Integer division: 24 steps give loopBars 1.
    loopBars = length / stepsPerBar;
    // A length that is not whole bars, or not 1, 2, 4 or 8 bars, leaves the box empty. 24 steps
    // give 0 bars, and 48 steps give 3 bars, which is not offered.
    const auto bars = length % stepsPerBar == 0 ? length / stepsPerBar : 0;
    if (isLoopBars (bars))
        loopBox.setSelectedId (bars, juce::dontSendNotification);
    else
        loopBox.setSelectedId (0, juce::dontSendNotification);
    repaint();
}

void PlayOverlay::setLoopBars (int bars)
{
    // Any other count falls back to 8 bars.
    if (! isLoopBars (bars))
        bars = 8;
    loopBars = bars;
    if (grid.getStepCount() != bars * stepsPerBar)
    {
        const juce::ScopedValueSetter<bool> quiet (suppressGridEcho, true);
        grid.setStepCount (bars * stepsPerBar);
    }
    processor.setStepCount (bars * stepsPerBar);
    // The view follows the count the processor reports rather than the one requested.
    showLoopLength (processor.getStepCount());
}

void PlayOverlay::syncFromProcessor()
{
    {
        const juce::ScopedValueSetter<bool> quiet (suppressGridEcho, true);
        grid.setStepCount (processor.getStepCount());
        // All 128 step slots are copied, not just the current loop. Flag bit 1 is the tie and bit
        // 2 the accent.
        for (int i = 0; i < 128; ++i)
        {
            const auto stepFlags = processor.getStepFlags (i);
            grid.setStep (i, { processor.getStepNote (i), (stepFlags & 1) != 0, (stepFlags & 2) != 0, processor.getStepVelocity (i) });
        }
    }
    showLoopLength (processor.getStepCount());
}

void PlayOverlay::setSeqRetrigger (bool on)
{
    auto* toggle = dynamic_cast<juce::AudioParameterBool*> (processor.apvts.getParameter ("seqRetrigger"));
    if (toggle == nullptr)
        return;
    if (toggle->get() != on)
    {
        toggle->beginChangeGesture();
        *toggle = on;
        toggle->endChangeGesture();
    }
    // The tab and lastRetrig are updated even when the parameter was already right, so the timer
    // sees no change.
    retrigTab.setToggleState (on, juce::dontSendNotification);
    lastRetrig = on;
}

void PlayOverlay::refreshScale()
{
    const auto root = (int) rawValue ("keyRoot", 0.0f), scale = (int) rawValue ("keyScale", 0.0f);
    const auto mask = CorvaneAudioProcessor::scaleMask (scale);
    grid.setScale (root, mask);
    keyboard.setScale (root, mask);
    // Stored for the timer's change check and as randomisePhrase's fallback.
    lastKeyRoot = root;
    lastKeyScale = scale;
}

void PlayOverlay::refreshPatternRoot()
{
    // Falls back to note 60 when the parameter is missing.
    const auto root = juce::jlimit (0, 127, (int) std::round (rawValue ("patternRoot", 60.0f)));
    grid.setCurrentNote (root);
    lastPatternRoot = root;
}

void PlayOverlay::refreshRate()
{
    if (processor.apvts.getRawParameterValue ("patternSyncDiv") == nullptr)
    {
        grid.setStepsPerBeat (4);
        grid.setBeatsPerBar (4);
        // Index 4 matches the timer's fallback reading of 4, so a missing parameter does not
        // trigger a refresh every tick.
        lastRateIndex = 4;
        return;
    }
    const auto index = juce::jlimit (0, 6, (int) rawValue ("patternSyncDiv", 4.0f));
    const auto [stepsPerBeat, beatsPerBar] = gridRhythmFor (index);
    grid.setStepsPerBeat (stepsPerBeat);
    grid.setBeatsPerBar (beatsPerBar);
    lastRateIndex = index;
}

void PlayOverlay::randomisePhrase (juce::Random& random)
{
    RandomPhraseRange range;
    // When the key parameters are missing, the last values seen are used.
    range.root = processor.apvts.getRawParameterValue ("keyRoot") != nullptr ? (int) rawValue ("keyRoot", 0.0f) : lastKeyRoot;
    const auto scale = processor.apvts.getRawParameterValue ("keyScale") != nullptr ? (int) rawValue ("keyScale", 0.0f) : lastKeyScale;
    range.mask = CorvaneAudioProcessor::scaleMask (scale);
    range.lowestNote = grid.getLowestNote();
    range.rows = grid.getRowCount();
    range.stepCount = grid.getStepCount();

    // The grid stays quiet while each generated step is written to it and to the processor
    // directly.
    const juce::ScopedValueSetter<bool> quiet (suppressGridEcho, true);
    int index = 0;
    for (const auto& step : generateRandomPhrase (range, random))
    {
        grid.setStep (index, step);
        processor.setStep (index++, step.note, step.tie, step.accent, step.velocity);
    }
}

//==============================================================================================
void PlayOverlay::visibilityChanged()
{
    if (isVisible())
    {
        // The timer skips hidden pages, so on showing, the page resyncs and runs one tick at once
        // to catch up.
        syncFromProcessor();
        refreshScale();
        refreshPatternRoot();
        timerCallback();
    }
    else
    {
        // Hiding releases everything this page started.
        releasePageGestures();
    }
}

void PlayOverlay::timerCallback()
{
    if (isOnHiddenPage (*this))
        return;

    if (const auto step = processor.getCurrentStep(); step != lastPlayheadStep)
    {
        grid.setPlayheadStep (step);
        lastPlayheadStep = step;
    }

    // Missing parameters read as the last values, so they never look like a change.
    const auto keyRoot = (int) rawValue ("keyRoot", (float) lastKeyRoot), keyScale = (int) rawValue ("keyScale", (float) lastKeyScale);
    if (keyRoot != lastKeyRoot || keyScale != lastKeyScale)
        refreshScale();
    if (juce::jlimit (0, 127, (int) std::round (rawValue ("patternRoot", 60.0f))) != lastPatternRoot)
        refreshPatternRoot();
    if (juce::jlimit (0, 6, (int) rawValue ("patternSyncDiv", 4.0f)) != lastRateIndex)
        refreshRate();
    // Checked first so that a missing parameter does not reset lastRetrig to false.
    if (processor.apvts.getRawParameterValue ("seqRetrigger") != nullptr)
        if (const auto retrig = rawValue ("seqRetrigger", 0.0f) > 0.5f; retrig != lastRetrig)
        {
            retrigTab.setToggleState (retrig, juce::dontSendNotification);
            lastRetrig = retrig;
        }

    // Every tick, each key is lit if it is held on this keyboard, held in the processor, or being
    // auditioned.
    for (int note = keyboardLowest; note < keyboardLowest + keyboardKeys; ++note)
        keyboard.setNoteHeld (note, isHeldAnywhere (note) || note == auditionNote);

    // The old sounding key is turned off before the new one is lit. A negative value means no note
    // is sounding.
    if (const auto sounding = processor.getSoundingPatternNote(); sounding != lastSoundingNote)
    {
        if (lastSoundingNote >= 0)
            keyboard.setNoteSounding (lastSoundingNote, false);
        if (sounding >= 0)
            keyboard.setNoteSounding (sounding, true);
        lastSoundingNote = sounding;
    }
}

//==============================================================================================
void PlayOverlay::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);
    const auto area = getContentBounds();
    if (area.isEmpty())
        return;
    const auto& theme = halvet::theme::current();
    const auto captionColour = theme.colour (halvet::theme::ColourRole::textMuted);
    const auto title = area.withHeight (juce::jmin (22, area.getHeight()));
    // The title is trimmed by 52 px on the right, leaving room for the step count drawn
    // right-aligned on the same row.
    halvet::typography::drawText (g, 1, "PATTERN", title.withTrimmedRight (juce::jmin (52, title.getWidth())),
                                  theme.colour (halvet::theme::ColourRole::textPrimary), juce::Justification::centredLeft);
    halvet::typography::drawText (g, 4, juce::String (grid.getStepCount()) + " STEPS", title, captionColour, juce::Justification::centredRight);
    for (size_t i = 0; i < captionAreas.size(); ++i)
        if (! captionAreas[i].isEmpty())
            halvet::typography::drawText (g, 4, captionTexts[i], captionAreas[i], captionColour,
                                          i == danger ? juce::Justification::centredRight : juce::Justification::centredLeft);
}

void PlayOverlay::resized()
{
    auto area = getContentBounds();
    // Skips the title row that paint draws into.
    sliceTop (area, 22, 8);

    auto captions = area.removeFromTop (juce::jmin (22, area.getHeight()));
    auto controls = area.removeFromTop (juce::jmin (44, area.getHeight()));
    // 304 px on the right hold the DANGER caption and its three buttons.
    captionAreas[danger] = captions.removeFromRight (juce::jmin (304, captions.getWidth()));
    const auto dangerControls = controls.removeFromRight (juce::jmin (304, controls.getWidth()));
    // Caption widths follow the controls below: PHRASE's 200 spans loop 96 + 8 + rate 96, and ROOT
    // and RESTART sit over the root field and the retrigger tab.
    captionAreas[audition] = sliceLeft (captions, 96, 16);
    captionAreas[editMode] = sliceLeft (captions, 200, 16);
    captionAreas[phrase] = sliceLeft (captions, 200, 16);
    captionAreas[root] = sliceLeft (captions, 96, 8);
    captionAreas[restart] = sliceLeft (captions, 96, 0);

    auditionTab.setBounds (sliceLeft (controls, 96, 16));
    placeGroup (sliceLeft (controls, 200, 16), { &noteTab, &tieTab, &accentTab, &eraseTab });
    loopBox.setBounds (sliceLeft (controls, 96, 8));
    rateBox.setBounds (sliceLeft (controls, 96, 16));
    rootField.setBounds (sliceLeft (controls, 96, 8));
    retrigTab.setBounds (sliceLeft (controls, 96, 0));
    placeGroup (dangerControls, { &randomTab, &clearTab, &panicTab });

    if (area.getHeight() > 16)
        area.removeFromTop (16);
    // The block takes the height minus 112 for the bottom row, at least 200 and never more than
    // remains: 500 gives 388, 250 gives 200 and 150 gives 150.
    auto block = sliceTop (area, juce::jmin (area.getHeight(), juce::jmax (area.getHeight() - 112, 200)), 16);
    // The octave buttons are 16 px strips, 56 px wide at most, at the top and bottom left of the
    // block. The grid gets the height between them.
    octaveUpButton.setBounds (block.removeFromTop (juce::jmin (block.getHeight(), 16)).withWidth (juce::jmin (block.getWidth(), 56)));
    octaveDownButton.setBounds (block.removeFromBottom (juce::jmin (block.getHeight(), 16)).withWidth (juce::jmin (block.getWidth(), 56)));
    grid.setBounds (block);

    auto bottom = area.removeFromTop (juce::jmin (area.getHeight(), 96));
    // 252 px holds the four strips: 44 + 8 + 44 + 8 + 44 + 8 + 96.
    auto strips = bottom.removeFromRight (juce::jmin (bottom.getWidth(), 252));
    RowSlicer slicer { &strips, {}, 8 };
    slicer.take (&bendWheel, 44).take (&modStrip, 44).take (&velocityStrip, 44).take (&pressurePad, 96);
    // After a 16 px gap, the keyboard gets the rest of the bottom row.
    bottom.removeFromRight (juce::jmin (16, bottom.getWidth()));
    keyboard.setBounds (bottom);
}
} // namespace corvane::ui::widgets
