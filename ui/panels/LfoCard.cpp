#include "ui/panels/LfoCard.h"

#include "dsp/LfoSyncDivisions.h"
#include "dsp/ModulationTables.h"
#include "dsp/SilenceFloors.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/panels/EffectCard.h"

namespace corvane::ui::widgets
{
juce::String formatLfoRate (juce::AudioProcessorValueTreeState& tree, double hertz)
{
    auto* sync = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("lfo1Sync"));
    auto* rate = tree.getParameter ("lfo1Rate");
    if (sync != nullptr && sync->getIndex() == 1 && rate != nullptr)
    {
        const auto n = juce::jlimit (0.0f, 1.0f, rate->convertTo0to1 ((float) hertz));
        return dsp::lfoSyncDivisions[(size_t) std::round (n * 9.0f)].label;
    }
    return juce::String (hertz, hertz >= 10.0 ? 1 : 2) + " Hz";
}

juce::String lfoShapeLabel (double value)
{
    switch (juce::jmax (0, juce::roundToInt (value)))
    {
        case 0: return "SINE";
        case 1: return "TRI";
        case 2: return "SQR";
        default: return "S&H";
    }
}

LfoCard::LfoCard (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor) : parameters (tree)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    title = std::make_unique<halvet::widgets::SectionTitle> ("LFO");
    addAndMakeVisible (*title);
    preview = std::make_unique<LfoPreviewStrip> (tree);
    preview->isSounding = [&processor] { return processor.engine.getOutputLevelDb() > dsp::silentLevelDb; };
    addAndMakeVisible (*preview);

    if (tree.getParameter ("lfo1Sync") != nullptr)
    {
        modeDropdown = std::make_unique<halvet::widgets::ChoiceDropdown> (tree, "lfo1Sync", "LFO mode");
        modeDropdown->setJustificationType (juce::Justification::centredLeft);
        modeDropdown->getComboBox().setTooltip ("LFO mode");
        addAndMakeVisible (*modeDropdown);
    }

    rateKnob = makeCardKnob ("RATE", [&tree] (double hz) { return formatLfoRate (tree, hz); });
    depthKnob = makeCardKnob ("DEPTH", formatPercent);
    shapeKnob = makeCardKnob ("SHAPE", lfoShapeLabel);
    rateKnob->setTooltip ("LFO rate");
    depthKnob->setTooltip ("LFO depth");
    shapeKnob->setTooltip ("LFO shape");
    const std::pair<halvet::widgets::Knob*, const char*> bindings[] = { { rateKnob.get(), "lfo1Rate" }, { depthKnob.get(), "lfo1Depth" },
                                                                        { shapeKnob.get(), "lfo1Shape" } };
    for (const auto& [knob, id] : bindings)
        if (tree.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, id, *knob));
    matrix::wireKnob (*rateKnob, processor, "lfo1Rate", dsp::destinationIndexForParameter ("lfo1Rate"));
    matrix::wireKnob (*depthKnob, processor, "lfo1Depth", dsp::destinationIndexForParameter ("lfo1Depth"));
    // The rate's text switches between hertz and divisions with the mode.
    syncListener = halvet::widgets::AsyncParamListener::forComponent (tree, { "lfo1Sync" }, *rateKnob,
                                                                     [] (halvet::widgets::Knob& knob) { knob.updateText(); knob.repaint(); });

    knobRow = std::make_unique<halvet::widgets::KnobRow> (0);
    knobRow->setSpacing (6);
    knobRow->setItems ({ rateKnob.get(), depthKnob.get(), shapeKnob.get() });
    addAndMakeVisible (*knobRow);
}

LfoCard::~LfoCard() = default;

void LfoCard::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void LfoCard::resized()
{
    title->setBounds (20, 8, modeDropdown != nullptr ? 60 : 164, 22);
    if (modeDropdown != nullptr)
        modeDropdown->setBounds (88, 12, 96, 22);
    preview->setBounds (16, 62, 172, 126);
    knobRow->setBounds (0, 216, 204, 96);
}
} // namespace corvane::ui::widgets
