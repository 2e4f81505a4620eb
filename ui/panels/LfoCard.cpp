/*
 * Builds the LFO card: a title, a preview strip, a mode dropdown shown only when an lfo1Sync
 * parameter exists, and rate, depth and shape knobs in a knob row. formatLfoRate gives the rate
 * knob either a sync-division label or a frequency. A listener on lfo1Sync refreshes that knob's
 * text when the mode changes. resized places every part at fixed coordinates.
 */
#include "ui/panels/LfoCard.h"

#include "dsp/LfoSyncDivisions.h"
#include "dsp/ParameterTable.h"
#include "dsp/SilenceFloors.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"

namespace corvane::ui::widgets
{
juce::String formatLfoRate (juce::AudioProcessorValueTreeState& tree, double hertz)
{
    auto* sync = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("lfo1Sync"));
    auto* rate = tree.getParameter ("lfo1Rate");
    // In sync mode the real rate is turned back into 0..1 and looked up as a division, so the
    // knob's position picks the division.
    if (sync != nullptr && sync->getIndex() == dsp::choiceIndex ("lfo1Sync", "sync") && rate != nullptr)
    {
        return dsp::lfoSyncDivisionAt (rate->convertTo0to1 ((float) hertz)).label;
    }
    // Free mode shows two decimals below 10 Hz and one decimal from 10 Hz up: 2.5 gives "2.50 Hz",
    // and 12 gives "12.0 Hz".
    return juce::String (hertz, hertz >= 10.0 ? 1 : 2) + " Hz";
}

LfoCard::LfoCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : parameters (tree), bindings (tree, processor)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    title = std::make_unique<halvet::widgets::SectionTitle> ("LFO");
    addAndMakeVisible (*title);
    preview = std::make_unique<LfoPreviewStrip> (tree);
    // The callback captures processor by reference and reads the engine's output level on each
    // call. It reports sounding only above the silence floor.
    preview->isSounding = [&processor] { return processor.engine.getOutputLevelDb() > dsp::silentLevelDb; };
    addAndMakeVisible (*preview);

    if (tree.getParameter ("lfo1Sync") != nullptr)
    {
        modeDropdown = std::make_unique<halvet::widgets::ChoiceDropdown> (tree, "lfo1Sync", "LFO mode");
        modeDropdown->setJustificationType (juce::Justification::centredLeft);
        modeDropdown->getComboBox().setTooltip ("LFO mode");
        addAndMakeVisible (*modeDropdown);
    }

    const ControlSpec rows[] = {
        { "RATE", "lfo1Rate", [&tree] (double hz) { return formatLfoRate (tree, hz); }, "LFO rate" },
        { "DEPTH", "lfo1Depth", formatPercent, "LFO depth" },
        { "SHAPE", "lfo1Shape", {}, "LFO shape" },
    };
    knobs = bindings.makeKnobs (rows);
    // The rate's text switches between hertz and divisions with the mode.
    syncListener = halvet::widgets::AsyncParamListener::forComponent (tree, { "lfo1Sync" }, getRateKnob(),
                                                                     [] (halvet::widgets::Knob& knob) { knob.updateText(); knob.repaint(); });

    knobRow = std::make_unique<halvet::widgets::KnobRow> (0);
    knobRow->setSpacing (6);
    juce::Array<juce::Component*> items;
    for (auto& knob : knobs)
        items.add (knob.get());
    knobRow->setItems (items);
    addAndMakeVisible (*knobRow);
}

LfoCard::~LfoCard() = default;

void LfoCard::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void LfoCard::resized()
{
    // The title narrows from 164 to 60 px to leave room for the dropdown when there is one.
    title->setBounds (20, 8, modeDropdown != nullptr ? 60 : 164, 22);
    if (modeDropdown != nullptr)
        modeDropdown->setBounds (88, 12, 96, 22);
    preview->setBounds (16, 62, 172, 126);
    knobRow->setBounds (0, 216, 204, 96);
}
} // namespace corvane::ui::widgets
