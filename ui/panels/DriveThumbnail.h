#pragma once

#include "widgets/ListenerAdaptors.h"
#include "widgets/ParameterDrag.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace corvane::ui::widgets
{
/** A stylised transfer curve of each drive mode over inputs -1..1 (96 points). */
std::array<float, 96> transferCurve (float driveDb, int mode);

/** The drive's transfer curve; drag up to raise the amount, double-click to type it. */
class DriveThumbnail final : public juce::Component
{
public:
    explicit DriveThumbnail (juce::AudioProcessorValueTreeState& parameters);
    ~DriveThumbnail() override;

    /** Sets the drive from typed text; false (and no change) when the text holds no number. */
    bool commitTypedText (const juce::String& text);
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void closeEditor();

    juce::AudioProcessorValueTreeState& parameters;
    juce::RangedAudioParameter* driveParam;
    juce::RangedAudioParameter* modeParam;
    std::unique_ptr<halvet::widgets::AsyncParamListener> listener;
    halvet::widgets::ParameterDrag drag;
    std::unique_ptr<juce::TextEditor> inlineEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveThumbnail)
};
} // namespace corvane::ui::widgets
