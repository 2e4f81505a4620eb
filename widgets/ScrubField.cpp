/*
 * Draws a numeric slider as a compact value field. Vertical drags change it, a double-click or
 * menu item opens an inline text editor, and a badge shows any modulation. The free functions are
 * pure helpers that ScrubField::paint and paintBadge combine: shortBadgeText shortens the
 * modulation description, layoutBadge fits it, drawBadgeChip draws it, composeScrubValueText
 * builds the value text and scrubFieldTextLayout splits the field by type. paint records the badge
 * rectangle in badgeBounds, which mouseDown reads to open the context menu on a badge click.
 * Modulation, MIDI learn and menu actions go through hooks and shared helpers.
 */
#include "ScrubField.h"
#include "InlineValueEditor.h"
#include "SurfacePainting.h"
#include "Theme.h"
#include "Typography.h"
#include "UnitText.h"

#include <cmath>
#include <optional>
#include <utility>

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    juce::Colour role (ColourRole r)
    {
        return theme::current().colour (r);
    }

    int textWidth (const juce::Font& font, const juce::String& text)
    {
        return (int) std::ceil (font.getStringWidthFloat (text));
    }

    /** A rectangle from x0 to x1 (a negative width becomes 0). */
    juce::Rectangle<int> spanX (int x0, int x1, juce::Rectangle<int> rows)
    {
        return { x0, rows.getY(), juce::jmax (x1 - x0, 0), rows.getHeight() };
    }

    juce::Rectangle<float> outlineRect (juce::Rectangle<float> b)
    {
        // The rectangle is inset by half a pixel so a 1 px stroke falls on whole pixels inside the
        // bounds.
        return { b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (b.getWidth() - 1.0f, 0.0f),
                 juce::jmax (b.getHeight() - 1.0f, 0.0f) };
    }

    juce::Point<int> fieldSize (int fieldType)
    {
        // Types 0 and 2 are 96 x 22, and type 3 is 96 x 44 with room for a label row. Every other
        // value, 1 included, is 148 x 22.
        switch (fieldType)
        {
            case 0:
            case 2:  return { 96, 22 };
            case 3:  return { 96, 44 };
            default: return { 148, 22 };
        }
    }
} // namespace

juce::String shortBadgeText (const juce::String& description)
{
    // The marker is found case-insensitively, but the abbreviations below match case exactly. No
    // marker gives an empty string, which paintBadge treats as no badge.
    static const juce::String marker ("Modulating:");
    const auto start = description.indexOfIgnoreCase (marker);
    if (start < 0)
        return {};

    // The pairs are applied in order to the text after the marker, and the first pair replaces a
    // UTF-8 encoded sequence with one space. "Modulating: Velocity 40 %" becomes "Velocity 40%"
    // and then "VEL 40%".
    static const std::pair<juce::String, juce::String> abbreviations[] = {
        { juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")), " " },
        { " %", "%" },
        { "Velocity", "VEL" },
        { "Mod wheel", "MW" },
        { "Aftertouch", "AT" },
        { "DCW env osc 1", "DCW1" },
        { "DCW env osc 2", "DCW2" },
        { "LFO 1", "LFO" },
    };

    auto text = description.substring (start + marker.length()).trim();
    for (const auto& [from, to] : abbreviations)
        text = text.replace (from, to);
    return text.trim();
}

BadgeLayout layoutBadge (juce::Rectangle<int> a, const juce::String& text, const juce::Font& font)
{
    // The strip is at most 16 px high and centred vertically. An area under 14 px in either
    // direction gets a default-constructed layout.
    const auto stripY = a.getY() + juce::jmax ((a.getHeight() - 16) / 2, 0);
    const auto stripH = juce::jmin (juce::jmax (a.getHeight(), 0), 16);
    if (a.getWidth() < 14 || stripH < 14)
        return {};

    // A candidate fits when the area holds its text width plus 18 px and is at least 32 px wide.
    // The chip is that wide, at least 32, and centred: a 60 x 22 area with 30 px of text gives a
    // 48 x 16 chip at x + 6, y + 3.
    const auto fitted = [&] (const juce::String& candidate, int form) -> std::optional<BadgeLayout>
    {
        if (candidate.isEmpty())
            return {};
        const auto needed = textWidth (font, candidate) + 18;
        if (a.getWidth() < needed || a.getWidth() < 32)
            return {};
        const auto w = juce::jmax (needed, 32);
        return BadgeLayout { { a.getX() + (a.getWidth() - w) / 2, stripY, w, stripH }, candidate, form };
    };

    // Form 1 is tried with the whole text, then form 2 with its first word. The fallback is form
    // 3, a 14 px square with no text, centred in the strip.
    if (auto full = fitted (text, 1))
        return *full;
    if (auto firstWord = fitted (text.upToFirstOccurrenceOf (" ", false, false).trim(), 2))
        return *firstWord;
    return { { a.getX() + a.getWidth() / 2 - 7, stripY + stripH / 2 - 7, 14, 14 }, {}, 3 };
}

void drawBadgeChip (juce::Graphics& g, juce::Rectangle<int> bounds, const juce::String& text, juce::Colour c,
                    bool focused)
{
    if (bounds.isEmpty() || text.isEmpty())
        return;

    const auto r = bounds.toFloat();
    // The fill blends the raised surface 28 % toward the modulation colour. Focus swaps the
    // outline for the 2 px focus colour.
    g.setColour (role (ColourRole::surfaceRaised).interpolatedWith (c.withAlpha (0.68f), 0.28f));
    g.fillRoundedRectangle (r, 2.0f);

    g.setColour (focused ? role (ColourRole::borderFocus) : c.withAlpha (0.82f));
    g.drawRoundedRectangle (outlineRect (r), 2.0f, focused ? 2.0f : 1.0f);

    const auto innerWidth = juce::jmax (r.getWidth() - 8.0f, 0.0f);
    // After a 4 px inset the dot gets a slot of up to 7 px and the text the rest, so on a very
    // narrow chip the text width reaches zero first.
    const auto dotSpace = juce::jmin (innerWidth, 7.0f);
    g.setColour (c);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ r.getX() + 4.0f + dotSpace / 2.0f, r.getCentreY() }));

    typography::drawText (g, 8, text,
                          juce::Rectangle<float> (r.getX() + 4.0f + dotSpace, r.getY(), innerWidth - dotSpace, r.getHeight()).toNearestInt(),
                          role (ColourRole::textPrimary), juce::Justification::centredLeft);
}

juce::String composeScrubValueText (const juce::String& formatted, double value, bool showPlusSign,
                                    const juce::String& unitSuffix)
{
    auto s = formatted;
    // A plus sign is added only for values above zero, and not twice when the formatter already
    // gave one. The unit goes on through withUnit unless the text already ends with it.
    if (showPlusSign && value > 0.0 && ! s.startsWith ("+"))
        s = "+" + s;
    if (unitSuffix.isNotEmpty() && ! s.endsWith (unitSuffix))
        s = withUnit (s, unitSuffix);
    return s;
}

ScrubFieldTextLayout scrubFieldTextLayout (int fieldType, juce::Rectangle<int> a, bool hasLabel, int labelWidth,
                                           int valueWidth)
{
    ScrubFieldTextLayout layout;
    switch (fieldType)
    {
        case 0:
            layout.valueArea = a;
            // Type 0 centres the value across the whole area, so the badge runs from 4 px in to 4
            // px before where the centred value text starts.
            layout.badgeArea = spanX (a.getX() + 4, a.getX() + a.getWidth() / 2 - valueWidth / 2 - 4, a);
            break;
        case 1:
        case 2:
        {
            // Types 1 and 2 put the label at the left at its own width, leave an 8 px gap and
            // right-align the value in the rest, with the badge between them. Area x 8, width 132,
            // label 30 and value 40 give a label at 8..38, the value at 46..140 and the badge at
            // 42..96.
            auto rest = a;
            if (hasLabel)
            {
                layout.labelArea = a.withWidth (juce::jmax (labelWidth, 0));
                rest.removeFromLeft (juce::jmin (labelWidth + 8, rest.getWidth()));
            }
            layout.valueArea = rest;
            layout.badgeArea = spanX ((hasLabel ? a.getX() + labelWidth : a.getX()) + 4,
                                      rest.getRight() - valueWidth - 4, a);
            break;
        }
        case 3:
        {
            auto rest = a;
            // Type 3 stacks an 18 px label row above the value and has no badge.
            layout.labelArea = rest.removeFromTop (juce::jmin (18, a.getHeight()));
            layout.valueArea = rest;
            layout.badgeArea = {};
            break;
        }
        default:
            // Any other type sets neither label nor value area. Only the badge span is set, ending
            // 4 px before a right-aligned value's width.
            layout.badgeArea = spanX (a.getX() + 4, a.getX() + a.getWidth() - valueWidth - 4, a);
            break;
    }
    return layout;
}

//==============================================================================
ScrubField::ScrubField (int type, bool plusSign)
    : juce::Slider (LinearVertical, NoTextBox),
      ModulationDropTarget (static_cast<juce::Component&> (*this)),
      fieldType (type),
      showPlusSign (plusSign),
      valueFormatter (twoDecimalText)
{
    setVelocityBasedMode (true);
    applyVelocityParameters (*this, false);
    setSliderSnapsToMousePosition (false);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setWantsKeyboardFocus (true);
    const auto size = fieldSize (fieldType);
    setSize (size.x, size.y);
}

ScrubField::~ScrubField()
{
    // The pulse timer is stopped first because its callback writes to and repaints this field.
    pulseTimer.stopTimer();
    attachment.reset();
    inlineEditor.reset();
}

void ScrubField::attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    if (auto replacement = attachSlider (state, parameterId, *this))
        attachment = std::move (replacement);
}

void ScrubField::updateTitle()
{
    setTitle (accessibleTitle.isNotEmpty() ? accessibleTitle : label);
    repaint();
}

void ScrubField::setLabel (juce::String text)
{
    label = std::move (text);
    updateTitle();
}

void ScrubField::setAccessibleTitle (juce::String text)
{
    accessibleTitle = std::move (text);
    updateTitle();
}

void ScrubField::setUnitSuffix (juce::String suffix) { unitSuffix = std::move (suffix); }
void ScrubField::setEditDecimals (int decimals)      { editDecimals = juce::jlimit (0, 6, decimals); }

void ScrubField::setValueFormatter (ValueFormatter formatter)
{
    // An empty formatter falls back to twoDecimalText, so displayTextFor can always call it.
    valueFormatter = formatter ? std::move (formatter) : ValueFormatter (twoDecimalText);
    repaint();
}

void ScrubField::setTooltipText (juce::String text)
{
    baseTooltip = std::move (text);
    updateTooltip();
}

void ScrubField::setModulationSummary (std::function<juce::String()> describe, Action clear)
{
    hooks.describeModulation = std::move (describe);
    hooks.clearModulation = std::move (clear);
    updateTooltip();
    repaint();
}

void ScrubField::setModulationDepthCallbacks (std::function<float()> get, Action begin,
                                              std::function<void (float)> set, Action end)
{
    hooks.depthGet = std::move (get);
    hooks.depthBegin = std::move (begin);
    hooks.depthSet = std::move (set);
    hooks.depthEnd = std::move (end);
    updateTooltip();
    repaint();
}

void ScrubField::setModulationColour (std::function<juce::Colour()> provider)
{
    hooks.ringColourProvider = std::move (provider);
    repaint();
}

void ScrubField::setModulationSourceMenu (juce::StringArray names, std::function<void (int)> onChosen)
{
    hooks.sourceNames = std::move (names);
    hooks.onSourceChosen = std::move (onChosen);
}

void ScrubField::setOnMidiLearn (Action action)                          { hooks.onMidiLearn = std::move (action); }
void ScrubField::setOnRevealInMatrix (Action action)                     { hooks.onRevealInMatrix = std::move (action); }
void ScrubField::setOnModulationSourceDropped (std::function<void (int)> h) { onModulationSourceDropped = std::move (h); }

void ScrubField::setMidiLearnArmed (bool armed)
{
    midiLearnArmed = armed;
    if (armed)
    {
        // The pulse runs at 30 Hz while armed. Disarming resets the phase, so the next arm starts
        // from the same point.
        pulseTimer.startTimerHz (30);
    }
    else
    {
        pulseTimer.stopTimer();
        pulsePhase = 0.0f;
    }
    repaint();
}

void ScrubField::updateTooltip()
{
    const auto description = hooks.description();
    const auto extra = description.isNotEmpty() ? description + "  -  click badge or right-click for depth" : juce::String();
    setTooltip (composeTooltip (baseTooltip, extra));
}

void ScrubField::PulseTimer::timerCallback()
{
    // The phase advances 1/30 per tick and wraps to [0, 1), one cycle per second at 30 Hz. paint
    // turns it into an outline alpha between 0.5 and 1.0 of the accent's own.
    field.pulsePhase += 1.0f / 30.0f;
    field.pulsePhase -= std::floor (field.pulsePhase);
    field.repaint();
}

//==============================================================================
void ScrubField::mouseEnter (const juce::MouseEvent& e)
{
    hover = true;
    repaint();
    juce::Slider::mouseEnter (e);
}

void ScrubField::mouseExit (const juce::MouseEvent& e)
{
    hover = false;
    repaint();
    juce::Slider::mouseExit (e);
}

void ScrubField::prepareDrag (const juce::MouseEvent& e)
{
    // This runs on every drag event, so pressing or releasing shift mid-drag changes the drag
    // parameters at once. It is skipped while the inline editor is open.
    if (! editing)
        applyVelocityParameters (*this, e.mods.isShiftDown());
}

void ScrubField::mouseDown (const juce::MouseEvent& e)
{
    // A popup-menu click, or any click on the badge rectangle from the last paint, opens the menu
    // and starts no drag.
    if (e.mods.isPopupMenu() || (! badgeBounds.isEmpty() && badgeBounds.contains (e.getPosition())))
    {
        showContextMenu();
        return;
    }

    // Alt-click resets to the double-click return value and notifies listeners synchronously.
    if (e.mods.isAltDown())
    {
        setValue (getDoubleClickReturnValue(), juce::sendNotificationSync);
        return;
    }

    if (! editing)
    {
        prepareDrag (e);
        dragging = true;
        repaint();
    }
    juce::Slider::mouseDown (e);
}

void ScrubField::mouseDrag (const juce::MouseEvent& e)
{
    prepareDrag (e);
    juce::Slider::mouseDrag (e);
}

void ScrubField::mouseUp (const juce::MouseEvent& e)
{
    dragging = false;
    repaint();
    juce::Slider::mouseUp (e);
}

// The base class's double-click handling is not called, so a double-click edits rather than
// resets; alt-click is the reset.
void ScrubField::mouseDoubleClick (const juce::MouseEvent&)
{
    enterEditMode();
}

void ScrubField::focusGained (FocusChangeType) { repaint(); }
void ScrubField::focusLost (FocusChangeType)   { repaint(); }

void ScrubField::resized()
{
    juce::Slider::resized();
    if (inlineEditor != nullptr)
        inlineEditor->setBounds (editorBounds());
}

juce::Rectangle<int> ScrubField::editorBounds() const
{
    const auto b = getLocalBounds();
    // The editor is inset 8 px on the sides and 2 px top and bottom: a 96 x 22 field gives an 80 x
    // 18 editor at (8, 2).
    return { b.getX() + 8, b.getY() + 2, juce::jmax (b.getWidth() - 16, 0), juce::jmax (b.getHeight() - 4, 0) };
}

void ScrubField::closeEditor()
{
    inlineEditor.reset();
    editing = false;
    repaint();
}

void ScrubField::enterEditMode()
{
    if (editing)
        return;

    editing = true;
    inlineEditor.reset();

    inline_value_editor::Config config;
    // The field's own text: a bare number is read in the unit it shows.
    config.text = getDisplayText();
    config.font = typography::font (5);
    // Text that does not parse leaves the value unchanged, and the editor closes either way.
    config.onCommit = [this] (const juce::String& text)
    {
        if (const auto value = parseTyped (text))
            setValue (*value, juce::sendNotificationSync);
        closeEditor();
    };
    config.onCancel = [this] { closeEditor(); };
    inlineEditor = inline_value_editor::begin (*this, editorBounds(), std::move (config));
    repaint();
}

juce::PopupMenu ScrubField::buildContextMenu() const
{
    return buildModulationMenu (hooks, midiLearnArmed);
}

void ScrubField::showContextMenu()
{
    contextMenu.show (*this, buildContextMenu(), &ScrubField::performMenuAction);
}

void ScrubField::performMenuAction (int result)
{
    // Results are checked in order: modulation source entries, then the shared menu actions, then
    // this field's own items.
    if (const auto entry = sourceEntryForMenuResult (hooks, result))
    {
        invokeGuarded (*this, hooks.onSourceChosen, entry);
        return;
    }

    if (performSharedMenuAction (hooks, *this, result))
        return;

    switch (result)
    {
        case menuRemoveModulation:
            invokeGuarded (*this, hooks.clearModulation);
            break;
        case menuPasteValue:
            // Clipboard text is parsed like typed text and ignored when it does not parse.
            if (const auto value = parseTyped (juce::SystemClipboard::getTextFromClipboard()))
                setValue (*value, juce::sendNotificationSync);
            break;
        case menuEnterValue:
            enterEditMode();
            break;
        default:
            break;
    }
}

bool ScrubField::modulationSourceDropped (int sourceId)
{
    // With no handler the drop is still reported as taken, while a failed guarded call reports
    // false.
    if (! onModulationSourceDropped)
        return true;
    if (! invokeGuarded (*this, onModulationSourceDropped, sourceId))
        return false;
    // The menu is requested through postToControl rather than opened inside the drop handling.
    postToControl<ScrubField> (*this, [] (ScrubField& field) { field.showContextMenu(); });
    return true;
}

//==============================================================================
juce::String ScrubField::getDisplayText() const { return displayTextFor (getValue()); }

juce::String ScrubField::displayTextFor (double value) const
{
    return composeScrubValueText (valueFormatter (value), value, showPlusSign, unitSuffix);
}

std::optional<double> ScrubField::parseTyped (const juce::String& text) const
{
    return parseTypedValue (text, getMinimum(), getMaximum(), [this] (double v) { return displayTextFor (v); }, getValue());
}

void ScrubField::paint (juce::Graphics& g)
{
    // badgeBounds is cleared first, so a badge from an earlier paint cannot catch clicks once no
    // badge is drawn.
    badgeBounds = {};
    const auto bounds = getLocalBounds().toFloat();

    SurfaceState state;
    state.kind = editing ? SurfaceKind::textInput : SurfaceKind::scrubValue;
    state.hovered = hover;
    state.pressed = dragging;
    state.focused = editing || hasKeyboardFocus (false);
    state.enabled = isEnabled();
    state.live = midiLearnArmed;
    state.targetOutline = dropHover;
    paintSurface (g, bounds, state);

    if (dragHighlight && ! dropHover)
    {
        // A transparent drag highlight colour falls back to a fixed blue, and the drop-target
        // outline takes precedence over the highlight.
        const auto colour = dragHighlightColour.isTransparent() ? juce::Colour (85, 185, 255) : dragHighlightColour;
        g.setColour (colour.withAlpha (0.28f));
        g.drawRoundedRectangle (outlineRect (bounds), 2.0f, 1.0f);
    }

    if (midiLearnArmed)
    {
        const auto primary = role (ColourRole::accentPrimary);
        const auto alpha = primary.getFloatAlpha()
                           * (0.75f + 0.25f * std::sin (juce::MathConstants<float>::twoPi * pulsePhase));
        g.setColour (primary.withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
        g.drawRoundedRectangle (outlineRect (bounds), 2.0f, 2.0f);
    }

    // While editing, the editor covers the field, so only the surface and outlines are painted.
    if (editing)
        return;

    const auto b = getLocalBounds();
    const juce::Rectangle<int> area { b.getX() + 8, b.getY(), juce::jmax (b.getWidth() - 16, 0), juce::jmax (b.getHeight(), 0) };
    const auto text = getDisplayText();
    const auto valueColour = role (isEnabled() ? ColourRole::textPrimary : ColourRole::textDisabled);
    const auto labelColour = role (ColourRole::textMuted);
    // Labels show only for types 0 to 3. Type 3's label takes the whole top row, so its width is
    // not measured.
    const auto hasLabel = label.isNotEmpty() && fieldType >= 0 && fieldType <= 3;
    const auto labelWidth = hasLabel && fieldType != 3 ? textWidth (typography::font (7), label.toUpperCase()) : 0;

    const auto layout = scrubFieldTextLayout (fieldType, area, hasLabel, labelWidth,
                                              textWidth (typography::font (5), text));
    if (hasLabel)
        typography::drawText (g, 7, label, layout.labelArea, labelColour,
                              fieldType == 3 ? juce::Justification::centred : juce::Justification::centredLeft);
    // The value text is drawn only for types 0 to 3, right-aligned for types 1 and 2 and centred
    // otherwise.
    if (fieldType >= 0 && fieldType <= 3)
        typography::drawText (g, 5, text, layout.valueArea, valueColour,
                              fieldType == 1 || fieldType == 2 ? juce::Justification::centredRight
                                                               : juce::Justification::centred);

    paintBadge (g, layout.badgeArea);

    g.setColour (role (ColourRole::accentDisplay).withAlpha (hover || dragging ? 0.68f : 0.34f));
    g.fillRoundedRectangle (bounds.getX() + 6.0f, bounds.getBottom() - 2.0f, juce::jmax (bounds.getWidth() - 12.0f, 0.0f),
                            1.0f, 0.5f);
}

void ScrubField::paintBadge (juce::Graphics& g, juce::Rectangle<int> area)
{
    // With no describe hook, or an empty shortened description, badgeBounds stays empty, so clicks
    // there fall through to dragging.
    if (! hooks.describeModulation)
        return;

    const auto text = shortBadgeText (hooks.describeModulation());
    if (text.isEmpty())
        return;

    const auto colour = hooks.ringColourProvider ? hooks.ringColourProvider() : role (ColourRole::accentModRing);
    const auto badge = layoutBadge (area, text, typography::font (8));
    // The bounds are stored for every form, so even the dot catches clicks in mouseDown.
    badgeBounds = badge.bounds;
    const auto focused = hasKeyboardFocus (false);

    if (badge.form == 3)
    {
        const auto r = badge.bounds.toFloat();
        const auto d = juce::jmin (r.getWidth(), r.getHeight());
        // The dot is inset 3 px on each side of the square. A 14 px square gives an 8 px dot,
        // ringed 2 px further out when focused.
        const juce::Rectangle<float> dot { r.getX() + r.getWidth() / 2.0f - d / 2.0f + 3.0f,
                                           r.getY() + r.getHeight() / 2.0f - d / 2.0f + 3.0f,
                                           juce::jmax (d - 6.0f, 0.0f), juce::jmax (d - 6.0f, 0.0f) };
        if (focused)
        {
            g.setColour (role (ColourRole::borderFocus));
            g.drawEllipse (dot.expanded (2.0f), 2.0f);
        }
        g.setColour (colour);
        g.fillEllipse (dot);
    }
    else if (badge.form != 0)
    {
        drawBadgeChip (g, badge.bounds, badge.text, colour, focused);
    }
}

} // namespace halvet::widgets
