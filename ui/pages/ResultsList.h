#pragma once

#include "processor/PresetCatalogue.h"
#include "widgets/SectionHeader.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane::ui::views
{
/** The browser's middle column: the filtered presets, numbered, with their favourite stars. */
class ResultsList final : public juce::Component
{
public:
    static constexpr int rowHeight = 76;
    static constexpr int headerTop = 76; // under the search box, which covers the card's top row
    static constexpr int rowTop = 104;

    ResultsList();

    std::function<void (int)> onSelectionChanged, onActivate;
    std::function<bool (juce::StringRef)> isFavourite;

    /** Takes the results over; selection and scroll stay as they were. */
    void setResults (std::vector<const presets::PresetEntry*> newResults);
    const std::vector<const presets::PresetEntry*>& getResults() const noexcept { return results; }

    /** Selects, scrolls the row into view and reports; indices outside the results are ignored. */
    void setSelectedIndex (int index);
    /** Selects without reporting and scrolls to the top (a new filter pass). */
    void resetSelection (int index);
    int getSelectedIndex() const noexcept { return selected; }
    int getScrollOffset() const noexcept { return scroll; }

    void setHeaderText (const juce::String& text);
    const juce::String& getHeaderText() const noexcept { return header; }
    bool isShowingEmptyState() const { return emptyState.isVisible(); }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;

private:
    int visibleHeight() const { return juce::jmax (0, getHeight() - rowTop - 24); }
    void paintRow (juce::Graphics& g, int index, juce::Rectangle<int> row);

    std::vector<const presets::PresetEntry*> results;
    int selected = -1, scroll = 0;
    juce::String header { "RESULTS" };
    halvet::widgets::EmptyState emptyState;
};
} // namespace corvane::ui::views
