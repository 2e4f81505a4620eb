#pragma once

#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/ControlBinding.h"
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
    halvet::widgets::Knob& getModelKnob() const { return knobFor ("filterModel"); }
    halvet::widgets::Knob& getCutoffKnob() const { return knobFor ("filterCutoff"); }
    halvet::widgets::Knob& getResoKnob() const { return knobFor ("filterReso"); }
    halvet::widgets::Knob& getPhaseMixKnob() const { return knobFor ("phaseMix"); }
    halvet::widgets::Knob& getEnvAmountKnob() const noexcept { return *envAmountKnob; }

private:
    void timerCallback() override { updatePhaseControls(); }
    halvet::widgets::Knob& knobFor (const char* parameterId) const { return *bindings.findKnob (parameterId); }

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<FilterResponseStrip> responseStrip;
    std::unique_ptr<AdsrEnvelopeEditor> envelopeEditor;
    std::unique_ptr<halvet::widgets::BypassToggleChip> enableChip;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> stripKnobs; // under the response, left to right
    std::unique_ptr<halvet::widgets::ScrubField> phaseDepthField;
    std::unique_ptr<halvet::widgets::Knob> envAmountKnob;
    ControlBindings bindings;
    bool phaseControlsShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceFilterPanel)
};
} // namespace corvane::ui::widgets
