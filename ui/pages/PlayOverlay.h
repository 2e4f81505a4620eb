#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "widgets/Buttons.h"
#include "widgets/FrameTimer.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/PerformanceSurfaces.h"
#include "widgets/PianoKeyboard.h"
#include "widgets/ScrubField.h"
#include "widgets/SectionFrame.h"
#include "widgets/SectionHeader.h"
#include "widgets/StepPhraseGrid.h"
#include "widgets/ThemedComboBox.h"

#include <array>

namespace corvane::ui::widgets
{
/** The pattern page: the step phrase grid bound to the processor's pattern, loop, rate, root and
    retrigger, the random phrase, and a playing surface of keyboard, wheels and pressure pad. */
class PlayOverlay final : public halvet::widgets::SectionFrame,
                          private halvet::widgets::FrameTimer
{
public:
    explicit PlayOverlay (CorvaneAudioProcessor& processor);
    ~PlayOverlay() override;

    void syncFromProcessor();
    void setLoopBars (int bars);
    void setSeqRetrigger (bool on);
    void panic();
    void refreshScale();
    void refreshPatternRoot();
    void refreshRate();
    void releaseKeyboardNotes();
    void stopAudition();
    /** Replaces the steps of the current loop with a random phrase in the key, drawn from `random`. */
    void randomisePhrase (juce::Random& random);
    void moveOctave (int direction);

    static juce::String bendText (float value);
    static juce::String midiValueText (float value);
    static juce::String noteNameText (double value);
    /** Steps per beat and beats per bar of a sequencer rate index. */
    static std::pair<int, int> gridRhythmFor (int rateIndex);
    /** The velocity a key played at `velocity` is queued with under the VEL strip. */
    static float playedVelocity (float strip, float velocity);

    halvet::widgets::StepPhraseGrid& getGrid() { return grid; }
    halvet::widgets::PianoKeyboard& getKeyboard() { return keyboard; }
    halvet::widgets::PerformanceSlider& getVelocityStrip() { return velocityStrip; }
    halvet::widgets::PressurePad& getPressurePad() { return pressurePad; }
    juce::ComboBox& getLoopBox() { return loopBox; }
    juce::Button& getAuditionTab() { return auditionTab; }
    juce::Button& getOctaveUpButton() { return octaveUpButton; }
    juce::Button& getRandomTab() { return randomTab; }
    juce::Button& getClearTab() { return clearTab; }
    int getLoopBars() const noexcept { return loopBars; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override;

private:
    void timerCallback() override;
    void auditionNoteOn (int note, float velocity);
    void keyboardNoteOn (int note, float velocity);
    void keyboardNoteOff (int note);
    bool holdsReleasedKeys() const noexcept;
    void showLoopLength (int length);
    void releasePageGestures();
    void selectEditMode (int mode);
    bool isHeldAnywhere (int note) const;
    float rawValue (const char* id, float fallback) const;

    CorvaneAudioProcessor& processor;
    halvet::widgets::StepPhraseGrid grid;
    halvet::widgets::PianoKeyboard keyboard;
    halvet::widgets::PerformanceWheel bendWheel;
    halvet::widgets::PerformanceSlider modStrip, velocityStrip;
    halvet::widgets::PressurePad pressurePad;
    halvet::widgets::Tab auditionTab { "AUDITION" }, noteTab { "NOTE" }, tieTab { "TIE" }, accentTab { "ACC" },
        eraseTab { "ERASE" }, clearTab { "CLEAR" }, randomTab { "RAND" }, panicTab { "PANIC" };
    halvet::widgets::CommandButton octaveUpButton { "+ OCT" }, octaveDownButton { "- OCT" };
    halvet::widgets::Tab retrigTab { "RETRIG" };
    halvet::widgets::ComboBox loopBox, rateBox;
    halvet::widgets::ScrubField rootField { 1, false };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> rateAttachment;
    std::unique_ptr<halvet::widgets::AsyncChangeListener> patternListener;
    std::array<juce::Rectangle<int>, 6> captionAreas;
    std::array<bool, 128> keyboardHeld {};
    bool releasingAll = false; // the page's own release of every key, which the hold must not keep
    int auditionNote = -1;
    int loopBars = 8;
    int lastPlayheadStep = -2, lastKeyRoot = -1, lastKeyScale = -1, lastPatternRoot = -1, lastRateIndex = -1,
        lastSoundingNote = -1;
    bool lastRetrig = false;
    bool suppressGridEcho = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlayOverlay)
};
} // namespace corvane::ui::widgets
