/*
 * Paints the editor's plain JUCE controls with the library's surfaces, the colour tokens and the
 * font roles. Each drawing override first paints a surface through paintVariantSurface, which
 * copies the JUCE state flags into a SurfaceState for paintSurface. The variant comes from a
 * string property on the component, looked up in a table, with a per-control fallback. Text, the
 * combo box's arrow zone and label outlines are then drawn on top. Button and label text is drawn
 * in capitals, and every font except the label's own comes from fontForRole.
 */
#include "ui/LookAndFeel.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui
{
namespace
{
    // One accepted property spelling and the surface kind it selects.
    struct VariantName
    {
        const char* name;
        SurfaceVariant variant;
    };

    // Several spellings share one kind: "choice" and "choiceField", "valueInput" and "valueField",
    // "icon" and "iconButton", "plot" and "plotPanel". No entry names command, so buttons reach
    // that kind only through the fallback that drawButtonBackground passes.
    constexpr VariantName variantNames[] {
        { "destructiveCommand", SurfaceVariant::destructiveCommand },
        { "iconCommand", SurfaceVariant::iconCommand },
        { "choice", SurfaceVariant::choice },
        { "choiceField", SurfaceVariant::choice },
        { "menuChoice", SurfaceVariant::menuChoice },
        { "stepper", SurfaceVariant::stepper },
        { "toggle", SurfaceVariant::toggle },
        { "textInput", SurfaceVariant::textInput },
        { "valueInput", SurfaceVariant::valueInput },
        { "valueField", SurfaceVariant::valueInput },
        { "scrubValue", SurfaceVariant::scrubValue },
        { "readout", SurfaceVariant::readout },
        { "value", SurfaceVariant::value },
        { "icon", SurfaceVariant::icon },
        { "iconButton", SurfaceVariant::icon },
        { "waveCell", SurfaceVariant::waveCell },
        { "statusChip", SurfaceVariant::statusChip },
        { "row", SurfaceVariant::row },
        { "macro", SurfaceVariant::macro },
        { "plot", SurfaceVariant::plot },
        { "plotPanel", SurfaceVariant::plot },
    };
} // namespace

SurfaceVariant LookAndFeel::surfaceVariantOf (const juce::Component& c, SurfaceVariant fallback)
{
    // A missing property gives an empty string, which matches no entry and falls through to the
    // fallback. The comparison is exact, so "Choice" is not "choice". The first matching entry
    // wins.
    const auto name = c.getProperties()[surfaceVariantProperty].toString();
    for (const auto& entry : variantNames)
        if (name == entry.name)
            return entry.variant;
    return fallback;
}

bool LookAndFeel::isCompactChoice (const juce::Component& c)
{
    const auto& properties = c.getProperties();
    // The halvet property is checked first, and true in either property is enough. A missing value
    // casts to false.
    if ((bool) properties[halvetCompactChoiceProperty])
        return true;
    return (bool) properties[corvaneCompactChoiceProperty];
}

void LookAndFeel::paintVariantSurface (juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted, bool down,
                                       bool toggled, bool focused, bool enabled, SurfaceVariant variant)
{
    // The JUCE flags map one to one onto the library's state, and the variant becomes the surface
    // kind.
    halvet::widgets::SurfaceState state;
    state.hovered = highlighted;
    state.pressed = down;
    state.toggled = toggled;
    state.focused = focused;
    state.enabled = enabled;
    state.kind = variant;
    halvet::widgets::paintSurface (g, bounds, state);
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The backgroundColour argument is ignored; the surface colours come from the variant.
    // hasKeyboardFocus (false) counts focus on the button itself only, not on its children.
    paintVariantSurface (g, button.getLocalBounds().toFloat(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                         button.getToggleState(), button.hasKeyboardFocus (false), button.isEnabled(),
                         surfaceVariantOf (button, SurfaceVariant::command));
}

// For example, a button 18 px high gets microLabel and one 20 px high gets label.
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Low buttons get the smallest readable face, so the capitals keep some air above and below.
    return fontForRole (buttonHeight < 20 ? FontRole::microLabel : FontRole::label);
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted, bool)
{
    // Disabled wins over toggled and hover. A toggled or hovered button uses the control text
    // colour, and any other button uses secondary text.
    if (! button.isEnabled())
        g.setColour (tokens::text::disabled);
    else if (button.getToggleState() || shouldDrawButtonAsHighlighted)
        g.setColour (tokens::control::text);
    else
        g.setColour (tokens::text::secondary);

    g.setFont (getTextButtonFont (button, button.getHeight()));
    // 8 px of padding on each side. jmax keeps the width at 0 for buttons narrower than 16 px.
    // Text is drawn on a single line.
    const juce::Rectangle<int> area (8, 0, juce::jmax (button.getWidth() - 16, 0), button.getHeight());
    g.drawFittedText (button.getButtonText().toUpperCase(), area, juce::Justification::centred, 1);
}

// Alert windows and popup menus take their fonts from roles, so a role change reaches them without
// further code.
juce::Font LookAndFeel::getAlertWindowTitleFont() { return fontForRole (FontRole::dialogTitle); }
juce::Font LookAndFeel::getAlertWindowMessageFont() { return fontForRole (FontRole::body); }
juce::Font LookAndFeel::getAlertWindowFont() { return fontForRole (FontRole::body); }
juce::Font LookAndFeel::getPopupMenuFont() { return fontForRole (FontRole::body); }

// The JUCE button position arguments are ignored. The arrow zone is always laid out from the right
// edge instead.
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                juce::ComboBox& box)
{
    const auto w = (float) width;
    const auto h = (float) height;
    const auto enabled = box.isEnabled();

    paintVariantSurface (g, { 0.0f, 0.0f, w, h }, box.isMouseOverOrDragging(), isButtonDown, false,
                         box.hasKeyboardFocus (false), enabled, surfaceVariantOf (box, SurfaceVariant::choice));

    const auto compact = isCompactChoice (box);
    // For example, a box 120 px wide that is not compact has its zone start at x0 = 90. The tinted
    // fill then runs from 91 to 119, and a 1 px divider sits at x 91 from y 5, h − 10 px tall.
    const auto zoneWidth = compact ? 20.0f : 30.0f;
    const auto x0 = w - zoneWidth;
    const auto innerHeight = juce::jmax (h - 2.0f, 0.0f);

    // A disabled box keeps the zone visible at a lower alpha rather than hiding it.
    g.setColour (tokens::control::dropdownBgActive.withAlpha (enabled ? 0.72f : 0.24f));
    g.fillRoundedRectangle ({ x0 + 1.0f, 1.0f, juce::jmax (zoneWidth - 2.0f, 0.0f), innerHeight }, 2.0f);

    g.setColour (tokens::control::dropdownBorder.withAlpha (enabled ? 0.82f : 0.24f));
    g.fillRect (juce::Rectangle<float> (x0 + 1.0f, 5.0f, 1.0f, innerHeight - 8.0f));

    // The chevron sits 15 px, or 9 px when compact, in from the right edge, inside the arrow zone.
    halvet::widgets::paintChoiceChevron (g, { w - (compact ? 9.0f : 15.0f), h / 2.0f },
                                         enabled ? tokens::control::dropdownMark : tokens::text::disabled);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return fontForRole (FontRole::value); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    // The text is inset 5 px (compact) or 8 px from the left and narrowed by 24 px or 34 px. The
    // font and justification are set again on every layout, so the label follows the value role
    // and the box's current justification.
    if (isCompactChoice (box))
        label.setBounds (5, 1, w - 24, h - 2);
    else
        label.setBounds (8, 1, w - 34, h - 2);
    label.setFont (fontForRole (FontRole::value));
    label.setJustificationType (box.getJustificationType());
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The background is filled even while editing, so the editor sits on the label's own colour.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited its text is not drawn here.
    if (! label.isBeingEdited())
    {
        // A disabled label halves the alpha of both its text and its outline.
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // The line limit is the area height divided by the font height, with at least one line.
        // For example, a 30 px area with a 14 px font allows 2 lines.
        g.drawFittedText (label.getText().toUpperCase(), textArea, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) textArea.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds());
}

// Labels keep whatever font was set on them; no role is applied here.
juce::Font LookAndFeel::getLabelFont (juce::Label& label) { return label.getFont(); }

juce::Font LookAndFeel::getSliderPopupFont (juce::Slider&) { return fontForRole (FontRole::value); }
} // namespace corvane::ui
