#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
/** The drop side of a control that takes modulation sources dragged onto it: whether it takes them
    at all, the hover while one is over it, and the highlight the editor sets on every target while
    a source is being dragged. The control says what a drop does. */
class ModulationDropTarget : public juce::DragAndDropTarget
{
public:
    void setAcceptsModulationDrops (bool accepts);
    void setDragHighlight (bool on, juce::Colour colour);

    bool isDropHovering() const noexcept { return dropHover; }
    bool hasDragHighlight() const noexcept { return dragHighlight; }
    juce::Colour getDragHighlightColour() const noexcept { return dragHighlightColour; }

    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

protected:
    /** `control` is the component that repaints when the drop state changes. */
    explicit ModulationDropTarget (juce::Component& control) : dropControl (control) {}

    /** A modulation source (1..7) was dropped. Returns false when the control was deleted meanwhile. */
    virtual bool modulationSourceDropped (int sourceId) = 0;

    bool dropHover = false;
    bool dragHighlight = false;
    juce::Colour dragHighlightColour { juce::Colours::transparentBlack };

private:
    juce::Component& dropControl;
    bool acceptsDrops = false;
};
} // namespace halvet::widgets
