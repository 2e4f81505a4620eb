#pragma once

#include "widgets/FrameTimer.h"
#include "widgets/ParameterDrag.h"
#include "widgets/SurfaceStylePainters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <utility>

namespace corvane::ui::widgets
{
/** The LFO's value for a shape at a phase in cycles: sine, triangle, square, or one held level per
    whole cycle (the same for the same cycle number). */
float lfoPreviewValue (int shape, float cycles);

/** Two cycles of the LFO wave, scrolling at the LFO's rate while shown and the voice sounds; a
    diagonal drag sets rate (across) and depth (up). Drawn from the parameters, never from the engine.
    While the voice is silent the wave holds still and redraws only when its shape or depth moves. */
class LfoPreviewStrip final : public juce::Component,
                              private halvet::widgets::FrameTimer
{
public:
    static constexpr int ticksPerSecond = 30;
    static constexpr float phaseWrap = 16.0f; // cycles before the held levels repeat

    explicit LfoPreviewStrip (juce::AudioProcessorValueTreeState& parameters);
    ~LfoPreviewStrip() override;

    /** Cycles per second the preview moves at (free rate, or the synced division at the stored tempo). */
    float cyclesPerSecond() const;
    /** One timer step: advance the phase and repaint while sounding, else repaint on a change. */
    void advance();
    float getPhase() const noexcept { return phase; }

    /** Whether the voice sounds now; unset means always (the wave keeps scrolling). */
    std::function<bool()> isSounding;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override { visibilityChanged(); }
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { advance(); }

    juce::AudioProcessorValueTreeState& parameters;
    juce::RangedAudioParameter *rateParam, *depthParam, *shapeParam, *syncParam, *bpmParam;
    float phase = 0.0f;
    std::pair<int, float> drawnLook { -1, -1.0f }; // shape and depth last drawn
    halvet::widgets::ParameterDrag rateDrag, depthDrag;
    halvet::widgets::CachedSurface background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoPreviewStrip)
};
} // namespace corvane::ui::widgets
