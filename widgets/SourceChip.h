/*
 * Declares a chip that shows one modulation source and reports activation and drag only through
 * callbacks set by its owner.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

/** A 156 x 44 chip standing for one modulation source. Dragging it carries the source key as the
    drag description; a click, Return or Space activates it. It knows nothing of routing. */
class SourceChip : public juce::Component,
                   public juce::TooltipClient
{
public:
    using DragStarted = std::function<void (const juce::String& sourceKey, juce::Colour colour)>;
    using DragEnded = std::function<void (const juce::MouseEvent&)>;

    SourceChip (juce::String sourceKey, juce::String label);

    void setOnActivate (std::function<void()> callback);
    // Both drag callbacks are replaced together: the first gets the key and colour as a drag
    // starts, the second gets the mouseUp event that ends it.
    void setDragCallbacks (DragStarted started, DragEnded ended);
    void setDraggable (bool shouldBeDraggable);
    void setCompact (bool shouldBeCompact);
    void setEmpty (bool shouldBeEmpty);
    void setSourceDetails (juce::String key, juce::String label, juce::String tooltipName,
                           juce::Colour colour, bool empty);

    const juce::String& getSourceKey() const noexcept { return sourceKey; }
    const juce::String& getLabel() const noexcept { return label; }
    juce::Colour getColour() const noexcept { return colour; }
    bool isDraggable() const noexcept { return draggable; }
    bool isCompact() const noexcept { return compact; }
    bool isEmpty() const noexcept { return empty; }

    // The constructor, setDraggable and setSourceDetails already call this; getTooltip only
    // returns the cached text.
    void updateTooltip();
    juce::String getTooltip() override { return tooltipText; }

    bool keyPressed (const juce::KeyPress& key) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    // A colour shows only when the source is not empty and not fully transparent; otherwise
    // paintDot draws a hollow ring.
    bool hasVisibleColour() const { return ! empty && colour.getAlpha() != 0; }
    void paintDot (juce::Graphics& g, juce::Rectangle<float> dot, juce::Rectangle<float> hollowRing) const;
    void updateCursor();

    juce::String sourceKey;
    juce::String label;
    juce::String tooltipName;
    // Transparent by default, so a chip made without setSourceDetails paints a hollow ring and a
    // muted grip.
    juce::Colour colour { juce::Colours::transparentBlack };
    bool empty = false;
    bool draggable = true;
    bool compact = false;
    // Set only once mouseDrag has begun a drag; mouseUp reads it to choose drag end over
    // activation, then clears it.
    bool dragging = false;
    bool hovered = false;
    // hovered and pressed both switch the background to the selection colour; mouseExit clears
    // both.
    bool pressed = false;
    std::function<void()> onActivate;
    DragStarted onDragStarted;
    DragEnded onDragEnded;
    juce::String tooltipText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceChip)
};

} // namespace halvet::widgets
