/*
 * Holds the shared behaviour of three gesture surfaces and their drawing. A press grabs focus,
 * starts the gesture and follows the pointer; release ends it, first springing wheel and pad back
 * to 0. Every change goes through setValue, which clamps to the kind's range. paint draws the
 * common frame and strips, then hands the top strip height to the subclass's paintBody.
 */
#include "PerformanceSurfaces.h"

#include "ApproxEqual.h"
#include "KeyPresses.h"
#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    constexpr float cornerSize = 2.0f;
    // One arrow press moves the value by this much: 20 presses span the slider's 0..1, 40 the
    // wheel's -1..+1.
    constexpr float keyStep = 0.05f;
    constexpr float stripHeight = 22.0f;

    /** The slider's and the wheel's track below the top strip. */
    juce::Rectangle<float> trackArea (juce::Rectangle<float> bounds, float topStrip)
    {
        // Example: height 96 under a 22 top strip leaves 96 - 22 - 8 = 66, and removing the 22
        // label strip gives a 44 px track starting 26 px down.
        const auto rest = std::max (0.0f, bounds.getHeight() - topStrip - 8.0f);
        const auto trackHeight = rest - std::min (rest, stripHeight);
        return { bounds.getX() + 11.0f, bounds.getY() + topStrip + 4.0f,
                 std::max (0.0f, bounds.getWidth() - 22.0f), trackHeight };
    }
} // namespace

PerformanceSurface::PerformanceSurface (Kind k, juce::String initialLabel, const juce::String& title, int width)
    : kind (k), label (std::move (initialLabel))
{
    setSize (width, 96);
    setMouseCursor (kind == Kind::pad ? juce::MouseCursor::DraggingHandCursor
                                      : juce::MouseCursor::UpDownResizeCursor);
    setTitle (title);
    setWantsKeyboardFocus (true);
}

void PerformanceSurface::setLabel (juce::String newLabel)
{
    label = std::move (newLabel);
    setTitle (label);
    setHelpText (label);
    repaint();
}

void PerformanceSurface::setValueFormatter (std::function<juce::String (float)> formatter)
{
    valueFormatter = std::move (formatter);
    repaint();
}

void PerformanceSurface::setValue (float newValue, bool notify)
{
    // The lower bound is -1 for the wheel and 0 otherwise; an out-of-range value is stored as the
    // nearer bound.
    const auto clamped = juce::jlimit (minimum(), 1.0f, newValue);
    // A value within nearlyEqual of the current one neither repaints nor calls onValueChange, so
    // repeated pointer events on the same row send nothing.
    if (nearlyEqual (clamped, value))
        return;

    value = clamped;
    repaint();
    if (notify && onValueChange)
        onValueChange (value);
}

juce::String PerformanceSurface::valueText() const
{
    if (valueFormatter)
        return valueFormatter (value);

    // Without a formatter the value shows as a rounded percentage: on the wheel 0.5 gives "+50"
    // and -0.5 gives "-50"; zero never gets a sign.
    const auto n = juce::roundToInt (value * 100.0f);
    return (kind == Kind::wheel && n > 0 ? "+" : "") + juce::String (n);
}

float PerformanceSurface::valueAtPointer (const juce::MouseEvent& e) const
{
    const auto h = getHeight();
    // A span of zero or less would divide by zero, so a flat wheel reads 0 and the others keep
    // their value.
    if (h <= 1)
        return kind == Kind::wheel ? 0.0f : value;

    // The pad reads the exact position truncated; the strips use the event's rounded row.
    const auto y = kind == Kind::pad ? (float) (int) e.position.y : (float) e.y;
    const auto span = (float) (h - 1);
    // The top row maps to +1 and the bottom row to -1: with height 97 the span is 96, so row 24
    // gives 1 - 48/96 = 0.5.
    if (kind == Kind::wheel)
        return juce::jlimit (-1.0f, 1.0f, 1.0f - 2.0f * y / span);
    // The slider and pad map the bottom row to 0 and the top row to 1: row 48 of a 97 px component
    // gives 0.5.
    return juce::jlimit (0.0f, 1.0f, 1.0f - y / span);
}

void PerformanceSurface::followPointer (const juce::MouseEvent& e)
{
    setValue (valueAtPointer (e), true);
}

void PerformanceSurface::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PerformanceSurface::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void PerformanceSurface::mouseDown (const juce::MouseEvent& e)
{
    if (isShowing()) // focus can only go to a component on screen
        grabKeyboardFocus();
    // dragging is set and onGestureStart runs before the first value change, so the onValueChange
    // call from the press already falls inside the gesture.
    dragging = true;
    if (onGestureStart)
        onGestureStart();
    followPointer (e);
}

void PerformanceSurface::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        followPointer (e);
}

void PerformanceSurface::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;

    // Only the slider keeps its value on release.
    if (kind != Kind::slider)
        setValue (0.0f, true); // spring back before the gesture ends
    dragging = false;
    if (onGestureEnd)
        onGestureEnd();
    repaint();
}

void PerformanceSurface::mouseDoubleClick (const juce::MouseEvent&)
{
    // Double click resets the slider and wheel to 0; the pad ignores it, having already returned
    // to 0 on release.
    if (kind != Kind::pad)
        setValue (0.0f, true);
}

bool PerformanceSurface::keyPressed (const juce::KeyPress& key)
{
    // When hasNoModifier rejects the key, it returns false so the key goes to other listeners.
    if (! hasNoModifier (key))
        return false;

    const auto code = key.getKeyCode();
    // Up and down step by keyStep, with clamping done in setValue; space and return reset every
    // kind to 0, the slider included.
    if (code == juce::KeyPress::upKey)
        setValue (value + keyStep, true);
    else if (code == juce::KeyPress::downKey)
        setValue (value - keyStep, true);
    else if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
        setValue (0.0f, true);
    else
        return false;
    return true;
}

void PerformanceSurface::paint (juce::Graphics& g)
{
    const auto topStrip = paintCommon (g);
    paintBody (g, topStrip);
}

float PerformanceSurface::paintCommon (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (themeColour (ColourRole::surfacePanel));
    g.fillRect (bounds);

    // A focused surface gets the focus colour and a 2 px outline instead of a 1 px subtle one.
    const auto focused = hasKeyboardFocus (false);
    const auto outline = juce::Rectangle<float> (bounds.getX() + 0.5f, bounds.getY() + 0.5f,
                                                 std::max (0.0f, bounds.getWidth() - 1.0f),
                                                 std::max (0.0f, bounds.getHeight() - 1.0f));
    g.setColour (themeColour (focused ? ColourRole::borderFocus : ColourRole::borderSubtle));
    g.drawRoundedRectangle (outline, cornerSize, focused ? 2.0f : 1.0f);

    const auto topStrip = std::min (bounds.getHeight(), stripHeight);
    typography::drawText (g, 4, valueText(),
                          bounds.withHeight (topStrip).toNearestInt(),
                          themeColour (dragging ? ColourRole::textPrimary : ColourRole::textMuted),
                          juce::Justification::centred);

    const auto bottomStrip = std::min (bounds.getHeight(), stripHeight);
    typography::drawText (g, 7, label,
                          bounds.withTop (bounds.getBottom() - bottomStrip).toNearestInt(),
                          themeColour (hovered ? ColourRole::textPrimary : ColourRole::textMuted),
                          juce::Justification::centred);
    return topStrip;
}

PerformanceSlider::PerformanceSlider() : PerformanceSurface (Kind::slider, "MOD", "Performance slider", 44) {}

void PerformanceSlider::paintBody (juce::Graphics& g, float topStrip)
{
    const auto track = trackArea (getLocalBounds().toFloat(), topStrip);
    g.setColour (themeColour (ColourRole::borderSubtle, 0.45f));
    g.fillRoundedRectangle (track, cornerSize);

    // Fills up from the track bottom: a 44 px track at value 0.25 fills the lowest 11 px.
    const auto filled = track.getHeight() * getValue();
    g.setColour (isDragging() ? themeColour (ColourRole::accentLive)
                              : themeColour (ColourRole::accentDisplay, 0.85f));
    g.fillRoundedRectangle (track.withTop (track.getBottom() - filled), cornerSize);
}

PerformanceWheel::PerformanceWheel() : PerformanceSurface (Kind::wheel, "PITCH", "Performance wheel", 44) {}

void PerformanceWheel::paintBody (juce::Graphics& g, float topStrip)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto track = trackArea (bounds, topStrip);
    g.setColour (themeColour (ColourRole::borderSubtle, 0.45f));
    g.fillRoundedRectangle (track, cornerSize);

    const auto centreY = track.getY() + track.getHeight() / 2.0f;
    g.setColour (themeColour (ColourRole::textMuted, 0.65f));
    g.fillRect (bounds.getX() + 7.0f, centreY - 0.5f, track.getWidth() + 8.0f, 1.0f);

    // Half the track height spans each direction, so +1 puts valueY at the track top and -1 at its
    // bottom.
    const auto valueY = centreY - track.getHeight() * getValue() / 2.0f;
    g.setColour (isDragging() ? themeColour (ColourRole::accentPrimary, 0.55f)
                              : themeColour (ColourRole::accentDisplay, 0.32f));
    g.fillRoundedRectangle (track.getX(), std::min (valueY, centreY), track.getWidth(),
                            std::abs (centreY - valueY), cornerSize);

    g.setColour (themeColour (isDragging() ? ColourRole::accentLive : ColourRole::accentDisplay));
    // The 8 px handle is centred on the value and reaches 6 px beyond the track on each side.
    g.fillRoundedRectangle (bounds.getX() + 5.0f, valueY - 4.0f, track.getWidth() + 12.0f, 8.0f, cornerSize);
}

PressurePad::PressurePad() : PerformanceSurface (Kind::pad, "PRESS", "Pressure pad", 96) {}

void PressurePad::paintBody (juce::Graphics& g, float topStrip)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (themeColour (ColourRole::accentSecondary, 0.35f));
    g.drawRoundedRectangle (bounds.getX() + 3.5f, bounds.getY() + 3.5f, std::max (0.0f, bounds.getWidth() - 7.0f),
                            std::max (0.0f, bounds.getHeight() - 7.0f), cornerSize, 1.0f);

    const auto rest = std::max (0.0f, bounds.getHeight() - topStrip - 4.0f);
    // Height 96 under a 22 top strip leaves 96 - 22 - 4 = 70; removing the label strip gives a 48
    // px area.
    const auto areaHeight = rest - std::min (rest, stripHeight);
    const juce::Rectangle<float> area (bounds.getX() + 8.0f, bounds.getY() + topStrip + 2.0f,
                                       std::max (0.0f, bounds.getWidth() - 16.0f), areaHeight);

    g.setColour (themeColour (ColourRole::borderSubtle, 0.35f));
    g.fillRect (area.getX(), area.getY() + areaHeight / 2.0f - 0.5f, area.getWidth(), 1.0f);
    g.fillRect (area.getX() + area.getWidth() / 2.0f - 0.5f, area.getY(), 1.0f, areaHeight);

    const auto v = getValue();
    if (v > 0.0f)
    {
        // The fill leaves 3 px at the top and bottom of the area and rises from the bottom in
        // proportion to the value.
        const auto innerHeight = std::max (0.0f, areaHeight - 6.0f);
        const auto bottom = area.getY() + 3.0f + innerHeight;
        const auto top = bottom - innerHeight * v;
        g.setColour (themeColour (ColourRole::accentSecondary, isDragging() ? 0.34f : 0.22f));
        g.fillRoundedRectangle (area.getX() + 3.0f, top, std::max (0.0f, area.getWidth() - 6.0f), bottom - top, cornerSize);
    }

    // The dot grows from a 6 px radius at 0 to 22 at 1, its centre climbing from the area's bottom
    // edge to its top.
    const auto radius = 6.0f + 16.0f * v;
    const juce::Point<float> centre (area.getCentreX(), area.getY() + areaHeight * (1.0f - v));
    g.setColour (themeColour (isDragging() ? ColourRole::accentLive : ColourRole::accentSecondary));
    g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
}

} // namespace halvet::widgets
