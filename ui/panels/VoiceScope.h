#pragma once

#include "widgets/FrameTimer.h"
#include "widgets/SurfaceStylePainters.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Small oscilloscope with spectrum: the live output while a key sounds, otherwise one cycle of
    oscillator 1, oscillator 2 or their mix, synthesised from the parameters. */
class VoiceScope final : public juce::Component,
                         private halvet::widgets::FrameTimer
{
public:
    static constexpr int size = 1024, bins = size / 2, maxBars = 96;
    static constexpr float segmentWidth = 148.0f / 3.0f;

    explicit VoiceScope (CorvaneAudioProcessor& processor);
    ~VoiceScope() override;

    /** Reads the engine's scope buffer or falls back to the preview; true when samples changed. */
    bool captureScope();
    /** Two cycles of the selected view into the samples. */
    void synthesisePreview();
    /** One poll: capture, gain and trigger, spectrum; repaints unless a steady preview is already
        drawn. Returns whether it repainted. */
    bool tick();
    /** Sets `showing` from the framework and, while the scope and its page are visible, works out the
        picture at once, so the first paint after either is shown is current. Its page calls this when
        it is shown or hidden, which a child is not told of. */
    void followVisibility();

    juce::Rectangle<float> innerArea() const;
    juce::Rectangle<float> selectorArea() const;
    int barCount() const;

    int getView() const noexcept { return view; }
    bool isPreviewActive() const noexcept { return previewActive; }
    int getTriggerIndex() const noexcept { return triggerIndex; }
    float getDisplayGain() const noexcept { return displayGain; }
    const std::array<float, size>& getSamples() const noexcept { return samples; }
    void setShowingForTest (bool isShowing) noexcept { showing = isShowing; }

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;

private:
    void timerCallback() override { tick(); }
    /** What the preview is synthesised from: both waves, DCW depths and gains, the phase offset, the view. */
    using PreviewInputs = std::array<float, 8>;
    PreviewInputs readPreviewInputs() const;

    /** The picture worked out now rather than on the coming ticks: the sound while a held key sounds,
        otherwise the preview. */
    void catchUp();
    /** Trigger or gain and spectrum from the samples; repaints when the picture changed and says so. */
    bool refreshPicture();
    void findTriggerOrFollowPeak (float peak);
    void updateSpectrum();
    bool pictureChanged();

    CorvaneAudioProcessor& processor;
    juce::dsp::FFT fft { 10 };
    std::array<float, size> window {};
    std::array<float, size> samples {};
    std::array<float, size> captured {};
    PreviewInputs previewInputs {};
    std::array<float, size * 2> fftData {};
    std::array<float, bins> spectrum {};
    int silentTicks = 0;
    bool previewActive = true;
    bool showing = false;
    int view = 2;
    int triggerIndex = 0;
    float displayGain = 1.0f;
    float envelope = 0.0f;
    // What the last paint showed: a steady preview is not drawn again.
    std::array<float, size> paintedSamples {};
    bool paintedPreview = false;
    bool spectrumSettled = false;
    halvet::widgets::CachedSurface background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceScope)
};
} // namespace corvane::ui::widgets
