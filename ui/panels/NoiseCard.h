/*
 * Declares the noise card: two knobs for colour and level, a title, and a muted flag that
 * refreshMutedLook keeps in step with the level parameter.
 */
#pragma once

#include "ui/panels/ControlBinding.h"
#include "widgets/CardParts.h"
#include "widgets/Knob.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Noise card: colour and level; dimmed while the level keeps the noise silent. */
class NoiseCard final : public halvet::widgets::SectionFrame
{
public:
    // Reads the parameter tree and bindings from the processor.
    explicit NoiseCard (CorvaneAudioProcessor& processor);
    ~NoiseCard() override;

    void resized() override;
    // Also runs from the level listener after each change to noiseLevel.
    void refreshMutedLook();

    bool isMuted() const noexcept { return muted; }
    // These getters expect the two knobs made in the constructor.
    halvet::widgets::Knob& getTypeKnob() const noexcept { return *knobs[0]; }
    halvet::widgets::Knob& getLevelKnob() const noexcept { return *knobs[1]; }
    juce::Component& getTitle() const noexcept { return *title; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs; // colour, level
    ControlBindings bindings;
    // Declared last among the owned parts, so it is destroyed first, before the knobs and title it
    // updates.
    std::unique_ptr<halvet::widgets::AsyncParamListener> levelListener;
    // True while the real level is at or below the noise floor.
    bool muted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseCard)
};
} // namespace corvane::ui::widgets
