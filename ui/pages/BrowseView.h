#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class CorvaneAudioProcessor;

namespace corvane::presets
{
class Catalogue;
}

namespace corvane::ui::views
{
/** The preset browser overlay: category rail, search, results, detail column with audition, loading. */
class BrowseView final : public juce::Component
{
public:
    BrowseView (CorvaneAudioProcessor& processor, const presets::Catalogue& catalogue);
    ~BrowseView() override;

    std::function<void()> onClose;
    /** After a successful load, with the entry's identifier: a factory preset's file name or a user
        preset's full path (not a source key). */
    std::function<void (juce::String presetId)> onPresetLoaded;

    /** Rescans the user presets, rebuilds the rail and filters again (the overlay opens, a preset was saved). */
    void refresh();

    bool keyPressed (const juce::KeyPress& key) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    class Impl;
    Impl& getImpl() noexcept { return *impl; }

private:
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrowseView)
};
} // namespace corvane::ui::views
