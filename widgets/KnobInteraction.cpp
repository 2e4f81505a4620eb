// What the user does to a knob: turning, resetting, depth drags, the context menu, typed entry
// and dropped modulation sources.

#include "InlineValueEditor.h"
#include "Knob.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    // Pixels of vertical drag that cover the whole range. Each press passes this to
    // setMouseDragSensitivity.
    constexpr int fullDragPixels = 250;
    /** Shift turns the knob ten times finer, as it narrows the zero snap. */
    constexpr int fineDragPixels = 2500;
    // Depth change per pixel during a depth drag: 100 pixels carry depth from 0 to 1, or 400
    // pixels at the Shift rate.
    constexpr float depthPerPixel = 0.01f;
    constexpr float fineDepthPerPixel = 0.0025f;
} // namespace

void Knob::mouseMove (const juce::MouseEvent& e)
{
    // The readout gets an I-beam for typed entry. In routing mode every press edits depth, so the
    // readout loses it there.
    const auto overReadout = ! routingActive && valueBox.contains (e.position.toInt());
    setMouseCursor (overReadout ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::UpDownResizeCursor);
    juce::Slider::mouseMove (e);
}

// Only a modulated knob offers a depth drag. Command starts one anywhere, and a press on the ring
// band starts one when the hooks allow depth editing. In both cases there must be a setter or an
// overlay source.
bool Knob::wantsDepthDrag (const juce::MouseEvent& e) const
{
    if (! modulated)
        return false;

    const auto onRing = hooks.canEditDepth() && isOnRingBand (currentMetrics(), e.position);
    const auto canDrag = hooks.depthSet || routingSet || overlaysProvider;
    return (e.mods.isCommandDown() || onRing) && canDrag;
}

void Knob::mouseDown (const juce::MouseEvent& e)
{
    // Press handling runs in a fixed order: context menu, then depth drag (routing mode with a
    // setter takes every press), then Alt reset, then the ordinary value drag.
    if (e.mods.isPopupMenu())
    {
        showContextMenu();
        return;
    }

    if ((routingActive && routingSet) || wantsDepthDrag (e))
    {
        startDepthDrag (e);
        return;
    }

    if (e.mods.isAltDown())
    {
        resetToDefault();
        return;
    }

    prepareValueDrag (e);
    // The sensitivity is set before the base press handler runs, so that handler sees it. It stays
    // fixed for the rest of the gesture.
    setMouseDragSensitivity (fineDrag ? fineDragPixels : fullDragPixels);
    juce::Slider::mouseDown (e);
}

void Knob::prepareValueDrag (const juce::MouseEvent& e)
{
    // This also runs on every drag event, so fineDrag follows Shift during a drag and snapValue
    // narrows its zero zone to match.
    fineDrag = e.mods.isShiftDown();
    applyVelocityParameters (*this, fineDrag);
}

void Knob::mouseDrag (const juce::MouseEvent& e)
{
    if (depthDragActive)
    {
        const auto k = e.mods.isShiftDown() ? fineDepthPerPixel : depthPerPixel;
        // Screen y grows downward, so upward travel raises depth. Example: start 0.2, pointer 30
        // px higher gives 0.2 + 30 × 0.01 = 0.5, or 0.275 with Shift, and the result is clamped to
        // -1..1.
        const auto depth = juce::jlimit (-1.0f, 1.0f, depthAtDragStart + (float) (dragStartY - e.getPosition().y) * k);

        if (routingActive && routingSet)
            routingSet (depth);
        else if (hooks.depthSet)
            hooks.depthSet (depth);
        repaint();
        return;
    }

    prepareValueDrag (e);
    juce::Slider::mouseDrag (e);
}

void Knob::mouseUp (const juce::MouseEvent& e)
{
    if (depthDragActive)
    {
        depthDragActive = false;
        // The end callback is chosen by routingActive at release, just as beginDepthDrag chose the
        // begin callback at press.
        const auto& end = routingActive ? routingEnd : hooks.depthEnd;
        if (end)
            end();
        repaint();
        return;
    }

    juce::Slider::mouseUp (e);
}

void Knob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! valueBox.isEmpty() && valueBox.contains (e.position.toInt()))
        beginInlineEdit();
    else
        resetToDefault();
}

void Knob::resetToDefault()
{
    // A drag notification around each of the user's one-step edits, so listeners see them as gestures.
    const ScopedDragNotification userEdit (*this);
    setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
}

double Knob::snapValue (double attemptedValue, DragMode dragMode)
{
    // Snapping only acts during a drag, and only on a range that strictly spans zero. Example:
    // deadzone 0.5 turns an attempted 0.4 into 0. A fine drag uses a 0.1 zone, so 0.4 stands.
    if (! snapToZero || dragMode == notDragging || getMinimum() >= 0.0 || getMaximum() <= 0.0)
        return attemptedValue;

    const auto zone = fineDrag ? snapDeadzone * 0.2 : snapDeadzone;
    return std::abs (attemptedValue) <= zone ? 0.0 : attemptedValue;
}

void Knob::startDepthDrag (const juce::MouseEvent& e)
{
    dragStartY = juce::roundToInt (e.position.y);
    beginDepthDrag();
}

void Knob::beginDepthDrag()
{
    depthDragActive = true;

    float startDepth = 0.0f;
    // The starting depth comes from the routing getter first, then the first overlay's depth, then
    // the hook getter, and otherwise 0.
    const auto overlays = overlaysProvider ? overlaysProvider() : std::vector<ModulationOverlay>();
    if (routingActive && routingGet)
        startDepth = routingGet();
    else if (! overlays.empty())
        startDepth = overlays.front().depth;
    else if (hooks.depthGet)
        startDepth = hooks.depthGet();
    depthAtDragStart = juce::jlimit (-1.0f, 1.0f, startDepth);

    const auto& begin = routingActive ? routingBegin : hooks.depthBegin;
    if (begin)
        begin();
    repaint();
}

juce::PopupMenu Knob::buildContextMenu() const
{
    return buildModulationMenu (hooks, midiLearnArmed);
}

void Knob::showContextMenu()
{
    contextMenu.show (*this, buildContextMenu(), &Knob::performMenuAction);
}

void Knob::performMenuAction (int result)
{
    // Source entries are handled first. The knob marks itself modulated only when the guarded call
    // reports success.
    if (const auto entry = sourceEntryForMenuResult (hooks, result))
    {
        if (invokeGuarded (*this, hooks.onSourceChosen, entry) && ! modulated)
            markModulated (true);
        return;
    }

    // Ids the shared menu handles stop here. Only the remaining ids reach the knob's own cases.
    if (performSharedMenuAction (hooks, *this, result))
        return;

    switch (result)
    {
        case menuRemoveModulation:
            if (invokeGuarded (*this, hooks.clearModulation) && modulated)
                markModulated (false);
            break;
        case menuPasteValue:
        {
            // Clipboard text that is not a number yields 0. The value is clamped into the range
            // before it is set.
            const auto pasted = juce::SystemClipboard::getTextFromClipboard().getDoubleValue();
            const ScopedDragNotification userEdit (*this);
            setValue (juce::jlimit (getMinimum(), getMaximum(), pasted), juce::sendNotificationSync);
            break;
        }
        case menuEnterValue:
            beginInlineEdit();
            break;
        default:
            break;
    }
}

void Knob::closeInlineEditor()
{
    inlineEditor.reset();
    repaint();
}

void Knob::beginInlineEdit()
{
    // Typed entry needs a laid-out readout box. Any editor already open is replaced.
    if (valueBox.isEmpty())
        return;

    inlineEditor.reset();

    inline_value_editor::Config config;
    config.text = valueFormatter (getValue());
    config.font = typography::font (5);
    config.onCommit = [this] (const juce::String& text)
    {
        // When the text does not parse, the value stays unchanged, but the editor still closes.
        if (const auto value = parseTypedValue (text, getMinimum(), getMaximum(), valueFormatter, getValue()))
        {
            const ScopedDragNotification userEdit (*this);
            setValue (*value, juce::sendNotificationSync);
        }
        closeInlineEditor();
    };
    config.onCancel = [this] { closeInlineEditor(); };
    inlineEditor = inline_value_editor::begin (*this, valueBox, std::move (config));
}

bool Knob::modulationSourceDropped (int sourceId)
{
    // With no handler installed, the drop still counts as accepted.
    if (! onModulationSourceDropped)
        return true;

    // The handler may delete this knob, so liveness is checked afterwards. The copy keeps the
    // callable alive even if the handler replaces it.
    juce::Component::SafePointer<Knob> alive (this);
    const auto handler = onModulationSourceDropped;
    const auto routed = handler (sourceId);
    if (alive == nullptr)
        return false;

    if (routed)
    {
        if (! modulated)
            markModulated (true);
        flash();
        // The context menu is posted to open later instead of from inside the drop call.
        postToControl<Knob> (*this, [] (Knob& knob) { knob.showContextMenu(); });
    }
    return true;
}

} // namespace halvet::widgets
