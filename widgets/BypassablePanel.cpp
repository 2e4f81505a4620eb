/*
 * Pairs a round power-button chip with a section panel that dims its content while switched off.
 * The chip mirrors an on/off parameter in both directions. A click writes the new toggle state to
 * the parameter as one host gesture. An asynchronous parameter listener feeds changes back through
 * followParameter, which updates the toggle and fires onStateChange. installEnableControl hooks
 * that callback to setSectionEnabled, which dims the title and each registered component, and
 * resized places the control at the right end of the title row.
 */
#include "BypassablePanel.h"

#include "ThemeColour.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;
    constexpr int chipSize = 22;
} // namespace

BypassToggleChip::BypassToggleChip (juce::AudioProcessorValueTreeState& t, const juce::String& paramId,
                                    const juce::String& title, const juce::String& tooltip)
    : juce::Button ({}), tree (t), parameterId (paramId)
{
    setClickingTogglesState (true);
    setTitle (title);
    setHelpText (tooltip);
    setTooltip (tooltip);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setSize (chipSize, chipSize);

    // The pointer stays null if the ID is unknown; both later uses check it.
    parameter = tree.getParameter (parameterId);
    // Starts from the parameter's value without notification, so construction fires neither
    // onClick nor a parameter write.
    setToggleState (parameterIsOn(), juce::dontSendNotification);

    listener = AsyncParamListener::forComponent (tree, { parameterId }, *this,
                                                 [] (BypassToggleChip& chip) { chip.followParameter(); });
    // Clicking toggles the state before onClick runs, so this writes the already flipped state.
    onClick = [this] { writeParameter(); };
}

BypassToggleChip::~BypassToggleChip()
{
    // Releases the listener at the start of destruction, before the chip's other members and base
    // are destroyed.
    listener.reset();
}

bool BypassToggleChip::parameterIsOn() const
{
    // Normalised values of 0.5 and up count as on. A missing parameter reads as on, which keeps
    // the section enabled.
    return parameter == nullptr || parameter->getValue() >= 0.5f;
}

void BypassToggleChip::followParameter()
{
    const auto on = parameterIsOn();
    setToggleState (on, juce::dontSendNotification);
    repaint();
    // Fires on every listener callback, not only on a change; setSectionEnabled ignores repeats of
    // the current state.
    if (onStateChange)
        onStateChange (on);
}

void BypassToggleChip::writeParameter()
{
    if (parameter == nullptr)
        return;
    // Begin and end bracket the write so a host records the click as one gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (getToggleState() ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

void BypassToggleChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto b = getLocalBounds().toFloat();
    const auto x = b.getX(), y = b.getY();
    // The drawing area is the bounds less 2 px, floored at zero; the 22 px chip gives w = h = 20.
    const auto w = std::max (0.0f, b.getWidth() - 2.0f), h = std::max (0.0f, b.getHeight() - 2.0f);
    const auto on = getToggleState();
    const auto focused = hasKeyboardFocus (false);
    const auto enabled = isEnabled();

    juce::Colour ring;
    if (focused)
        ring = themeColour (ColourRole::borderFocus);
    else if (on)
        ring = themeColour (ColourRole::accentPrimary, highlighted ? 0.92f : 0.74f);
    else
        ring = themeColour (ColourRole::borderSubtle, highlighted ? 0.82f : 0.56f);

    // Fill strength is 0.34 pressed, 0.28 or 0.3 hovered (on or off) and 0.2 at rest, each cut to
    // 45% when disabled.
    auto fillAlpha = down ? 0.34f : highlighted ? (on ? 0.28f : 0.3f) : 0.2f;
    if (! enabled)
        fillAlpha *= 0.45f;
    g.setColour (themeColour (on ? ColourRole::accentPrimary : ColourRole::surfaceOverlay, fillAlpha));
    g.fillEllipse (x + 1.0f, y + 1.0f, w, h);

    if (on && (highlighted || focused))
    {
        g.setColour (themeColour (ColourRole::accentPrimary, highlighted ? 0.16f : 0.1f));
        g.drawEllipse (x - 1.0f, y - 1.0f, w + 4.0f, h + 4.0f, 2.0f);
    }

    g.setColour (ring);
    g.drawEllipse (x + 1.5f, y + 1.5f, w - 1.0f, h - 1.0f, (highlighted || down || focused) ? 2.0f : 1.0f);

    if (on)
    {
        g.setColour (themeColour (ColourRole::accentPrimary, 0.18f));
        g.fillEllipse (x + 6.5f, y + 6.5f, w - 11.0f, h - 11.0f);
        g.setColour (themeColour (ColourRole::surfaceRaised, 0.32f));
        g.fillEllipse (x + 9.0f, y + 9.0f, w - 16.0f, h - 16.0f);
    }

    juce::Colour symbol;
    if (! enabled)
        symbol = themeColour (ColourRole::textDisabled);
    else if (on)
        symbol = themeColour (ColourRole::accentPrimary);
    else
        symbol = themeColour (ColourRole::textMuted).brighter (highlighted ? 0.18f : 0.04f);

    // The arc runs from 0.7 rad to 2π − 0.7 rad, measured clockwise from 12 o'clock, leaving a gap
    // at the top for the stem. For the 22 px chip, rx = ry = 5 and cx = 11, the arc centres at y
    // 11.8, and the stem runs from y 5.5 to 12.
    const auto rx = std::max (0.0f, w - 10.0f) / 2.0f, ry = std::max (0.0f, h - 10.0f) / 2.0f;
    const auto cx = x + 6.0f + rx, top = y + 6.0f;
    juce::Path power;
    power.addCentredArc (cx, top + ry + 0.8f, rx, ry, 0.0f, 0.7f, juce::MathConstants<float>::twoPi - 0.7f, true);
    power.startNewSubPath (cx, top - 0.5f);
    power.lineTo (cx, top + ry + 1.0f);
    g.setColour (symbol);
    g.strokePath (power, juce::PathStrokeType (on ? 1.8f : 1.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
BypassablePanel::BypassablePanel (juce::String titleText) : title (std::move (titleText))
{
    addAndMakeVisible (title);
}

BypassablePanel::~BypassablePanel() = default;

std::unique_ptr<BypassToggleChip> BypassablePanel::installEnableControl (juce::AudioProcessorValueTreeState& tree,
                                                                         const juce::String& paramId,
                                                                         const juce::String& chipTitle,
                                                                         const juce::String& tooltip, int width)
{
    auto chip = std::make_unique<BypassToggleChip> (tree, paramId, chipTitle, tooltip);
    addAndMakeVisible (*chip);
    setHeaderControl (chip.get(), width);
    // The SafePointer means a chip that outlives the panel does nothing when its parameter
    // changes.
    juce::Component::SafePointer<BypassablePanel> safe (this);
    chip->onStateChange = [safe] (bool on)
    {
        if (auto* panel = safe.getComponent())
            panel->setSectionEnabled (on);
    };
    // Applies the starting state now, since onStateChange fires only on later parameter callbacks.
    setSectionEnabled (chip->getToggleState());
    return chip;
}

void BypassablePanel::setHeaderControl (juce::Component* control, int width)
{
    headerControl = control;
    // Widths below 1 are raised to 1, and the layout is redone at once.
    headerControlWidth = std::max (width, 1);
    resized();
}

int BypassablePanel::headerTrailingWidth() const noexcept
{
    // The control plus its 4 px gap, or the fixed 48 px reserve when no control is set.
    return headerControl != nullptr ? headerControlWidth + 4 : headerReserve;
}

void BypassablePanel::registerBypassableContent (juce::Component& component)
{
    registeredContent.add (&component);
    // New content takes the current state at once, so content registered while the section is off
    // starts dimmed.
    setDimmed (component, ! enabled);
}

void BypassablePanel::setSectionEnabled (bool on)
{
    // Repeats of the current state return early, which absorbs the chip's repeated callbacks.
    if (on == enabled)
        return;
    enabled = on;
    title.setActionText ({});
    setDimmed (title, ! on);
    for (auto& entry : registeredContent)
        if (auto* c = entry.getComponent())
            setDimmed (*c, ! on);
    repaint();
}

void BypassablePanel::resized()
{
    SectionFrame::resized();
    const auto b = getLocalBounds();
    const auto top = std::min (b.getHeight(), 8);
    // The title row sits 20 px in from each side (zero width at 40 px or less), 8 px from the top
    // and at most 22 px high, each clamped to the bounds. Example: a 300 x 200 panel gives the row
    // (20, 8, 260, 22); a 22 px control sits at x 258..280, y 12, and the title keeps 20..254.
    juce::Rectangle<int> row (b.getX() + 20, b.getY() + top, b.getWidth() > 40 ? b.getWidth() - 40 : 0,
                              std::max (0, std::min (b.getHeight() - top, 22)));

    if (headerControl != nullptr)
    {
        const auto cw = std::min (headerControlWidth, row.getWidth());
        // The control is pushed 4 px down but keeps the full row height.
        headerControl->setBounds (row.getRight() - cw, row.getY() + 4, cw, row.getHeight());
        row.removeFromRight (cw);
        row.removeFromRight (std::min (4, row.getWidth()));
    }
    else
    {
        row.removeFromRight (std::min (headerReserve, row.getWidth()));
    }
    title.setBounds (row);
}

} // namespace halvet::widgets
