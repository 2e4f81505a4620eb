#pragma once

#include "widgets/FrameTimer.h"
#include "widgets/ParameterDrag.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace corvane::ui::widgets
{
/** Adds count points of values over the area, low at the bottom and high at the top; clears the path
    first and adds nothing for an empty area, fewer than two values or an empty range. */
void buildCurvePath (juce::Path& path, juce::Rectangle<float> area, const float* values, size_t count, float low, float high);

/** One cycle of an oscillator's wave without and with its DCW depth, drawn from the engine's wave
    function; a vertical drag sets the depth. Redraws only when the wave or the depth moved. */
class DcwVisualiser final : public juce::Component,
                            private halvet::widgets::FrameTimer
{
public:
    static constexpr int curvePoints = 128;
    static constexpr float repaintThreshold = 0.005f;

    DcwVisualiser (juce::AudioProcessorValueTreeState& parameters, int oscIndex);
    ~DcwVisualiser() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    /** Recomputes both curves when the wave changed or the depth moved past the threshold;
        returns whether it did. */
    bool rebuildCurves();

    const std::vector<float>& getFlatCurve() const noexcept { return flatCurve; }
    const std::vector<float>& getDcwCurve() const noexcept { return dcwCurve; }

private:
    void timerCallback() override { rebuildCurves(); }

    juce::AudioProcessorValueTreeState& parameters;
    int oscIndex;
    juce::RangedAudioParameter* dcwParam = nullptr;
    juce::AudioParameterChoice* waveParam = nullptr;
    halvet::widgets::ParameterDrag drag;
    int lastWave = -1;
    float lastDcw = -1.0f;
    std::vector<float> flatCurve, dcwCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DcwVisualiser)
};
} // namespace corvane::ui::widgets
