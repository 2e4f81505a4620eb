/*
 * Paints and runs compact inline chips: a labelled slider, a toggle and a read-only readout that
 * share one painter. Each widget fills an InlineChipState from its own fields and interaction
 * flags. paintInlineChip then draws the surface, using a look chosen from kind and variant,
 * followed by the label and value text in the boxes inlineChipTextLayout works out. The slider and
 * toggle can bind to an AudioProcessorValueTreeState parameter. A bound slider also opens a text
 * editor on double-click and sets the value parsed from what is typed.
 */
#include "InlineChips.h"
#include "FocusRing.h"
#include "InlineValueEditor.h"
#include "KnobShared.h"
#include "SurfaceStylePainters.h"
#include "Theme.h"

#include <cmath>

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
    using theme::SurfaceRole;

    // Kind codes stored in InlineChipState.kind; they pick the look, the decoration drawn over the
    // surface and the room the layout keeps on the right.
    constexpr int kindSlider = 0, kindToggle = 1, kindReadout = 2;

    juce::Colour role (ColourRole r)
    {
        return theme::current().colour (r);
    }

    struct ChipLook
    {
        SurfaceRole normal, active;
        ColourRole bar;
        float radius;
        bool insetBar;
    };

    // Variant 2 is checked first, so it overrides the kind. Any kind that is neither toggle nor
    // readout gets the slider look. Toggles and variant 2 draw their active bar 1 px inside the
    // edges; the others draw it flush along the top.
    ChipLook lookFor (const InlineChipState& s)
    {
        if (s.variant == 2)
            return { SurfaceRole::surfaceOverlay, SurfaceRole::surfaceControlActive, ColourRole::accentPrimary, 2, true };
        if (s.kind == kindToggle)
            return { SurfaceRole::controlToggle, SurfaceRole::surfaceControlActive, ColourRole::accentPrimary, 4, true };
        if (s.kind == kindReadout)
            return { SurfaceRole::surfaceDisplayWell, SurfaceRole::surfaceDisplayWell, ColourRole::accentDisplay, 2, false };
        return { SurfaceRole::controlValue, SurfaceRole::surfaceControlActive, ColourRole::accentDisplay, 2, false };
    }

    bool isBusy (const InlineChipState& s)
    {
        return s.hovered || s.pressed || s.focused;
    }

    void fillVerticalLine (juce::Graphics& g, float x, float top, float length)
    {
        // x and top are rounded to whole pixels so the 1 px line stays on one column instead of
        // blurring over two.
        g.fillRect (juce::Rectangle<float> ((float) juce::roundToInt (x), (float) juce::roundToInt (top), 1.0f, length));
    }

    void paintWell (juce::Graphics& g, juce::Rectangle<float> bounds, const InlineChipState& s)
    {
        // The well sits 3 px inside the chip. It has a dark fill that deepens when pressed, a
        // faint highlight line near its top, and two short ticks near the right edge.
        const juce::Rectangle<float> inner { bounds.getX() + 3.0f, bounds.getY() + 3.0f,
                                             juce::jmax (bounds.getWidth() - 6.0f, 0.0f),
                                             juce::jmax (bounds.getHeight() - 6.0f, 0.0f) };
        const auto busy = isBusy (s);

        g.setColour (juce::Colours::black.withAlpha (! s.enabled ? 0.1f : (s.pressed ? 0.28f : 0.2f)));
        g.fillRoundedRectangle (inner, 2.0f);
        g.setColour (juce::Colours::black.withAlpha (s.enabled ? 0.38f : 0.16f));
        g.drawRoundedRectangle (inner, 2.0f, 1.0f);

        g.setColour (juce::Colours::white.withAlpha (! s.enabled ? 0.025f : (busy ? 0.11f : 0.055f)));
        g.fillRect (juce::Rectangle<float> (inner.getX() + 2.0f, (float) juce::roundToInt (inner.getY() + 1.0f),
                                            juce::jmax (inner.getWidth() - 4.0f, 0.0f), 1.0f));

        // Tick strength rises when busy: enabled and hovered gives m = 0.58, and the second tick
        // 0.58 × 0.72 ≈ 0.42.
        const auto m = ! s.enabled ? 0.12f : (busy ? 0.58f : 0.26f);
        const auto top = inner.getCentreY() - 5.0f;
        g.setColour (role (ColourRole::accentDisplay).withAlpha (m));
        fillVerticalLine (g, inner.getRight() - 8.0f, top, 10.0f);
        g.setColour (role (ColourRole::borderSubtle).withAlpha (m * 0.72f));
        fillVerticalLine (g, inner.getRight() - 5.0f, top + 1.0f, 8.0f);
    }

    void paintUnderline (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipState& s)
    {
        const auto busy = isBusy (s);
        // Order of precedence: disabled 0.1, then pressed 0.68, which beats hover or focus at
        // 0.44, then idle 0.18.
        const auto alpha = ! s.enabled ? 0.1f : (s.pressed ? 0.68f : (s.hovered || s.focused ? 0.44f : 0.18f));
        g.setColour (role (ColourRole::accentDisplay).withAlpha (alpha));
        g.fillRoundedRectangle ({ b.getX() + 8.0f, b.getBottom() - 3.0f, juce::jmax (b.getWidth() - 16.0f, 0.0f), 1.0f }, 0.5f);

        // Three 1 px ticks at 12, 9 and 6 px from the right edge, shown only while hovered,
        // pressed or focused.
        if (busy)
            for (const auto offset : { 12.0f, 9.0f, 6.0f })
                fillVerticalLine (g, b.getRight() - offset, b.getBottom() - 7.0f, s.pressed ? 4.0f : 3.0f);
    }

    void paintSwitch (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipState& s)
    {
        const auto on = s.active;
        // Unlike isBusy, focus is left out here; the focus ring shows it.
        const auto busy = s.hovered || s.pressed;
        // A 20×10 track ending 6 px from the right edge, within the 26 px the layout keeps free
        // for toggles.
        const juce::Rectangle<float> track { b.getRight() - 26.0f, b.getCentreY() - 5.0f, 20.0f, 10.0f };

        if (on)
            g.setColour (role (ColourRole::accentPrimary).withAlpha (s.enabled ? 0.72f : 0.24f));
        else
            g.setColour (role (ColourRole::borderSubtle).withAlpha (! s.enabled ? 0.12f : (busy ? 0.34f : 0.2f)));
        g.fillRoundedRectangle (track, 5.0f);

        if (! on)
        {
            g.setColour (role (ColourRole::borderSubtle).withAlpha (! s.enabled ? 0.14f : (busy ? 0.42f : 0.28f)));
            g.drawRoundedRectangle (track.reduced (0.5f), 5.0f, 1.0f);
        }

        g.setColour (juce::Colours::white.withAlpha (! s.enabled ? 0.24f : (on ? 0.9f : 0.62f)));
        // The 7 px knob is centred 5 px into the track when off and 15 px when on, so it sits at
        // either end of the 20 px track.
        g.fillEllipse (juce::Rectangle<float> (7.0f, 7.0f).withCentre ({ track.getX() + (on ? 15.0f : 5.0f), track.getCentreY() }));
    }

    void paintChipSurface (juce::Graphics& g, juce::Rectangle<float> b, const InlineChipState& s)
    {
        const auto look = lookFor (s);
        const auto r = look.radius;
        // Layers go surface, hover tint, press darkening, active bar, disabled veil, focus ring,
        // then the kind's decoration. The decoration lands above the veil, so it dims itself when
        // disabled.
        paintSurfaceStyle (g, b, s.active ? look.active : look.normal, r, 1.0f);

        // The hover tint is skipped while pressed, so it never lightens the press darkening.
        if (s.hovered && s.enabled && ! s.pressed)
        {
            g.setColour (role (ColourRole::surfaceOverlay).withAlpha (0.07f));
            g.fillRoundedRectangle (b, r);
        }
        if (s.pressed && s.enabled)
        {
            g.setColour (juce::Colours::black.withAlpha (0.24f));
            g.fillRoundedRectangle (b, r);
        }
        if (s.active && s.enabled)
        {
            g.setColour (role (look.bar));
            g.fillRect (look.insetBar ? juce::Rectangle<float> (b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (b.getWidth() - 2.0f, 0.0f), 2.0f)
                                      : b.withHeight (2.0f));
        }
        if (! s.enabled)
        {
            g.setColour (juce::Colours::black.withAlpha (0.4f));
            g.fillRoundedRectangle (b, r);
        }
        if (s.focused && s.enabled)
            paintFocusRing (g, b, focusRingRounded, r);

        // Readouts get no decoration; slider variant 1 gets the well, and every other slider
        // variant the underline.
        if (s.kind == kindSlider)
        {
            if (s.variant == 1)
                paintWell (g, b, s);
            else
                paintUnderline (g, b, s);
        }
        else if (s.kind == kindToggle)
        {
            paintSwitch (g, b, s);
        }
    }

    void drawFittedLine (juce::Graphics& g, const juce::Font& font, const juce::String& text,
                         juce::Rectangle<int> area, juce::Colour colour, juce::Justification justification)
    {
        g.setColour (colour);
        g.setFont (font);
        g.drawFittedText (text, area, justification, 1);
    }

    bool isUnitOfMeasure (const juce::String& word)
    {
        // Matching is exact and case-sensitive against this short list.
        static const char* const units[] = { "dB", "Hz", "kHz", "ms", "s", "st", "ct", "b" };
        for (const auto* unit : units)
            if (word == unit)
                return true;
        return false;
    }
} // namespace

// Uppercases the value but keeps a trailing unit word as written. "12 kHz" stays "12 kHz", "fast
// attack" becomes "FAST ATTACK", and "440Hz", with no space, becomes "440HZ".
juce::String inlineChipValueText (const juce::String& value)
{
    const auto lastSpace = value.lastIndexOfChar (' ');
    if (lastSpace < 0)
        return value.toUpperCase();

    const auto unit = value.substring (lastSpace + 1);
    if (! isUnitOfMeasure (unit))
        return value.toUpperCase();
    return value.substring (0, lastSpace + 1).toUpperCase() + unit;
}

juce::Colour inlineChipValueColour (const InlineChipState& s)
{
    if (s.hasValueColour)
        return s.valueColour;
    // An active chip sits on the active surface, whose fill the theme keeps readable under
    // text.primary; accent.primaryText is only meant for text on accent.primary.
    return role (s.enabled ? ColourRole::textPrimary : ColourRole::textDisabled);
}

InlineChipTextLayout inlineChipTextLayout (juce::Rectangle<int> bounds, const InlineChipState& s)
{
    // The text area is inset 8 px on each side; negative sizes are clamped to 0.
    juce::Rectangle<int> area { bounds.getX() + 8, bounds.getY(), juce::jmax (bounds.getWidth() - 16, 0),
                                juce::jmax (bounds.getHeight(), 0) };

    // Right-hand room: 16 px for the underline slider, 12 for the well, 26 for the toggle's
    // switch, never more than the area's width.
    if (s.kind == kindSlider)
        area.removeFromRight (juce::jmin (s.variant == 1 ? 12 : 16, area.getWidth()));
    else if (s.kind == kindToggle)
        area.removeFromRight (juce::jmin (26, area.getWidth()));

    const auto placeLabel = [&s] (juce::Rectangle<int> textArea, int reserve)
    {
        // Measured in uppercase, as the label is drawn.
        const auto measured = (int) std::ceil (typography::font (8).getStringWidthFloat (s.label.toUpperCase()));
        // Area 100, measured 60, reserve 16: min(60, 84, 100) = 60, then an 8 px gap, leaving a 32
        // px value box.
        const auto width = juce::jmin (measured, juce::jmax (textArea.getWidth() - reserve, 0), textArea.getWidth());
        InlineChipTextLayout layout;
        layout.labelBox = textArea.removeFromLeft (width);
        textArea.removeFromLeft (juce::jmin (8, textArea.getWidth()));
        layout.valueBox = textArea;
        return layout;
    };

    // With no label the whole area holds the value. A toggle shows its state text only when at
    // least 44 px remain.
    if (s.label.isEmpty())
        return { {}, area, s.kind != kindToggle || area.getWidth() >= 44 };

    auto layout = placeLabel (area, 16);
    layout.showsValue = s.kind != kindToggle || layout.valueBox.getWidth() >= 44;

    // A toggle too narrow for its state text shows only label and switch: the label needs
    // no room kept for a value.
    if (! layout.showsValue)
    {
        // Laid out again with no reserve, so the label may take the full width. showsValue is set
        // explicitly so the state text stays hidden.
        layout = placeLabel (area, 0);
        layout.showsValue = false;
    }
    return layout;
}

void paintInlineChip (juce::Graphics& g, juce::Rectangle<int> bounds, const InlineChipState& s)
{
    // Readouts turn drawSurface off and paint text only.
    if (s.drawSurface)
        paintChipSurface (g, bounds.toFloat(), s);

    const auto layout = inlineChipTextLayout (bounds, s);
    if (s.label.isNotEmpty())
        drawFittedLine (g, typography::font (8), s.label.toUpperCase(), layout.labelBox,
                        role (s.enabled ? ColourRole::textMuted : ColourRole::textDisabled), juce::Justification::centredLeft);
    if (layout.showsValue)
        drawFittedLine (g, typography::font (s.valueTextStyle), inlineChipValueText (s.value), layout.valueBox, inlineChipValueColour (s),
                        juce::Justification::centredRight);
}

//==============================================================================
InlineChipSlider::InlineChipSlider (juce::String labelText)
    : juce::Slider (LinearVertical, NoTextBox),
      label (std::move (labelText)),
      formatter (twoDecimalText)
{
    // The default range is 0 to 1 and continuous, since an interval of 0 means no snapping.
    setRange (0.0, 1.0, 0.0);
    setVelocityBasedMode (true);
    // Dragging changes the value at a rate set by mouse speed, with a sensitivity of 0.25. The
    // last argument keeps a modifier key from switching to absolute dragging.
    setVelocityModeParameters (0.25, 1, 0.0, false);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle (label);
}

InlineChipSlider::~InlineChipSlider()
{
    // The inline editor, whose callbacks capture this, is destroyed first, then the attachment.
    inlineEditor.reset();
    attachment.reset();
}

void InlineChipSlider::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // A null result leaves any earlier attachment in place.
    if (auto replacement = attachSlider (state, parameterId, *this))
        attachment = std::move (replacement);
}

void InlineChipSlider::setLabel (juce::String text)
{
    label = std::move (text);
    setTitle (label);
    repaint();
}

void InlineChipSlider::setVariant (int newVariant)
{
    variant = newVariant;
    repaint();
}

void InlineChipSlider::setValueFormatter (ValueFormatter newFormatter)
{
    // An empty formatter falls back to two decimals, so formatter can always be called.
    formatter = newFormatter ? std::move (newFormatter) : ValueFormatter (twoDecimalText);
    repaint();
}

void InlineChipSlider::setValueTextStyle (typography::TextStyle style)
{
    valueTextStyle = style;
    repaint();
}

InlineChipState InlineChipSlider::currentState() const
{
    InlineChipState s;
    s.label = label;
    s.value = formatter (getValue());
    s.hovered = hovered;
    s.pressed = pressed;
    s.focused = hasKeyboardFocus (false);
    s.enabled = isEnabled();
    s.variant = variant;
    s.kind = kindSlider;
    s.valueTextStyle = valueTextStyle;
    return s;
}

void InlineChipSlider::mouseEnter (const juce::MouseEvent& e)
{
    hovered = true;
    repaint();
    juce::Slider::mouseEnter (e);
}

void InlineChipSlider::mouseExit (const juce::MouseEvent& e)
{
    // Leaving the chip also clears pressed, so the press look cannot stay behind after the mouse
    // goes.
    hovered = pressed = false;
    repaint();
    juce::Slider::mouseExit (e);
}

void InlineChipSlider::mouseDown (const juce::MouseEvent& e)
{
    pressed = true;
    repaint();
    juce::Slider::mouseDown (e);
}

void InlineChipSlider::mouseUp (const juce::MouseEvent& e)
{
    pressed = false;
    repaint();
    juce::Slider::mouseUp (e);
}

void InlineChipSlider::closeEditor()
{
    inlineEditor.reset();
    repaint();
}

void InlineChipSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    // Typed entry works only for a slider bound to a parameter.
    if (attachment == nullptr)
        return;

    // Any editor already open is closed before a new one starts.
    inlineEditor.reset();

    inline_value_editor::Config config;
    config.text = formatter (getValue());
    config.font = typography::font (5);
    config.justification = juce::Justification::centredRight;
    config.indentX = 8;
    config.onCommit = [this] (const juce::String& text)
    {
        // Text that does not parse leaves the value as it was; the editor closes either way. A
        // synchronous notification reaches listeners before closeEditor runs.
        if (const auto value = parseTypedValue (text, getMinimum(), getMaximum(), formatter, getValue()))
            setValue (*value, juce::sendNotificationSync);
        closeEditor();
    };
    config.onCancel = [this] { closeEditor(); };
    // The editor covers the whole chip, right-aligned with an 8 px indent like the chip's value
    // box.
    inlineEditor = inline_value_editor::begin (*this, getLocalBounds(), std::move (config));
}

void InlineChipSlider::paint (juce::Graphics& g)
{
    paintInlineChip (g, getLocalBounds(), currentState());
}

//==============================================================================
InlineChipToggle::InlineChipToggle (juce::String labelText)
    : juce::Button (labelText),
      label (std::move (labelText)),
      stateText ([] (bool on) { return juce::String (on ? "ON" : "OFF"); })
{
    // A click flips the toggle state; the state text maps it to ON or OFF.
    setClickingTogglesState (true);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (label);
}

InlineChipToggle::~InlineChipToggle()
{
    attachment.reset();
}

void InlineChipToggle::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    // Binds only when the parameter exists; otherwise any earlier attachment stays.
    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, *this);
}

void InlineChipToggle::setValueTextStyle (typography::TextStyle style)
{
    valueTextStyle = style;
    repaint();
}

// Hover and press come from the Button's paintButton arguments, not from flags the widget keeps
// itself.
InlineChipState InlineChipToggle::stateFor (bool highlighted, bool down) const
{
    InlineChipState s;
    s.label = label;
    s.value = stateText (getToggleState());
    s.hovered = highlighted;
    s.pressed = down;
    s.active = getToggleState();
    s.focused = hasKeyboardFocus (false);
    s.enabled = isEnabled();
    s.kind = kindToggle;
    s.valueTextStyle = valueTextStyle;
    return s;
}

void InlineChipToggle::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    paintInlineChip (g, getLocalBounds(), stateFor (highlighted, down));
}

//==============================================================================
InlineChipReadout::InlineChipReadout (juce::String labelText)
    : label (std::move (labelText))
{
    // The readout takes no clicks, itself or in its children, so clicks reach what lies beneath.
    setInterceptsMouseClicks (false, false);
}

void InlineChipReadout::setValueText (juce::String text)
{
    valueText = std::move (text);
    repaint();
}

void InlineChipReadout::setValueColour (juce::Colour colour)
{
    valueColour = colour;
    // With the flag set, inlineChipValueColour returns this colour instead of the theme's text
    // colour.
    valueColourSet = true;
    repaint();
}

void InlineChipReadout::setValueTextStyle (typography::TextStyle style)
{
    valueTextStyle = style;
    repaint();
}

InlineChipState InlineChipReadout::currentState() const
{
    InlineChipState s;
    s.label = label;
    s.value = valueText;
    // No surface is drawn, and hover, press, focus and active keep the struct's defaults.
    s.drawSurface = false;
    s.kind = kindReadout;
    s.valueTextStyle = valueTextStyle;
    s.valueColour = valueColour;
    s.hasValueColour = valueColourSet;
    return s;
}

void InlineChipReadout::paint (juce::Graphics& g)
{
    paintInlineChip (g, getLocalBounds(), currentState());
}

} // namespace halvet::widgets
