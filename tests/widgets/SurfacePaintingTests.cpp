/*
 * Pixel tests for the surface painters. SurfaceState flags resolve to one visual case, and
 * surfacePaletteFor picks a palette for each kind. paintSurface, paintSurfaceStyle, paintRail,
 * paintSurfaceForColourRole, paintFocusRing and CachedSurface are drawn into images by
 * bench::render, then checked pixel by pixel against theme colours or against a direct paint of
 * the same style. The helpers in the anonymous namespace build states from member-pointer flags
 * and paint a rectangle that covers the whole image. ScopedTheme swaps the shared current theme
 * for one test and puts it back on destruction, since every later test reads colours from that
 * same theme.
 */
#include "GuiTestBench.h"

#include "widgets/FocusRing.h"
#include "widgets/SurfacePainting.h"
#include "widgets/SurfaceStylePainters.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;
using halvet::theme::SurfaceRole;

namespace
{
    // Reads from the live current theme, so inside a ScopedTheme it returns the modified colour.
    juce::Colour themeColour (ColourRole role) { return halvet::theme::current().colour (role); }

    // Sets each listed bool member of a default SurfaceState to true through its member pointer.
    // Members not listed keep their defaults, so enabled stays as default-constructed.
    SurfaceState stateOf (SurfaceKind kind, std::initializer_list<bool SurfaceState::*> flags)
    {
        SurfaceState state;
        state.kind = kind;
        for (auto flag : flags)
            state.*flag = true;
        return state;
    }

    // Paints over the full w by h image with no inset, so border pixels land on row 0 and column
    // 0.
    juce::Image surfaceImage (const SurfaceState& state, int w = 60, int h = 24)
    {
        return bench::render (w, h, [&] (juce::Graphics& g) { paintSurface (g, { 0.0f, 0.0f, (float) w, (float) h }, state); });
    }

    // Renders one theme style directly and is the reference most paintSurface checks compare
    // against. A negative radius or stroke is passed through unchanged.
    juce::Image styleImage (SurfaceRole role, float radius, float stroke, int w = 60, int h = 24,
                            juce::Colour background = juce::Colours::black)
    {
        return bench::render (w, h, [&] (juce::Graphics& g) { paintSurfaceStyle (g, juce::Rectangle<float> (0, 0, (float) w, (float) h), role, radius, stroke); },
                              background);
    }

    /** Installs a modified copy of the current theme for one test. */
    struct ScopedTheme
    {
        // The body runs after saved has been initialised from the current theme, so the copy
        // starts from whatever is installed now and the change is applied on top of it.
        explicit ScopedTheme (const std::function<void (halvet::theme::Theme&)>& change)
        {
            auto theme = saved;
            change (theme);
            halvet::theme::current().replaceWith (theme);
        }
        // Restores the exact theme seen at construction, even when an EXPECT fails mid-test,
        // because the destructor still runs at scope exit.
        ~ScopedTheme() { halvet::theme::current().replaceWith (saved); }
        halvet::theme::Theme saved = halvet::theme::current();
    };
} // namespace

// Rows pair neighbouring flags so that each pair pins one step of the resolve order. The hovered
// and dimmed row gives 1, the same as hovered alone, so dimmed yields to hover. The last row gives
// 6 even though pressed, focused and hovered are all set.
TEST (SurfaceState, ResolvePriority)
{
    using S = SurfaceState;
    struct Row { std::initializer_list<bool S::*> flags; bool disabled; int expected; };
    const Row rows[] = {
        { {}, false, 0 },
        { { &S::hovered }, false, 1 },
        { { &S::pressed, &S::hasError }, false, 2 },
        { { &S::focused, &S::hasError, &S::selected }, false, 3 },
        { { &S::hasError, &S::hasWarning }, false, 12 },
        { { &S::hasWarning, &S::selected }, false, 11 },
        { { &S::selected, &S::live }, false, 4 },
        { { &S::live, &S::liveAlternate }, false, 14 },
        { { &S::liveAlternate, &S::targetOutline }, false, 15 },
        { { &S::targetOutline, &S::toggled }, false, 13 },
        { { &S::toggled, &S::targetHighlight }, false, 5 },
        { { &S::targetHighlight, &S::hovered }, false, 16 },
        { { &S::hovered, &S::dimmed }, false, 1 },
        { { &S::dimmed }, false, 7 },
        { { &S::pressed, &S::focused, &S::hovered }, true, 6 },
    };
    for (const auto& row : rows)
    {
        auto state = stateOf (SurfaceKind::command, row.flags);
        // Only the last row clears enabled, and its other flags are kept, which proves that
        // disabled outranks them.
        state.enabled = ! row.disabled;
        EXPECT_EQ (state.resolve(), row.expected);
    }
}

TEST (SurfaceState, PaletteTable)
{
    using S = SurfaceRole;
    using C = ColourRole;
    const auto a = S::surfaceControlActive;
    struct Row { S surface, active; C indicator; float radius; bool inset; };
    // Rows are indexed by SurfaceKind values 0 to 17. Kind 18 and the out-of-range value 40 both
    // expect the fallback palette: control surface, primary indicator, radius 4 and no inset bar.
    const Row rows[] = {
        { S::controlCommand, a, C::accentPrimary, 4, false },   { S::controlCommand, a, C::semanticError, 4, false },
        { S::controlCommand, a, C::accentPrimary, 2, false },   { S::controlChoice, a, C::textPrimary, 2, true },
        { S::controlChoice, a, C::accentSelection, 2, true },   { S::surfaceControl, a, C::borderFocus, 2, false },
        { S::controlToggle, a, C::accentPrimary, 4, true },     { S::controlValue, S::controlValue, C::borderFocus, 2, false },
        { S::controlValue, a, C::accentDisplay, 2, false },     { S::controlValue, a, C::accentDisplay, 2, false },
        { S::surfaceDisplayWell, S::surfaceDisplayWell, C::accentDisplay, 2, false },
        { S::controlValue, a, C::accentDisplay, 2, false },     { S::surfaceControl, a, C::borderFocus, 2, false },
        { S::surfaceControl, a, C::textPrimary, 2, true },      { S::surfaceOverlay, a, C::accentPrimary, 2, true },
        { S::surfaceControl, a, C::accentSelection, 4, true },  { S::surfaceControl, a, C::accentDisplay, 4, false },
        { S::surfaceDisplayWell, S::surfaceDisplayWell, C::accentDisplay, 4, false },
    };
    for (int kind = 0; kind < 20; ++kind)
    {
        const auto row = kind < 18 ? rows[kind] : Row { S::surfaceControl, a, C::accentPrimary, 4, false };
        // Loop index 19 is mapped to 40, so the loop covers one kind just past the table and one
        // far outside it.
        const auto p = surfacePaletteFor ((SurfaceKind) (kind == 19 ? 40 : kind));
        EXPECT_EQ (p.surface, row.surface) << kind;
        EXPECT_EQ (p.activeSurface, row.active) << kind;
        EXPECT_EQ (p.indicator, row.indicator) << kind;
        EXPECT_EQ (p.radius, row.radius) << kind;
        EXPECT_EQ (p.insetBar, row.inset) << kind;
    }
}

// A disabled state with hover, press and focus set must paint exactly the command style at radius
// 4 and stroke 1, plus a 40 percent black rounded veil. None of the interaction veils or the focus
// outline may show through.
TEST (SurfacePainting, DisabledShowsOnlySurfaceUnderVeil)
{
    SurfaceState state;
    state.hovered = state.pressed = state.focused = true;
    state.enabled = false;
    // The kind is left at its default, and the expected image treats that default as the command
    // style.
    const auto painted = surfaceImage (state);

    const auto expected = bench::render (60, 24, [] (juce::Graphics& g)
    {
        paintSurfaceStyle (g, juce::Rectangle<float> (0, 0, 60, 24), SurfaceRole::controlCommand, 4.0f, 1.0f);
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.fillRoundedRectangle ({ 0, 0, 60, 24 }, 4.0f);
    });
    bench::savePng (painted, "surface-disabled");
    EXPECT_TRUE (bench::samePixels (painted, expected));
}

// With pressed and hovered both set, the centre must move 24 percent toward black and carry no
// hover tint. Hover alone moves it 7 percent toward the overlay colour. A tolerance of 1 absorbs
// rounding in the blend.
TEST (SurfacePainting, PressVeilReplacesHoverVeil)
{
    const auto plain = surfaceImage ({});
    const auto pressed = surfaceImage (stateOf (SurfaceKind::command, { &SurfaceState::hovered, &SurfaceState::pressed }));
    const auto hovered = surfaceImage (stateOf (SurfaceKind::command, { &SurfaceState::hovered }));

    // Centre pixel of the plain command surface, which is the base for both expected blends.
    const auto centre = plain.getPixelAt (30, 12);
    EXPECT_TRUE (bench::pixelNear (pressed, 30, 12, bench::blend (centre, juce::Colours::black, 0.24f), 1));
    EXPECT_TRUE (bench::pixelNear (hovered, 30, 12, bench::blend (centre, themeColour (ColourRole::surfaceOverlay), 0.07f), 1));
}

TEST (SurfacePainting, ActiveIndicatorBars)
{
    // A selected row draws its bar inset. The selection colour appears at (1,1) and (58,2) but not
    // at row 3, so the bar is two rows tall and starts one pixel in from the edge.
    const auto row = surfaceImage (stateOf (SurfaceKind::row, { &SurfaceState::selected }));
    bench::savePng (row, "surface-row-selected");
    const auto selection = themeColour (ColourRole::accentSelection);
    EXPECT_TRUE (bench::pixelNear (row, 1, 1, selection, 0));
    EXPECT_TRUE (bench::pixelNear (row, 58, 2, selection, 0));
    EXPECT_FALSE (bench::pixelNear (row, 30, 0, selection, 0)); // inset: the top row is the border
    EXPECT_FALSE (bench::pixelNear (row, 30, 3, selection, 0));

    // A toggled command draws a flush bar instead. The primary colour runs from the very corner
    // (0,0) to (59,1), and row 2 must differ from it by more than 8.
    const auto toggled = surfaceImage (stateOf (SurfaceKind::command, { &SurfaceState::toggled }));
    bench::savePng (toggled, "surface-command-toggled");
    const auto primary = themeColour (ColourRole::accentPrimary);
    EXPECT_TRUE (bench::pixelNear (toggled, 0, 0, primary, 0));
    EXPECT_TRUE (bench::pixelNear (toggled, 59, 1, primary, 0));
    EXPECT_FALSE (bench::pixelNear (toggled, 30, 2, primary, 8));

    // The active surface is painted under the bar.
    const auto active = styleImage (SurfaceRole::surfaceControlActive, 4.0f, 1.0f);
    // Radius 4 and stroke 1 only need to match at the centre pixel, which is far from both the
    // corner and the border.
    EXPECT_TRUE (bench::pixelNear (row, 30, 12, active.getPixelAt (30, 12), 0));
}

// An out-of-range kind must paint exactly like the plain control style. Toggling it draws the
// fallback palette's flush primary bar on row 0.
TEST (SurfacePainting, UnknownKindPaintsLikeTheControlSurface)
{
    SurfaceState state;
    state.kind = (SurfaceKind) 40;
    EXPECT_TRUE (bench::samePixels (surfaceImage (state), styleImage (SurfaceRole::surfaceControl, 4.0f, 1.0f)));

    state.toggled = true;
    EXPECT_TRUE (bench::pixelNear (surfaceImage (state), 30, 0, themeColour (ColourRole::accentPrimary), 0));
}

TEST (SurfacePainting, OutlinesAndDimming)
{
    // On a value surface the error outline sits on the outer row 0.
    const auto error = surfaceImage (stateOf (SurfaceKind::value, { &SurfaceState::hasError }));
    EXPECT_TRUE (bench::pixelNear (error, 30, 0, themeColour (ColourRole::semanticError), 2));

    const auto target = surfaceImage (stateOf (SurfaceKind::value, { &SurfaceState::targetOutline }));
    // The target outline is drawn one pixel in, on row 1, in the mod-ring colour.
    EXPECT_TRUE (bench::pixelNear (target, 30, 1, themeColour (ColourRole::accentModRing), 2));

    const auto plain = surfaceImage (stateOf (SurfaceKind::value, {}));
    const auto dimmed = surfaceImage (stateOf (SurfaceKind::value, { &SurfaceState::dimmed }));
    // Dimming blends the centre 58 percent toward the base surface colour.
    EXPECT_TRUE (bench::pixelNear (dimmed, 30, 12, bench::blend (plain.getPixelAt (30, 12), themeColour (ColourRole::surfaceBase), 0.58f), 1));

    // Narrow areas never give negative sizes (nothing to see, nothing to assert beyond no paint outside).
    const auto narrow = bench::render (10, 10, [] (juce::Graphics& g)
    {
        SurfaceState s;
        s.kind = SurfaceKind::row;
        s.selected = s.targetOutline = s.targetHighlight = true;
        // The rectangle is only 1.5 pixels wide and starts at x 4, which is narrower than any
        // inset, so the painter must clamp its sizes. Pixel x 8 lies outside the strip and must
        // stay black.
        paintSurface (g, { 4.0f, 0.0f, 1.5f, 10.0f }, s);
    });
    EXPECT_TRUE (bench::pixelNear (narrow, 8, 5, juce::Colours::black, 0));
}

TEST (SurfaceStylePainters, RadiusAndStroke)
{
    // Negative radius and stroke take the style's own values, which are 4 and 1 for
    // control.command in the built-in theme. The border therefore shows on the top and left edges,
    // and the corner pixel stays close to the black background.
    const auto styled = styleImage (SurfaceRole::controlCommand, -1.0f, -1.0f);
    bench::savePng (styled, "style-control-command");
    const auto border = themeColour (ColourRole::borderSubtle);
    EXPECT_TRUE (bench::pixelNear (styled, 30, 0, border, 1));
    EXPECT_TRUE (bench::pixelNear (styled, 0, 12, border, 1));
    EXPECT_TRUE (bench::pixelNear (styled, 0, 0, juce::Colours::black, 40)); // rounded corner

    // With zero radius and zero stroke there is no left border and the square corner is filled.
    const auto square = styleImage (SurfaceRole::controlCommand, 0.0f, 0.0f);
    EXPECT_FALSE (bench::pixelNear (square, 0, 12, border, 8));
    EXPECT_FALSE (bench::pixelNear (square, 0, 23, juce::Colours::black, 2)); // square corner is filled
}

TEST (SurfaceStylePainters, ShadowIsOneSoftRectangle)
{
    // surface.popup casts the "lg" shadow: 28 radius, offset 12, alpha 0.28 (x 0.45).
    const auto withShadow = bench::render (100, 100, [] (juce::Graphics& g)
    {
        // The rectangle spans x 20 to 80 and y 20 to 60 on a white background. Pixel (50,70) lies
        // 10 rows below it, inside the shadow.
        paintSurfaceStyle (g, juce::Rectangle<float> (20, 20, 60, 40), SurfaceRole::surfacePopup, -1, -1);
    }, juce::Colours::white);
    bench::savePng (withShadow, "style-popup-shadow");
    // 0.28 times 0.45 is 0.126, so white is blended about 12.6 percent toward black, roughly 223
    // per channel.
    EXPECT_TRUE (bench::pixelNear (withShadow, 50, 70, bench::blend (juce::Colours::white, juce::Colours::black, 0.28f * 0.45f), 1));
    EXPECT_TRUE (bench::pixelNear (withShadow, 50, 80, juce::Colours::white, 0)); // 20 + 40 + 12 + 7 = 79 is the last row

    // Zeroing level 3's alpha and level 2's radius must remove the popup and overlay shadows. The
    // card style uses shadow level 0 and casts none either way.
    const ScopedTheme noShadows ([] (halvet::theme::Theme& t) { t.shadows[3].alpha = 0.0f; t.shadows[2].radius = 0; });
    for (auto role : { SurfaceRole::surfacePopup, SurfaceRole::surfaceOverlay, SurfaceRole::surfaceCard })
    {
        const auto none = bench::render (100, 100, [role] (juce::Graphics& g)
        {
            paintSurfaceStyle (g, juce::Rectangle<float> (20, 20, 60, 40), role, -1, -1);
        }, juce::Colours::white);
        // The role is streamed as an int so that a failure shows which style still cast a shadow.
        EXPECT_TRUE (bench::pixelNear (none, 50, 70, juce::Colours::white, 0)) << (int) role;
    }
}

TEST (SurfaceStylePainters, RecessedWell)
{
    const auto grey = juce::Colour (0xff808080);
    // The panel colour is set to mid grey so that darker and brighter bands can be told apart by
    // brightness.
    const ScopedTheme greyPanel ([grey] (halvet::theme::Theme& t) { t.colours[ColourRole::surfacePanel] = grey; });

    // Stroke 0 removes the outline, so the edge rows show the well's own shading. The top row is
    // 40 percent darker, there are dark bands near the top and bottom, and the bottom row is lit
    // with the raised colour brightened by 0.1.
    const auto well = styleImage (SurfaceRole::surfaceDisplayWell, -1.0f, 0.0f, 40, 100);
    bench::savePng (well, "style-display-well");
    EXPECT_TRUE (bench::pixelNear (well, 20, 50, grey, 0));
    EXPECT_TRUE (bench::pixelNear (well, 20, 0, grey.darker (0.4f), 1));
    EXPECT_LT (well.getPixelAt (20, 5).getBrightness(), grey.getBrightness() - 0.05f);  // top band
    EXPECT_LT (well.getPixelAt (20, 95).getBrightness(), grey.getBrightness() - 0.02f); // bottom band
    EXPECT_TRUE (bench::pixelNear (well, 20, 99, themeColour (ColourRole::surfaceRaised).brighter (0.1f), 1));

    // With stroke -1 the style's own stroke returns, and the border covers the bottom highlight
    // row.
    const auto outlined = styleImage (SurfaceRole::surfaceDisplayWell, -1.0f, -1.0f, 40, 100);
    EXPECT_TRUE (bench::pixelNear (outlined, 20, 99, themeColour (ColourRole::borderSubtle), 1));
}

TEST (SurfaceStylePainters, RailDividers)
{
    const auto border = themeColour (ColourRole::borderSubtle);
    // The footer draws its divider on the top row, blended 70 percent toward the border colour.
    // The header draws it on the bottom row at 58 percent. The opposite edge must differ from the
    // divider by more than 8.
    for (auto rail : { SurfaceRole::railFooter, SurfaceRole::railHeader })
    {
        const auto image = bench::render (40, 20, [rail] (juce::Graphics& g) { paintRail (g, { 0, 0, 40, 20 }, rail); });
        const auto footer = rail == SurfaceRole::railFooter;
        const auto dividerRow = footer ? 0 : 19;
        const auto neighbourRow = footer ? 1 : 18;
        EXPECT_TRUE (bench::pixelNear (image, 20, dividerRow,
                                       bench::blend (image.getPixelAt (20, neighbourRow), border, footer ? 0.7f : 0.58f), 3));
        EXPECT_FALSE (bench::pixelNear (image, 20, footer ? 19 : 0, image.getPixelAt (20, dividerRow), 8));
    }
}

TEST (SurfaceStylePainters, SurfaceForColourRoleAlwaysRaised)
{
    const auto grey = juce::Colour (0xff808080);
    const ScopedTheme greyPanel ([grey] (halvet::theme::Theme& t) { t.colours[ColourRole::surfacePanel] = grey; });
    // surface.panel picks the recessed well as its base style, but this painter never recesses.
    const auto image = bench::render (40, 100, [] (juce::Graphics& g)
    {
        // Radius 0 with a 2 pixel stroke in the error colour. Both the centre and a pixel 10 rows
        // from the top must equal the flat grey, which rules out any darkened top band.
        paintSurfaceForColourRole (g, { 0, 0, 40, 100 }, ColourRole::surfacePanel, 0.0f, ColourRole::semanticError, 2.0f);
    });
    EXPECT_TRUE (bench::pixelNear (image, 20, 50, grey, 2));
    EXPECT_TRUE (bench::pixelNear (image, 20, 10, grey, 2));
    // The left edge at mid height carries the stroke colour.
    EXPECT_TRUE (bench::pixelNear (image, 0, 50, themeColour (ColourRole::semanticError), 1));
}

TEST (FocusRing, Shapes)
{
    const auto focus = themeColour (ColourRole::borderFocus);
    // Places the w by h rectangle 2 pixels in from each side of a w+4 by h+4 image, which leaves
    // room around the ring.
    auto ring = [] (int w, int h, int shape, float radius)
    {
        return bench::render (w + 4, h + 4, [=] (juce::Graphics& g) { paintFocusRing (g, { 2, 2, (float) w, (float) h }, shape, radius); });
    };

    // A 2 pixel wide rectangle gets no ring at all, so every pixel of the 6 by 24 image must stay
    // black.
    const auto tiny = ring (2, 20, focusRingRounded, 2.0f);
    for (int y = 0; y < tiny.getHeight(); ++y)
        for (int x = 0; x < tiny.getWidth(); ++x)
            ASSERT_TRUE (bench::pixelNear (tiny, x, y, juce::Colours::black, 0));

    // The ring sits one pixel inside the 40 by 20 rectangle, so its top line is at y 3, and y 12
    // in the middle stays black.
    const auto pill = ring (40, 20, focusRingPill, 0.0f);
    bench::savePng (pill, "focus-ring-pill");
    EXPECT_TRUE (bench::pixelNear (pill, 22, 3, focus, 1));        // top line of the 38 x 18 ring
    EXPECT_TRUE (bench::pixelNear (pill, 22, 12, juce::Colours::black, 0));
    EXPECT_TRUE (bench::pixelNear (pill, 4, 4, juce::Colours::black, 40)); // corner radius 9 leaves the corner

    // A rounded ring with radius 0 is square, so its corner pixel (3,3) is drawn.
    const auto square = ring (40, 20, focusRingRounded, 0.0f);
    EXPECT_TRUE (bench::pixelNear (square, 3, 3, focus, 1));

    // Shape value 7 is not one of the named shapes and must draw nothing.
    const auto unknown = ring (40, 20, 7, 0.0f);
    EXPECT_TRUE (bench::pixelNear (unknown, 22, 3, juce::Colours::black, 0));
}

// Draws the same well through one CachedSurface three times at 80 by 40. Each pass must match a
// direct paint within 2 at the corners, edges and centre, yet only one render may happen. A new
// width, and then a theme change, must each cause exactly one more render.
TEST (CachedSurface, DrawsTheStyleAndRendersAgainOnlyWhenSizeOrThemeChanges)
{
    const auto role = SurfaceRole::surfaceDisplayWell;
    CachedSurface cached;
    // Captures cached by reference, so every call reuses the same cache and its render counter.
    const auto drawCached = [&cached, role] (int w, int h)
    { return bench::render (w, h, [&] (juce::Graphics& g) { cached.paint (g, { 0, 0, w, h }, role); }); };

    const auto direct = styleImage (role, -1.0f, -1.0f, 80, 40);
    for (int pass = 0; pass < 3; ++pass)
    {
        const auto image = drawCached (80, 40);
        for (const auto& p : { juce::Point<int> (0, 0), { 1, 1 }, { 40, 0 }, { 40, 20 }, { 79, 39 }, { 3, 37 } })
            EXPECT_TRUE (bench::pixelNear (image, p.x, p.y, direct.getPixelAt (p.x, p.y), 2)) << p.toString();
    }
    EXPECT_EQ (cached.getRenderCount(), 1) << "a still background is painted once";

    drawCached (90, 40);
    EXPECT_EQ (cached.getRenderCount(), 2) << "a new size paints again";

    // Sets the colour of the well's own fill role to red, so the theme change shows in the centre
    // pixel.
    const ScopedTheme red ([role] (halvet::theme::Theme& t) { t.colours[t.surface (role).fill] = juce::Colours::red; });
    const auto themed = drawCached (90, 40);
    EXPECT_EQ (cached.getRenderCount(), 3) << "a theme change paints again";
    // The reference is painted while the ScopedTheme is still active, so both images use the red
    // theme.
    EXPECT_TRUE (bench::pixelNear (themed, 45, 20, styleImage (role, -1.0f, -1.0f, 90, 40).getPixelAt (45, 20), 2));
}
