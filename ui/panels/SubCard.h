#pragma once

#include "ui/panels/ControlBinding.h"
#include "widgets/CardParts.h"
#include "widgets/Knob.h"
#include "widgets/KnobRow.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Sub oscillator card: one SHAPE knob over the sine and the ten phase-distortion waves, level and
    drive send; dimmed while the level keeps the sub silent. */
class SubCard final : public halvet::widgets::SectionFrame
{
public:
    explicit SubCard (CorvaneAudioProcessor& processor);
    ~SubCard() override;

    void resized() override;

    /** Sets the SHAPE knob from "subMode" and "subWave" without writing them back. */
    void syncShapeKnob();
    void refreshMutedLook();

    bool isMuted() const noexcept { return muted; }
    halvet::widgets::Knob& getShapeKnob() const noexcept { return *shapeKnob; }
    halvet::widgets::Knob& getLevelKnob() const { return *bindings.findKnob ("subLevel"); }
    juce::Component& getTitle() const noexcept { return *title; }
    juce::Component& getKnobRow() const noexcept { return *knobRow; }

private:
    void shapeChangedByUser();

    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::unique_ptr<halvet::widgets::Knob> shapeKnob; // stands for "subMode" and "subWave" together
    std::vector<std::unique_ptr<halvet::widgets::Knob>> boundKnobs;
    ControlBindings bindings;
    std::unique_ptr<halvet::widgets::KnobRow> knobRow;
    std::unique_ptr<halvet::widgets::AsyncParamListener> levelListener, shapeListener;
    bool updatingShape = false;
    bool muted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubCard)
};
} // namespace corvane::ui::widgets
