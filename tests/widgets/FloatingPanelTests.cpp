/*
 * Tests a modal overlay panel that covers its parent, draws its box inset by a margin, dims the
 * area around it with a scrim, and slides or fades in. ModalScene places a focusable button
 * outside the panel and two inside its content on a real desktop window. With that, modality,
 * focus trapping and focus restored on dismiss can be checked. Dismissal comes from escape, clicks
 * outside the box or input while modal, each gated by its own flag, and onDismiss fires once per
 * opening. The panel's keyboard traverser keeps to its content, wraps at both ends, and answers
 * nothing once the panel is gone.
 */
#include "GuiTestBench.h"

#include "widgets/FloatingPanel.h"
#include "widgets/ThemeColour.h"
#include "widgets/Typography.h"

using namespace halvet::widgets;
using halvet::theme::ColourRole;

namespace
{
    struct Filled : juce::Component
    {
        // The solid blue is the known colour under the scrim, so darkened pixels can be predicted
        // by blending.
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3070b0)); }
    };

    /** A window with a focusable button outside the panel and two inside its content. */
    struct ModalScene
    {
        ModalScene()
        {
            root.setSize (400, 300);
            outside.setWantsKeyboardFocus (true);
            root.addAndMakeVisible (outside);
            outside.setBounds (10, 10, 60, 30);
            for (auto* b : { &first, &second })
            {
                b->setWantsKeyboardFocus (true);
                content.addAndMakeVisible (*b);
            }
            first.setBounds (0, 0, 60, 30);
            second.setBounds (70, 0, 60, 30);
            // Content goes into the panel before the panel is added, hidden, to root; showing it
            // is left to each test.
            panel.setContent (&content);
            root.addChildComponent (panel);
        }

        Filled root;
        juce::TextButton outside { "outside" }, first { "first" }, second { "second" };
        juce::Component content;
        FloatingPanel panel;
        // Declared last, host is constructed after the other members and destroyed first. So root
        // leaves the desktop before its buttons and the panel are torn down.
        bench::DesktopHost host { root, { 0, 0, 400, 300 } };
    };
} // namespace

TEST (FloatingPanel, PanelBoundsAndContent)
{
    FloatingPanel panel;
    // A new panel is hidden and fully transparent until shown, stays on top of its siblings, and
    // has a default accessible title.
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (panel.getAlpha(), 0.0f);
    EXPECT_EQ (panel.getTitle(), "Floating panel");
    EXPECT_TRUE (panel.isAlwaysOnTop());

    struct Row { int w, h; juce::Rectangle<int> bounds; };
    // The default 24-pixel margin applies on each side while there is room: 300 by 200 gives 252
    // by 152 at (24, 24), and 150 square gives 102 square. At 100 wide the box takes the whole
    // panel, and a zero size gives an empty box.
    for (const auto& row : { Row { 300, 200, { 24, 24, 252, 152 } }, Row { 200, 150, { 24, 24, 152, 102 } },
                             Row { 150, 150, { 24, 24, 102, 102 } }, Row { 100, 150, { 0, 0, 100, 150 } },
                             Row { 0, 0, { 0, 0, 0, 0 } } })
    {
        panel.setSize (row.w, row.h);
        EXPECT_EQ (panel.panelBounds(), row.bounds) << row.w << "x" << row.h;
    }

    panel.margin = 10;
    panel.setSize (300, 200);
    juce::Component content;
    panel.setContent (&content);
    // With margin 10 the box is (10, 10, 280, 180), and the content sits a further 12 inside it:
    // (22, 22, 256, 156).
    EXPECT_EQ (content.getBounds(), juce::Rectangle<int> (22, 22, 256, 156));
    EXPECT_EQ (content.getParentComponent(), &panel);
    juce::Component other;
    panel.setContent (&other);
    // Replacing the content detaches the old component without deleting it.
    EXPECT_EQ (content.getParentComponent(), nullptr);

    panel.setPanelTitle ("Save preset dialog");
    EXPECT_EQ (panel.getTitle(), "Save preset dialog");
}

TEST (FloatingPanel, DismissTriggers)
{
    struct Row { const char* how; bool escapeAllowed, outsideAllowed, dismisses; };
    for (const auto& row : { Row { "escape", true, true, true }, Row { "escape", false, true, false },
                             Row { "click outside", true, true, true }, Row { "click outside", true, false, false },
                             Row { "click in panel", true, true, false }, Row { "modal input", true, true, true },
                             Row { "modal input", true, false, false } })
    {
        juce::Component parent;
        parent.setSize (300, 200);
        FloatingPanel panel;
        parent.addChildComponent (panel);
        panel.dismissOnEscape = row.escapeAllowed;
        panel.dismissOnOutsideClick = row.outsideAllowed;
        int dismissed = 0;
        panel.onDismiss = [&] { ++dismissed; };
        panel.show();
        // Showing sizes the panel to fill its parent.
        EXPECT_EQ (panel.getBounds(), parent.getLocalBounds());

        const juce::String how (row.how);
        if (how == "escape")
            EXPECT_EQ (bench::pressKey (panel, juce::KeyPress::escapeKey), row.escapeAllowed);
        else if (how == "click outside")
            panel.mouseDown (bench::mouseEvent (panel, { 10.0f, 10.0f }));
        else if (how == "click in panel")
            panel.mouseDown (bench::mouseEvent (panel, { 30.0f, 30.0f }));
        else
            panel.inputAttemptWhenModal();

        EXPECT_EQ (dismissed, row.dismisses ? 1 : 0) << row.how;
        EXPECT_EQ (panel.isOpen(), ! row.dismisses) << row.how;
        // For rows the trigger did not dismiss, this explicit call does, so the count ends at 1 in
        // every row.
        panel.dismiss();
        panel.dismiss(); // closed: no further call
        EXPECT_EQ (dismissed, 1) << row.how;
    }
}

TEST (FloatingPanel, OpensModallyAndTrapsFocus)
{
    ModalScene scene;
    // Focus starts outside so the test can see it leave on show and come back on dismiss.
    scene.outside.grabKeyboardFocus();
    int dismissed = 0;
    scene.panel.onDismiss = [&] { ++dismissed; };

    scene.panel.show();
    scene.panel.show(); // already open: nothing
    EXPECT_TRUE (scene.panel.isCurrentlyModal (false));
    EXPECT_TRUE (scene.panel.isVisible());
    // After showing, either the content itself or one of its children holds focus.
    EXPECT_TRUE (scene.content.hasKeyboardFocus (true) || scene.content.hasKeyboardFocus (false));

    auto traverser = scene.panel.createKeyboardFocusTraverser();
    // Even when asked from root, the list leaves out the outside button.
    const auto all = traverser->getAllComponents (&scene.root);
    EXPECT_EQ (std::count (all.begin(), all.end(), &scene.outside), 0);
    EXPECT_EQ (traverser->getNextComponent (&scene.second), &scene.first);     // wraps to the first
    EXPECT_EQ (traverser->getPreviousComponent (&scene.first), &scene.second); // and back
    EXPECT_EQ (traverser->getNextComponent (&scene.outside), all.front());     // outside: the first inside
    EXPECT_TRUE (traverser->getDefaultComponent (&scene.root) != &scene.outside);

    scene.panel.dismiss();
    EXPECT_FALSE (scene.panel.isCurrentlyModal (false));
    EXPECT_EQ (dismissed, 1);
    EXPECT_TRUE (scene.outside.hasKeyboardFocus (false)); // focus goes back where it was

    scene.panel.onDismiss = [&] { ++dismissed; };
    // A dismissed panel can be shown and dismissed again, firing onDismiss a second time.
    scene.panel.show(); // it can open again
    EXPECT_TRUE (scene.panel.isOpen());
    scene.panel.dismiss();
    EXPECT_EQ (dismissed, 2);
}

TEST (FloatingPanel, TabMovesBetweenGroupsNestedInTheContent)
{
    FloatingPanel panel;
    panel.setSize (400, 300);
    juce::Component content, upper, lower;
    juce::TextButton a { "a" }, b { "b" }, c { "c" };
    for (auto [button, group, x] : { std::tuple { &a, &upper, 0 }, std::tuple { &b, &upper, 70 }, std::tuple { &c, &lower, 0 } })
    {
        button->setWantsKeyboardFocus (true);
        group->addAndMakeVisible (*button);
        button->setBounds (x, 0, 60, 30);
    }
    upper.setBounds (0, 0, 200, 40);
    lower.setBounds (0, 50, 200, 40);
    content.addAndMakeVisible (upper);
    content.addAndMakeVisible (lower);
    panel.setContent (&content);

    auto traverser = panel.createKeyboardFocusTraverser();
    // Traversal flattens the nested groups into one order across the content. From b it leaves
    // upper for c, and from c it wraps back to a.
    EXPECT_EQ (traverser->getNextComponent (&b), &c);     // out of the upper group
    EXPECT_EQ (traverser->getNextComponent (&c), &a);     // wraps over the whole panel
    EXPECT_EQ (traverser->getPreviousComponent (&a), &c);
    EXPECT_EQ (traverser->getPreviousComponent (&c), &b);
}

TEST (FloatingPanel, TraverserOutlivingItsPanelAnswersNothing)
{
    auto panel = std::make_unique<FloatingPanel>();
    auto traverser = panel->createKeyboardFocusTraverser();
    panel.reset();
    // After the panel is destroyed, the traverser answers null or an empty list.
    EXPECT_EQ (traverser->getDefaultComponent (nullptr), nullptr);
    EXPECT_EQ (traverser->getNextComponent (nullptr), nullptr);
    EXPECT_TRUE (traverser->getAllComponents (nullptr).empty());
}

TEST (FloatingPanel, ScrimDarkensOnlyOutsideThePanel)
{
    ModalScene scene;
    scene.panel.show();
    // Waits up to 2000 ms for the fade-in to finish so the scrim is drawn at full strength.
    ASSERT_TRUE (bench::pumpUntil ([&] { return scene.panel.getAlpha() >= 1.0f; }, 2000));

    const auto image = bench::render (scene.root);
    bench::savePng (image, "floating-panel-scrim");
    const auto under = juce::Colour (0xff3070b0);
    // Outside the box the scrim is surfaceBase at 0.62 over the blue, at both the left edge and
    // the far corner. (200, 200) lies inside the box and must not match, even within 6.
    EXPECT_TRUE (bench::pixelNear (image, 5, 150, bench::blend (under, themeColour (ColourRole::surfaceBase), 0.62f)));
    EXPECT_TRUE (bench::pixelNear (image, 395, 295, bench::blend (under, themeColour (ColourRole::surfaceBase), 0.62f)));
    EXPECT_FALSE (bench::pixelNear (image, 200, 200, bench::blend (under, themeColour (ColourRole::surfaceBase), 0.62f), 6));

    // With showScrim off, the same pixel shows the plain blue.
    scene.panel.showScrim = false;
    const auto clear = bench::render (scene.root);
    EXPECT_TRUE (bench::pixelNear (clear, 5, 150, under));
    scene.panel.dismiss();
}

TEST (SegmentCell, WidthAndIconFit)
{
    const auto font = halvet::typography::font (2);
    struct Row { const char* text; };
    for (const auto& row : { Row { "ab" }, Row { "i" }, Row { "noise shaped" } })
    {
        SegmentCell cell (row.text);
        // The preferred width is the label's width in font 2, rounded up, plus 24, with a floor of
        // 44 that a single "i" hits. The default size is that width by 44.
        const auto expected = std::max ((int) std::ceil (halvet::typography::measureTextWidth (font, row.text)) + 24, 44);
        EXPECT_EQ (cell.preferredWidth(), expected) << row.text;
        EXPECT_EQ (cell.getBounds(), juce::Rectangle<int> (0, 0, expected, 44));
        EXPECT_EQ (cell.getTitle(), row.text);
        EXPECT_TRUE (cell.getClickingTogglesState());
    }
    EXPECT_EQ (SegmentCell ("i").preferredWidth(), 44);

    SegmentCell cell ("wave");
    cell.setSize (60, 44);
    cell.iconWidth = 24.0f;
    cell.iconHeight = 12.0f;
    // The icon is fitted into the cell inset by 8, here 44 by 28, and centred. s = min(28 / 12, 44
    // / 24) = 1.833, so x = 30 - 1.833 * 12 = 8 and y = 22 - 1.833 * 6 = 11.
    const auto s = std::min (28.0f / 12.0f, 44.0f / 24.0f);
    const auto t = cell.iconTransform();
    EXPECT_FLOAT_EQ (t.mat00, s);
    EXPECT_FLOAT_EQ (t.mat02, 8.0f + 22.0f - s * 12.0f);
    EXPECT_FLOAT_EQ (t.mat12, 8.0f + 14.0f - s * 6.0f);
}

TEST (FloatingPanel, EntranceStartsOffPlaceAndEndsOnTheParent)
{
    struct Row { int entrance; juce::Point<int> start; float startAlpha; };
    // Entrances 0 to 3 start a full parent height or width away, above, below, left and right, at
    // full opacity. Entrance 4 starts in place at alpha 0. Every row ends filling the parent at
    // alpha 1.
    for (const auto& row : { Row { 0, { 0, -200 }, 1.0f }, Row { 1, { 0, 200 }, 1.0f }, Row { 2, { -300, 0 }, 1.0f },
                             Row { 3, { 300, 0 }, 1.0f }, Row { 4, { 0, 0 }, 0.0f } })
    {
        juce::Component parent;
        parent.setSize (300, 200);
        FloatingPanel panel;
        parent.addChildComponent (panel);
        panel.setEntrance (row.entrance);
        panel.show();
        EXPECT_EQ (panel.getPosition(), row.start) << row.entrance;
        EXPECT_NEAR (panel.getAlpha(), row.startAlpha, 0.05f) << row.entrance;
        EXPECT_TRUE (bench::pumpUntil ([&] { return panel.getBounds() == parent.getLocalBounds() && panel.getAlpha() >= 1.0f; }))
            << row.entrance;
        panel.dismiss();
    }
}
