/*
 * Builds the noise card from two bound knobs and keeps its muted look in step with the level. A
 * listener on noiseLevel calls refreshMutedLook, which dims the card when the level is at or below
 * the floor.
 */
#include "ui/panels/NoiseCard.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/Retheme.h"
#include "ui/panels/MutedLook.h"
#include "ui/panels/SoundFormatters.h"

namespace corvane::ui::widgets
{
NoiseCard::NoiseCard (CorvaneAudioProcessor& owner)
    : parameters (owner.apvts), bindings (owner.apvts, owner)
{
    // The card starts in the utility tier; refreshMutedLook sets the tier again right after.
    applyHierarchyTier (*this, HierarchyTier::utility);
    title = std::make_unique<halvet::widgets::SectionTitle> ("Noise");
    addAndMakeVisible (*title);

    // TYPE has no formatter. The order of the rows fixes the knob indices used by getTypeKnob (0)
    // and getLevelKnob (1).
    const ControlSpec rows[] = {
        { "TYPE", "noiseColour", {}, "Noise colour" },
        { "LEVEL", "noiseLevel", formatLevelDecibels, "Noise level" },
    };
    knobs = bindings.makeKnobs (rows);
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);

    // Each change to noiseLevel refreshes the muted look on the component's side.
    levelListener = halvet::widgets::AsyncParamListener::forComponent (parameters, { "noiseLevel" }, *this,
                                                                      [] (NoiseCard& card) { card.refreshMutedLook(); });
    // Sets the look once from the current level, since the listener reacts only to later changes.
    refreshMutedLook();
}

NoiseCard::~NoiseCard() = default;

void NoiseCard::refreshMutedLook()
{
    auto* level = parameters.getParameter ("noiseLevel");
    // Without the parameter, the muted flag and the look stay as they were.
    if (level == nullptr)
        return;
    muted = level->convertFrom0to1 (level->getValue()) <= noiseLevelFloorDb;
    applyMutedLook (*this, *title, { knobs[0].get(), knobs[1].get() }, muted);
}

void NoiseCard::resized()
{
    SectionFrame::resized();
    const auto w = getWidth(), h = getHeight();
    title->setBounds (20, 8, juce::jmax (0, w - 40), juce::jmax (0, juce::jmin (22, h - 8)));
    juce::Rectangle<int> body (8, 38, juce::jmax (0, w - 16), juce::jmax (0, h - 38));
    auto row = body.removeFromBottom (juce::jmin (96, body.getHeight()));
    // The bottom row, at most 96 px high, splits into two equal cells with an 8 px gap. At a width
    // of 200, the body is 184 wide, each cell 88.
    auto typeCell = row.removeFromLeft ((row.getWidth() - 8) / 2);
    row.removeFromLeft (juce::jmin (8, row.getWidth()));
    const auto place = [] (juce::Component& knob, juce::Rectangle<int> cell)
    { knob.setBounds (cell.withSizeKeepingCentre (juce::jmin (44, cell.getWidth()), juce::jmin (96, cell.getHeight()))); };
    place (getTypeKnob(), typeCell);
    place (getLevelKnob(), row);
}
} // namespace corvane::ui::widgets
