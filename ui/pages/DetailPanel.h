#pragma once

#include "ui/pages/BrowserParts.h"
#include "ui/pages/PresetPreview.h"
#include "ui/pages/PresetSummary.h"
#include "widgets/SectionHeader.h"

namespace corvane::ui::views
{
/** The browser's detail column: name and tags, audition, description, signal flow, routes, macros,
    metadata, and the LOAD, CLOSE and favourite buttons. */
class DetailPanel final : public juce::Component
{
public:
    explicit DetailPanel (CorvaneAudioProcessor& processor, PresetPreviewController::Clock clock = {});
    ~DetailPanel() override;

    std::function<void()> onClose, onLoad, onToggleFavourite;
    std::function<void (juce::String)> onTagClicked;

    /** Shows an entry (null: none) with its summary; another entry ends a running audition. */
    void setPreset (const presets::PresetEntry* entry, const juce::String& categoryLabel, bool favourite);
    void setPreset (const presets::PresetEntry* entry, const juce::String& categoryLabel, bool favourite,
                    PresetSummary summary);
    void setFavourite (bool favourite);
    /** Tells that the shown preset could not be read: LOAD reads so and is disabled until another preset shows. */
    void showLoadFailure();

    void togglePreview();
    void syncPreviewButton();

    PresetPreviewController& getPreview() noexcept { return preview; }
    const PresetSummary& getSummary() const noexcept { return summary; }
    juce::Button& getLoadButton() noexcept { return loadButton; }
    juce::Button& getFavouriteButton() noexcept { return favouriteButton; }
    juce::Button& getPreviewButton() noexcept { return previewButton; }

    struct ChipHit
    {
        juce::Rectangle<int> bounds;
        juce::String tag;
    };
    const std::vector<ChipHit>& getChipHits() const noexcept { return chipHits; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    juce::MouseCursor getMouseCursor() override;

private:
    void paintHeader (juce::Graphics& g, juce::Rectangle<int> area);
    void paintChips (juce::Graphics& g, juce::Rectangle<int> area, const std::vector<juce::String>& labels, bool interactive);
    juce::Rectangle<int> paintSectionTitle (juce::Graphics& g, juce::Rectangle<int> area, const char* title);
    void paintDescription (juce::Graphics& g, juce::Rectangle<int> area);
    void paintSignalFlow (juce::Graphics& g, juce::Rectangle<int> area);
    void paintModulation (juce::Graphics& g, juce::Rectangle<int> area);
    void paintMacroSnapshot (juce::Graphics& g, juce::Rectangle<int> area);
    void paintMetadata (juce::Graphics& g, juce::Rectangle<int> area);

    const presets::PresetEntry* entry = nullptr;
    juce::String categoryLabel;
    bool favourite = false;
    PresetSummary summary;
    PresetPreviewController preview;
    TextButton closeButton, loadButton;
    FavouriteButton favouriteButton;
    PreviewPlayButton previewButton;
    halvet::widgets::EmptyState emptyState;
    std::vector<ChipHit> chipHits;
};
} // namespace corvane::ui::views
