/*
 * Builds the effects page. It creates the seven effect cards from the processor's parameter state
 * and gives each one the same secondary styling. It then hands raw pointers to two racks, which
 * lay the cards out and draw arrows between them. The page keeps ownership through its unique_ptr
 * members. resized stacks the title, the voice rack and the master rack from top to bottom inside
 * the frame's content bounds.
 */
#include "ui/pages/FxPage.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/Retheme.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/ThemedLabel.h"

namespace corvane::ui::widgets
{
namespace
{
// Every card gets this after it is created, so all seven share one surface fill, a hairline border
// at 54% alpha, a 1-pixel stroke and a 4-pixel corner.
void styleAsSecondaryCard (halvet::widgets::SectionFrame& card)
{
    card.getProperties().set (theme_property::hierarchyTier, hierarchyTierName (HierarchyTier::secondary));
    card.setFillColour (tokenColour ("bg.surface", {}));
    card.setBorderColour (tokenColour ("border.hair", {}).withMultipliedAlpha (0.54f));
    card.setBorderWidth (1.0f);
    card.setCornerRadius (4.0f);
}
} // namespace

FxPage::FxPage (CorvaneAudioProcessor& p) : processor (p)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setThemedLabel (titleLabel, "EFFECTS", fontForRole (FontRole::sectionTitle), tokenColour ("text.secondary", {}));
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (voiceRack);
    addAndMakeVisible (masterRack);

    auto& parameters = processor.apvts;
    multibandDriveCard = std::make_unique<MultibandDriveCard> (parameters, processor);
    modFxCard = std::make_unique<ModFxCard> (parameters, processor);
    postEqCard = std::make_unique<PostEqCard> (parameters, processor);
    delayCard = std::make_unique<DelayCard> (parameters, processor);
    reverbCard = std::make_unique<ReverbCard> (parameters, processor);
    bitCrushCard = std::make_unique<BitCrushCard> (parameters, processor);
    limiterCard = std::make_unique<LimiterCard> (parameters, processor);

    for (halvet::widgets::SectionFrame* card : std::initializer_list<halvet::widgets::SectionFrame*> {
             multibandDriveCard.get(), modFxCard.get(), postEqCard.get(), delayCard.get(), reverbCard.get(),
             bitCrushCard.get(), limiterCard.get() })
        styleAsSecondaryCard (*card);

    // The order in each list is the left-to-right order along which the rack draws its arrows.
    voiceRack.setCards ({ multibandDriveCard.get(), modFxCard.get(), postEqCard.get() });
    masterRack.setCards ({ delayCard.get(), reverbCard.get(), bitCrushCard.get(), limiterCard.get() });
    setWantsKeyboardFocus (true);
}

FxPage::~FxPage()
{
    // Resets the cards in reverse order of creation. Each card is a child of a rack that is still
    // alive here and that keeps raw pointers to it.
    limiterCard.reset();
    bitCrushCard.reset();
    reverbCard.reset();
    delayCard.reset();
    postEqCard.reset();
    modFxCard.reset();
    multibandDriveCard.reset();
}

void FxPage::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void FxPage::resized()
{
    auto area = getContentBounds();
    // Each part takes what it can of its height, then its gap when room is left.
    const auto take = [&area] (int height, int gapAfter)
    {
        const auto part = area.removeFromTop (juce::jmin (height, area.getHeight()));
        if (area.getHeight() > gapAfter)
            area.removeFromTop (gapAfter);
        return part.getHeight() > 0 ? part : juce::Rectangle<int>();
    };
    // Example: with 300 pixels of content, the title takes 22 and its gap 8. The voice rack then
    // takes the remaining 270. Its 16-pixel gap is skipped because nothing is left, so the master
    // rack gets an empty rectangle.
    titleLabel.setBounds (take (22, 8));
    voiceRack.setBounds (take (286, 16));
    masterRack.setBounds (take (286, 0));
}
} // namespace corvane::ui::widgets
