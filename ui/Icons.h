#pragma once

#include "widgets/IconCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace corvane::ui
{
/** The editor's icons: 22 line icons and the logo mark. */
enum class IconId : int
{
    search = 0,
    settings,
    save,
    x,
    chevronLeft,
    chevronRight,
    chevronDown,
    menu,
    play,
    pause,
    skipBack,
    skipForward,
    dice5,
    shuffle,
    refreshCcw,
    folderOpen,
    trash,
    copy,
    link2,
    pencilLine,
    info,
    triangleAlert,
    logo
};

inline constexpr int iconIdCount = 23;

/** The embedded resource name of the icon ("search_svg", ..., "icon_svg"); null outside the set. */
const char* iconResourceName (int id);

/** The process-wide icon cache: built on first use, each icon parsed at most once. */
halvet::svg_icon::IconCache& iconCache();

/** Parses icon `id` with every colour it uses turned white; null outside 0..22 or when it does not parse. */
std::unique_ptr<juce::Drawable> loadIcon (int id);

/** Draws the icon in the colour, centred and fitted into the area shrunk by the inset on every side. */
void drawIcon (juce::Graphics& g, IconId id, juce::Rectangle<float> area, juce::Colour colour, float inset = 0.0f);

/** A painter that draws the icon in a centred box `size` wide; empty when the icon is missing. */
halvet::svg_icon::IconPainter iconPainter (IconId id, int size);
} // namespace corvane::ui
