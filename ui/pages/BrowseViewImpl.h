#pragma once

#include "ui/pages/BrowseView.h"
#include "ui/pages/CategoryRail.h"
#include "ui/pages/DetailPanel.h"
#include "ui/pages/PresetLibrary.h"
#include "ui/pages/ResultsList.h"
#include "ui/pages/SearchBox.h"
#include "widgets/FrameTimer.h"

namespace corvane::ui::views
{
/** The browser's columns and shared state. Result pointers point into the catalogue or the user list;
    every rescan is followed by a rail rebuild and a filter pass, which replace them all. */
class BrowseView::Impl final : public juce::Component,
                                private halvet::widgets::FrameTimer
{
public:
    Impl (BrowseView& owner, CorvaneAudioProcessor& processor, const presets::Catalogue& catalogue,
          juce::File userFolder, PresetPreviewController::Clock clock = {});

    void refresh();
    void rebuildCategoryRail();
    void updateDetail();
    /** Loads result i; false (nothing changed, the overlay stays) when it cannot be read. */
    bool loadPreset (int index);
    void toggleFavourite();

    void rescanUserPresets();
    std::vector<const presets::PresetEntry*> allEntries() const;
    std::vector<const presets::PresetEntry*> entriesForSelectedCategory() const;
    void applyFilter();
    void onSearchTextChanged();
    void onTagClicked (const juce::String& tag);

    bool handleKey (const juce::KeyPress& key);
    bool isUserPreset (const presets::PresetEntry* entry) const;

    CategoryRail& getRail() noexcept { return rail; }
    SearchBox& getSearchBox() noexcept { return searchBox; }
    ResultsList& getResults() noexcept { return results; }
    DetailPanel& getDetail() noexcept { return detail; }
    PresetLibrary& getLibrary() noexcept { return library; }
    juce::PropertySet* getSettings() const noexcept { return settings.get(); }
    int getSelectedResult() const noexcept { return selectedResult; }
    const presets::PresetEntry* getSelectedEntry() const noexcept { return selectedEntry; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    static constexpr int idleIndexingIntervalMs = 15, idleIndexingSliceMs = 6;

    void timerCallback() override;

    BrowseView& owner;
    CorvaneAudioProcessor& processor;
    const presets::Catalogue& catalogue;
    CategoryRail rail;
    SearchBox searchBox;
    SearchIcon searchIcon;
    ResultsList results;
    DetailPanel detail;
    std::unique_ptr<juce::PropertiesFile> settings;
    juce::String query, tagFilter;
    int selectedRail = 0, selectedResult = -1;
    const presets::PresetEntry* selectedEntry = nullptr;
    juce::File userFolder;
    PresetLibrary library;
};
} // namespace corvane::ui::views
