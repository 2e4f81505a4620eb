#pragma once

#include "Theme.h"

namespace halvet::widgets
{

/** A colour of the current theme, optionally at an alpha. Widgets look colours up at paint time so
    a theme change shows at the next repaint. */
inline juce::Colour themeColour (theme::ColourRole role, float alpha = 1.0f)
{
    const auto colour = theme::current().colour (role);
    return alpha >= 1.0f ? colour : colour.withAlpha (alpha);
}

} // namespace halvet::widgets
