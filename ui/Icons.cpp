/*
 * Loads SVG icons from the embedded resources by icon number and draws them in any colour through
 * one shared cache. iconSvgText picks the resource table and fetches the text, and loadIcon
 * recolours it and parses it into a drawable. The process-wide cache calls loadIcon when an icon
 * is first needed.
 */
#include "ui/Icons.h"

#include <BinaryData.h>
#include <HalvetData.h>

namespace corvane::ui
{
namespace
{
// One resource name per icon number, in IconId order, in an array sized by iconIdCount.
constexpr const char* resourceNames[iconIdCount] = {
    "search_svg",      "settings_svg",  "save_svg",        "x_svg",          "chevronleft_svg",
    "chevronright_svg", "chevrondown_svg", "menu_svg",      "play_svg",       "pause_svg",
    "skipback_svg",    "skipforward_svg", "dice5_svg",     "shuffle_svg",    "refreshccw_svg",
    "folderopen_svg",  "trash_svg",     "copy_svg",        "link2_svg",      "pencilline_svg",
    "info_svg",        "trianglealert_svg", "icon_svg",
};

juce::String iconSvgText (int id)
{
    const auto* name = iconResourceName (id);
    if (name == nullptr)
        return {};
    // The line icons are the widget library's; the logo mark is the program's own.
    int size = 0;
    const char* data = id == (int) IconId::logo ? BinaryData::getNamedResource (name, size)
                                                 : HalvetData::getNamedResource (name, size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}
} // namespace

const char* iconResourceName (int id)
{
    // An id outside 0 to iconIdCount - 1 gives null, which iconSvgText turns into empty text and
    // loadIcon into no drawable.
    return juce::isPositiveAndBelow (id, iconIdCount) ? resourceNames[id] : nullptr;
}

halvet::svg_icon::IconCache& iconCache()
{
    // A function-local static, built once on first call, with a thread-safe start, and kept for
    // the life of the process.
    static halvet::svg_icon::IconCache cache (iconIdCount, loadIcon);
    return cache;
}

std::unique_ptr<juce::Drawable> loadIcon (int id)
{
    // One white drawable serves every colour: drawing swaps white for the colour asked for.
    const auto text = iconSvgText (id).replace ("currentColor", "#ffffff").replace ("#DBED56", "#ffffff");
    if (text.isEmpty())
        return {};
    if (auto xml = juce::XmlDocument::parse (text))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

void drawIcon (juce::Graphics& g, IconId id, juce::Rectangle<float> area, juce::Colour colour, float inset)
{
    iconCache().draw (g, (int) id, area, colour, inset);
}

halvet::svg_icon::IconPainter iconPainter (IconId id, int size)
{
    return iconCache().painter ((int) id, size);
}
} // namespace corvane::ui
