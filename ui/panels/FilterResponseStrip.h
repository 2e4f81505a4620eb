#pragma once

#include "widgets/FrameTimer.h"
#include "widgets/ListenerAdaptors.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

#include <array>

namespace corvane::ui::widgets
{
/** An approximate picture of the voice filter's response from closed-form curves, 20 Hz to 20 kHz
    and -36 to +12 dB, with a handle that drags cutoff (across) and resonance (up). */
class FilterResponseStrip final : public juce::Component,
                                  private halvet::widgets::FrameTimer
{
public:
    explicit FilterResponseStrip (juce::AudioProcessorValueTreeState& parameters);
    ~FilterResponseStrip() override;

    /** The response's level (as a gain) at a frequency, for one model; the phase model's notches
        scale with mix and depth. */
    static float responseGain (float frequencyHz, float cutoffHz, float reso, int model, float phaseMix, float phaseDepth);

    float frequencyToX (float hertz) const;
    float gainToY (float gain) const;
    juce::Rectangle<int> getPlot() const noexcept { return plot; }
    /** (0, 0) without a cutoff or a plot. */
    juce::Point<float> cutoffHandlePosition() const;
    void computeResponsePath (juce::Path& path, float cutoffHz, float reso, int model, float phaseMix, float phaseDepth) const;
    /** Rebuilds the curve when a value moved; true when it did. */
    bool refresh();
    const juce::Path& getResponsePath() const noexcept { return responsePath; }

    /** One frequency label of the axis under the plot. */
    struct AxisLabel
    {
        const char* text;
        juce::Rectangle<float> box;
    };
    /** The labels drawn now: 20 Hz at the left end, then the decades, then 20 kHz at the right end,
        each only where it keeps clear of those before it (on a narrow plot the top decades crowd). */
    std::vector<AxisLabel> axisLabels() const;
    bool isDragging() const noexcept { return dragging; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    enum Watched { cutoff, reso, envAmount, model, phaseMix, phaseNotch, watchedCount };

    void timerCallback() override { refresh(); }
    float realValue (Watched which) const;

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::AsyncParamListener> listener;
    std::array<juce::RangedAudioParameter*, watchedCount> params {};
    std::array<float, watchedCount> lastValues;
    juce::Path responsePath;
    bool dragging = false;
    juce::Point<int> dragStart;
    juce::Rectangle<int> plot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterResponseStrip)
};
} // namespace corvane::ui::widgets
