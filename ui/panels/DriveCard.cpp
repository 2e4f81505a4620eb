/*
 * Builds the drive card: a header chip that enables the section, a thumbnail, and four knobs bound
 * through ControlBindings, of which only amount and mode are shown. The chip is tied to driveMix,
 * and its state changes switch the section on or off. resized places the title, the thumbnail and
 * the two visible knobs at fixed positions.
 */
#include "ui/panels/DriveCard.h"

#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
DriveCard::DriveCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& owner)
    : halvet::widgets::BypassablePanel ("DRIVE"), parameters (tree), bindings (tree, owner)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    thumbnail = std::make_unique<DriveThumbnail> (tree);
    addAndMakeVisible (*thumbnail);
    registerBypassableContent (*thumbnail);

    // The chip is bound to the mix: on from 0.5 up, and a click writes 1 or 0.
    enableChip = std::make_unique<halvet::widgets::BypassToggleChip> (tree, "driveMix", "Drive enable", "Enable drive.");
    addAndMakeVisible (*enableChip);
    setHeaderControl (enableChip.get(), 22);
    // The callback follows later chip changes; the next line applies the chip's current state once
    // at construction.
    enableChip->onStateChange = [this] (bool on) { setSectionEnabled (on); };
    setSectionEnabled (enableChip->getToggleState());

    const ControlSpec rows[] = {
        { "AMOUNT", "drive", formatSignedDecibels, "Drive amount" },
        { "MODE", "driveMode", {}, "Drive mode" },
        { "MIX", "driveMix", formatPercent, "Drive mix", controlFlags::hidden },
        { "FDBK", "feedbackAmount", formatPercent, "Drive feedback", controlFlags::hidden },
    };
    // Hidden rows are still made and bound, so the mix and feedback knobs keep their attachments
    // and matrix wiring while unseen.
    knobs = bindings.makeKnobs (rows);
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        addChildComponent (*knobs[i]);
        // rows and knobs share indices, because makeKnobs keeps the order of the specs.
        knobs[i]->setVisible (! rows[i].has (controlFlags::hidden));
        registerBypassableContent (*knobs[i]);
    }
}

DriveCard::~DriveCard() = default;

void DriveCard::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void DriveCard::resized()
{
    BypassablePanel::resized();
    const auto w = getWidth(), h = getHeight();
    // The title starts 8 pixels down, or at the bottom on a shorter card. It leaves room for the
    // header control on the right and is at most 22 high; a card with no size gets empty title
    // bounds.
    if (w > 0 && h > 0)
        titleBar().setBounds (20, juce::jmin (h, 8), juce::jmax (0, w - 40 - headerTrailingWidth()),
                              juce::jmax (0, juce::jmin (h - juce::jmin (h, 8), 22)));
    else
        titleBar().setBounds ({});
    thumbnail->setBounds (16, 62, 172, 126);
    auto* modeKnob = bindings.findKnob ("driveMode");
    auto* amountKnob = bindings.findKnob ("drive");
    if (modeKnob == nullptr || amountKnob == nullptr) // the header control lays out before the knobs exist
        return;
    // Cells wide enough for "AMOUNT", on the centres the knobs always had.
    modeKnob->setBounds (22, 216, 52, 96);
    amountKnob->setBounds (130, 216, 52, 96);
}
} // namespace corvane::ui::widgets
