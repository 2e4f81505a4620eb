/*
 * Tests the icon set: each id names an embedded SVG resource in enum order, loads once into a
 * shared cache, and draws in the colour the caller passes, while ids outside the set draw nothing.
 * The helpers render a paint callback into a transparent square image, tally its pixels by
 * coverage and colour, and write PNG snapshots into a ui-snapshots folder under the working
 * directory for review by eye. The painter test checks that iconPainter fits an icon into a square
 * of its requested size, centred in whatever area it is given.
 */
#include "ui/Icons.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

using namespace corvane::ui;

namespace
{
juce::Image render (const std::function<void (juce::Graphics&)>& paint, int size = 48)
{
    // The true argument clears the image to transparent, so any pixel with alpha above zero was
    // drawn by the callback.
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

struct PixelCount
{
    int painted = 0;   // pixels with any coverage
    int solid = 0;     // pixels nearly fully covered
    int offColour = 0; // covered pixels whose colour is not the one asked for
    // Smallest rectangle holding every painted pixel; it stays empty when nothing was painted.
    juce::Rectangle<int> extent;
};

PixelCount countPixels (const juce::Image& image, juce::Colour wanted)
{
    PixelCount count;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Fully transparent pixels add nothing: not painted, not in the extent, not
            // colour-checked.
            if (pixel.getAlpha() == 0)
                continue;
            ++count.painted;
            count.extent = count.extent.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                                  : count.extent.getUnion ({ x, y, 1, 1 });
            // Only pixels with alpha of 200 or more count as solid and get a colour check, so
            // partly covered edge pixels never count as off-colour.
            if (pixel.getAlpha() < 200)
                continue;
            ++count.solid;
            // Alpha is forced to full, then each channel must lie within 8 of the wanted one; for
            // red (255, 0, 0), a pixel of (250, 3, 0) passes and (240, 0, 0) counts as off-colour.
            const auto opaque = pixel.withAlpha (1.0f);
            if (std::abs (opaque.getRed() - wanted.getRed()) > 8 || std::abs (opaque.getGreen() - wanted.getGreen()) > 8
                || std::abs (opaque.getBlue() - wanted.getBlue()) > 8)
                ++count.offColour;
        }
    return count;
}

juce::File snapshotFolder() { return juce::File::getCurrentWorkingDirectory().getChildFile ("ui-snapshots"); }

void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = snapshotFolder().getChildFile (name + ".png");
    file.getParentDirectory().createDirectory();
    // FileOutputStream writes at the end of an existing file, so the old snapshot is deleted first
    // to keep one image per file.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (Icons, EveryIconLoadsInEnumOrder)
{
    const char* const names[] = {
        "search_svg", "settings_svg", "save_svg", "x_svg", "chevronleft_svg", "chevronright_svg", "chevrondown_svg",
        "menu_svg", "play_svg", "pause_svg", "skipback_svg", "skipforward_svg", "dice5_svg", "shuffle_svg",
        "refreshccw_svg", "folderopen_svg", "trash_svg", "copy_svg", "link2_svg", "pencilline_svg", "info_svg",
        "trianglealert_svg", "icon_svg",
    };
    // Checked at compile time: an IconId added without a name here stops the build.
    static_assert (std::size (names) == iconIdCount);
    // The logo is the last id, matching icon_svg, the last name in the list.
    EXPECT_EQ ((int) IconId::logo, 22);
    EXPECT_EQ (iconCache().size(), iconIdCount);

    for (int id = 0; id < iconIdCount; ++id)
    {
        EXPECT_STREQ (iconResourceName (id), names[id]) << id;
        const auto* drawable = iconCache().get (id);
        ASSERT_NE (drawable, nullptr) << names[id];
        // Loaded once: the same drawable every time it is asked for.
        EXPECT_EQ (iconCache().get (id), drawable);
        const auto image = render ([id] (juce::Graphics& g)
                                   { drawIcon (g, (IconId) id, { 0, 0, 48, 48 }, juce::Colours::black, 4); });
        // More than 20 solid pixels in a 48 px square shows the icon really drew, not just a few
        // antialiased specks.
        EXPECT_GT (countPixels (image, juce::Colours::black).solid, 20) << names[id];
    }
}

TEST (Icons, IdsOutsideTheSetDrawNothing)
{
    // -1 lies below the range and 23 equals iconIdCount, one past the logo, so both ends are
    // covered.
    for (const int id : { -1, 23, 1000 })
    {
        EXPECT_EQ (iconResourceName (id), nullptr);
        EXPECT_EQ (loadIcon (id), nullptr);
        // The painter converts to false when it is empty, so callers can test for it before
        // calling it.
        EXPECT_FALSE (iconPainter ((IconId) id, 16));
        const auto image = render ([id] (juce::Graphics& g)
                                   { drawIcon (g, (IconId) id, { 0, 0, 48, 48 }, juce::Colours::red, 0); });
        EXPECT_EQ (countPixels (image, juce::Colours::red).painted, 0) << id;
    }
}

TEST (Icons, DrawnInTheColourAskedFor)
{
    // One cached drawable serves every colour, one after the other.
    for (const auto colour : { juce::Colours::red, juce::Colour (0xff2040ff), juce::Colour (0xff30d080) })
    {
        const auto image = render ([colour] (juce::Graphics& g)
                                   { drawIcon (g, IconId::menu, { 0, 0, 48, 48 }, colour, 0); });
        const auto count = countPixels (image, colour);
        EXPECT_GT (count.solid, 40);
        EXPECT_EQ (count.offColour, 0);
    }
}

TEST (Icons, LogoMarkTakesTheThemeColourNotItsStoredLime)
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("icon_svg", size);
    const auto text = juce::String::fromUTF8 (data, size);
    // The stored file keeps its own fill colour; the render below shows that drawIcon paints over
    // it with the colour passed in.
    EXPECT_TRUE (text.contains ("viewBox=\"0 0 1024 1024\""));
    EXPECT_TRUE (text.contains ("fill=\"#DBED56\""));

    const auto themeColour = juce::Colour (0xffff3c76);
    const auto image = render ([&] (juce::Graphics& g) { drawIcon (g, IconId::logo, { 0, 0, 256, 256 }, themeColour, 0); }, 256);
    const auto count = countPixels (image, themeColour);
    // A sixth of the 256 x 256 image, 10922 pixels, must be solidly covered.
    EXPECT_GT (count.solid, 256 * 256 / 6);
    EXPECT_EQ (count.offColour, 0);
    savePng (image, "logo-mark");
}

TEST (Icons, PainterFillsACentredBoxOfItsSize)
{
    struct Case
    {
        IconId id;
        int size;
        float box;
    };
    // The x is symmetric, so its ink is centred exactly; the others stay inside the centred box.
    for (const auto c : { Case { IconId::x, 16, 48 }, Case { IconId::x, 60, 40 }, Case { IconId::search, 24, 40 },
                          Case { IconId::play, 60, 40 } })
    {
        // For the first case, x at size 16 in a 48 box, the ink must stay in a 16 px square
        // spanning 16 to 32 on each axis.
        const auto painter = iconPainter (c.id, c.size);
        ASSERT_TRUE (painter);
        const auto image = render ([&] (juce::Graphics& g) { painter (g, { 0, 0, c.box, c.box }, juce::Colours::white); });
        const auto extent = countPixels (image, juce::Colours::white).extent.toFloat();
        // A box bigger than the area leaves the icon at the area's size.
        const auto side = juce::jmin ((float) c.size, c.box);
        // Grown by one pixel for antialiased edges; for the x at 16 in 48, the allowed square
        // spans 15 to 33.
        const auto box = juce::Rectangle<float> (side, side).withCentre ({ c.box / 2, c.box / 2 }).expanded (1.0f);
        EXPECT_TRUE (box.contains (extent)) << (int) c.id << " " << extent.toString();
        // More than half the side in height keeps a painter that draws a tiny icon from passing.
        EXPECT_GT (extent.getHeight(), side / 2);
        if (c.id == IconId::x)
        {
            // Within 0.6 px of the box centre, since only the symmetric x can be expected to
            // centre its ink exactly.
            EXPECT_NEAR (extent.getCentreX(), c.box / 2, 0.6);
            EXPECT_NEAR (extent.getCentreY(), c.box / 2, 0.6);
        }
    }
}

TEST (Icons, SheetForReview)
{
    const int cell = 40;
    // Twelve 40 px cells per row and two rows hold all 23 icons; the logo, id 22, lands in row 1,
    // column 10.
    juce::Image sheet (juce::Image::ARGB, cell * 12, cell * 2, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff101418));
        for (int id = 0; id < iconIdCount; ++id)
        {
            const juce::Rectangle<float> area ((float) (id % 12 * cell), (float) (id / 12 * cell), (float) cell, (float) cell);
            // Each icon is drawn at 24 px in white on the dark background, except the logo, which
            // gets its own fixed colour.
            iconPainter ((IconId) id, 24) (g, area, id == (int) IconId::logo ? juce::Colour (0xffdbed56) : juce::Colours::white);
        }
    }
    savePng (sheet, "icon-sheet");
    // The sheet is written for review by eye; nothing about it is asserted.
    SUCCEED();
}
