#pragma once

#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/FilterResponseStrip.h"
#include "widgets/BypassablePanel.h"
#include "widgets/FrameTimer.h"
#include "widgets/Knob.h"
#include "widgets/ScrubField.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Filter card: on/off, model, cutoff, resonance and (for the phase model) phase mix, the filter
    envelope with its amount, and the draggable response strip. */
class VoiceFilterPanel final : public halvet::widgets::BypassablePanel,
                               private halvet::widgets::FrameTimer
{
public:
    VoiceFilterPanel (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);
    ~VoiceFilterPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Shows the phase-mix knob only for the phase model; the depth field always stays hidden. */
    void updatePhaseControls();

    FilterResponseStrip& getResponseStrip() const noexcept { return *responseStrip; }
    AdsrEnvelopeEditor& getEnvelopeEditor() const noexcept { return *envelopeEditor; }
    halvet::widgets::Knob& getModelKnob() const noexcept { return *modelKnob; }
    halvet::widgets::Knob& getCutoffKnob() const noexcept { return *cutoffKnob; }
    halvet::widgets::Knob& getResoKnob() const noexcept { return *resoKnob; }
    halvet::widgets::Knob& getPhaseMixKnob() const noexcept { return *phaseMixKnob; }
    halvet::widgets::Knob& getEnvAmountKnob() const noexcept { return *envAmountKnob; }

private:
    void timerCallback() override { updatePhaseControls(); }

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<FilterResponseStrip> responseStrip;
    std::unique_ptr<AdsrEnvelopeEditor> envelopeEditor;
    std::unique_ptr<halvet::widgets::BypassToggleChip> enableChip;
    std::unique_ptr<halvet::widgets::Knob> modelKnob, cutoffKnob, resoKnob, phaseMixKnob;
    std::unique_ptr<halvet::widgets::ScrubField> phaseDepthField;
    std::unique_ptr<halvet::widgets::Knob> envAmountKnob;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> attachments;
    bool phaseControlsShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceFilterPanel)
};
} // namespace corvane::ui::widgets
