/*
 * Exercises SectionFrame's default look, the padded content rectangle, setter clamping and change
 * detection, content-child layout, the free paintFrame routine and hit testing. CountingFrame
 * wraps the frame so a test can count how often a setter leads to a relayout. Geometry is checked
 * against hand-computed rectangles. Painting is checked by sampling single pixels of rendered
 * images.
 */
#include "GuiTestBench.h"

#include "widgets/SectionFrame.h"

using halvet::widgets::SectionFrame;
using halvet::theme::ColourRole;

namespace
{
    // Counts resized() calls after the base layout has run, so a setter that leaves the value
    // unchanged can be told apart from one that triggers layout.
    struct CountingFrame : SectionFrame
    {
        int layouts = 0;
        void resized() override { SectionFrame::resized(); ++layouts; }
    };
} // namespace

TEST (SectionFrame, DefaultsAndContentBounds)
{
    CountingFrame frame;
    const auto& t = halvet::theme::current();
    EXPECT_EQ (frame.getPadding(), 12);
    EXPECT_EQ (frame.getFillColour(), t.colour (ColourRole::surfaceRaised));
    EXPECT_EQ (frame.getBorderColour(), t.colour (ColourRole::borderSubtle));
    EXPECT_FLOAT_EQ (frame.getCornerRadius(), 8.0f);
    EXPECT_FLOAT_EQ (frame.getBorderWidth(), 0.0f);

    struct Row { int w, h, padding; juce::Rectangle<int> content; };
    // Each row expects the bounds shrunk by the padding on every side, with width and height
    // floored at zero. For example, 100 - 2 × 12 = 76 and 60 - 24 = 36, while 20 - 24 gives width
    // 0. A padding of -4 is stored as 0, so the last row keeps the full 50 × 50.
    for (const auto row : { Row { 100, 60, 12, { 12, 12, 76, 36 } }, Row { 20, 60, 12, { 12, 12, 0, 36 } },
                            Row { 100, 10, 8, { 8, 8, 84, 0 } }, Row { 50, 50, -4, { 0, 0, 50, 50 } } })
    {
        frame.setSize (row.w, row.h);
        frame.setPadding (row.padding);
        EXPECT_EQ (frame.getContentBounds(), row.content);
    }
    // The loop ended on the -4 row, so this reads back the clamped value that row left behind.
    EXPECT_EQ (frame.getPadding(), 0); // negative stored as 0
}

TEST (SectionFrame, SettersChangeOnlyOnRealChanges)
{
    CountingFrame frame;
    frame.setSize (80, 40);
    // The baseline is taken after setSize, because resizing itself already counts one layout.
    const auto before = frame.layouts;
    frame.setPadding (6);
    // Repeating the same padding must not relayout again, which is why only one layout is
    // expected.
    frame.setPadding (6);
    EXPECT_EQ (frame.layouts, before + 1);

    // 8.0005 is close enough to the current 8 to be treated as no change, while 8.002 is stored. A
    // NaN radius becomes 0, and a negative border width is floored at 0.
    frame.setCornerRadius (8.0005f);
    EXPECT_FLOAT_EQ (frame.getCornerRadius(), 8.0f);
    frame.setCornerRadius (8.002f);
    EXPECT_FLOAT_EQ (frame.getCornerRadius(), 8.002f);
    frame.setCornerRadius (std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ (frame.getCornerRadius(), 0.0f);
    frame.setBorderWidth (-2.0f);
    EXPECT_FLOAT_EQ (frame.getBorderWidth(), 0.0f);

    // Role setters resolve the colour through the current theme, so the getters return the theme's
    // colour for that role.
    frame.setFillRole (ColourRole::accentEmber);
    EXPECT_EQ (frame.getFillColour(), halvet::theme::current().colour (ColourRole::accentEmber));
    frame.setBorderRole (ColourRole::semanticWarn);
    EXPECT_EQ (frame.getBorderColour(), halvet::theme::current().colour (ColourRole::semanticWarn));
}

TEST (SectionFrame, ContentFollowsThePaddedArea)
{
    SectionFrame frame;
    auto content = std::make_unique<juce::Component>();
    frame.addAndMakeVisible (*content);
    frame.setContent (content.get());
    frame.setSize (100, 50);
    // The content fills the padded area: 100 - 24 = 76 wide and 50 - 24 = 26 high, at offset 12.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (12, 12, 76, 26));

    content.reset(); // the frame's reference clears itself
    // Resizing after the child is destroyed runs layout with no live content. The test only passes
    // if the frame does not touch the freed component.
    frame.setSize (120, 50);
}

TEST (SectionFrame, Painting)
{
    const auto fill = juce::Colour (0xff204060);
    const auto border = juce::Colour (0xffff0000);

    // Paints paintFrame straight into a 40 × 30 image with zero corner radius. Only the frame
    // width, border width and border colour vary between calls.
    auto paintWith = [&] (float width, float borderWidth, juce::Colour borderColour)
    {
        return bench::render (40, 30, [=] (juce::Graphics& g)
        {
            halvet::widgets::paintFrame (g, { 0, 0, width, 30 }, fill, borderColour, 0.0f, borderWidth);
        });
    };

    const auto bordered = paintWith (40, 1, border);
    EXPECT_TRUE (bench::pixelNear (bordered, 20, 0, border, 0));
    EXPECT_TRUE (bench::pixelNear (bordered, 20, 15, fill, 0));

    EXPECT_TRUE (bench::pixelNear (paintWith (40, 0, border), 20, 0, fill, 0));                            // width 0: no border
    EXPECT_TRUE (bench::pixelNear (paintWith (40, 3, border.withAlpha ((juce::uint8) 0)), 20, 0, fill, 0)); // transparent: no border
    // A zero-width rectangle paints nothing, so the sampled pixel keeps the colour the test
    // expects of the unpainted image.
    EXPECT_TRUE (bench::pixelNear (paintWith (0, 1, border), 0, 15, juce::Colours::black, 0));              // empty: nothing

    SectionFrame frame;
    frame.setSize (60, 40);
    frame.setFillColour (fill);
    frame.setBorderColour (border);
    frame.setBorderWidth (1.0f);
    const auto image = bench::render (frame);
    bench::savePng (image, "section-frame");
    EXPECT_TRUE (bench::pixelNear (image, 30, 0, border, 0));
    EXPECT_TRUE (bench::pixelNear (image, 30, 20, fill, 0));
    // The default corner radius of 8 rounds the corner away, so pixel (0, 0) stays fully
    // transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // corner radius 8 leaves the corner clear
}

TEST (SectionFrame, ClicksPassThroughTheBodyToChildren)
{
    SectionFrame frame;
    frame.setSize (100, 60);
    frame.setVisible (true);
    juce::Component child;
    child.setBounds (10, 10, 20, 20);
    frame.addAndMakeVisible (child);

    // A point in the frame's body with no child under it yields nullptr, so the frame itself takes
    // no clicks. A point over the child returns that child.
    EXPECT_EQ (frame.getComponentAt (50, 40), nullptr);
    EXPECT_EQ (frame.getComponentAt (15, 15), &child);
}
