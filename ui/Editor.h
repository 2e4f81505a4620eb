#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui
{
/** The instrument's editor window. */
class Editor final : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = 1332;
    static constexpr int designHeight = 878;

    explicit Editor (CorvaneAudioProcessor& processor);

    void paint (juce::Graphics& g) override;

private:
    [[maybe_unused]] CorvaneAudioProcessor& corvaneProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace corvane::ui
