/*
 * Declares the category column: fixed 44 px rows starting 84 px down, with a selection index, a
 * hover index and a pixel scroll offset that setRows leaves as they are.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace corvane::ui::views
{
/** The browser's left column: ALL, FAVOURITES, USER and the catalogue's categories with their counts. */
class CategoryRail final : public juce::Component
{
public:
    static constexpr int rowHeight = 44;
    static constexpr int rowTop = 84;

    struct Row
    {
        juce::String id;
        juce::String label;
        int count = 0;
    };

    std::function<void (int)> onSelect;

    void setRows (std::vector<Row> newRows);
    const std::vector<Row>& getRows() const noexcept { return rows; }
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selected; }
    int getScrollOffset() const noexcept { return scroll; }
    int rowAt (juce::Point<int> point) const;

    void paint (juce::Graphics& g) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    juce::MouseCursor getMouseCursor() override;

private:
    // The height of the row area is the card less the 84 px above the rows and a 24 px bottom
    // margin, and it is never negative.
    int visibleHeight() const { return juce::jmax (0, getHeight() - 108); }
    int clampScroll (int offset) const;
    void paintRow (juce::Graphics& g, int index, int y);

    std::vector<Row> rows;
    // selected starts on the first row, and hovered is -1 when no row is under the pointer. scroll
    // is the list's pixel offset, which clampScroll keeps in range.
    int selected = 0, hovered = -1, scroll = 0;
};
} // namespace corvane::ui::views
