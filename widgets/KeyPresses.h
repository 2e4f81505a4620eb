#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
/** A key pressed without shift, ctrl or alt. */
inline bool hasNoModifier (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return ! (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown());
}
} // namespace halvet::widgets
