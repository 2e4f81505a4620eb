#pragma once

#include "IconCache.h"
#include "SurfacePainting.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{

/** Button styles: 0 normal, 2 destructive. */
enum ButtonStyle : int
{
    buttonStyleNormal = 0,
    buttonStyleDestructive = 2
};

/** The text and icon colour of a button in a state. */
juce::Colour buttonColour (const SurfaceState& state, int style);

/** A themed text button (the framework's button is already a settable tooltip client) with an optional icon before the text. */
class CommandButton : public juce::Button
{
public:
    CommandButton (const juce::String& buttonText, int style = buttonStyleNormal);

    /** Draws an icon of `iconSize` px before the text (icon, 4 px gap and text centred as one group). */
    void setIcon (svg_icon::IconPainter painter, int iconSize = 16);

    int getStyle() const noexcept { return style; }
    int getIconSize() const noexcept { return iconSize; }

    /** The state record the button paints from (exposed for its painter and tests). */
    SurfaceState surfaceState (bool highlighted, bool down) const;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    int style;
    svg_icon::IconPainter iconPainter;
    int iconSize = 16;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommandButton)
};

/** A themed icon-only button. */
class IconButton : public juce::Button
{
public:
    IconButton (const juce::String& name, svg_icon::IconPainter painter);

    SurfaceState surfaceState (bool highlighted, bool down) const;
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    svg_icon::IconPainter iconPainter;
    int style = buttonStyleNormal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IconButton)
};

} // namespace halvet::widgets
