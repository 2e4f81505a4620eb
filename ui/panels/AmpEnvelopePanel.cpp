/*
 * Builds the amp envelope card. It sets the primary hierarchy tier, adds an AMP ENV title and an
 * envelope editor on the four amp parameters with short captions, and then wires the editor's
 * knobs through the bindings with the "amp" prefix. Resized places the title at the top and gives
 * the editor the rest of the card.
 */
#include "ui/panels/AmpEnvelopePanel.h"

#include "ui/Retheme.h"
#include "ui/panels/EnvelopeWiring.h"

namespace corvane::ui::widgets
{
AmpEnvelopePanel::AmpEnvelopePanel (juce::AudioProcessorValueTreeState& parameters, CorvaneAudioProcessor& processor)
    : bindings (parameters, processor)
{
    applyHierarchyTier (*this, HierarchyTier::primary);
    title = std::make_unique<halvet::widgets::SectionTitle> ("AMP ENV");
    addAndMakeVisible (*title);
    editor = std::make_unique<AdsrEnvelopeEditor> (parameters, "ampAttack", "ampDecay", "ampSustain", "ampRelease");
    editor->setCaptions ({ "A", "D", "S", "R" });
    addAndMakeVisible (*editor);
    // This runs after the editor exists, because the wiring acts on that editor's knobs.
    wireEnvelopeKnobs (*editor, bindings, "amp");
}

AmpEnvelopePanel::~AmpEnvelopePanel() = default;

void AmpEnvelopePanel::paint (juce::Graphics& g) { SectionFrame::paint (g); }

void AmpEnvelopePanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (w > 0 && h > 0)
        title->setBounds (20, juce::jmin (h, 8), juce::jmax (0, w - 40), juce::jmin (h - juce::jmin (h, 8), 22));
    else
        title->setBounds ({});
    // inner is the height inside the 16 px margins, and the title takes up to 46 px of it. For
    // example, h = 312 gives inner 280, so the editor sits at y 62 with a height of 234.
    const auto inner = juce::jmax (0, h - 32);
    const auto header = juce::jmin (inner, 46);
    editor->setBounds (16, 16 + header, juce::jmax (0, w - 32), inner - header);
}
} // namespace corvane::ui::widgets
