#pragma once

#include "FrameTimer.h"
#include "NoteScale.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace halvet::widgets
{

/** An on-screen keyboard for auditioning notes. A click plays the key under the pointer with a
    velocity from how high on the key it lands; dragging moves the note from key to key. Shows keys
    held (by the pointer or the owner), notes sounding and a short glow after a key goes down; an
    optional scale dims the keys outside it. Reports notes through callbacks only. */
class PianoKeyboard : public juce::Component,
                      private FrameTimer
{
public:
    std::function<void (int note, float velocity)> onNoteOn;
    std::function<void (int note)> onNoteOff;

    PianoKeyboard();
    ~PianoKeyboard() override;

    /** A note the pointer holds that falls outside the new range is released (with its note-off). */
    void setKeyRange (int lowestNote, int numKeys);
    void setScale (int rootPitchClass, int pitchClassMask);
    void setNoteHeld (int note, bool held);
    void setNoteSounding (int note, bool sounding);
    /** Clears every flag and glow; the note the pointer holds gets its note-off first. */
    void clearAllNotes();

    int getLowestNote() const noexcept { return lowestNote; }
    int getNumKeys() const noexcept { return numKeys; }
    int getPressedNote() const noexcept { return pressedNote; }
    int getScaleRoot() const noexcept { return scaleRoot; }
    int getScaleMask() const noexcept { return scaleMask; }
    bool isNoteHeld (int note) const noexcept { return isValidNote (note) && held[(size_t) note]; }
    bool isNoteSounding (int note) const noexcept { return isValidNote (note) && sounding[(size_t) note]; }
    float getGlow (int note) const noexcept { return isValidNote (note) ? glow[(size_t) note] : 0.0f; }
    bool isGlowing() const { return isTimerRunning(); }

    static bool isBlackKey (int note) noexcept;
    int whiteKeyCount() const noexcept;
    float whiteKeyWidth() const noexcept;
    /** The key's rectangle in local coordinates (white keys full height, black keys 62 %). */
    juce::Rectangle<float> keyBounds (int note) const noexcept;
    /** The key at a point, black keys first; -1 for none. */
    int noteAt (juce::Point<int> position) const noexcept;
    /** The velocity of a press at a row: 1.0 at the top edge, 0.2 at the bottom. */
    float velocityAt (int y) const noexcept;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override { repaint(); }

    /** One glow step, as the 30 Hz timer runs it. */
    void timerCallback() override;

private:
    static bool isValidNote (int note) noexcept { return note >= 0 && note <= 127; }
    int whiteIndex (int note) const noexcept;
    bool isOutOfScale (int note) const noexcept;
    void startGlow (int note);
    void pressNote (int note, float velocity);
    void releaseNote (int note);
    void paintWhiteKey (juce::Graphics&, int note);
    void paintBlackKey (juce::Graphics&, int note);

    int lowestNote = 36;
    int numKeys = 24;
    int pressedNote = -1;
    int hoverNote = -1;
    int scaleRoot = 0;
    std::uint16_t scaleMask = notes::chromatic;
    std::array<bool, 128> held {};
    std::array<bool, 128> sounding {};
    std::array<float, 128> glow {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PianoKeyboard)
};

} // namespace halvet::widgets
