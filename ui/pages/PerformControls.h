#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "widgets/FrameTimer.h"
#include "widgets/InlineChips.h"
#include "widgets/SectionHeader.h"
#include "widgets/ThemedComboBox.h"

#include <array>

namespace corvane::ui::widgets
{
/** The perform page's strip of voice and phrase settings: octave, glide, legato, phrase playback
    and hold, performance mode, key and scale, arpeggiator pattern and rate, release mode. */
class PerformControls final : public juce::Component,
                              private halvet::widgets::FrameTimer
{
public:
    explicit PerformControls (CorvaneAudioProcessor& processor);
    ~PerformControls() override;

    void refresh();

    /** The octave chip's text for a choice name. */
    static juce::String octaveText (const juce::String& choiceName);
    /** The glide chip's text for a time in seconds. */
    static juce::String glideText (double seconds);

    halvet::widgets::Tab& getModeTab (int mode) { return *std::array<halvet::widgets::Tab*, 3> { &modeOffTab, &modeSeqTab, &modeArpTab }[(size_t) juce::jlimit (0, 2, mode)]; }
    halvet::widgets::Tab& getPlayTab() { return playTab; }
    halvet::widgets::Tab& getHoldTab() { return holdTab; }
    halvet::widgets::Tab& getRetrigTab() { return retrigTab; }
    halvet::widgets::InlineChipSlider& getOctaveChip() { return octaveChip; }
    halvet::widgets::InlineChipSlider& getGlideChip() { return glideChip; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override;
    void configureVoiceControls();
    void configurePhraseControls();
    void configurePhraseChoices();
    void configureButton (juce::Button& button, const juce::String& tooltip, std::function<void()> onClick);
    void setPerformMode (int mode);
    void setRetrigger (bool shouldRetrigger);

    CorvaneAudioProcessor& processor;
    juce::AudioProcessorValueTreeState* tree;
    halvet::widgets::InlineChipSlider octaveChip { "OCT" }, glideChip { "GLIDE" };
    halvet::widgets::InlineChipToggle legatoToggle { "LEGATO" };
    halvet::widgets::Tab playTab { "PLAY" }, holdTab { "HOLD" }, modeOffTab { "OFF" }, modeSeqTab { "SEQ" },
        modeArpTab { "ARP" }, retrigTab { "RETRIG" };
    halvet::widgets::ComboBox rootBox, scaleBox, arpPatternBox, arpRateBox, releaseModeBox;
    std::array<juce::Rectangle<int>, 6> groupTitleAreas;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformControls)
};
} // namespace corvane::ui::widgets
