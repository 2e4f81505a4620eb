/*
 * Checks the button widgets against the current library theme: the colour rule for each surface
 * state, the construction defaults, where the icon sits beside the text, and pixels of the
 * disabled and toggled renders. IconProbe stands in for the icon painter and records each box and
 * colour it is asked to paint, so the layout is read from those records rather than from pixels.
 * The icon layout test recomputes the expected box from the measured text width with its own
 * arithmetic.
 */
#include "GuiTestBench.h"

#include "widgets/Buttons.h"
#include "widgets/Typography.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

namespace
{
    // Reads the role from whatever theme is current, so the expectations follow the theme rather
    // than fixed colours.
    juce::Colour themeColour (ColourRole role) { return halvet::theme::current().colour (role); }
}

TEST (ButtonColour, Rules)
{
    using S = SurfaceState;
    // Each row lists the state members to set true through member pointers, whether the button is
    // disabled, the style number, the kind and the expected role.
    struct Row { std::initializer_list<bool S::*> flags; bool disabled; int style; SurfaceKind kind; ColourRole expected; };
    const auto k = SurfaceKind::command;
    // Each row sets at most one flag, so the table shows the result of each flag, not which flag
    // wins over another. At style 2 a hovered command is semanticError. hasError gives textPrimary
    // at style 1 but semanticError at style 0.
    const Row rows[] = {
        { {}, true, 2, k, ColourRole::textDisabled },
        { { &S::selected }, false, 2, k, ColourRole::textPrimary },
        { { &S::hovered }, false, 2, k, ColourRole::semanticError },
        { { &S::pressed }, false, 2, k, ColourRole::textPrimary },
        { { &S::hasError }, false, 1, k, ColourRole::textPrimary },
        { { &S::toggled }, false, 0, k, ColourRole::textPrimary },
        { { &S::dimmed }, false, 0, k, ColourRole::textMuted },
        { { &S::hasWarning }, false, 0, k, ColourRole::semanticWarn },
        { { &S::hasError }, false, 0, k, ColourRole::semanticError },
        { { &S::live }, false, 0, k, ColourRole::accentLive },
        { { &S::liveAlternate }, false, 0, k, ColourRole::accentLive },
        { { &S::targetHighlight }, false, 0, k, ColourRole::accentModRing },
        { { &S::targetOutline }, false, 0, k, ColourRole::textPrimary },
        { { &S::hovered }, false, 0, k, ColourRole::textPrimary },
        { { &S::focused }, false, 0, k, ColourRole::textPrimary },
        { {}, false, 0, k, ColourRole::textPrimary },
    };
    for (const auto& row : rows)
    {
        SurfaceState state;
        for (auto flag : row.flags)
            state.*flag = true;
        state.enabled = ! row.disabled;
        state.kind = row.kind;
        // roleName prints which role was expected when a row fails.
        EXPECT_EQ (buttonColour (state, row.style), themeColour (row.expected)) << halvet::theme::roleName (row.expected);
    }
}

TEST (CommandButton, Construction)
{
    // A single string gives the text, the title and the tooltip.
    CommandButton button ("Save As");
    EXPECT_EQ (button.getButtonText(), "Save As");
    EXPECT_EQ (button.getTitle(), "Save As");
    EXPECT_EQ (button.getTooltip(), "Save As");
    EXPECT_TRUE (button.getWantsKeyboardFocus());
    EXPECT_EQ (button.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (button.getStyle(), 0);
    EXPECT_EQ (button.getIconSize(), 16);
    EXPECT_EQ (button.surfaceState (false, false).kind, SurfaceKind::command);
    EXPECT_EQ (CommandButton ("Delete", buttonStyleDestructive).surfaceState (false, false).kind, SurfaceKind::destructiveCommand);

    // An icon size of -5 is kept as given, not clamped.
    button.setIcon ({}, -5);
    EXPECT_EQ (button.getIconSize(), -5); // stored unchanged

    IconButton icon ("Menu", {});
    EXPECT_EQ (icon.getTooltip(), "Menu");
    EXPECT_EQ (icon.surfaceState (true, false).kind, SurfaceKind::iconCommand);
}

namespace
{
    /** Records the boxes an icon painter is given. */
    struct IconProbe
    {
        std::vector<juce::Rectangle<float>> boxes;
        std::vector<juce::Colour> colours;
        // The lambda captures this, so the probe must outlive any button holding the painter. Each
        // test declares the probe before its buttons.
        halvet::svg_icon::IconPainter painter()
        {
            return [this] (juce::Graphics&, juce::Rectangle<float> box, juce::Colour colour)
            {
                boxes.push_back (box);
                colours.push_back (colour);
            };
        }
    };

    // The width in the size-7 font, rounded up to whole pixels.
    int textWidth (const juce::String& text)
    {
        return (int) std::ceil (halvet::typography::measureTextWidth (halvet::typography::font (7), text));
    }
} // namespace

TEST (CommandButton, IconAndTextGroupLayout)
{
    IconProbe probe;
    CommandButton button ("Save");
    button.setIcon (probe.painter(), 16);

    // Measures "SAVE", because the expected layout uses the text in upper case.
    const auto tw = textWidth ("SAVE");
    struct Row { int width; };
    for (const auto row : { Row { 160 }, Row { 40 }, Row { 30 }, Row { 20 } })
    {
        button.setSize (row.width, 28);
        probe.boxes.clear();
        bench::render (button);
        ASSERT_EQ (probe.boxes.size(), 1u);

        // 8 px of padding on each side. Icon, 4 px gap and text are capped to the inner width and
        // centred in it, and the icon is centred in its narrowed share. At width 20: inner 4,
        // content 4, left 8, icon width 4, so box x = 8 + (4 - 16) / 2 = 2. The 16 px box then
        // overhangs the narrow button evenly, and y 6 centres 16 in 28.
        const auto inner = juce::jmax (row.width - 16, 0);
        const auto cw = juce::jmin (tw + 4 + 16, inner);
        const auto left = 8 + (inner - cw) / 2;
        const auto iw = juce::jmin (cw, 16);
        EXPECT_EQ (probe.boxes[0], juce::Rectangle<float> ((float) (left + (iw - 16) / 2), 6.0f, 16.0f, 16.0f)) << row.width;
    }

    // Without text there is no gap: the icon sits in the middle of the inner box.
    CommandButton iconOnly ("");
    iconOnly.setIcon (probe.painter(), 16);
    iconOnly.setSize (64, 28);
    probe.boxes.clear();
    bench::render (iconOnly);
    ASSERT_EQ (probe.boxes.size(), 1u);
    // Icon only at 64 wide: the inner width is 48, so the icon is centred at 8 + 16 = 24.
    EXPECT_EQ (probe.boxes[0], juce::Rectangle<float> (24, 6, 16, 16));
}

TEST (IconButton, IconBoxAndDisabledColour)
{
    IconProbe probe;
    IconButton button ("Menu", probe.painter());
    button.setSize (28, 28);
    bench::render (button);
    ASSERT_EQ (probe.boxes.size(), 1u);
    // A 28 px button insets the icon 4 px on each side, giving a 20 px box.
    EXPECT_EQ (probe.boxes[0], juce::Rectangle<float> (4, 4, 20, 20));
    EXPECT_EQ (probe.colours[0], themeColour (ColourRole::textPrimary));

    button.setEnabled (false);
    // At 6 px the inset would leave a negative size, which comes out as an empty box at 4,4.
    button.setSize (6, 6);
    bench::render (button);
    EXPECT_EQ (probe.boxes[1], juce::Rectangle<float> (4, 4, 0, 0));
    EXPECT_EQ (probe.colours[1], themeColour (ColourRole::textDisabled));
}

TEST (CommandButton, DisabledPaintsUnderTheVeil)
{
    CommandButton button ("Load");
    button.setSize (80, 28);
    button.setEnabled (false);
    const auto image = bench::render (button);
    bench::savePng (image, "command-button-disabled");

    // The disabled surface painted on its own, for comparison with the button's render.
    const auto surface = bench::render (80, 28, [] (juce::Graphics& g)
    {
        SurfaceState s;
        s.enabled = false;
        paintSurface (g, { 0, 0, 80, 28 }, s);
    });
    // At x 2, left of the text, the button matches the bare disabled surface exactly, with zero
    // tolerance.
    EXPECT_TRUE (bench::pixelNear (image, 2, 14, surface.getPixelAt (2, 14), 0));

    // The text is drawn in the disabled colour (the brightest pixel is no brighter than it).
    float brightest = 0.0f;
    // Finds the brightest pixel in x 10 to 69 over the full height. It must be within 0.02 of
    // textDisabled yet clearly brighter than the surface, so the text is drawn, and drawn dim.
    for (int y = 0; y < 28; ++y)
        for (int x = 10; x < 70; ++x)
            brightest = juce::jmax (brightest, image.getPixelAt (x, y).getBrightness());
    EXPECT_LE (brightest, themeColour (ColourRole::textDisabled).getBrightness() + 0.02f);
    EXPECT_GT (brightest, surface.getPixelAt (40, 14).getBrightness() + 0.05f);
}

TEST (CommandButton, ToggledShowsTheIndicatorBar)
{
    CommandButton button ("Hold");
    button.setClickingTogglesState (true);
    button.setSize (80, 28);
    button.setToggleState (true, juce::dontSendNotification);
    // When toggled, the centre pixel of the top row is accentPrimary.
    EXPECT_TRUE (bench::pixelNear (bench::render (button), 40, 0, themeColour (ColourRole::accentPrimary), 0));
}
