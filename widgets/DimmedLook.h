#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
/** Content shown dimmed on purpose (a bypassed card, a muted source, a slot with no route, a follower
    oscillator) fades to one opacity, the lowest at which its text still reads at 3:1 against what
    is behind it, in every theme. */
inline constexpr float dimmedOpacity = 0.6f;

/** Dims the component (or shows it at `normalOpacity` again) and marks it as dimmed. */
void setDimmed (juce::Component& component, bool dimmed, float normalOpacity = 1.0f);

/** Whether the component, or one of its parents, is dimmed on purpose or disabled. */
bool isShownDimmed (const juce::Component& component);
} // namespace halvet::widgets
