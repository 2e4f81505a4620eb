/*
 * Builds the sound page. It constructs nine cards from the processor, some through the processor's
 * parameter tree, and makes each one visible. Resized places them at fixed pixel positions from an
 * origin snapped down to the 8 px grid. Cards keep fixed sizes and are never scaled.
 */
#include "ui/pages/SingleCanvasView.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"

namespace corvane::ui::views
{
SingleCanvasView::SingleCanvasView (CorvaneAudioProcessor& processor)
    : osc1Card (processor, 1),
      osc2Card (processor, 2),
      detuneBar (processor),
      subCard (processor),
      noiseCard (processor),
      filterPanel (processor.apvts, processor),
      ampEnvelopePanel (processor.apvts, processor),
      driveCard (processor.apvts, processor),
      lfoCard (processor.apvts, processor)
{
    for (auto* card : std::initializer_list<juce::Component*> { &osc1Card, &osc2Card, &detuneBar, &subCard, &noiseCard,
                                                               &filterPanel, &ampEnvelopePanel, &driveCard, &lfoCard })
        addAndMakeVisible (card);
    setWantsKeyboardFocus (true);
}

SingleCanvasView::~SingleCanvasView() = default;

void SingleCanvasView::paint (juce::Graphics& g) { g.fillAll (tokenColour ("bg.ground", {})); }

void SingleCanvasView::resized()
{
    const auto bounds = getLocalBounds();
    // Integer division floors to a multiple of 8 for non-negative values; for example, 1290
    // becomes 1288.
    const auto cutToGrid = [] (int v) { return v / 8 * 8; };
    // Any size under 8 px in either direction cuts to 0, and the layout is skipped, leaving the
    // cards where they were.
    if (cutToGrid (bounds.getWidth()) < 8 || cutToGrid (bounds.getHeight()) < 8)
        return;

    // Twelve columns on a 108-unit pitch, cards 12 apart: a span of n columns is 108 n - 12 wide.
    const auto x0 = cutToGrid (bounds.getX()), y0 = cutToGrid (bounds.getY());
    // y is a double that is rounded to whole pixels; the other values are already integers.
    const auto place = [&] (juce::Component& card, int x, double y, int w, int h)
    { card.setBounds (x0 + x, juce::roundToInt (y0 + y), w, h); };

    place (osc1Card, 0, 0.0, 420, 312);
    place (detuneBar, 432, 0.0, 204, 312);
    place (osc2Card, 648, 0.0, 420, 312);
    // The sub and noise cards split one 312 px column: 150 + 12 + 150 = 312.
    place (subCard, 1080, 0.0, 204, 150);
    place (noiseCard, 1080, 162.0, 204, 150);
    // The second row starts at 324, which is the first row's 312 px plus the 12 px gap.
    place (filterPanel, 0, 324.0, 420, 312);
    place (ampEnvelopePanel, 432, 324.0, 420, 312);
    place (driveCard, 864, 324.0, 204, 312);
    place (lfoCard, 1080, 324.0, 204, 312);
}
} // namespace corvane::ui::views
