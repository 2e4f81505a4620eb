#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <initializer_list>

namespace halvet::widgets
{

/** Lays out up to eight controls side by side in equal slots with a gap, each at its knob
    class's size and centred in its slot. The row does not own them. */
class KnobRow : public juce::Component
{
public:
    static constexpr int maxItems = 8;

    explicit KnobRow (int knobType);

    /** Spacing step 1..7 (4, 8, 12, 16, 24, 8, 12 px); anything else: no gap. */
    void setSpacing (int step);
    /** Replaces the items (the first eight; null entries keep their slot empty). */
    void setItems (std::initializer_list<juce::Component*> components);
    void setItems (const juce::Array<juce::Component*>& components);

    int getGap() const noexcept { return gap; }
    int getNumItems() const noexcept { return itemCount; }
    juce::Component* getItem (int index) const;

    void resized() override;

private:
    const int knobType;
    std::array<juce::Component*, maxItems> items {};
    int itemCount = 0;
    int gap = 12;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobRow)
};

/** The item size of a knob class in a row. */
juce::Point<int> knobRowItemSize (int knobType);
/** The gap of a spacing step. */
int knobRowGapForStep (int step);
/** The bounds of each of `count` items of the given size in a row of `bounds`. */
juce::Array<juce::Rectangle<int>> knobRowItemBounds (juce::Rectangle<int> bounds, int count,
                                                     juce::Point<int> itemSize, int gap);

} // namespace halvet::widgets
