/*
 * Declares the drive card, a bypassable panel that owns a drive thumbnail, an enable chip and a
 * list of knobs, and holds a ControlBindings member and a reference to the parameter tree. The two
 * getters hand the thumbnail and the chip out by reference.
 */
#pragma once

#include "ui/panels/ControlBinding.h"
#include "ui/panels/DriveThumbnail.h"
#include "widgets/BypassablePanel.h"
#include "widgets/Knob.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Drive card: on/off (bound to the mix), the transfer-curve thumbnail, mode and amount. */
class DriveCard final : public halvet::widgets::BypassablePanel
{
public:
    DriveCard (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor);
    ~DriveCard() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Dereferences the owned pointer without a check, so it needs the thumbnail to exist.
    DriveThumbnail& getThumbnail() const noexcept { return *thumbnail; }
    halvet::widgets::BypassToggleChip& getEnableChip() const noexcept { return *enableChip; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    std::unique_ptr<DriveThumbnail> thumbnail;
    std::unique_ptr<halvet::widgets::BypassToggleChip> enableChip;
    std::vector<std::unique_ptr<halvet::widgets::Knob>> knobs;
    ControlBindings bindings;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveCard)
};
} // namespace corvane::ui::widgets
