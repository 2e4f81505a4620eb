/*
 * Provides three card widgets: a caption box that places one borrowed control under its caption, a
 * card heading that ignores the mouse, and a bar that shows a signed amount from -1 to +1. The bar
 * reports user changes only through setValueFromUser. Each user action is wrapped in
 * onGestureStart/onGestureEnd, either around a whole drag from mouseDown to mouseUp or around one
 * step by changeAsGesture. Paint records the readout's hit area, and the mouse handlers and the
 * inline editor read it back.
 */
#include "CardParts.h"

#include "ApproxEqual.h"
#include "ChildSlot.h"
#include "DeferredDelete.h"
#include "InlineValueEditor.h"
#include "KeyPresses.h"
#include "ThemeColour.h"
#include "Typography.h"
#include "UnitText.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr float keyStep = 0.02f;
    // A wheel delta of 1.0 counts as five 0.02 key steps, so it moves the value by 0.1.
    constexpr float wheelStepsPerUnit = 5.0f;

    int percentOf (float value) { return juce::roundToInt (value * 100.0f); }
} // namespace

//==============================================================================
FieldBox::FieldBox (juce::String text) : caption (std::move (text)) {}

// The content is shown but not owned; layout runs only when the slot really changed, so passing
// the current content again does nothing.
void FieldBox::setContent (juce::Component* newContent)
{
    if (replaceChild (*this, content, newContent))
        resized();
}

void FieldBox::setCompact (bool shouldBeCompact)
{
    if (shouldBeCompact == compact)
        return;
    compact = shouldBeCompact;
    resized();
    repaint();
}

// Compact puts the caption in the top 22 px; regular leaves 30 px above it, so a 96 px tall box
// draws it at rows 30 to 52. Both clamp to the height, so a short box never yields a caption
// outside it.
juce::Rectangle<int> FieldBox::captionBounds() const
{
    const auto b = getLocalBounds();
    const auto h = b.getHeight();
    if (compact)
        return b.withHeight (std::min (h, 22));
    const auto top = std::min (h, 30);
    return { b.getX(), b.getY() + top, b.getWidth(), std::min (h - top, 22) };
}

void FieldBox::paint (juce::Graphics& g)
{
    typography::drawText (g, 7, caption, captionBounds(), themeColour (ColourRole::textMuted), juce::Justification::centredLeft);
}

void FieldBox::resized()
{
    if (content == nullptr)
        return;
    const auto b = getLocalBounds();
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    // The content sits right under the caption: compact starts it at 22 px, regular at 52 px with
    // 12 px side insets, and both cap it at 44 px tall. A regular 300 x 96 box gives (12, 52, 276,
    // 44).
    if (compact)
    {
        const auto top = std::min (h, 22);
        content->setBounds (x, y + top, w, std::min (h - top, 44));
    }
    else
    {
        const auto top = std::min (h, 52);
        content->setBounds (x + 12, y + top, w > 24 ? w - 24 : 0, std::max (0, std::min (h - top, 44)));
    }
}

//==============================================================================
SectionTitle::SectionTitle (juce::String text)
{
    setVariant (1);
    setHeading (std::move (text));
    setInterceptsMouseClicks (false, false);
}

//==============================================================================
BipolarBar::BipolarBar()
{
    // The default size fits the default 252 px track, an 8 px gap and a 44 px readout: 252 + 8 +
    // 44 = 304.
    setSize (304, 44);
    setTitle ("Bipolar amount");
    setTooltip ("Adjust signed amount.");
}

BipolarBar::~BipolarBar() = default;

void BipolarBar::setValue (float newValue)
{
    value = juce::jlimit (-1.0f, 1.0f, newValue);
    repaint();
}

void BipolarBar::setTrackWidth (int width)
{
    trackWidth = std::max (width, 1);
    repaint();
}

void BipolarBar::setShowsReadout (bool shouldShow)
{
    showsReadout = shouldShow;
    repaint();
}

void BipolarBar::setEditable (bool shouldBeEditable)
{
    if (shouldBeEditable == editable)
        return;
    editable = shouldBeEditable;
    setMouseCursor (editable ? juce::MouseCursor::LeftRightResizeCursor : juce::MouseCursor::NormalCursor);
    setWantsKeyboardFocus (editable);
}

juce::String BipolarBar::readoutText (float v)
{
    const auto n = percentOf (v);
    // Zero prints without a sign, because "%+d" would give "+0"; every other value carries one,
    // e.g. 0.25 gives "+25" before the unit is added.
    return withUnit (n == 0 ? juce::String ("0") : juce::String::formatted ("%+d", n), "%");
}

void BipolarBar::setValueFromUser (float newValue)
{
    const auto clamped = juce::jlimit (-1.0f, 1.0f, newValue);
    // Clamping first means that dragging past an end or stepping below -1 gives a value equal to
    // the current one, so no repaint or callback fires.
    if (nearlyEqual (clamped, value))
        return;
    value = clamped;
    repaint();
    if (onValueChange)
        onValueChange (value);
}

// Wraps one discrete change (key, wheel, reset, typed value) in its own begin/end pair; the pair
// fires even when the value stays the same.
void BipolarBar::changeAsGesture (float newValue)
{
    if (onGestureStart)
        onGestureStart();
    setValueFromUser (newValue);
    if (onGestureEnd)
        onGestureEnd();
}

float BipolarBar::valueAtPointer (const juce::MouseEvent& e) const
{
    const auto half = (float) trackWidth / 2.0f;
    if (half <= 0.0f)
        return 0.0f;
    // With a 252 px track the centre is at 126, so x = 189 gives (189 - 126) / 126 = 0.5;
    // positions beyond either end clamp.
    return juce::jlimit (-1.0f, 1.0f, ((float) e.x - half) / half);
}

void BipolarBar::mouseEnter (const juce::MouseEvent&)
{
    if (! editable)
        return;
    hovered = true;
    repaint();
}

void BipolarBar::mouseExit (const juce::MouseEvent&)
{
    if (! editable)
        return;
    hovered = false;
    dragging = false;
    repaint();
}

void BipolarBar::mouseMove (const juce::MouseEvent& e)
{
    if (! editable)
        return;
    // readoutArea comes from the last paint and is empty while the readout is hidden, so the text
    // cursor appears only over a drawn readout.
    const auto overReadout = showsReadout && ! readoutArea.isEmpty() && readoutArea.contains (e.getPosition());
    setMouseCursor (overReadout ? juce::MouseCursor::IBeamCursor : juce::MouseCursor::LeftRightResizeCursor);
}

void BipolarBar::mouseDown (const juce::MouseEvent& e)
{
    if (! editable)
        return;
    // The click itself already moves the value to the pointer, inside the gesture that mouseUp
    // ends.
    dragging = true;
    if (onGestureStart)
        onGestureStart();
    setValueFromUser (valueAtPointer (e));
}

void BipolarBar::mouseDrag (const juce::MouseEvent& e)
{
    if (editable && dragging)
        setValueFromUser (valueAtPointer (e));
}

void BipolarBar::mouseUp (const juce::MouseEvent&)
{
    if (! editable || ! dragging)
        return;
    dragging = false;
    if (onGestureEnd)
        onGestureEnd();
}

void BipolarBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! editable)
        return;
    // A reversed wheel has its delta flipped; a delta of 0.5 changes the value by 0.05.
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    changeAsGesture (value + keyStep * wheelStepsPerUnit * delta);
}

bool BipolarBar::keyPressed (const juce::KeyPress& key)
{
    // Returning false passes modified keys and keys on a non-editable bar to other handlers.
    if (! editable || ! hasNoModifier (key))
        return false;

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::leftKey || code == juce::KeyPress::downKey)
        changeAsGesture (value - keyStep);
    else if (code == juce::KeyPress::rightKey || code == juce::KeyPress::upKey)
        changeAsGesture (value + keyStep);
    else if (code == juce::KeyPress::returnKey || code == juce::KeyPress::spaceKey)
        changeAsGesture (0.0f);
    else
        return false;
    return true;
}

void BipolarBar::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! editable)
        return;
    // A double-click on the readout opens typing; anywhere else it resets the amount to zero.
    if (showsReadout && ! readoutArea.isEmpty() && readoutArea.contains (e.position.toInt()))
        openValueEditor();
    else
        changeAsGesture (0.0f);
}

void BipolarBar::openValueEditor()
{
    const auto n = percentOf (value);
    inline_value_editor::Config config;
    config.text = n == 0 ? juce::String ("0") : juce::String::formatted ("%+d", n);
    config.font = typography::font (5);
    config.justification = juce::Justification::centredLeft;
    config.border = { 1, 8, 1, 8 };
    config.indentX = 0;
    config.indentY = 0;

    juce::Component::SafePointer<BipolarBar> safe (this);
    config.onCommit = [safe] (const juce::String& text)
    {
        // Closing hides the editor, whose focus loss would commit a second time: ignore that.
        if (auto* bar = safe.getComponent(); bar != nullptr && bar->valueEditor != nullptr)
        {
            // Typed text is read as percent within -100..100 and scaled by 0.01, so "-40" sets
            // -0.4. Text that yields no value leaves the amount alone but still closes the editor.
            if (const auto typed = parseTypedValue (text, -100.0, 100.0))
                bar->changeAsGesture ((float) *typed * 0.01f);
            bar->closeValueEditor();
        }
    };
    config.onCancel = [safe]
    {
        if (auto* bar = safe.getComponent(); bar != nullptr && bar->valueEditor != nullptr)
            bar->closeValueEditor();
    };

    valueEditor.reset();
    valueEditor = inline_value_editor::begin (*this, readoutArea, std::move (config));
}

// Moving the editor out leaves valueEditor null at once, which is what the callbacks' null check
// relies on to ignore a second commit or cancel.
void BipolarBar::closeValueEditor()
{
    // The editor is usually the one calling back; it goes once that callback has returned.
    deleteAfterCallback (std::move (valueEditor));
    repaint();
}

void BipolarBar::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto tw = std::min (w, (float) trackWidth);
    const juce::Rectangle<float> track (x, y + (h - 8.0f) / 2.0f, tw, 8.0f);

    g.setColour (themeColour (ColourRole::borderSubtle));
    g.fillRoundedRectangle (track, 2.0f);

    const auto focused = hasKeyboardFocus (false);
    if (editable && (hovered || dragging || focused))
    {
        g.setColour (themeColour (focused ? ColourRole::borderFocus : ColourRole::textMuted));
        g.drawRoundedRectangle (x - 2.0f, track.getY() - 2.0f, std::max (0.0f, tw + 4.0f), 12.0f, 2.0f, focused ? 2.0f : 1.0f);
    }

    const auto centreX = x + tw / 2.0f;
    // The fill runs from the centre tick towards the value's side at half the track per unit: with
    // a 252 px track and -0.5 it spans 63 px, ending at the centre.
    const auto extent = std::abs (value) * tw / 2.0f;
    g.setColour (themeColour (ColourRole::accentDisplay));
    g.fillRoundedRectangle (value >= 0.0f ? centreX : centreX - extent, track.getY(), extent, 8.0f, 2.0f);

    g.setColour (themeColour (ColourRole::textMuted));
    g.fillRect (centreX - 0.5f, y + h / 2.0f - 11.0f, 1.0f, 22.0f);

    if (! showsReadout)
    {
        // Clearing the area stops mouseMove and mouseDoubleClick from treating any point as the
        // readout.
        readoutArea = {};
        return;
    }

    // The readout takes the space right of the track, with a gap of up to 8 px and up to 44 px of
    // text. At 304 px width with a 252 px track the rest is 52, so the box spans x 260 to 304.
    const auto rest = w - tw;
    const auto gap = std::min (rest, 8.0f);
    const auto box = juce::Rectangle<float> (x + tw + gap, y, std::min (rest - gap, 44.0f), h).toNearestInt();
    readoutArea = box.expanded (2);
    typography::drawText (g, 5, readoutText (value), box, themeColour (ColourRole::textPrimary), juce::Justification::centredLeft);
}

} // namespace halvet::widgets
