#pragma once

#include "ui/panels/ControlBinding.h"
#include "ui/panels/LfoPreviewStrip.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/Knob.h"
#include "widgets/KnobRow.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The rate knob's text: the synced division's label while the LFO is synced, else the frequency. */
juce::String formatLfoRate (juce::AudioProcessorValueTreeState& tree, double hertz);

/** LFO card: free or synced mode, rate, depth and shape, with the moving preview. */
class LfoCard final : public halvet::widgets::SectionFrame
{
public:
    LfoCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);
    ~LfoCard() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    LfoPreviewStrip& getPreview() const noexcept { return *preview; }
    halvet::widgets::Knob& getRateKnob() const { return *bindings.findKnob ("lfo1Rate"); }

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::unique_ptr<LfoPreviewStrip> preview;
    std::unique_ptr<halvet::widgets::ChoiceDropdown> modeDropdown;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs;
    std::unique_ptr<halvet::widgets::KnobRow> knobRow;
    ControlBindings bindings;
    std::unique_ptr<halvet::widgets::AsyncParamListener> syncListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoCard)
};
} // namespace corvane::ui::widgets
