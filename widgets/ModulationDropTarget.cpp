/*
 * Keeps a modulation target's drop flags and repaints the control whenever one changes. A drop
 * carrying a recognised source id 1..7 is handed to the subclass.
 */
#include "ModulationDropTarget.h"

#include "KnobShared.h"

namespace halvet::widgets
{
void ModulationDropTarget::setAcceptsModulationDrops (bool accepts)
{
    acceptsDrops = accepts;
    // Turning drops off also clears any hover or highlight still shown.
    if (! accepts)
        dropHover = dragHighlight = false;
    dropControl.repaint();
}

void ModulationDropTarget::setDragHighlight (bool on, juce::Colour colour)
{
    if (on == dragHighlight)
        return;
    dragHighlight = on;
    dragHighlightColour = colour;
    dropControl.repaint();
}

bool ModulationDropTarget::isInterestedInDragSource (const SourceDetails& details)
{
    return acceptsDrops && isModulationSourceId (sourceIdFromDescription (details.description));
}

void ModulationDropTarget::itemDragEnter (const SourceDetails&)
{
    dropHover = true;
    dropControl.repaint();
}

void ModulationDropTarget::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    dropControl.repaint();
}

void ModulationDropTarget::itemDropped (const SourceDetails& details)
{
    dropHover = false;
    const auto id = sourceIdFromDescription (details.description);
    // A false return means the control is gone, so the repaint is skipped. Other drops still
    // repaint to clear the hover.
    if (isModulationSourceId (id) && ! modulationSourceDropped (id))
        return;
    dropControl.repaint();
}
} // namespace halvet::widgets
