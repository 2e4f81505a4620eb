/*
 * Draws a rotary slider over the range 0 to 1 and layers modulation, routing, MIDI-learn and flash
 * feedback on top of it. Setters store callbacks in `hooks` or the routing members, then refresh
 * the tooltip and repaint. One 30 Hz timer advances `pulsePhase`, which drives the MIDI-learn arc,
 * the flash ring and the routing outline. It runs while a flash lasts or learning is armed.
 * `paint` draws, in order: the halo rings, the body, the value arcs, the modulation ring, the
 * pointer dot and the texts. It also records `valueBox` from the last layout.
 */
#include "Knob.h"
#include "Theme.h"
#include "Typography.h"

#include <cmath>

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    juce::Colour role (ColourRole r)
    {
        // Reads the theme on every call instead of caching it, so each paint uses the theme
        // current at that moment.
        return theme::current().colour (r);
    }

    void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float from, float to, float stroke)
    {
        juce::Path arc;
        // Angles are in radians, clockwise from twelve o'clock. Butt caps make the stroke end
        // exactly at `from` and `to`.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        g.strokePath (arc, juce::PathStrokeType (stroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    void strokeEllipse (juce::Graphics& g, juce::Rectangle<float> area, float lineWidth)
    {
        juce::Path ellipse;
        ellipse.addEllipse (area);
        g.strokePath (ellipse, juce::PathStrokeType (lineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    /** The modifier that starts a depth drag, as this platform names it. */
   #if JUCE_MAC
    constexpr const char* depthDragModifier = "Cmd";
   #else
    // Only the tooltip text uses this name; the drag handling does not read it.
    constexpr const char* depthDragModifier = "Ctrl";
   #endif

    float pulse (float phase)
    {
        // One sine cycle per unit of phase, giving -1..1; phase 0.25 gives 1 and phase 0.75 gives
        // -1.
        return std::sin (juce::MathConstants<float>::twoPi * phase);
    }
} // namespace

Knob::Knob (int type, bool isBipolar, bool isModulated)
    : juce::Slider (RotaryHorizontalVerticalDrag, NoTextBox),
      ModulationDropTarget (static_cast<juce::Component&> (*this)),
      knobType (type),
      bipolar (isBipolar),
      modulated (isModulated),
      valueFormatter (twoDecimalText)
{
    setRotaryParameters (knob_angles::sweepStart, knob_angles::sweepEnd, true);
    // An interval of 0 makes the value continuous. A later attachment may replace this range.
    setRange (0.0, 1.0, 0.0);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The knob type alone fixes the component's size.
    const auto size = knobComponentSize (knobType);
    setSize (size.x, size.y);
}

Knob::~Knob()
{
    // The timer is stopped before the editor and attachment are released, so no callback repaints
    // a knob that is part way through teardown.
    stopTimer();
    inlineEditor.reset();
    attachment.reset();
}

void Knob::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // A null result from `attachSlider` keeps any earlier attachment in place.
    if (auto replacement = attachSlider (state, parameterId, *this))
        attachment = std::move (replacement);
}

void Knob::setCaption (juce::String text)
{
    // Unchanged text skips `setTitle` and the repaint.
    if (text == caption)
        return;
    caption = std::move (text);
    setTitle (caption);
    repaint();
}

void Knob::setCompactCaption (bool compact)
{
    if (compact == compactCaption)
        return;
    compactCaption = compact;
    repaint();
}

void Knob::setValueFormatter (ValueFormatter formatter)
{
    // An empty formatter falls back to `twoDecimalText`, so `valueFormatter` is never empty;
    // `paintTexts` calls it without a check.
    valueFormatter = formatter ? std::move (formatter) : ValueFormatter (twoDecimalText);
    repaint();
}

void Knob::setSnapToZero (bool enabled, double deadzone)
{
    snapToZero = enabled;
    // A zero or negative deadzone is stored as 0.
    snapDeadzone = deadzone > 0.0 ? deadzone : 0.0;
}

void Knob::setModulated (bool shouldBeModulated)
{
    // Calls only on a real change, whereas `markModulated` always refreshes the tooltip and
    // repaints.
    if (shouldBeModulated != modulated)
        markModulated (shouldBeModulated);
}

void Knob::markModulated (bool shouldBeModulated)
{
    modulated = shouldBeModulated;
    updateTooltip();
    repaint();
}

void Knob::setRingValue (double proportion)
{
    // Out-of-range input is clamped: 1.3 becomes 1.0 and -0.2 becomes 0.0.
    ringValue = juce::jlimit (0.0, 1.0, proportion);
    repaint();
}

void Knob::setMidiLearnArmed (bool armed)
{
    if (armed == midiLearnArmed)
        return;

    midiLearnArmed = armed;
    if (armed)
    {
        // Arming always starts the timer. Disarming stops it only when no flash is running;
        // otherwise `timerCallback` stops it once the flash ends.
        startTimerHz (30);
    }
    else if (! flashing)
    {
        stopTimer();
        // Resetting the phase makes the next arming start its pulse from the same point.
        pulsePhase = 0.0f;
    }
    repaint();
}

void Knob::setModulationSummary (std::function<juce::String()> describe, Action clear)
{
    hooks.describeModulation = std::move (describe);
    hooks.clearModulation = std::move (clear);
    updateTooltip();
}

void Knob::setModulationDepthCallbacks (DepthGetter get, Action begin, DepthSetter set, Action end)
{
    hooks.depthGet = std::move (get);
    hooks.depthBegin = std::move (begin);
    hooks.depthSet = std::move (set);
    hooks.depthEnd = std::move (end);
    updateTooltip();
}

void Knob::setModulationOverlays (std::function<std::vector<ModulationOverlay>()> provider)
{
    overlaysProvider = std::move (provider);
    updateTooltip();
    repaint();
}

void Knob::setModulationColour (std::function<juce::Colour()> provider)
{
    hooks.ringColourProvider = std::move (provider);
    repaint();
}

void Knob::setModulationSourceMenu (juce::StringArray names, std::function<void (int)> onChosen)
{
    hooks.sourceNames = std::move (names);
    hooks.onSourceChosen = std::move (onChosen);
}

void Knob::setOnMidiLearn (Action action)                          { hooks.onMidiLearn = std::move (action); }
void Knob::setOnRevealInMatrix (Action action)                     { hooks.onRevealInMatrix = std::move (action); }
void Knob::setOnModulationSourceDropped (std::function<bool (int)> h) { onModulationSourceDropped = std::move (h); }

void Knob::enterRoutingMode (int source, juce::Colour colour, DepthGetter get, Action begin, DepthSetter set, Action end)
{
    // A source of 0 or below stores the callbacks but leaves routing inactive.
    routingActive = source > 0;
    routingSource = source;
    routingColour = colour;
    routingGet = std::move (get);
    routingBegin = std::move (begin);
    routingSet = std::move (set);
    routingEnd = std::move (end);
    updateTooltip();
    repaint();
}

void Knob::exitRoutingMode()
{
    // A depth drag still in progress is closed through `routingEnd` before the callbacks are
    // cleared, so each begin gets its matching end.
    if (depthDragActive && routingEnd)
        routingEnd();

    routingActive = false;
    routingSource = 0;
    routingColour = juce::Colours::transparentBlack;
    routingGet = nullptr;
    routingBegin = nullptr;
    routingSet = nullptr;
    routingEnd = nullptr;
    depthDragActive = false;
    updateTooltip();
    repaint();
}

void Knob::flash()
{
    flashing = true;
    // The flash lasts 1000 ms from now. Calling `flash` again while one runs only pushes the
    // deadline back.
    flashDeadline = juce::Time::getMillisecondCounter() + 1000;
    startTimerHz (30);
    repaint();
}

void Knob::setTooltip (const juce::String& newTooltip)
{
    baseTooltip = newTooltip;
    updateTooltip();
}

void Knob::updateTooltip()
{
    juce::String extra;
    // Routing text takes precedence over modulation text. A modulated knob whose description is
    // empty adds nothing to the base tooltip.
    if (routingActive)
    {
        extra = "Routing mode - drag to set depth, Esc to exit";
    }
    else if (modulated)
    {
        const auto description = hooks.description();
        if (description.isNotEmpty())
            extra = description + "  -  " + depthDragModifier + "-drag to adjust, right-click for slots";
    }
    juce::Slider::setTooltip (composeTooltip (baseTooltip, extra));
}

bool Knob::flashHasExpired() const
{
    // The strict comparison keeps the flash for at least the full 1000 ms.
    return flashing && juce::Time::getMillisecondCounter() > flashDeadline;
}

void Knob::timerCallback()
{
    // At 30 ticks per second, adding 1/30 each tick gives one pulse cycle per second. The floor
    // keeps the phase in [0, 1): 0.99 plus 0.033 becomes 0.023.
    pulsePhase += 1.0f / 30.0f;
    pulsePhase -= std::floor (pulsePhase);

    if (flashHasExpired())
        flashing = false;

    // A paint may already have ended the flash; either way the timer is only kept for learning.
    if (! flashing && ! midiLearnArmed)
        stopTimer();
    repaint();
}

KnobMetrics Knob::currentMetrics() const
{
    return knobMetrics (knobType, getLocalBounds().toFloat());
}

juce::Colour Knob::modulationColour() const
{
    const auto colour = hooks.ringColour();
    // A transparent colour from `hooks.ringColour()` stands for "none given" and falls back to the
    // theme's modulation ring colour.
    return colour.isTransparent() ? role (ColourRole::accentModRing) : colour;
}

std::vector<ModulationOverlay> Knob::currentOverlays() const
{
    auto overlays = overlaysProvider ? overlaysProvider() : std::vector<ModulationOverlay>();
    // When no provider returns overlays, a single overlay is built from `depthGet`, clamped so
    // that a depth of 1.4 draws as 1.0.
    if (overlays.empty() && hooks.depthGet)
        overlays.push_back ({ modulationColour(), juce::jlimit (-1.0f, 1.0f, hooks.depthGet()), 0, 0 });
    return overlays;
}

float Knob::pulseAlpha() const
{
    // Maps the sine from -1..1 into 0.1..1.0, so the pulse never fades out completely; phase 0
    // gives 0.55.
    return (pulse (pulsePhase) * 0.5f + 0.5f) * 0.9f + 0.1f;
}

float Knob::ringAlpha() const
{
    if (flashing)
        return pulseAlpha();
    // Without a flash the ring is steady: brighter while a modulation source hovers over the knob
    // as a drop.
    return dropHover ? 0.58f : 0.34f;
}

void Knob::paint (juce::Graphics& g)
{
    // `paint` also retires an expired flash, so a knob repainted for other reasons never shows a
    // stale pulse.
    if (flashHasExpired())
        flashing = false;

    const auto m = currentMetrics();
    const auto modColour = modulationColour();
    const auto ring = m.squareOfSide (m.ringDiameter);

    // The faint drag highlight appears only when none of the stronger rings below is drawn.
    if (dragHighlight && ! dropHover && ! modulated && ! flashing)
    {
        g.setColour ((dragHighlightColour.isTransparent() ? modColour : dragHighlightColour).withAlpha (0.2f));
        strokeEllipse (g, ring, juce::jmax (0.55f * m.ringStroke, 1.0f));
    }

    if (dropHover || modulated || flashing)
    {
        g.setColour (modColour.withAlpha (ringAlpha()));
        // The drop-hover ring is drawn thicker (0.72 of the ring stroke) than the modulated or
        // flashing ring (0.58).
        strokeEllipse (g, ring, (dropHover ? 0.72f : 0.58f) * m.ringStroke);
    }

    // Order matters: later layers paint over the body, so the pointer dot and texts stay on top.
    paintBody (g, m);
    paintValueArcs (g, m);

    if (modulated)
        paintModulation (g, m, modColour);

    g.setColour (role (ColourRole::textPrimary));
    // A 4-pixel dot sits at 0.31 of the arc diameter from the centre, along the same angle as the
    // value arc.
    g.fillEllipse (juce::Rectangle<float> (4.0f, 4.0f)
                       .withCentre (knob_angles::pointAt (m.centre, 0.31f * m.arcDiameter,
                                                          knob_angles::forProportion (valueToProportionOfLength (getValue())))));
    paintTexts (g, m);
}

void Knob::paintBody (juce::Graphics& g, const KnobMetrics& m)
{
    const auto pressed = isMouseButtonDown (true);
    // A depth drag keeps the body lit even after the pointer has left the knob.
    const auto hot = isMouseOverOrDragging (false) || depthDragActive;

    auto body = role (ColourRole::surfaceOverlay).brighter (hot ? 0.08f : 0.02f);
    // The tint needs an opaque routing colour; `exitRoutingMode` sets transparent black, so the
    // tint disappears with routing.
    if (routingActive && routingColour.isOpaque())
        body = body.interpolatedWith (routingColour.withAlpha (0.55f), 0.55f);
    const auto shade = body.darker (pressed ? 0.62f : 0.48f);

    const auto bodySquare = m.squareOfSide (m.bodyDiameter);
    const auto d = m.bodyDiameter;

    if (! pressed)
    {
        g.setColour (juce::Colours::black.withAlpha (0.24f));
        g.fillEllipse (bodySquare.getX() - 1.0f, bodySquare.getY(), d + 2.0f, d + 2.0f);
    }

    auto top = body.brighter (0.13f), bottom = body.darker (0.24f);
    // When pressed, the gradient flips to look sunken, and the drop shadow and gloss are skipped.
    if (pressed)
        std::swap (top, bottom);
    juce::ColourGradient gradient (top, m.centre.x, bodySquare.getY(), bottom, m.centre.x, bodySquare.getBottom(), false);
    gradient.addColour (0.46, body);
    g.setGradientFill (gradient);
    g.fillEllipse (bodySquare);

    if (! pressed)
    {
        g.setColour (body.brighter (0.22f).withAlpha (0.2f));
        g.fillEllipse (juce::Rectangle<float> (0.28f * d, 0.18f * d)
                           .withCentre ({ m.centre.x - 0.15f * d, m.centre.y - 0.18f * d }));
    }

    g.setColour (shade.withAlpha (0.72f));
    strokeEllipse (g, bodySquare.reduced (0.5f), 1.0f);

    if (routingActive)
    {
        // Routing mode runs no timer of its own: the outline holds the current pulse phase.
        g.setColour (routingColour.withAlpha (pulseAlpha()));
        strokeEllipse (g, m.squareOfSide (m.ringDiameter + 4.0f), 1.25f);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (role (ColourRole::borderFocus));
        strokeEllipse (g, m.squareOfSide (d + 4.0f), 2.0f);
    }
}

void Knob::paintValueArcs (juce::Graphics& g, const KnobMetrics& m)
{
    const auto r = m.arcDiameter / 2.0f;
    g.setColour (role (ColourRole::borderSubtle));
    strokeArc (g, m.centre, r, knob_angles::sweepStart, knob_angles::sweepEnd, 2.0f);

    const auto angle = knob_angles::forProportion (valueToProportionOfLength (getValue()));
    // A bipolar knob fills from the top toward the value on either side; a unipolar knob fills
    // from the start of the sweep.
    const auto from = bipolar ? juce::jmin (angle, knob_angles::top) : knob_angles::sweepStart;
    const auto to = bipolar ? juce::jmax (angle, knob_angles::top) : angle;

    if (midiLearnArmed)
    {
        const auto primary = role (ColourRole::accentPrimary);
        // The alpha swings between 0.5 and 1.0 of the accent's own alpha as the pulse runs.
        const auto alpha = juce::jlimit (0.0f, 1.0f, primary.getFloatAlpha() * (0.75f + 0.25f * pulse (pulsePhase)));
        g.setColour (primary.withAlpha (alpha));
    }
    else
    {
        const auto active = isMouseButtonDown (false) || hasKeyboardFocus (false);
        g.setColour (role (ColourRole::textPrimary).withAlpha (active ? 0.86f : 0.7f));
    }
    strokeArc (g, m.centre, r, from, to, 3.0f);
}

void Knob::paintModulation (juce::Graphics& g, const KnobMetrics& m, juce::Colour modColour)
{
    const auto plan = planModulationRing (currentOverlays(), m, modColour, depthDragActive);
    for (const auto& arc : plan.arcs)
    {
        g.setColour (arc.colour);
        strokeArc (g, m.centre, arc.radius, arc.fromAngle, arc.toAngle, arc.stroke);
    }

    const auto R = m.ringRadius();
    // Slot arcs that the plan left undrawn are counted in a small "+N" label at the ring's top
    // right.
    if (plan.hiddenSlotArcs > 0)
    {
        g.setColour (modColour);
        g.setFont (typography::font (8));
        g.drawText ("+" + juce::String (plan.hiddenSlotArcs),
                    juce::Rectangle<float> (m.centre.x + R - 12.0f, m.centre.y - R - 4.0f, 14.0f, 10.0f),
                    juce::Justification::centred, false);
    }

    g.setColour (modColour);
    // The dot marks `ringValue` on the modulation ring, independently of the slider's own value.
    g.fillEllipse (juce::Rectangle<float> (m.dotDiameter, m.dotDiameter)
                       .withCentre (knob_angles::pointAt (m.centre, R, knob_angles::forProportion (ringValue))));
}

int Knob::getCaptionWidth() const
{
    return (int) std::ceil (typography::measureTextWidth (typography::font (captionStyle()), caption));
}

void Knob::paintTexts (juce::Graphics& g, const KnobMetrics& m)
{
    const auto layout = knobTextLayout (getLocalBounds(), m.faceStrip, compactCaption);
    typography::drawText (g, captionStyle(), caption, layout.captionStrip, role (ColourRole::textMuted),
                          juce::Justification::centred);
    typography::drawText (g, 5, valueFormatter (getValue()), layout.valueStrip, role (ColourRole::textPrimary),
                          juce::Justification::centred);
    // `valueBox` changes only here, so it always holds the layout of the most recent paint.
    valueBox = layout.valueBox;
}

} // namespace halvet::widgets
