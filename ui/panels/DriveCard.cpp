#include "ui/panels/DriveCard.h"

#include "dsp/ModulationTables.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
DriveCard::DriveCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& owner)
    : halvet::widgets::BypassablePanel ("DRIVE"), processor (owner), parameters (tree)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    thumbnail = std::make_unique<DriveThumbnail> (tree);
    addAndMakeVisible (*thumbnail);
    registerBypassableContent (*thumbnail);

    // The chip is bound to the mix: on from 0.5 up, and a click writes 1 or 0.
    enableChip = std::make_unique<halvet::widgets::BypassToggleChip> (tree, "driveMix", "Drive enable", "Enable drive.");
    addAndMakeVisible (*enableChip);
    setHeaderControl (enableChip.get(), 22);
    enableChip->onStateChange = [this] (bool on) { setSectionEnabled (on); };
    setSectionEnabled (enableChip->getToggleState());

    struct Row { std::unique_ptr<halvet::widgets::Knob>& knob; const char* caption; ValueFormatter format; const char* tooltip;
                 const char* id; bool wired, shown; };
    const Row rows[] = {
        { amountKnob, "AMOUNT", formatSignedDecibels, "Drive amount", "drive", true, true },
        { modeKnob, "MODE", driveModeLabel, "Drive mode", "driveMode", false, true },
        { mixKnob, "MIX", formatPercent, "Drive mix", "driveMix", false, false },
        { feedbackKnob, "FDBK", formatPercent, "Drive feedback", "feedbackAmount", true, false },
    };
    for (const auto& row : rows)
    {
        row.knob = makeCardKnob (row.caption, row.format);
        row.knob->setTooltip (row.tooltip);
        if (tree.getParameter (row.id) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, row.id, *row.knob));
        if (row.wired)
            matrix::wireKnob (*row.knob, processor, row.id, dsp::destinationIndexForParameter (row.id));
        addChildComponent (*row.knob);
        row.knob->setVisible (row.shown);
        registerBypassableContent (*row.knob);
    }
}

DriveCard::~DriveCard() = default;

void DriveCard::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void DriveCard::resized()
{
    BypassablePanel::resized();
    const auto w = getWidth(), h = getHeight();
    if (w > 0 && h > 0)
        titleBar().setBounds (20, juce::jmin (h, 8), juce::jmax (0, w - 40 - headerTrailingWidth()),
                              juce::jmax (0, juce::jmin (h - juce::jmin (h, 8), 22)));
    else
        titleBar().setBounds ({});
    thumbnail->setBounds (16, 62, 172, 126);
    if (modeKnob == nullptr || amountKnob == nullptr) // the header control lays out before the knobs exist
        return;
    // Cells wide enough for "AMOUNT", on the centres the knobs always had.
    modeKnob->setBounds (22, 216, 52, 96);
    amountKnob->setBounds (130, 216, 52, 96);
}
} // namespace corvane::ui::widgets
