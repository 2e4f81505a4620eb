#pragma once

#include "ui/SourceChip.h"
#include "ui/matrix/ModulationRings.h"
#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/ControlBinding.h"
#include "ui/panels/DcwVisualiser.h"
#include "ui/panels/UserEdits.h"
#include "ui/panels/WaveCell.h"
#include "widgets/Buttons.h"
#include "widgets/CardParts.h"
#include "widgets/ChoiceControls.h"
#include "widgets/FrameTimer.h"
#include "widgets/Knob.h"
#include "widgets/ListenerAdaptors.h"
#include "widgets/SectionFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** The card of one phase-distortion oscillator: wave cells, DCW curve and envelope, pitch, pulse
    width, shape and level, a chip for its strongest modulation and a copy from the other oscillator.
    Oscillator 2's card also chooses the relation and is veiled while it follows oscillator 1. */
class OscCard final : public halvet::widgets::SectionFrame,
                      private halvet::widgets::FrameTimer
{
public:
    struct RouteInfo
    {
        juce::String sourceName;
        float depth = 0.0f;
    };

    OscCard (CorvaneAudioProcessor& processor, int oscIndex);
    ~OscCard() override;

    void syncWaveCells();
    void refreshFollowState();
    void setFollowing (bool shouldFollow);
    void refreshSourceChip();
    RouteInfo describeRoute (int destination);
    /** Copies the other oscillator's ten settings into this one. */
    void copyFromOther();
    void selectWave (int index);

    bool isFollowing() const noexcept { return following; }
    const juce::String& getChipKey() const noexcept { return chipKey; }
    const juce::String& getChipLabel() const noexcept { return chipLabel; }
    WaveCell& getWaveCell (int index) const { return *waveCells[(size_t) index]; }
    SourceChip& getSourceChip() const noexcept { return *sourceChip; }
    halvet::widgets::Knob& getLevelKnob() const noexcept { return *knobs.back(); }
    juce::Component* getRelationChoice() const noexcept { return relationChoice.get(); }
    juce::Component& getCopyButton() const noexcept { return *copyButton; }
    juce::Component& getTitle() const noexcept { return *title; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

private:
    void timerCallback() override { refreshSourceChip(); }
    juce::String id (const juce::String& suffix) const { return prefix + suffix; }
    void showChip (bool shouldShow);

    juce::AudioProcessorValueTreeState& parameters;
    const matrix::RouteParameters routes { parameters }; // the chip polls them 15 times a second
    int oscIndex;
    juce::String prefix;
    std::unique_ptr<DcwVisualiser> dcwVisualiser;
    std::unique_ptr<halvet::widgets::SectionTitle> title;
    std::unique_ptr<halvet::widgets::HeaderChoice> relationChoice;
    std::unique_ptr<SourceChip> sourceChip;
    std::unique_ptr<halvet::widgets::IconButton> copyButton;
    juce::String chipKey, chipLabel;
    std::array<std::unique_ptr<WaveCell>, 10> waveCells;
    int waveRadioGroup = 0;
    std::unique_ptr<halvet::widgets::AsyncParamListener> waveListener, relationListener;
    bool following = false;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs; // pitch row (semitone, fine, pulse width), then shape and level
    std::unique_ptr<AdsrEnvelopeEditor> dcwEnvelope;
    ControlBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OscCard)
};
} // namespace corvane::ui::widgets
