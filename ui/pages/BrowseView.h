#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class CorvaneAudioProcessor;

namespace corvane::presets
{
class Catalogue;
}

namespace corvane::ui::views
{
/** The preset browser overlay: categories, list, search, detail and preview. */
class BrowseView final : public juce::Component
{
public:
    BrowseView (CorvaneAudioProcessor& processor, const presets::Catalogue& catalogue);

    std::function<void()> onClose;
    std::function<void (juce::String presetId)> onPresetLoaded;

    /** Rescans the user presets and rebuilds the category rail. */
    void refresh();

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowseView)
};
} // namespace corvane::ui::views
