#pragma once

#include "widgets/PresetNavigator.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui
{
/** The bar across the top of the editor: logo, workflow menu, preset navigator, tempo, master level and meter. */
class Header final : public juce::Component
{
public:
    explicit Header (CorvaneAudioProcessor& processor);
    ~Header() override;

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void()> onMenu;

    /** Shows the modulation tempo, or while the LFO is synced the tempo the audio thread last ran at. */
    void refreshBpm();
    void setOutputLevel (float decibels);
    void setPresetPosition (int index, int count);
    void setPresetName (juce::String name);

    halvet::widgets::PresetNavigator& getNavigator() noexcept { return navigator; }
    const juce::String& getTempoText() const noexcept { return tempoText; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CorvaneAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    halvet::widgets::PresetNavigator navigator;
    juce::String tempoText;
    float outputLevelDb = -120.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Header)
};
} // namespace corvane::ui
