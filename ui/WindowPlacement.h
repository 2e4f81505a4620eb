#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui
{
/** Where a window with these bounds goes so that it lies inside the work area: moved back in when it
    fits, at the area's top-left when it does not, so its title bar stays reachable. */
juce::Point<int> positionInsideWorkArea (juce::Rectangle<int> window, juce::Rectangle<int> workArea);

/** Keeps the standalone's window inside the work area of its display: at once, and after every change
    of its size (the editor's scale grows it from its top-left corner). Only for a window of our own: a
    plug-in's window belongs to its host. */
class WorkAreaKeeper final : private juce::ComponentListener
{
public:
    explicit WorkAreaKeeper (juce::ResizableWindow& windowToKeep);
    ~WorkAreaKeeper() override;

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void keepInside();

    juce::ResizableWindow& window;

    JUCE_DECLARE_NON_COPYABLE (WorkAreaKeeper)
};
} // namespace corvane::ui
