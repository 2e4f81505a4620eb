#pragma once

#include "widgets/Buttons.h"
#include "widgets/InlineChips.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/PeakLevelMeter.h"
#include "widgets/PresetNavigator.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui
{
/** The bar across the top of the editor: logo, workflow menu, preset navigator, tempo, master level and meter. */
class Header final : public juce::Component
{
public:
    /** The workflow menu's icon button. */
    class MenuButton final : public halvet::widgets::IconButton
    {
    public:
        MenuButton();
    };

    explicit Header (CorvaneAudioProcessor& processor);
    ~Header() override;

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void()> onMenu;

    /** Shows the modulation tempo, or while the LFO is synced the tempo the audio thread last ran at. */
    void refreshBpm();
    void setOutputLevel (float decibels);
    /** The factory position; an index below 1 shows "USER" instead (a preset outside the factory list). */
    void setPresetPosition (int index, int count);
    void setPresetName (juce::String name);

    /** Tempo text: one decimal below 100, whole numbers from 100 up. */
    static juce::String formatTempo (double bpm);
    /** Level text: minus infinity from -59.5 dB down, else one decimal and " dB". */
    static juce::String formatLevel (double decibels);
    /** The level the meter shows for a read-out level. */
    static float meterLevelFor (float decibels);

    halvet::widgets::PresetNavigator& getNavigator() noexcept { return navigator; }
    halvet::widgets::InlineChipSlider& getBpmChip() noexcept { return bpmChip; }
    halvet::widgets::InlineChipSlider& getMasterChip() noexcept { return masterChip; }
    halvet::widgets::PeakLevelMeter& getMeter() noexcept { return meter; }
    MenuButton& getMenuButton() noexcept { return menuButton; }
    /** The tempo chip's label and value as shown, e.g. "BPM 99.5". */
    juce::String getTempoText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CorvaneAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    halvet::widgets::PresetNavigator navigator;
    halvet::widgets::InlineChipSlider bpmChip { "BPM" };
    halvet::widgets::InlineChipSlider masterChip { "MASTER" };
    halvet::widgets::PeakLevelMeter meter;
    MenuButton menuButton;
    std::unique_ptr<halvet::widgets::AsyncParamListener> tempoListener;
    juce::String tempoLabel;
    double shownSyncedTempo = 0.0;
    int shownIndex = 0, shownCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};
} // namespace corvane::ui
