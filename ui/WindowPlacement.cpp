#include "ui/WindowPlacement.h"

namespace corvane::ui
{
juce::Point<int> positionInsideWorkArea (juce::Rectangle<int> window, juce::Rectangle<int> workArea)
{
    if (window.getWidth() > workArea.getWidth() || window.getHeight() > workArea.getHeight())
        return workArea.getTopLeft();

    return { juce::jlimit (workArea.getX(), workArea.getRight() - window.getWidth(), window.getX()),
             juce::jlimit (workArea.getY(), workArea.getBottom() - window.getHeight(), window.getY()) };
}

WorkAreaKeeper::WorkAreaKeeper (juce::ResizableWindow& windowToKeep) : window (windowToKeep)
{
    // A stored position or scale may already put it off screen.
    keepInside();
    window.addComponentListener (this);
}

WorkAreaKeeper::~WorkAreaKeeper() { window.removeComponentListener (this); }

void WorkAreaKeeper::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // Only a new size: where the user drags the window is theirs to choose.
    if (wasResized)
        keepInside();
}

void WorkAreaKeeper::keepInside()
{
    if (window.isFullScreen() || window.isMinimised())
        return;

    // A native frame lies outside the window's bounds, and has to be on screen too.
    juce::BorderSize<int> frame;
    if (auto* peer = window.getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            frame = *frameSize;

    const auto outer = frame.addedTo (window.getBounds());
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (outer))
        window.setTopLeftPosition (positionInsideWorkArea (outer, display->userArea)
                                   + juce::Point<int> (frame.getLeft(), frame.getTop()));
}
} // namespace corvane::ui
