/*
 * Checks the pixel layout of the workspace pages and one themed-label helper. A fixture sizes a
 * WorkspaceHost to 1284 by 636 around a fresh processor. Each test reads child bounds back from
 * the page the host returns for an index. Page switching is checked through the visibility of the
 * five pages.
 */
#include "EditorTestSupport.h"

#include "ui/ColourTokens.h"
#include "ui/ThemedLabel.h"
#include "ui/WorkspaceHost.h"

namespace
{
// Collects bounds in child order, not screen order, so each expected list must follow the order in
// which the page added its cards.
std::vector<juce::Rectangle<int>> childBounds (juce::Component& parent)
{
    std::vector<juce::Rectangle<int>> result;
    for (auto* child : parent.getChildren())
        result.push_back (child->getBoundsInParent());
    return result;
}

using Rects = std::vector<juce::Rectangle<int>>;

struct PageHostFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    corvane::ui::views::WorkspaceHost host { processor };

    // Every expected rectangle below is derived from this 1284 by 636 size.
    PageHostFixture() { host.setBounds (0, 0, 1284, 636); }
};
} // namespace

TEST_F (PageHostFixture, SoundPagePlacesTheNineCardsOnItsGrid)
{
    // Cards sit on a 12 px gutter: 420 + 12 = 432, and 432 + 204 + 12 = 648. The two short cards
    // at x 1080 stack as 150 + 12 + 150 = 312. Child 2 lies left of child 1, so child order is not
    // left to right.
    EXPECT_EQ (childBounds (*host.getPage (0)), (Rects { { 0, 0, 420, 312 },     { 648, 0, 420, 312 },   { 432, 0, 204, 312 },
                                                         { 1080, 0, 204, 150 },  { 1080, 162, 204, 150 }, { 0, 324, 420, 312 },
                                                         { 432, 324, 420, 312 }, { 864, 324, 204, 312 }, { 1080, 324, 204, 312 } }));

    // Smaller: the cards keep their sizes and are clipped.
    corvane::ui::views::SingleCanvasView page (processor);
    // Child 8 stays at x 1080, wholly past the 700 px right edge, so the layout uses fixed sizes
    // rather than fitting them to the bounds.
    page.setBounds (0, 0, 700, 300);
    EXPECT_EQ (page.getChildComponent (8)->getBoundsInParent(), juce::Rectangle<int> (1080, 324, 204, 312));
}

TEST_F (PageHostFixture, EffectsRacksShareTheirWidthAmongTheCards)
{
    auto& effects = *host.getPage (3);
    ASSERT_EQ (effects.getNumChildComponents(), 3);
    auto& voiceRack = *effects.getChildComponent (1);
    auto& masterRack = *effects.getChildComponent (2);
    EXPECT_EQ (voiceRack.getBoundsInParent(), juce::Rectangle<int> (12, 42, 1260, 286));
    EXPECT_EQ (masterRack.getBoundsInParent(), juce::Rectangle<int> (12, 344, 1260, 280));

    // The first child of each rack is its title.
    const auto cards = [] (juce::Component& rack)
    {
        auto all = childBounds (rack);
        return Rects (all.begin() + 1, all.end());
    };
    // The 1260 px rack keeps 16 px insets, leaving 1228. Two 16 px gaps leave 1196 for three
    // cards: 398 each, with the 2 px remainder going to the last one (400). For four cards, 1228
    // minus 48 leaves exactly 295 each.
    EXPECT_EQ (cards (voiceRack), (Rects { { 16, 34, 398, 248 }, { 430, 34, 398, 248 }, { 844, 34, 400, 248 } }));
    EXPECT_EQ (cards (masterRack), (Rects { { 16, 34, 295, 242 }, { 327, 34, 295, 242 }, { 638, 34, 295, 242 }, { 949, 34, 295, 242 } }));
}

TEST_F (PageHostFixture, SetPageShowsOnePageAndOutOfRangeShowsNone)
{
    const auto visiblePages = [this]
    {
        std::vector<int> visible;
        for (int p = 0; p < 5; ++p)
            if (host.getPage (p)->isVisible())
                visible.push_back (p);
        return visible;
    };
    // Before any call, page 0 is the only visible page.
    EXPECT_EQ (visiblePages(), std::vector<int> { 0 });
    host.setPage (4);
    EXPECT_EQ (visiblePages(), std::vector<int> { 4 });
    // Choosing the current page again keeps it current.
    host.setPage (4);
    EXPECT_EQ (host.getCurrentPage(), 4);
    // An index past the pages hides every page rather than keeping the last one, and getPage
    // returns null for it.
    host.setPage (7);
    EXPECT_TRUE (visiblePages().empty());
    EXPECT_EQ (host.getPage (7), nullptr);
}

TEST (ThemedLabel, TagsTheTokenOfItsColourAndLetsClicksThrough)
{
    juce::Label tagged, untagged;
    corvane::ui::widgets::setThemedLabel (tagged, "VOICE", juce::Font (12.0f), corvane::ui::tokenColour ("text.secondary", {}));
    corvane::ui::widgets::setThemedLabel (untagged, "X", juce::Font (12.0f), juce::Colour (0xff123457));
    // The tag is stored only when the colour came from a token; a raw colour leaves no property at
    // all.
    EXPECT_EQ (tagged.getProperties()["corvane.theme.label"].toString(), "text.secondary");
    EXPECT_FALSE (untagged.getProperties().contains ("corvane.theme.label"));
    EXPECT_EQ (tagged.getText(), "VOICE");
    EXPECT_EQ (tagged.getJustificationType(), juce::Justification::centredLeft);
    // Both flags start true, so the test proves that the call clears them.
    bool self = true, children = true;
    tagged.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
}
