/*
 * Reads the library's embedded SVG icons, parses them as white drawables, and draws recoloured
 * copies fitted and centred in a box. Loading looks up the icon's text in the embedded resource
 * list, turns currentColor into opaque white and parses it. Drawing copies the drawable, swaps
 * white for the wanted colour and maps its frame onto the target. IconCache runs a loader at most
 * once per slot, on the first get, and its painter and draw both go through get.
 */
#include "IconCache.h"

#include <HalvetData.h>

namespace halvet::svg_icon
{
namespace
{
    constexpr int firstIconResource = 6; // the six fonts come first in the library's data

    juce::Rectangle<float> frameOf (const juce::Drawable& drawable)
    {
        // SVG icons are framed by their view box, so every icon of the set scales alike.
        if (auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable))
            if (! composite->getContentArea().isEmpty())
                return composite->getContentArea();
        // A drawable with no non-empty view box falls back to the bounds of what it draws.
        return drawable.getDrawableBounds();
    }
} // namespace

juce::String iconSvgText (int index)
{
    if (index < 0 || index >= iconCount)
        return {};
    int size = 0;
    // Icon 0 is resource 6 of the list, icon 21 resource 27; a missing resource yields empty text.
    const auto* data = HalvetData::getNamedResource (HalvetData::namedResourceList[firstIconResource + index], size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

std::unique_ptr<juce::Drawable> loadLibraryIcon (int index)
{
    // Writing currentColor as pure white is what lets recoloured later swap one colour for any
    // other. Empty text or a failed parse yields null.
    const auto text = iconSvgText (index).replace ("currentColor", "#ffffff");
    if (text.isEmpty())
        return {};
    if (auto xml = juce::XmlDocument::parse (text))
        return juce::Drawable::createFromSVG (*xml);
    return {};
}

std::unique_ptr<juce::Drawable> recoloured (const juce::Drawable& drawable, juce::Colour colour)
{
    auto copy = drawable.createCopy();
    if (copy != nullptr)
        copy->replaceColour (juce::Colours::white, colour);
    return copy;
}

void drawCentered (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area,
                   juce::Colour colour, float inset)
{
    const auto d = juce::jmax (inset, 0.0f);
    const juce::Rectangle<float> target { area.getX() + d, area.getY() + d,
                                          juce::jmax (area.getWidth() - 2 * d, 0.0f),
                                          juce::jmax (area.getHeight() - 2 * d, 0.0f) };
    if (auto copy = recoloured (drawable, colour))
    {
        const auto frame = frameOf (*copy);
        // Nothing is drawn when the frame or the reduced target is empty; a 10 px wide area with
        // inset 6 clamps the target width to 0.
        if (frame.isEmpty() || target.isEmpty())
            return;
        copy->draw (g, 1.0f, juce::RectanglePlacement (juce::RectanglePlacement::centred).getTransformToFit (frame, target));
    }
}

IconPainter centeredPainter (const juce::Drawable* drawable, int size)
{
    if (drawable == nullptr)
        return {};
    // The lambda captures the raw pointer, so it draws only as long as that drawable lives.
    return [drawable, size] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
    {
        // Area 40×24 with size 16: d = 12; 24 − 24 is not above 0, so dy = (24 − 16) / 2 = 4,
        // giving a 16×16 box.
        const auto d = juce::jmax ((area.getWidth() - (float) size) / 2.0f, 0.0f);
        // The inset comes from the width; an area too short for it (a wide, flat button) keeps
        // its height, so the icon shrinks there instead of vanishing.
        const auto dy = area.getHeight() - 2.0f * d > 0.0f ? d : juce::jmax ((area.getHeight() - (float) size) / 2.0f, 0.0f);
        drawCentered (g, *drawable, area.reduced (d, dy), colour, 0.0f);
    };
}

IconCache::IconCache (int count, Loader loaderToUse)
    : slots ((size_t) juce::jmax (count, 0)),
      loaded (new std::atomic<bool>[(size_t) juce::jmax (count, 0)]),
      loader (std::move (loaderToUse))
{
    for (size_t i = 0; i < slots.size(); ++i)
        loaded[i].store (false);
}

const juce::Drawable* IconCache::get (int index)
{
    if (index < 0 || index >= size())
        return nullptr;

    const auto i = (size_t) index;
    // The acquire load pairs with the release store below, so a true flag means the slot's write
    // is visible. On false the lock is taken and the flag rechecked, so two threads never both
    // load one slot.
    if (! loaded[i].load (std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! loaded[i].load (std::memory_order_relaxed))
        {
            if (loader)
                slots[i] = loader (index);
            // Marked loaded even when the loader is empty or returned null, so get keeps returning
            // null without trying again.
            loaded[i].store (true, std::memory_order_release);
        }
    }
    return slots[i].get();
}

IconPainter IconCache::painter (int index, int size)
{
    return centeredPainter (get (index), size);
}

void IconCache::draw (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour, float inset)
{
    if (auto* drawable = get (index))
        drawCentered (g, *drawable, area, colour, inset);
}

} // namespace halvet::svg_icon
