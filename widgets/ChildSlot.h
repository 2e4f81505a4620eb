#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
/** Puts a child the parent shows but does not own into a slot, taking out the one there before.
    Returns false when the slot already held it. */
inline bool replaceChild (juce::Component& parent, juce::Component*& slot, juce::Component* replacement)
{
    if (replacement == slot)
        return false;
    if (slot != nullptr)
        parent.removeChildComponent (slot);
    slot = replacement;
    if (slot != nullptr)
        parent.addAndMakeVisible (slot);
    return true;
}
} // namespace halvet::widgets
