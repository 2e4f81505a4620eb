#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace halvet::svg_icon
{

/** Paints an icon into a box in a colour. */
using IconPainter = std::function<void (juce::Graphics&, juce::Rectangle<float>, juce::Colour)>;

/** The library's icons, in the order of its embedded data. */
enum class Icon : int
{
    chevronDown = 0, chevronLeft, chevronRight, copy, dice5, folderOpen, info, link2, menu, pause,
    pencilLine, play, refreshCcw, save, search, settings, shuffle, skipBack, skipForward, trash,
    triangleAlert, x
};

constexpr int iconCount = 22;

/** The SVG source of library icon `index` (0..21); empty outside that range. */
juce::String iconSvgText (int index);
/** Parses library icon `index` drawn in opaque white (ready for `recoloured`); null outside
    the range. */
std::unique_ptr<juce::Drawable> loadLibraryIcon (int index);

/** A copy of the drawable with opaque white replaced by the colour. */
std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawable, juce::Colour colour);

/** Draws a recoloured copy scaled to fit, centred, in the area reduced by the inset on each side. */
void drawCentered (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area,
                   juce::Colour colour, float inset);

/** A painter drawing the icon about `size` pixels wide, centred in the box it is given (the
    reduction is worked out from the box's width). */
IconPainter centeredPainter (const juce::Drawable* drawable, int size);

/** Lazily parsed icons; first loads are serialised, each slot is loaded at most once. */
class IconCache
{
public:
    using Loader = std::function<std::unique_ptr<juce::Drawable> (int)>;

    IconCache (int count, Loader loader);

    /** The icon at `index`, loaded on first use; null outside 0..count-1 or when the loader
        gave nothing. The pointer stays valid for the cache's life. */
    const juce::Drawable* get (int index);

    IconPainter painter (int index, int size);
    void draw (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour, float inset);

    int size() const { return (int) slots.size(); }

private:
    std::vector<std::unique_ptr<juce::Drawable>> slots;
    std::unique_ptr<std::atomic<bool>[]> loaded;
    std::mutex mutex;
    Loader loader;

    JUCE_DECLARE_NON_COPYABLE (IconCache)
};

} // namespace halvet::svg_icon
