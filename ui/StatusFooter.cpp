/*
 * Draws and drives the footer bar: page tabs, macro dials, compact modulation source chips, and a
 * CPU and sample-rate readout, all at fixed x positions. Macro values and names live in the
 * footer's arrays. Each MacroControl child handles mouse, wheel, key and accessibility input for
 * one dial cell and calls applyMacroValue, while the footer's paint draws the dials in those
 * cells. applyMacroValue clamps, stores and reports through onMacroValueChanged, whereas
 * setMacroValue stores without reporting. The drag fields dragIndex, dragStartValue and dragStartY
 * are shared between the footer and its controls.
 */
#include "ui/StatusFooter.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/matrix/ModulationSources.h"
#include "widgets/FocusRing.h"
#include "widgets/SurfaceStylePainters.h"
#include "widgets/Theme.h"
#include "widgets/Typography.h"

#include <cmath>

namespace corvane::ui::widgets
{
namespace
{
// Each dial is a 44 px cell, and the 52 px pitch leaves 8 px between cells. The four dials start
// at x = 540, 592, 644 and 696, so the last one ends at 740.
constexpr int dialX = 540, dialPitch = 52, dialSize = 44;
// A value at or below this counts as zero when deciding whether a dial and its caption are lit.
constexpr float litThreshold = 0.0001f;
// One accent token per macro, in macro order.
constexpr const char* dialAccents[MacroBank::numMacros] = { "accent.ember", "accent.modRing", "accent.display", "accent.live" };

struct TabTexts
{
    const char* whileOn;
    const char* whileOff;
};
// Indexed by page number. The first page has empty texts, so its tooltip is only its accessible
// name.
constexpr TabTexts tabTexts[mainPageCount] = {
    { "", "" },
    { "macros assigned", "macros empty" },
    { "pattern programmed", "pattern empty" },
    { "effects enabled", "effects empty" },
    { "matrix has routes", "matrix empty" },
};

// (source id, tooltip name or null for the source's own name)
constexpr std::pair<int, const char*> chipSources[5] = { { 5, nullptr }, { 1, nullptr }, { 2, "Keytrack" }, { 3, nullptr }, { 4, nullptr } };

juce::Colour token (const char* name) { return tokenColour (name, {}); }

bool isValidMacro (int macro) noexcept { return MacroBank::isMacroIndex (macro); }

// Lets assistive technology read and set a macro as a 0 to 1 value with a 0.01 step. Writes go
// through applyMacroValue, so they are reported just like a drag.
class MacroValueInterface final : public juce::AccessibilityRangedNumericValueInterface
{
public:
    MacroValueInterface (StatusFooter& f, int i) : footer (f), index (i) {}
    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return footer.getMacroValue (index); }
    void setValue (double value) override { footer.applyMacroValue (index, (float) value); }
    AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

private:
    StatusFooter& footer;
    int index;
};
} // namespace

//==================================================================================================
StatusFooter::FooterButton::FooterButton (const juce::String& caption) : halvet::widgets::CommandButton (caption)
{
    // A click does not light the tab. Only setActivePage changes its toggle state.
    setClickingTogglesState (false);
    // Default texts. The footer's constructor calls setTexts again with each page's state texts.
    setTexts (caption + " workspace", {}, {});
}

void StatusFooter::FooterButton::setTexts (juce::String accessible, juce::String whileOn, juce::String whileOff)
{
    accessibleText = std::move (accessible);
    onText = std::move (whileOn);
    offText = std::move (whileOff);
    refreshTexts();
}

void StatusFooter::FooterButton::setFlag (bool on)
{
    // Returns early when the flag is unchanged, so an unchanged report causes no repaint.
    if (flag == on)
        return;
    flag = on;
    refreshTexts();
    repaint();
}

void StatusFooter::FooterButton::refreshTexts()
{
    const auto& state = flag ? onText : offText;
    // The state text is appended after " - ". For example, with the flag off and offText "matrix
    // empty", the tooltip becomes the accessible text followed by " - matrix empty".
    const auto tooltip = state.isEmpty() ? accessibleText : accessibleText + " - " + state;
    setTooltip (tooltip);
    setHelpText (tooltip);
    setTitle (accessibleText);
}

void StatusFooter::FooterButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    namespace theme = halvet::theme;
    // The layers that follow are painted in order: surface, hover tint, pressed shade, selected
    // top bar, disabled veil, focus ring, selected outline, caption, and flag dot.
    const auto selected = getToggleState(), enabled = isEnabled(), focused = hasKeyboardFocus (false);
    const auto bounds = getLocalBounds().toFloat();
    halvet::widgets::paintSurfaceStyle (g, bounds, selected ? theme::SurfaceRole::surfaceControlActive : theme::SurfaceRole::surfaceOverlay,
                                        2.0f, 1.0f);
    const auto& libraryTheme = theme::current();
    if (highlighted && enabled && ! down)
    {
        g.setColour (libraryTheme.colour (theme::ColourRole::surfaceOverlay).withAlpha (0.07f));
        g.fillRoundedRectangle (bounds, 2.0f);
    }
    if (down && enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.24f));
        g.fillRoundedRectangle (bounds, 2.0f);
    }
    const auto selection = libraryTheme.colour (theme::ColourRole::accentSelection);
    if (selected && enabled)
    {
        g.setColour (selection);
        g.fillRect (bounds.getX() + 1.0f, bounds.getY() + 1.0f, juce::jmax (0.0f, bounds.getWidth() - 2.0f), 2.0f);
    }
    if (! enabled)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle (bounds, 2.0f);
    }
    if (focused && enabled)
        halvet::widgets::paintFocusRing (g, bounds, halvet::widgets::focusRingRounded, 2.0f);
    if (selected)
    {
        g.setColour (selection);
        g.drawRoundedRectangle (bounds.reduced (0.75f), 2.0f, 1.5f);
    }

    // The first matching state wins: disabled, then selected, then hovered, then flagged, then
    // plain.
    const char* captionToken = ! enabled ? "text.disabled"
                             : selected  ? "accent.primaryText"
                             : highlighted ? "text.primary"
                             : flag ? "text.secondary"
                                    : "text.tertiary";
    auto textArea = getLocalBounds().reduced (8, 0);
    // When flagged, the text area loses 8 px on the right so the centred caption stays clear of
    // the dot.
    if (flag)
        textArea.setWidth (juce::jmax (0, textArea.getWidth() - 8));
    drawRoleText (g, FontRole::microLabel, getButtonText(), textArea, token (captionToken), juce::Justification::centred);
    if (flag)
    {
        g.setColour (token ("accent.live").withAlpha (selected ? 1.0f : 0.48f));
        // A 5 px dot centred 10 px from the right edge and 9 px from the top, dimmed unless the
        // tab is selected.
        g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre ({ bounds.getRight() - 10.0f, bounds.getY() + 9.0f }));
    }
}

//==================================================================================================
StatusFooter::MacroControl::MacroControl (StatusFooter& owner, int i) : footer (owner), index (i)
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    refreshTexts();
}

void StatusFooter::MacroControl::refreshTexts()
{
    const auto& stored = footer.macroNames[(size_t) index];
    // An empty stored name falls back to "M" plus the number. For example, macro index 0 with
    // value 0.456 gives "Macro 1: M1" and "46%".
    const auto label = "Macro " + juce::String (index + 1) + ": " + (stored.isEmpty() ? "M" + juce::String (index + 1) : stored);
    const auto percent = juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, footer.macroValues[(size_t) index]) * 100.0f)) + "%";
    const auto tooltip = label + ", " + percent + ". Drag up or down to adjust; double-click resets to 0%.";
    setTitle (label);
    setTooltip (tooltip);
    setHelpText (tooltip);
    setDescription (percent);
}

// Hover and focus change how the footer paints this dial, so these four handlers repaint only the
// dial's area, which is its cell grown by 2 px.
void StatusFooter::MacroControl::mouseEnter (const juce::MouseEvent&) { footer.repaint (footer.dialArea (index)); }
void StatusFooter::MacroControl::mouseExit (const juce::MouseEvent&) { footer.repaint (footer.dialArea (index)); }
void StatusFooter::MacroControl::focusGained (FocusChangeType) { footer.repaint (footer.dialArea (index)); }
void StatusFooter::MacroControl::focusLost (FocusChangeType) { footer.repaint (footer.dialArea (index)); }

void StatusFooter::MacroControl::mouseDown (const juce::MouseEvent& event)
{
    // Records the starting value and pointer y for mouseDrag, and begins a gesture on every press.
    grabKeyboardFocus();
    footer.dragIndex = index;
    footer.dragStartValue = footer.macroValues[(size_t) index];
    footer.dragStartY = event.getPosition().y;
    if (footer.onMacroGestureBegin)
        footer.onMacroGestureBegin (index);
}

void StatusFooter::MacroControl::mouseDrag (const juce::MouseEvent& event)
{
    // Ignores a drag that this control did not start with mouseDown.
    if (footer.dragIndex != index)
        return;
    // 200 px span the whole range, 400 px with Shift; up raises the value.
    const auto span = event.mods.isShiftDown() ? 400.0f : 200.0f;
    // Measured from the press, not from the last event. For example, starting at 0.5 and moving 50
    // px up gives 0.75, or 0.625 with Shift. storeMacroValue clamps the result.
    footer.applyMacroValue (index, footer.dragStartValue + (float) (footer.dragStartY - event.getPosition().y) / span);
}

void StatusFooter::MacroControl::mouseUp (const juce::MouseEvent&)
{
    // The gesture end is reported only once, after which dragIndex returns to -1.
    if (footer.dragIndex < 0)
        return;
    const auto ended = footer.dragIndex;
    footer.dragIndex = -1;
    footer.repaint (footer.dialArea (ended));
    if (footer.onMacroGestureEnd)
        footer.onMacroGestureEnd (ended);
}

// Reports the reset through applyMacroValue. No gesture callbacks of its own are fired.
void StatusFooter::MacroControl::mouseDoubleClick (const juce::MouseEvent&) { footer.applyMacroValue (index, 0.0f); }

void StatusFooter::MacroControl::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const auto step = event.mods.isShiftDown() ? 0.01f : 0.05f;
    // Reversed wheels are flipped, so turning the wheel the same physical way always moves the
    // value the same way. The change is step times the wheel delta, with no gesture callbacks.
    const auto delta = wheel.isReversed ? -wheel.deltaY : wheel.deltaY;
    footer.applyMacroValue (index, footer.macroValues[(size_t) index] + step * delta);
}

juce::MouseCursor StatusFooter::MacroControl::getMouseCursor() { return juce::MouseCursor::UpDownResizeCursor; }

bool StatusFooter::MacroControl::keyPressed (const juce::KeyPress& key)
{
    const auto step = key.getModifiers().isShiftDown() ? 0.01f : 0.05f;
    const auto value = footer.macroValues[(size_t) index];
    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        footer.applyMacroValue (index, value + step);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        footer.applyMacroValue (index, value - step);
    else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        footer.applyMacroValue (index, 0.0f);
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> StatusFooter::MacroControl::createAccessibilityHandler()
{
    // Exposed as a slider whose value goes through MacroValueInterface.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<MacroValueInterface> (footer, index) });
}

//==================================================================================================
StatusFooter::StatusFooter (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
{
    for (int page = 0; page < mainPageCount; ++page)
    {
        auto& tab = tabs[(size_t) page];
        addAndMakeVisible (tab);
        tab.setTexts (tab.getButtonText() + " workspace", tabTexts[page].whileOn, tabTexts[page].whileOff);
        // A tab click goes through selectTab, which both lights the tab and reports the page.
        tab.onClick = [this, page] { selectTab ((MainPage) page); };
    }
    for (int i = 0; i < MacroBank::numMacros; ++i)
    {
        macroControls[(size_t) i] = std::make_unique<MacroControl> (*this, i);
        addAndMakeVisible (*macroControls[(size_t) i]);
    }
    addAndMakeVisible (readout);
    readout.setValueTextStyle (6);
    refreshReadout();

    for (size_t i = 0; i < sourceChips.size(); ++i)
    {
        // The source id is clamped into the table, so a bad id picks the first or last source
        // instead of reading past the table.
        const auto& source = matrix::modulationSources[(size_t) juce::jlimit (0, matrix::modulationSourceCount - 1, chipSources[i].first)];
        auto chip = std::make_unique<SourceChip> (source.key, source.chipLabel);
        // The tooltip is the given name if there is one, otherwise the source's own name.
        chip->setSourceWithName (source.key, source.chipLabel, chipSources[i].second != nullptr ? chipSources[i].second : source.name, false);
        chip->setCompact (true);
        chip->setValueTreeState (&parameters);
        addAndMakeVisible (*chip);
        sourceChips[i] = std::move (chip);
    }
    // Only the first tab is lit at construction.
    tabs[0].setToggleState (true, juce::dontSendNotification);
}

StatusFooter::~StatusFooter() = default;

// Centres a 74 px block vertically and places the control row 30 px below the block's top. The
// group captions and rules sit above it. For example, a height of 90 gives 8 + 30 = 38.
int StatusFooter::rowY() const noexcept { return (getHeight() - 74) / 2 + 30; }
juce::Rectangle<int> StatusFooter::dialCell (int macro) const { return { dialX + dialPitch * macro, rowY(), dialSize, dialSize }; }
juce::Rectangle<int> StatusFooter::dialArea (int macro) const { return dialCell (macro).expanded (2); }

void StatusFooter::selectTab (MainPage page)
{
    // A click updates the tabs first and then reports. setActivePage alone is the path for pages
    // reported by the editor, and it has no callback.
    setActivePage (page);
    if (onPageSelected)
        onPageSelected (page);
}

void StatusFooter::setActivePage (MainPage page)
{
    // The toggles are refreshed before the early return, so every tab's state matches the page
    // even when the page is unchanged.
    for (int i = 0; i < mainPageCount; ++i)
        tabs[(size_t) i].setToggleState (i == (int) page, juce::dontSendNotification);
    if (page == activePage)
        return;
    activePage = page;
    repaint(); // the dials light up on the perform page
}

void StatusFooter::setPageFlag (MainPage page, bool active)
{
    const auto index = (size_t) page;
    // A page outside the flag array is ignored, as is an unchanged flag.
    if (index >= pageFlags.size() || pageFlags[index] == active)
        return;
    pageFlags[index] = active;
    tabs[index].setFlag (active);
}

bool StatusFooter::getPageFlag (MainPage page) const noexcept
{
    const auto index = (size_t) page;
    return index < pageFlags.size() && pageFlags[index];
}

void StatusFooter::setSampleRate (double hertz)
{
    // Unchanged values skip rebuilding the readout. The same holds for setCpuLoad.
    if (juce::approximatelyEqual (hertz, sampleRate))
        return;
    sampleRate = hertz;
    refreshReadout();
}

void StatusFooter::setCpuLoad (float percent)
{
    if (juce::approximatelyEqual (percent, cpuLoad))
        return;
    cpuLoad = percent;
    refreshReadout();
}

juce::String StatusFooter::readoutText (float cpuPercent, double hertz)
{
    const auto k = hertz / 1000.0;
    const auto whole = std::round (k);
    // No rate (no device open, host not yet running) is said as such, not as a rate.
    const auto rate = hertz <= 0.0                          ? juce::String ("no audio")
                    : juce::approximatelyEqual (k, whole) ? juce::String ((juce::int64) whole) + " kHz"
                                                          : juce::String (k, 1) + " kHz";
    // The CPU percentage has one decimal, so 12.34 gives "12.3%", and a separator joins it to the
    // rate.
    return juce::String::formatted ("%.1f%%", (double) cpuPercent) + juce::String::fromUTF8 (" \xc2\xb7 ") + rate;
}

void StatusFooter::refreshReadout()
{
    readout.setValueText (readoutText (cpuLoad, sampleRate));
    // A load of 70% or more turns the readout to the warning colour.
    readout.setValueColour (token (cpuLoad >= 70.0f ? "semantic.warn" : "text.tertiary"));
    readout.repaint();
}

// An invalid index reads as 0.
float StatusFooter::getMacroValue (int macro) const noexcept { return isValidMacro (macro) ? macroValues[(size_t) macro] : 0.0f; }

// The index is clamped into 0 to 3 instead of being rejected.
const juce::String& StatusFooter::getMacroName (int macro) const noexcept { return macroNames[(size_t) juce::jlimit (0, 3, macro)]; }

// storeMacroValue does not check the index, so its callers do. It clamps to 0 to 1, and a value
// approximately equal to the stored one changes nothing and repaints nothing.
void StatusFooter::storeMacroValue (int macro, float value)
{
    value = juce::jlimit (0.0f, 1.0f, value);
    if (juce::approximatelyEqual (value, macroValues[(size_t) macro]))
        return;
    macroValues[(size_t) macro] = value;
    macroControls[(size_t) macro]->refreshTexts();
    repaint (dialArea (macro));
}

void StatusFooter::setMacroValue (int macro, float value)
{
    if (isValidMacro (macro))
        storeMacroValue (macro, value);
}

void StatusFooter::applyMacroValue (int macro, float value)
{
    if (! isValidMacro (macro))
        return;
    storeMacroValue (macro, value);
    // The callback fires even when the clamped value was unchanged, with the stored value. For
    // example, pressing the up key at 1.0 still reports 1.0.
    if (onMacroValueChanged)
        onMacroValueChanged (macro, macroValues[(size_t) macro]);
}

void StatusFooter::setMacroName (int macro, const juce::String& name)
{
    if (! isValidMacro (macro) || macroNames[(size_t) macro] == name)
        return;
    macroNames[(size_t) macro] = name;
    macroControls[(size_t) macro]->refreshTexts();
    repaint (dialArea (macro));
}

//==================================================================================================
void StatusFooter::resized()
{
    const auto y = rowY();
    for (int i = 0; i < mainPageCount; ++i)
        tabs[(size_t) i].setBounds (20 + 104 * i, y, 92, 44);
    for (int i = 0; i < MacroBank::numMacros; ++i)
        macroControls[(size_t) i]->setBounds (dialCell (i));
    // The chips span 762 to 1170 and the readout spans 1188 to 1264, both inside their painted
    // groups.
    layOutSourceChips ({ 762, y, 408, 44 });
    readout.setBounds (1188, y, 76, 44);
}

void StatusFooter::layOutSourceChips (juce::Rectangle<int> strip)
{
    constexpr int gap = 8, count = 5;
    std::array<int, count> widths {};
    auto used = gap * (count - 1);
    const auto font = halvet::typography::font (7);
    for (size_t i = 0; i < widths.size(); ++i)
    {
        // Each chip is its label width plus 18 px, and never less than 44 px.
        widths[i] = juce::jmax (44, (int) std::ceil (font.getStringWidthFloat (sourceChips[i]->getLabel())) + 18);
        used += widths[i];
    }
    if (const auto remainder = strip.getWidth() - used; remainder > 0)
        for (size_t i = 0; i < widths.size(); ++i)
            widths[i] += remainder / count + ((int) i < remainder % count ? 1 : 0);

    auto free = strip;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        if (free.getWidth() <= 0)
        {
            sourceChips[i]->setBounds ({});
            continue;
        }
        // When the natural widths overflow the strip, a chip is cut to what remains, and later
        // chips get empty bounds.
        sourceChips[i]->setBounds (free.removeFromLeft (juce::jmin (widths[i], free.getWidth())));
        if (i + 1 < widths.size() && free.getWidth() > gap)
            free.removeFromLeft (gap);
    }
}

void StatusFooter::paint (juce::Graphics& g)
{
    halvet::widgets::paintRail (g, getLocalBounds(), halvet::theme::SurfaceRole::railFooter);
    const auto y = rowY(), top = (getHeight() - 74) / 2;
    const auto hair = token ("border.hair");
    g.setColour (hair.withAlpha (0.42f));
    // One faint separator per gap between the four groups.
    for (const auto x : { 534, 750, 1182 })
        g.fillRect (x, y + 4, 1, 36);

    struct Group
    {
        juce::Rectangle<int> area;
        const char* text;
        const char* accent;
    };
    // These areas follow the positions in resized. The "Mod Sources" area is slightly wider than
    // the chip strip.
    const Group groups[] = { { { 20, y, 508, 44 }, "Pages", "accent.primary" },
                             { { 540, y, 204, 44 }, "Perform", "accent.ember" },
                             { { 756, y, 420, 44 }, "Mod Sources", "source.lfo1" },
                             { { 1188, y, 76, 44 }, "Audio", "border.focus" } };
    for (const auto& group : groups)
    {
        // The inset is an eighth of the width, capped at 8 px. A 28 px accent rule follows, then
        // after a 6 px gap a hairline runs to the end of the usable width.
        const auto inset = juce::jmin (group.area.getWidth() / 8, 8);
        const auto usable = juce::jmax (0, group.area.getWidth() - 2 * inset);
        const auto x = group.area.getX() + inset;
        g.setColour (token (group.accent).withAlpha (0.72f));
        g.fillRect (x, top + 20, juce::jmin (usable, 28), 1);
        g.setColour (hair.withAlpha (0.42f));
        g.fillRect (x + juce::jmin (usable, 34), top + 20, juce::jmax (0, usable - 34), 1);
        drawRoleText (g, FontRole::caption, group.text, juce::Rectangle<int> (x, top, usable, 22), token ("text.secondary"),
                      juce::Justification::centredLeft);
    }

    MacroDialStyle style;
    style.disc = token ("bg.surface").withAlpha (0.58f);
    style.track = hair.withAlpha (0.28f);
    const auto onPerform = activePage == MainPage::perform;
    for (int i = 0; i < MacroBank::numMacros; ++i)
    {
        const auto cell = dialCell (i).toFloat();
        const auto& control = *macroControls[(size_t) i];
        const auto value = macroValues[(size_t) i];
        const auto hovered = control.isMouseOver (true), focused = control.hasKeyboardFocus (false);
        const auto accent = token (dialAccents[i]);
        // A dial's arc is bright when its value is above zero, when the perform page is active, or
        // when the dial is hovered or focused.
        const auto lit = value > litThreshold || onPerform || hovered || focused;
        style.arc = accent.withAlpha (lit ? 0.92f : 0.42f);
        const auto ring = juce::Rectangle<float> (cell.getX() + 1.0f, cell.getY() + 1.0f, 42.0f, 42.0f);
        if (hovered || dragIndex == i)
        {
            // The backdrop is stronger while this dial is being dragged than while it is only
            // hovered.
            g.setColour (accent.withAlpha (dragIndex == i ? 0.18f : 0.12f));
            g.fillEllipse (ring);
        }
        paintMacroDial (g, cell, value, style);
        if (focused)
            halvet::widgets::paintFocusRing (g, ring, halvet::widgets::focusRingEllipse, 4.0f);
        // The caption brightens only for a value or the perform page, not for hover or focus.
        g.setColour (token (value > litThreshold || onPerform ? "text.primary" : "text.tertiary"));
        g.setFont (fontForRole (FontRole::microLabel));
        g.drawText (macroNames[(size_t) i].toUpperCase(), cell, juce::Justification::centred, true);
    }
}
} // namespace corvane::ui::widgets
