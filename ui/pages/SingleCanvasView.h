/*
 * Declares the sound page component. It owns its nine voice cards as plain members, which are
 * built from the processor in the constructor and placed in resized.
 */
#pragma once

#include "ui/panels/AmpEnvelopePanel.h"
#include "ui/panels/DetuneBar.h"
#include "ui/panels/DriveCard.h"
#include "ui/panels/LfoCard.h"
#include "ui/panels/NoiseCard.h"
#include "ui/panels/OscCard.h"
#include "ui/panels/SubCard.h"
#include "ui/panels/VoiceFilterPanel.h"

namespace corvane::ui::views
{
/** The sound page: the nine voice cards on a fixed 12-column grid. */
class SingleCanvasView final : public juce::Component
{
public:
    // Explicit, so a processor cannot convert into a view by accident.
    explicit SingleCanvasView (CorvaneAudioProcessor& processor);
    ~SingleCanvasView() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // The members are built in this declaration order, and the constructor's initialiser list
    // follows the same order.
    widgets::OscCard osc1Card, osc2Card;
    widgets::DetuneBar detuneBar;
    widgets::SubCard subCard;
    widgets::NoiseCard noiseCard;
    widgets::VoiceFilterPanel filterPanel;
    widgets::AmpEnvelopePanel ampEnvelopePanel;
    widgets::DriveCard driveCard;
    widgets::LfoCard lfoCard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleCanvasView)
};
} // namespace corvane::ui::views
