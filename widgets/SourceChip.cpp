/*
 * Implements a focusable chip that paints a coloured dot, an optional grip and a label, and turns
 * pointer and key input into either an activation or the start of a drag and drop. Each display
 * setter changes one flag and repaints only on a real change, while setSourceDetails replaces key,
 * label, tooltip name, colour and empty flag together and rebuilds the tooltip. A press arms the
 * chip. A drag on a draggable chip hands the source key to the nearest DragAndDropContainer. The
 * release then reports either the end of that drag or, when the mouse was not dragged, an
 * activation.
 */
#include "SourceChip.h"
#include "Theme.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
}

SourceChip::SourceChip (juce::String key, juce::String labelText)
    : sourceKey (std::move (key)), label (std::move (labelText))
{
    // 156 x 44 is only the starting size; paint lays everything out from the current bounds.
    setSize (156, 44);
    setWantsKeyboardFocus (true);
    // draggable starts true, so the cursor and the tooltip sentence begin in their drag form; the
    // tooltip is built after the label is stored so it can use it.
    updateCursor();
    setTitle (label);
    updateTooltip();
}

void SourceChip::setOnActivate (std::function<void()> callback) { onActivate = std::move (callback); }

void SourceChip::setDragCallbacks (DragStarted started, DragEnded ended)
{
    onDragStarted = std::move (started);
    onDragEnded = std::move (ended);
}

void SourceChip::updateCursor()
{
    setMouseCursor (draggable ? juce::MouseCursor::DraggingHandCursor : juce::MouseCursor::PointingHandCursor);
}

void SourceChip::setDraggable (bool shouldBeDraggable)
{
    // An unchanged value returns early so repeated calls cost no repaint; both the cursor and the
    // tooltip sentence depend on this flag.
    if (draggable == shouldBeDraggable)
        return;
    draggable = shouldBeDraggable;
    updateCursor();
    updateTooltip();
    repaint();
}

void SourceChip::setCompact (bool shouldBeCompact)
{
    if (compact == shouldBeCompact)
        return;
    compact = shouldBeCompact;
    repaint();
}

void SourceChip::setEmpty (bool shouldBeEmpty)
{
    if (empty == shouldBeEmpty)
        return;
    empty = shouldBeEmpty;
    repaint();
}

void SourceChip::setSourceDetails (juce::String key, juce::String labelText, juce::String nameForTooltip,
                                   juce::Colour newColour, bool isEmptySource)
{
    sourceKey = std::move (key);
    label = std::move (labelText);
    tooltipName = std::move (nameForTooltip);
    colour = newColour;
    empty = isEmptySource;
    // Keeps the accessibility title in step with the visible label.
    setTitle (label);
    updateTooltip();
    repaint();
}

void SourceChip::updateTooltip()
{
    const juce::String sentence = draggable
        ? "Drag to a destination, or press Return to choose a modulation destination."
        : "Choose a modulation source.";
    // The name prefers tooltipName and falls back to the label, e.g. label "LFO 1" on a
    // non-draggable chip gives "LFO 1. Choose a modulation source."; with both empty only the
    // sentence remains.
    const auto name = tooltipName.isNotEmpty() ? tooltipName : label;
    tooltipText = name.isNotEmpty() ? name + ". " + sentence : sentence;
}

bool SourceChip::keyPressed (const juce::KeyPress& key)
{
    // Only Return and Space are consumed; other keys return false so they travel on to the parent.
    if (key.getKeyCode() != juce::KeyPress::returnKey && key.getKeyCode() != juce::KeyPress::spaceKey)
        return false;
    // The callback is copied before the call, so the owner may replace or clear onActivate from
    // inside it without destroying the running function.
    if (auto activate = onActivate)
        activate();
    return true;
}

void SourceChip::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SourceChip::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    pressed = false;
    repaint();
}

void SourceChip::mouseDown (const juce::MouseEvent&)
{
    if (isShowing()) // focus can only go to a component on screen
        grabKeyboardFocus();
    // Each press starts as a possible click; dragging becomes true only once mouseDrag really
    // starts a drag.
    dragging = false;
    pressed = true;
    repaint();
}

void SourceChip::mouseDrag (const juce::MouseEvent&)
{
    if (! draggable)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // With no drag container above the chip, or a drag already running, nothing starts; the second
    // check also stops later mouseDrag events from restarting the same drag.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    dragging = true;
    // The owner hears the key and colour before startDragging, so it can prepare before targets
    // first see the drag.
    if (onDragStarted)
        onDragStarted (sourceKey, colour);
    // The description is the source key as a var; an empty ScaledImage lets JUCE take the drag
    // image from the chip, and false keeps the drag out of other JUCE windows.
    container->startDragging (juce::var (sourceKey), this, juce::ScaledImage(), false, nullptr);
}

void SourceChip::mouseUp (const juce::MouseEvent& e)
{
    // The owner may rebuild its chips from either callback: run copies and stop if this one went.
    const juce::Component::SafePointer<SourceChip> self (this);
    // A real drag ends with onDragEnded; otherwise the release counts as a click only when the
    // mouse was not dragged, so a drag that never started a drag activates nothing.
    if (dragging)
    {
        if (auto ended = onDragEnded)
            ended (e);
    }
    else if (! e.mouseWasDraggedSinceMouseDown())
    {
        if (auto activate = onActivate)
            activate();
    }
    // A callback may have deleted this chip; the SafePointer is then null and no member may be
    // touched.
    if (self == nullptr)
        return;
    dragging = false;
    pressed = false;
    repaint();
}

void SourceChip::paintDot (juce::Graphics& g, juce::Rectangle<float> dot, juce::Rectangle<float> hollowRing) const
{
    // A source with a visible colour gets a filled dot; an empty or transparent one gets a thin
    // muted ring inset half a pixel.
    if (hasVisibleColour())
    {
        g.setColour (colour);
        g.fillEllipse (dot);
    }
    else
    {
        g.setColour (theme::current().colour (ColourRole::textMuted).withAlpha (0.4f));
        g.drawEllipse (hollowRing, 1.0f);
    }
}

void SourceChip::paint (juce::Graphics& g)
{
    const auto& t = theme::current();
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    // Hover and press share the selection background; mouseExit clears both.
    g.setColour (t.colour (hovered || pressed ? ColourRole::accentSelection : ColourRole::surfaceOverlay));
    g.fillRoundedRectangle (bounds, 4.0f);

    // The outline is inset half a pixel so a 1 px stroke lands on whole pixels; jmax keeps its
    // size from going negative on a chip under 1 px.
    const juce::Rectangle<float> outlineArea { x + 0.5f, y + 0.5f, juce::jmax (w - 1, 0.0f), juce::jmax (h - 1, 0.0f) };
    if (hasKeyboardFocus (false))
    {
        g.setColour (t.colour (ColourRole::borderFocus));
        g.drawRoundedRectangle (outlineArea, 4.0f, 2.0f);
    }
    else
    {
        g.setColour (t.colour (ColourRole::borderSubtle));
        g.drawRoundedRectangle (outlineArea, 4.0f, 1.0f);
    }

    juce::Rectangle<float> textBox;
    if (compact)
    {
        // Compact layout: a 6 px dot 4 px from the left and text 10 px further, e.g. width 60
        // gives w4 = 52 and a text box 42 wide at x + 14; under 18 px wide the dot span shrinks so
        // the box never goes negative.
        const auto w4 = juce::jmax (w - 8, 0.0f);
        const auto dotTop = y + juce::jmax (h, 0.0f) / 2 - 3;
        paintDot (g, { x + 4, dotTop, 6, 6 }, { x + 4.5f, dotTop + 0.5f, 5, 5 });
        const auto dotSpan = juce::jmin (w4, 10.0f);
        textBox = { x + 4 + dotSpan, y, w4 - dotSpan, h };
    }
    else
    {
        const auto centreY = y + h / 2;
        paintDot (g, { x + 16, centreY - 5, 10, 10 }, { x + 16.5f, centreY - 4.5f, 9, 9 });

        // Full layout keeps 16 px on the left and 24 px on the right, then 18 px for the dot: the
        // default 156 px width gives textWidth 116, dotSpan 18 and rest 98, or 82 once the grip
        // takes 16 px.
        const auto textWidth = juce::jmax (juce::jmax (w - 16, 0.0f) - 24, 0.0f);
        const auto dotSpan = juce::jmin (textWidth, 18.0f);
        auto rest = textWidth - dotSpan;

        if (draggable)
        {
            // The 2 x 2 grip of 3 px dots ends at the right edge of the text width; it takes the
            // source colour while hovered or pressed and a muted colour otherwise.
            const auto gripLeft = x + 16 + textWidth - 8;
            const auto gripTop = centreY - 4;
            g.setColour ((hovered || pressed) && colour.getAlpha() != 0 ? colour : t.colour (ColourRole::textMuted));
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    g.fillEllipse (gripLeft + 5.0f * (float) column, gripTop + 5.0f * (float) row, 3, 3);
            rest -= juce::jmin (rest, 16.0f);
        }
        textBox = { x + 16 + dotSpan, y, rest, h };
    }

    // Empty sources draw their label muted; the float box is rounded to whole pixels for the
    // typography call.
    typography::drawText (g, 7, label, textBox.toNearestIntEdges(),
                          t.colour (empty ? ColourRole::textMuted : ColourRole::textPrimary),
                          juce::Justification::centredLeft);
}

} // namespace halvet::widgets
