/*
 * Builds the filter card. A response strip sits above model, cutoff, resonance and phase-mix knobs
 * in a left column, beside an ADSR editor that holds the envelope-amount knob as its accessory. A
 * 15 Hz timer polls the model so the phase-mix knob shows only for the phase model. resized then
 * splits the width between the column and the editor.
 */
#include "ui/panels/VoiceFilterPanel.h"

#include "dsp/ParameterTable.h"
#include "ui/Retheme.h"
#include "ui/ValueFormatters.h"
#include "ui/panels/EnvelopeWiring.h"
#include "ui/panels/SoundFormatters.h"

namespace corvane::ui::widgets
{
namespace
{
    // Knob width and gaps in pixels for the knob row; captionMargin is added to each caption's
    // width.
    constexpr int knobWidth = 44, knobGap = 8, narrowGap = 4, captionMargin = 2;
}

VoiceFilterPanel::VoiceFilterPanel (juce::AudioProcessorValueTreeState& tree, CorvaneAudioProcessor& processor)
    : halvet::widgets::BypassablePanel ("FILTER"), parameters (tree), bindings (tree, processor)
{
    applyHierarchyTier (*this, HierarchyTier::primary);

    responseStrip = std::make_unique<FilterResponseStrip> (tree);
    envelopeEditor = std::make_unique<AdsrEnvelopeEditor> (tree, "filterAttack", "filterDecay", "filterSustain", "filterRelease");
    for (auto* c : { static_cast<juce::Component*> (responseStrip.get()), static_cast<juce::Component*> (envelopeEditor.get()) })
    {
        addAndMakeVisible (*c);
        registerBypassableContent (*c);
    }
    wireEnvelopeKnobs (*envelopeEditor, bindings, "filter");

    enableChip = installEnableControl (tree, "filterEnabled", "Filter enabled", "Filter enabled", 22);

    // The phase mix shows for the phase model only.
    const ControlSpec stripRows[] = {
        { "MODEL", "filterModel", {}, "Filter model" },
        { "CUTOFF", "filterCutoff", formatHertzOrKilohertz, "Filter cutoff" },
        { "RESO", "filterReso", formatPercent, "Filter resonance" },
        { "PHASE", "phaseMix", formatPercent, "Phase mix" },
    };
    stripKnobs = bindings.makeKnobs (stripRows);

    phaseDepthField = std::make_unique<halvet::widgets::ScrubField> (2, false);
    bindings.bind (*phaseDepthField, { "DEPTH", "phaseNotch", formatPercent, "Phase depth" });
    phaseDepthField->setUnitSuffix ("%");
    phaseDepthField->setEditDecimals (0);
    phaseDepthField->setAccessibleTitle ("Phase depth");

    envAmountKnob = bindings.makeKnob ({ "ENV", "filterEnvAmount", formatEnvelopeAmount, "Filter envelope", controlFlags::bipolar });

    for (auto& knob : stripKnobs)
    {
        addAndMakeVisible (*knob);
        registerBypassableContent (*knob);
    }
    addAndMakeVisible (*phaseDepthField);
    registerBypassableContent (*phaseDepthField);
    envelopeEditor->setAccessory (envAmountKnob.get());

    startTimerHz (15);
    // Sets the phase-mix visibility at once rather than waiting for the first timer tick.
    updatePhaseControls();
}

VoiceFilterPanel::~VoiceFilterPanel()
{
    stopTimer();
    // envAmountKnob is declared after envelopeEditor and so is destroyed first; clearing the
    // accessory keeps the editor from pointing at it.
    envelopeEditor->setAccessory (nullptr);
}

void VoiceFilterPanel::updatePhaseControls()
{
    constexpr auto phaseModel = dsp::choiceIndex ("filterModel", "phase");
    const auto* model = parameters.getParameter ("filterModel");
    const auto shown = model != nullptr && dsp::selectsEntry (model->convertFrom0to1 (model->getValue()), phaseModel);
    getPhaseMixKnob().setVisible (shown);
    phaseDepthField->setVisible (false);
    // Layout runs again only when visibility flips, because the knob row then gains or loses a
    // knob.
    if (shown != phaseControlsShown)
    {
        phaseControlsShown = shown;
        resized();
    }
}

void VoiceFilterPanel::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void VoiceFilterPanel::resized()
{
    BypassablePanel::resized();
    const auto w = getWidth(), h = getHeight();
    // The title bar starts 8 px down, is at most 22 px tall, and leaves room for the header's
    // trailing items and 20 px margins.
    if (w > 0 && h > 0)
        titleBar().setBounds (20, juce::jmin (h, 8), juce::jmax (0, w - 40 - headerTrailingWidth()), juce::jmin (h - juce::jmin (h, 8), 22));
    else
        titleBar().setBounds ({});

    // The body sits inside a 16 px inset, below a header of up to 46 px.
    const auto cw = w - 32, ch = h - 32;
    const auto header = juce::jmin (ch, 46);
    juce::Rectangle<int> body (16, 16 + header, cw, ch - header);
    if (cw <= 0 || body.getHeight() <= 0)
        return;

    std::vector<halvet::widgets::Knob*> knobs;
    for (auto& knob : stripKnobs)
        if (phaseControlsShown || knob.get() != &getPhaseMixKnob())
            knobs.push_back (knob.get());
    const auto count = (int) knobs.size();
    auto captionsWidth = 0;
    for (auto* knob : knobs)
        captionsWidth += knob->getCaptionWidth() + captionMargin;

    // Two fifths of the width, or what the filter knobs' captions need beside each other.
    const auto leftW = juce::jmin (cw, juce::jmax (2 * juce::jmax (0, cw - 12) / 5, captionsWidth + (count - 1) * narrowGap));
    auto left = body.removeFromLeft (leftW);
    if (body.getWidth() > 12)
        body.removeFromLeft (12);
    // The envelope editor takes all the width to the right of the column and the 12 px gap.
    envelopeEditor->setBounds (body);
    if (leftW <= 0)
        return;

    // The knob row takes up to 96 px at the bottom; the response strip fills what is left above it
    // after an 8 px gap.
    auto knobRow = left.removeFromBottom (juce::jmin (left.getHeight(), 96));
    if (left.getHeight() > 8)
        left.removeFromBottom (8);
    responseStrip->setBounds (left);

    // Four knobs need 200 px; where the column is narrower they share it with narrower gaps, each
    // in proportion to its caption, rather than squeeze a caption or leave the last knob without width.
    const auto wanted = count * knobWidth + (count - 1) * knobGap;
    const auto stripW = juce::jmin (leftW, wanted);
    const auto gap = stripW >= wanted ? knobGap : narrowGap;
    const auto share = juce::jmax (0, stripW - (count - 1) * gap);
    auto strip = knobRow.withSizeKeepingCentre (stripW, juce::jmin (knobRow.getHeight(), 96));
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto last = i + 1 == knobs.size();
        // For example, four knobs want 4 * 44 + 3 * 8 = 200 px. In a 160 px column the gap is 4
        // and share is 148. Captions of 32, 42 and 32 px out of 138 then give 34, 45 and 34 px,
        // and the last knob takes the remaining 35.
        const auto width = stripW >= wanted ? knobWidth
                           : last ? strip.getWidth()
                                  : share * (knobs[i]->getCaptionWidth() + captionMargin) / juce::jmax (1, captionsWidth);
        knobs[i]->setBounds (strip.removeFromLeft (juce::jmax (0, width)));
        strip.removeFromLeft (juce::jmin (gap, strip.getWidth()));
    }
}
} // namespace corvane::ui::widgets
