#include "ui/pages/BrowseView.h"

#include "ui/ColourTokens.h"
#include "ui/StandInFrame.h"

namespace corvane::ui::views
{
BrowseView::BrowseView (CorvaneAudioProcessor& processor, const presets::Catalogue& catalogue)
{
    juce::ignoreUnused (processor, catalogue);
    setWantsKeyboardFocus (true);
}

void BrowseView::refresh() {}

void BrowseView::paint (juce::Graphics& g)
{
    // An overlay: opaque, so the page beneath does not show through.
    g.fillAll (tokenColour ("bg.panel", {}));
    paintStandIn (g, getLocalBounds(), "Browse presets");
}
} // namespace corvane::ui::views
