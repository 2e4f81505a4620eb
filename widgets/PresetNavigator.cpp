/*
 * Lays out a header bar with the previous arrow on the left, the next arrow and browse button on
 * the right, and a name area between them. The name area paints the preset name, with the position
 * text at its right end. Button clicks are forwarded to onPrevious, onNext and onBrowse when set.
 * A left click in the name area opens a TextEditor over it; Return or focus loss commits, Escape
 * cancels, and both end in closeNameEditor. While the editor exists, paint skips the name area and
 * resized places the editor over the middle strip.
 */
#include "PresetNavigator.h"

#include "DeferredDelete.h"
#include "FocusRing.h"
#include "SurfaceStylePainters.h"
#include "ThemeColour.h"
#include "Typography.h"

namespace halvet::widgets
{
namespace
{
    using theme::ColourRole;

    /** The shared background of the navigator's buttons. */
    void paintNavigatorButton (juce::Graphics& g, juce::Rectangle<float> bounds, float radius, bool highlighted,
                               bool down, bool focused, bool enabled)
    {
        // The layers are the surface, then a hover tint only for an enabled button not held down.
        // Next comes one dark overlay for pressed (0.24) or disabled (0.4). The focus ring comes
        // last and only on enabled buttons.
        paintSurfaceStyle (g, bounds, theme::SurfaceRole::controlCommand, radius, 1.0f);
        if (highlighted && enabled && ! down)
        {
            g.setColour (themeColour (ColourRole::surfaceOverlay, 0.07f));
            g.fillRoundedRectangle (bounds, radius);
        }
        if (down || ! enabled)
        {
            g.setColour (juce::Colours::black.withAlpha (enabled ? 0.24f : 0.4f));
            g.fillRoundedRectangle (bounds, radius);
        }
        if (focused && enabled)
            paintFocusRing (g, bounds, focusRingRounded, radius);
    }

    void makeNavigatorButton (juce::Button& button, const juce::String& title, const juce::String& tooltip)
    {
        button.setWantsKeyboardFocus (true);
        button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button.setTitle (title);
        button.setTooltip (tooltip);
    }
} // namespace

PresetNavigator::ArrowButton::ArrowButton (const juce::String& name, bool pointsToNext)
    : juce::Button (name), next (pointsToNext)
{
}

void PresetNavigator::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    paintNavigatorButton (g, bounds, 2.0f, highlighted, down, hasKeyboardFocus (false), isEnabled());

    const auto colour = ! isEnabled() ? themeColour (ColourRole::textDisabled)
                      : highlighted   ? themeColour (ColourRole::textPrimary)
                                      : themeColour (ColourRole::textMuted);
    // An 18 x 22 chevron is centred in the button: a 44 px square gives left 13 and top 11, and
    // the next arrow's tip lands at (31, 22).
    const auto left = bounds.getX() + (bounds.getWidth() - 18.0f) / 2.0f;
    const auto top = bounds.getY() + (bounds.getHeight() - 22.0f) / 2.0f;
    juce::Path chevron;
    if (next)
    {
        chevron.startNewSubPath (left, top);
        chevron.lineTo (left + 18.0f, top + 11.0f);
        chevron.lineTo (left, top + 22.0f);
    }
    else
    {
        chevron.startNewSubPath (left + 18.0f, top);
        chevron.lineTo (left, top + 11.0f);
        chevron.lineTo (left + 18.0f, top + 22.0f);
    }
    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

PresetNavigator::BrowseButton::BrowseButton() : juce::Button ("BROWSE")
{
    setButtonText ("BROWSE");
}

void PresetNavigator::BrowseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto enabled = isEnabled();
    paintNavigatorButton (g, bounds, 4.0f, highlighted, down, hasKeyboardFocus (false), enabled);

    const auto colour = themeColour (enabled ? ColourRole::textPrimary : ColourRole::textDisabled);
    // Text is inset 4 px each side, plus 9 px more on the right for the chevron drawn 9 px from
    // the edge. At 96 px wide the text ends at x 83 and the chevron starts at 84.5.
    auto textArea = getLocalBounds().withTrimmedLeft (4).withTrimmedRight (4);
    textArea.setWidth (std::max (0, textArea.getWidth() - 9));
    typography::drawText (g, 7, getButtonText(), textArea, colour, juce::Justification::centred);

    const auto cx = bounds.getRight() - 9.0f, cy = bounds.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (cx - 2.5f, cy - 4.0f);
    chevron.lineTo (cx + 1.5f, cy);
    chevron.lineTo (cx - 2.5f, cy + 4.0f);
    g.setColour (colour.withAlpha (enabled ? 0.74f : 0.32f));
    g.strokePath (chevron, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
PresetNavigator::PresetNavigator()
{
    makeNavigatorButton (previousButton, "Previous preset", "Load the previous preset in this category.");
    makeNavigatorButton (nextButton, "Next preset", "Load the next preset in this category.");
    makeNavigatorButton (browseButton, "Browse presets", "Open the preset browser.");

    for (auto* button : { (juce::Button*) &previousButton, (juce::Button*) &nextButton, (juce::Button*) &browseButton })
        addAndMakeVisible (button);

    previousButton.onClick = [this] { if (onPrevious) onPrevious(); };
    nextButton.onClick = [this] { if (onNext) onNext(); };
    browseButton.onClick = [this] { if (onBrowse) onBrowse(); };

    setTooltip ("Click name to rename - right-click for preset actions");
    // At 420 px, resized leaves the middle strip from x 52 to 264. nameArea's 52 and 156 px
    // margins equal resized's cuts (44 + 8, and 96 + 8 + 44 + 8), so the two must change together.
    setSize (420, 44);
}

PresetNavigator::~PresetNavigator()
{
    presetMenuCallback = nullptr;
    nameEditor.reset();
}

void PresetNavigator::setPosition (int index, int count)
{
    positionIndex = std::max (index, 1);
    positionCount = std::max (count, 1);
    repaint();
}

void PresetNavigator::setPositionLabel (juce::String label)
{
    positionLabel = std::move (label);
    repaint();
}

void PresetNavigator::setPresetName (juce::String name)
{
    presetName = std::move (name);
    repaint();
}

void PresetNavigator::setOnPresetMenu (std::function<void (juce::Component&)> callback)
{
    presetMenuCallback = std::move (callback);
}

juce::String PresetNavigator::positionText() const
{
    if (positionLabel.isNotEmpty())
        return positionLabel;
    // %02d pads to two digits but does not cut longer numbers: 7 of 130 gives "07 / 130".
    return juce::String::formatted ("%02d / %02d", positionIndex, positionCount);
}

juce::Rectangle<int> PresetNavigator::nameArea() const
{
    auto area = getLocalBounds();
    // Each cut is limited to the width left, so a narrow bar gives an empty area, never a negative
    // one. At 100 px, 52 goes on the left and only the remaining 48 on the right.
    area.removeFromLeft (std::min (52, area.getWidth()));
    area.removeFromRight (std::min (156, area.getWidth()));
    return area;
}

void PresetNavigator::resized()
{
    auto area = getLocalBounds();
    auto cutLeft = [&area] (int w) { return area.removeFromLeft (std::min (w, area.getWidth())); };
    auto cutRight = [&area] (int w) { return area.removeFromRight (std::min (w, area.getWidth())); };

    previousButton.setBounds (cutLeft (44));
    cutLeft (8);
    browseButton.setBounds (cutRight (96));
    cutRight (8);
    nextButton.setBounds (cutRight (44));
    cutRight (8);
    if (nameEditor != nullptr)
        nameEditor->setBounds (area);
}

void PresetNavigator::paint (juce::Graphics& g)
{
    // The editor covers the name area, so nothing of it is painted underneath.
    if (nameEditor != nullptr)
        return;

    const auto area = nameArea();
    paintSurfaceStyle (g, area.toFloat(), theme::SurfaceRole::controlValue, 2.0f, 1.0f);
    if (nameHovered)
    {
        g.setColour (themeColour (ColourRole::surfaceOverlay, 0.07f));
        g.fillRoundedRectangle (area.toFloat(), 2.0f);
    }

    const auto text = positionText();
    const auto textWidth = typography::measureTextWidth (typography::font (7), text);
    // The position text is right-aligned inside 8 px margins, and the name gets the rest less an 8
    // px gap. In a 212 px area with text 40 px wide, inner is 196, the position box is 48 wide
    // from x 208, and the name box is 140 wide from x 60.
    const auto inner = std::max (area.getWidth() - 16, 0);
    const auto boxWidth = std::min ((int) std::ceil (textWidth) + 8, inner);
    const juce::Rectangle<int> positionBox (area.getX() + 8 + inner - boxWidth, area.getY(), boxWidth, area.getHeight());
    const juce::Rectangle<int> nameBox (area.getX() + 8, area.getY(), std::max (inner - boxWidth - 8, 0), area.getHeight());

    typography::drawText (g, 2, presetName, nameBox, themeColour (ColourRole::textPrimary), juce::Justification::centredLeft);
    typography::drawText (g, 7, text, positionBox, themeColour (ColourRole::textMuted), juce::Justification::centredLeft);
}

void PresetNavigator::mouseMove (const juce::MouseEvent& e)
{
    const auto hovered = nameArea().contains (e.getPosition());
    // Only the name area is repainted, and only when the hover state changes.
    if (hovered == nameHovered)
        return;
    nameHovered = hovered;
    repaint (nameArea());
}

void PresetNavigator::mouseExit (const juce::MouseEvent&)
{
    if (! nameHovered)
        return;
    nameHovered = false;
    repaint (nameArea());
}

void PresetNavigator::mouseDown (const juce::MouseEvent& e)
{
    if (! nameArea().contains (e.getPosition()))
        return;
    // A right click hands the menu to the owner; any other button starts renaming. Clicks outside
    // the name area are ignored.
    if (e.mods.isRightButtonDown())
    {
        if (presetMenuCallback)
            presetMenuCallback (*this);
        return;
    }
    beginPresetNameEdit();
}

void PresetNavigator::beginPresetNameEdit()
{
    if (nameEditor != nullptr)
        return;

    // Text is set without notification. setInputRestrictions caps typing and pasting at
    // maximumNameLength, with 0 meaning no cap.
    nameEditor = std::make_unique<juce::TextEditor> (juce::String());
    nameEditor->setText (presetName, juce::dontSendNotification);
    typography::styleTextEditor (*nameEditor, 1);
    nameEditor->applyFontToAllText (typography::font (2));
    nameEditor->setFont (typography::font (2));
    nameEditor->setIndents (8, 0);
    nameEditor->setInputRestrictions (maximumNameLength);

    nameEditor->onReturnKey = [this] { commitPresetNameEdit(); };
    nameEditor->onFocusLost = [this] { commitPresetNameEdit(); };
    nameEditor->onEscapeKey = [this] { cancelPresetNameEdit(); };

    addAndMakeVisible (*nameEditor);
    // resized gives the new editor its bounds before focus and select-all, so typing replaces the
    // whole name.
    resized();
    nameEditor->selectAll();
    nameEditor->grabKeyboardFocus();
    repaint();
}

void PresetNavigator::commitPresetNameEdit()
{
    if (nameEditor == nullptr)
        return;
    // The text is read before closeNameEditor moves the editor away. A name that is empty after
    // trimming closes the editor but keeps the old name and skips onRename.
    const auto typed = nameEditor->getText().trim();
    closeNameEditor();
    if (typed.isEmpty())
        return;
    // The name is set here before onRename, so it shows at once even if the owner never calls
    // setPresetName.
    presetName = typed;
    if (onRename)
        onRename (typed);
}

void PresetNavigator::cancelPresetNameEdit()
{
    // closeNameEditor dereferences the editor without a check, so the null case stops here.
    if (nameEditor != nullptr)
        closeNameEditor();
}

void PresetNavigator::closeNameEditor()
{
    // The editor is usually the one calling back: let it return before it is deleted, and take it
    // out first so its focus loss while going cannot commit a second time.
    nameEditor->onFocusLost = nullptr;
    deleteAfterCallback (std::move (nameEditor));
    // With nameEditor now null, resized stops placing it and paint draws the name again.
    resized();
    repaint();
}

} // namespace halvet::widgets
