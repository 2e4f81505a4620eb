/*
 * Declares the effects page, a section frame that owns its seven effect cards and two racks that
 * only display them. The processor is held by reference, so the page must not outlive it.
 */
#pragma once

#include "ui/pages/FxRackSection.h"
#include "ui/panels/BitCrushCard.h"
#include "ui/panels/DelayCard.h"
#include "ui/panels/LimiterCard.h"
#include "ui/panels/ModFxCard.h"
#include "ui/panels/MultibandDriveCard.h"
#include "ui/panels/PostEqCard.h"
#include "ui/panels/ReverbCard.h"
#include "widgets/SectionFrame.h"

#include <memory>

namespace corvane::ui::widgets
{
/** The effects page: the voice rack (multiband drive, mod FX, post EQ) above the master rack
    (delay, reverb, bit crush, limiter). */
class FxPage final : public halvet::widgets::SectionFrame
{
public:
    explicit FxPage (CorvaneAudioProcessor& processor);
    ~FxPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    CorvaneAudioProcessor& processor;
    juce::Label titleLabel;
    FxRackSection voiceRack { "VOICE" };
    FxRackSection masterRack { "MASTER" };
    // Cards are held by pointer and built in the constructor body, after the racks that receive
    // their raw pointers.
    std::unique_ptr<MultibandDriveCard> multibandDriveCard;
    std::unique_ptr<ModFxCard> modFxCard;
    std::unique_ptr<PostEqCard> postEqCard;
    std::unique_ptr<DelayCard> delayCard;
    std::unique_ptr<ReverbCard> reverbCard;
    std::unique_ptr<BitCrushCard> bitCrushCard;
    std::unique_ptr<LimiterCard> limiterCard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxPage)
};
} // namespace corvane::ui::widgets
