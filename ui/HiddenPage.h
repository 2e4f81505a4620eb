#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui
{
/** True when the component or one of its parents is hidden, as every page but the current one is.
    Page pollers skip work whose only effect is on screen and catch up when the page is shown. */
inline bool isOnHiddenPage (const juce::Component& component)
{
    for (auto* c = &component; c != nullptr; c = c->getParentComponent())
        if (! c->isVisible())
            return true;
    return false;
}
} // namespace corvane::ui
