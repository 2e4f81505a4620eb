/*
 * Lays out a row of up to maxItems components of one knob size class. The row does not delete its
 * items; a replaced item is only removed as a child. The width is split into equal slots separated
 * by a gap taken from a spacing step, and each item, capped at the class's component size, is
 * centred in its slot. setItems replaces the children and re-lays out, and setSpacing and resized
 * both place items through knobRowItemBounds.
 */
#include "KnobRow.h"
#include "KnobMetrics.h"

namespace halvet::widgets
{

juce::Point<int> knobRowItemSize (int knobType)
{
    return knobComponentSize (knobType);
}

int knobRowGapForStep (int step)
{
    static constexpr int gaps[] = { 0, 4, 8, 12, 16, 24, 8, 12 };
    // Steps 0..7 map to the table. Any other step gives no gap.
    return step >= 0 && step < (int) std::size (gaps) ? gaps[step] : 0;
}

juce::Array<juce::Rectangle<int>> knobRowItemBounds (juce::Rectangle<int> bounds, int count,
                                                     juce::Point<int> itemSize, int gap)
{
    juce::Array<juce::Rectangle<int>> result;
    if (count <= 0)
        return result;

    // Integer division leaves a remainder that goes to the last slot. Example: width 300, three
    // items, gap 8 gives slots of 94, 94 and 96.
    const auto slot = (bounds.getWidth() - gap * (count - 1)) / count;
    auto remaining = bounds.getWidth();
    auto left = bounds.getX();

    for (int i = 0; i < count; ++i)
    {
        const auto s = juce::jmin (i == count - 1 ? remaining : slot, remaining);
        remaining -= s;

        // An item is never larger than its class size or its slot, and it is centred with integer
        // halving.
        const auto w = juce::jmin (itemSize.x, s);
        const auto h = juce::jmin (itemSize.y, bounds.getHeight());
        result.add ({ left + (s - w) / 2, bounds.getY() + (bounds.getHeight() - h) / 2, w, h });

        // The gap shrinks to the width that is left, so a cramped row never runs past its bounds.
        const auto taken = juce::jmin (remaining, gap);
        remaining -= taken;
        left += s + taken;
    }
    return result;
}

KnobRow::KnobRow (int type) : knobType (type) {}

void KnobRow::setSpacing (int step)
{
    gap = knobRowGapForStep (step);
    resized();
}

void KnobRow::setItems (std::initializer_list<juce::Component*> components)
{
    juce::Array<juce::Component*> list;
    for (auto* c : components)
        list.add (c);
    setItems (list);
}

void KnobRow::setItems (const juce::Array<juce::Component*>& components)
{
    // Previous items are removed as children before the new set is installed.
    for (auto*& item : items)
    {
        if (item != nullptr)
            removeChildComponent (item);
        item = nullptr;
    }

    // Components beyond maxItems are dropped. A null entry keeps its slot but adds no child.
    itemCount = juce::jmin (components.size(), maxItems);
    for (int i = 0; i < itemCount; ++i)
    {
        items[(size_t) i] = components[i];
        if (auto* c = components[i])
            addAndMakeVisible (c);
    }
    resized();
}

juce::Component* KnobRow::getItem (int index) const
{
    return index >= 0 && index < itemCount ? items[(size_t) index] : nullptr;
}

void KnobRow::resized()
{
    const auto slots = knobRowItemBounds (getLocalBounds(), itemCount, knobRowItemSize (knobType), gap);
    for (int i = 0; i < slots.size(); ++i)
        if (auto* item = items[(size_t) i])
            item->setBounds (slots[i]);
}

} // namespace halvet::widgets
