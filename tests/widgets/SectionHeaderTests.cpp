/*
 * Covers SectionHeader, Tab and EmptyState. For the header it checks the default size and focus,
 * the size of the action hit area, that the action runs only once onAction is set, hover feedback,
 * and the text colour with and without an action. The action bounds are only valid after a render,
 * because they are taken from where the text was drawn. The Tab and EmptyState tests check
 * construction, mouse interception and the centred layout of the heading and message.
 */
#include "GuiTestBench.h"

#include "widgets/SectionHeader.h"
#include "widgets/ThemeColour.h"
#include "widgets/Typography.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

TEST (SectionHeader, ActionAreaAndHeadingWidth)
{
    SectionHeader header;
    EXPECT_EQ (header.getBounds(), juce::Rectangle<int> (0, 0, 420, 44));
    EXPECT_TRUE (header.getWantsKeyboardFocus());

    const auto font = halvet::typography::font (7);
    struct Row { const char* action; int width; };
    // Each row pairs an action text with a header width: a short text, one wider than half the
    // header, and a one-letter text in a 3 px header.
    for (const auto& row : { Row { "reset", 420 }, Row { "a very long action text that is wider than half", 420 }, Row { "x", 3 } })
    {
        header.setSize (row.width, 60);
        header.setActionText (row.action);
        (void) bench::render (header); // the hit area is where the text was painted
        // The expected hit width is the measured text width, rounded up, plus 4, capped at half
        // the header width. For "x" at width 3, the cap is 3 / 2 = 1, so the bounds are (2, 0, 1,
        // 44). The height stays 44 even though the header is 60 high.
        const auto measured = (int) std::ceil (halvet::typography::measureTextWidth (font, row.action)) + 4;
        const auto aw = std::min ({ measured, row.width / 2, row.width });
        EXPECT_EQ (header.getActionBounds(), juce::Rectangle<int> (row.width - aw, 0, aw, 44)) << row.action;
    }

    // Clearing the text leaves an empty hit area after the next paint.
    header.setActionText ({});
    (void) bench::render (header);
    EXPECT_TRUE (header.getActionBounds().isEmpty());
}

TEST (SectionHeader, ActionRunsOnlyWhenSet)
{
    SectionHeader header;
    header.setActionText ("Reset");
    (void) bench::render (header);
    const auto inside = header.getActionBounds().getCentre().toFloat();

    // Without an action: clicks, keys and hover do nothing.
    header.mouseDown (bench::mouseEvent (header, inside));
    EXPECT_FALSE (bench::pressKey (header, juce::KeyPress::spaceKey));

    int runs = 0;
    header.onAction = [&] { ++runs; };
    header.actionTooltip = "Reset every value.";
    // Space and Return each run the action and report the key as used, while 'a' does not. Of the
    // two clicks, only the one inside the action bounds runs it: two keys plus one click give 3.
    EXPECT_TRUE (bench::pressKey (header, juce::KeyPress::spaceKey));
    EXPECT_TRUE (bench::pressKey (header, juce::KeyPress::returnKey));
    EXPECT_FALSE (bench::pressKey (header, 'a'));
    header.mouseDown (bench::mouseEvent (header, inside));
    header.mouseDown (bench::mouseEvent (header, { 5.0f, 5.0f })); // on the heading
    EXPECT_EQ (runs, 3);

    // Hovering the action area shows actionTooltip and a pointing-hand cursor. Leaving clears the
    // tooltip again.
    header.mouseMove (bench::mouseEvent (header, inside));
    EXPECT_EQ (header.getTooltip(), "Reset every value.");
    EXPECT_TRUE (header.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    header.mouseExit (bench::mouseEvent (header, inside));
    EXPECT_TRUE (header.getTooltip().isEmpty());
}

TEST (SectionHeader, ActionTextColour)
{
    SectionHeader header;
    header.setSize (200, 44);
    header.setActionText ("MMMMMMMM");
    // Renders the whole header into a fresh 200 × 44 image, so the text is measured against that
    // image's background.
    auto paintOnBlack = [&] { return bench::render (200, 44, [&] (juce::Graphics& g) { header.paintEntireComponent (g, false); }); };

    // The most opaque text pixel of the action area shows the text colour.
    auto strongestPixel = [&] (const juce::Image& image)
    {
        // Keeps the pixel of highest perceived brightness inside the action bounds. Against the
        // dark background, that is where the text is most solid.
        juce::Colour best;
        const auto area = header.getActionBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto c = image.getPixelAt (x, y); c.getPerceivedBrightness() > best.getPerceivedBrightness())
                    best = c;
        return best;
    };
    auto distance = [] (juce::Colour a, juce::Colour b)
    {
        // Manhattan distance over the RGB channels, ignoring alpha.
        return std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen()) + std::abs (a.getBlue() - b.getBlue());
    };

    const auto muted = themeColour (ColourRole::textMuted), primary = themeColour (ColourRole::textPrimary);
    const auto withoutAction = strongestPixel (paintOnBlack());
    // With no action the text sits nearer the muted colour. Once onAction is set, it sits nearer
    // the primary colour.
    EXPECT_LT (distance (withoutAction, muted), distance (withoutAction, primary));
    header.onAction = [] {};
    const auto withAction = strongestPixel (paintOnBlack());
    EXPECT_LT (distance (withAction, primary), distance (withAction, muted));
}

TEST (Tab, ConstructionAndText)
{
    // A Tab defaults to 96 × 44, takes its title from the constructor and toggles when clicked.
    // The saved PNG shows it disabled and selected at scale 2.
    Tab tab ("Sound");
    EXPECT_EQ (tab.getBounds(), juce::Rectangle<int> (0, 0, 96, 44));
    EXPECT_EQ (tab.getTitle(), "Sound");
    EXPECT_TRUE (tab.getClickingTogglesState());
    tab.setToggleState (true, juce::dontSendNotification);
    tab.setEnabled (false);
    bench::savePng (bench::render (tab, 2.0f), "tab-disabled-selected");
}

TEST (EmptyState, Layout)
{
    EmptyState empty;
    bool self = true, children = false;
    // EmptyState lets clicks through itself but still delivers them to its children.
    empty.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_TRUE (children);

    empty.setSize (400, 300);
    empty.setHeading ("No presets");
    EXPECT_EQ (empty.getTitle(), "No presets");
    // The heading is a 312 px column centred horizontally: (400 - 312) / 2 = 44. It is also
    // centred vertically: (300 - 22) / 2 = 139.
    EXPECT_EQ (empty.headingBounds(), juce::Rectangle<int> (44, 139, 312, 22));

    empty.setSize (200, 300); // narrower than the column: full width from the left edge
    EXPECT_EQ (empty.headingBounds(), juce::Rectangle<int> (0, 139, 200, 22));

    empty.setSize (400, 300);
    empty.setIcon ([] (juce::Graphics&, juce::Rectangle<float>, juce::Colour) {});
    // With an icon, 117 equals (300 - 66) / 2, the centred top of a 44 px icon above the 22 px
    // heading. The heading then starts 44 px lower.
    EXPECT_EQ (empty.headingBounds(), juce::Rectangle<int> (44, 117 + 44, 312, 22));

    empty.setMessage ("line one line one line one line one line one line one line one line one line one line one "
                      "line two line two line two line two line two line two line two line two line two line two "
                      "line three line three line three line three line three line three line three line three "
                      "line four line four line four line four line four line four line four line four line four "
                      "line five line five line five line five line five line five line five line five line five");
    // 66 is three 22 px lines, so the long message is cut at three. A one-line message measures
    // 22, and a zero width measures 0.
    EXPECT_EQ (empty.messageHeight (312), 66); // at most three lines
    empty.setMessage ("Short.");
    EXPECT_EQ (empty.getDescription(), "Short.");
    EXPECT_EQ (empty.messageHeight (312), 22);
    EXPECT_EQ (empty.messageHeight (0), 0);
    bench::savePng (bench::render (empty), "empty-state");
}
