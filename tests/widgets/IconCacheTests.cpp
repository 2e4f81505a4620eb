/*
 * Checks the embedded resource table and the icon code built on it: the resource names and their
 * order, failed lookups, and that every library icon parses on a 24 by 24 grid. IconCache must
 * call its loader at most once per slot, even when four threads ask at once. The painting tests
 * draw icons onto black images with bench::render and measure the box of bright pixels, so they
 * check where centeredPainter and drawCentered place an icon and which colours they replace.
 */
#include "GuiTestBench.h"

#include "widgets/IconCache.h"

#include <HalvetData.h>

using namespace halvet::svg_icon;

TEST (LibraryResources, NamesOrderAndLookup)
{
    const char* const expected[] = {
        "InterRegular_otf", "InterItalic_otf", "InterSemiBold_otf", "InterBold_otf", "ManropeRegular_ttf",
        "ManropeExtraBold_ttf", "chevrondown_svg", "chevronleft_svg", "chevronright_svg", "copy_svg", "dice5_svg",
        "folderopen_svg", "info_svg", "link2_svg", "menu_svg", "pause_svg", "pencilline_svg", "play_svg",
        "refreshccw_svg", "save_svg", "search_svg", "settings_svg", "shuffle_svg", "skipback_svg", "skipforward_svg",
        "trash_svg", "trianglealert_svg", "x_svg",
    };
    // The count is asserted first so the loop never reads past the end of the table.
    ASSERT_EQ (HalvetData::namedResourceListSize, 28);
    for (int i = 0; i < 28; ++i)
    {
        // Order is checked as well as membership: entry i of the table must equal expected[i].
        EXPECT_STREQ (HalvetData::namedResourceList[i], expected[i]);
        int size = 0;
        EXPECT_NE (HalvetData::getNamedResource (expected[i], size), nullptr);
        EXPECT_GT (size, 0);
    }

    struct Miss { const char* name; };
    // Near misses, among them the empty name and file-style spellings, must all find nothing.
    for (const auto miss : { Miss { "" }, Miss { "chevron-down.svg" }, Miss { "chevrondown.svg" }, Miss { "nothing_here" } })
    {
        // Size starts at 7 so the check below proves that a failed lookup writes 0 back rather
        // than leaving it untouched.
        int size = 7;
        EXPECT_EQ (HalvetData::getNamedResource (miss.name, size), nullptr) << miss.name;
        EXPECT_EQ (size, 0);
    }
}

TEST (LibraryResources, EveryIconParsesOnTheGrid)
{
    for (int i = 0; i < iconCount; ++i)
    {
        // The index is streamed into each failure message so that a bad icon can be identified.
        EXPECT_TRUE (iconSvgText (i).contains ("viewBox=\"0 0 24 24\"")) << i;
        auto icon = loadLibraryIcon (i);
        ASSERT_NE (icon, nullptr) << i;
        EXPECT_FALSE (icon->getDrawableBounds().isEmpty()) << i;
    }
    // Both ends outside the valid range, -1 and iconCount, give null, and the text for an
    // out-of-range index is empty.
    EXPECT_EQ (loadLibraryIcon (-1), nullptr);
    EXPECT_EQ (loadLibraryIcon (iconCount), nullptr);
    EXPECT_EQ (iconSvgText (iconCount), "");
}

TEST (IconCache, LoadsEachSlotOnce)
{
    std::vector<int> calls;
    // The loader logs each index it is asked for and returns null for slot 3, so the test can show
    // that a failed load is remembered too.
    IconCache cache (5, [&calls] (int index) -> std::unique_ptr<juce::Drawable>
    {
        calls.push_back (index);
        return index == 3 ? nullptr : loadLibraryIcon (index);
    });

    // Out-of-range indices return null without ever reaching the loader.
    EXPECT_EQ (cache.get (-1), nullptr);
    EXPECT_EQ (cache.get (5), nullptr);
    EXPECT_TRUE (calls.empty());

    const auto* first = cache.get (1);
    ASSERT_NE (first, nullptr);
    // A second get returns the same pointer, so the drawable is kept rather than loaded again.
    EXPECT_EQ (cache.get (1), first);
    EXPECT_EQ (cache.get (3), nullptr);
    EXPECT_EQ (cache.get (3), nullptr);
    // Slot 3 was requested twice but appears once in the log, so a null result is cached just like
    // a hit.
    EXPECT_EQ (calls, (std::vector<int> { 1, 3 }));

    // A slot without a drawable gives an empty painter, which converts to false.
    EXPECT_FALSE ((bool) cache.painter (3, 16));
    EXPECT_TRUE ((bool) cache.painter (1, 16));

    // Caches of size 0 and of negative size never call a loader: the log keeps only the two calls
    // from above.
    IconCache empty (0, [&calls] (int) { calls.push_back (-99); return std::unique_ptr<juce::Drawable>(); });
    EXPECT_EQ (empty.get (0), nullptr);
    IconCache negative (-3, {});
    EXPECT_EQ (negative.size(), 0);
    EXPECT_EQ (calls.size(), 2u);
}

TEST (IconCache, ConcurrentFirstLoadsCallTheLoaderOnce)
{
    std::atomic<int> calls { 0 };
    // The 5 ms sleep widens the window in which the other threads ask for slot 0 while the first
    // load is still running.
    IconCache cache (1, [&calls] (int index) { ++calls; juce::Thread::sleep (5); juce::ignoreUnused (index);
                                                  // a blank drawable: filling a parsed one repaints, which belongs to the message thread
                                                  return std::unique_ptr<juce::Drawable> (std::make_unique<juce::DrawablePath>()); });

    std::vector<std::thread> threads;
    // Each thread writes only its own element, and the main thread reads the elements after
    // joining.
    std::atomic<const juce::Drawable*> seen[4] {};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&, t] { seen[t] = cache.get (0); });
    for (auto& thread : threads)
        thread.join();

    // One loader call and one pointer seen by all four threads show that concurrent first requests
    // share a single load.
    EXPECT_EQ (calls.load(), 1);
    for (auto& s : seen)
        EXPECT_EQ (s.load(), cache.get (0));
}

namespace
{
    /** A 24 x 24 grid icon: a filled white square covering the whole grid. */
    std::unique_ptr<juce::Drawable> whiteSquare (juce::Colour colour = juce::Colours::white)
    {
        // The colour is written as hex without an alpha part, so the fill is opaque.
        const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" width=\"24\" height=\"24\">"
                         "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\" fill=\"#" + colour.toDisplayString (false) + "\"/></svg>";
        auto xml = juce::XmlDocument::parse (svg);
        return juce::Drawable::createFromSVG (*xml);
    }

    /** The painted box: the bounds of the pixels that are not black. */
    juce::Rectangle<int> paintedBox (const juce::Image& image)
    {
        juce::Rectangle<int> box;
        // Brightness above 0.5 counts as painted, so the black background and faint edge pixels
        // stay outside the box; the box grows to the smallest rectangle holding every bright
        // pixel.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                    box = box.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : box.getUnion ({ x, y, 1, 1 });
        return box;
    }
} // namespace

TEST (IconPainting, CentredPainterGeometry)
{
    auto square = whiteSquare();
    const auto painter = centeredPainter (square.get(), 16);

    // 24 x 40 area: reduced by 4 on every side (from the width), the square fits the 16 x 32 box.
    const auto tall = bench::render (44, 60, [&] (juce::Graphics& g) { painter (g, { 10, 10, 24, 40 }, juce::Colours::white); });
    // The 16-pixel square is centred in the area: x = 10 + (24 - 16) / 2 = 14 and y = 10 + (40 -
    // 16) / 2 = 22.
    EXPECT_EQ (paintedBox (tall), juce::Rectangle<int> (14, 22, 16, 16));

    // An area narrower than the size is used whole.
    const auto narrow = bench::render (30, 30, [&] (juce::Graphics& g) { painter (g, { 5, 5, 10, 10 }, juce::Colours::white); });
    // The 10 x 10 area is smaller than the size of 16, so the square fills it exactly from (5, 5).
    EXPECT_EQ (paintedBox (narrow), juce::Rectangle<int> (5, 5, 10, 10));

    // A wide, flat area (a 44 x 21 button less its 4-unit margin) still shows the icon, as tall as the area.
    const auto flat = bench::render (44, 21, [&] (juce::Graphics& g) { painter (g, { 4, 4, 36, 13 }, juce::Colours::white); });
    // The icon takes the area's full 13-pixel height; its painted box is 12 wide at x 16, which is
    // 4 + (36 - 12) / 2.
    EXPECT_EQ (paintedBox (flat), juce::Rectangle<int> (16, 4, 12, 13));

    // A null drawable gives an empty painter.
    EXPECT_FALSE ((bool) centeredPainter (nullptr, 16));

    // With a negative inset of -4, the square still covers exactly the whole 30 x 30 area.
    const auto inset = bench::render (30, 30, [&] (juce::Graphics& g) { drawCentered (g, *square, { 0, 0, 30, 30 }, juce::Colours::white, -4.0f); });
    EXPECT_EQ (paintedBox (inset), juce::Rectangle<int> (0, 0, 30, 30));
}

TEST (IconPainting, RecolouringReplacesOnlyOpaqueWhite)
{
    auto white = whiteSquare();
    // Opaque white in the icon becomes the red passed in, matched exactly at tolerance 0.
    const auto red = bench::render (24, 24, [&] (juce::Graphics& g) { drawCentered (g, *white, { 0, 0, 24, 24 }, juce::Colours::red, 0); });
    EXPECT_TRUE (bench::pixelNear (red, 12, 12, juce::Colours::red, 0));

    auto black = whiteSquare (juce::Colours::black);
    // The background is white here, so a black pixel at the centre can only come from the icon's
    // own black, which was not replaced by red.
    const auto stillBlack = bench::render (24, 24, [&] (juce::Graphics& g) { drawCentered (g, *black, { 0, 0, 24, 24 }, juce::Colours::red, 0); },
                                           juce::Colours::white);
    EXPECT_TRUE (bench::pixelNear (stillBlack, 12, 12, juce::Colours::black, 0));
}
