/*
 * Exercises a panel whose title row can carry a trailing header control and whose registered
 * content dims to a shared opacity while its section is off. EffectCard builds the usual
 * arrangement: a knob registered as bypassable content and an enable chip bound to a parameter of
 * MixedParameterTree. With that, chip clicks, host changes and panel opacity can be checked end to
 * end. Parameter-driven state reaches the panel asynchronously, so those checks pump messages
 * until the condition holds.
 */
#include "GuiTestBench.h"
#include "MixedParameterTree.h"

#include "widgets/BypassablePanel.h"
#include "widgets/ThemeColour.h"

using namespace halvet::widgets;

namespace
{
    struct EffectCard : BypassablePanel
    {
        EffectCard (juce::AudioProcessorValueTreeState& tree, const char* paramId) : BypassablePanel ("Bit crush")
        {
            addAndMakeVisible (knob);
            registerBypassableContent (knob);
            // The 22 is the chip's width in the title row; with the 4-pixel gap the tests measure,
            // it makes headerTrailingWidth 26.
            chip = installEnableControl (tree, paramId, "Bit crush enable", "Enable bit crusher.", 22);
        }
        juce::Component knob;
        std::unique_ptr<BypassToggleChip> chip;
    };

} // namespace

TEST (BypassablePanel, TitleRowLayout)
{
    BypassablePanel bare ("Delay");
    bare.setSize (300, 120);
    // Without a header control the row keeps a trailing width of 48: 20 left inset, 212 of title,
    // 48 trailing and 20 right padding fill the 300 width.
    EXPECT_EQ (bare.titleBar().getBounds(), juce::Rectangle<int> (20, 8, 212, 22));
    EXPECT_EQ (bare.headerTrailingWidth(), 48);
    EXPECT_EQ (bare.titleBar().getVariant(), 1);
    EXPECT_EQ (bare.titleBar().getHeading(), "Delay");

    bench::MixedParameterTree p;
    EffectCard card (p.tree, "crushEnable");
    card.setSize (300, 120);
    // With the chip the trailing width is 22 + 4: the title ends at 254, and the chip starts after
    // a 4-pixel gap at 258 and ends at 280, leaving the same 20 of right padding.
    EXPECT_EQ (card.titleBar().getBounds(), juce::Rectangle<int> (20, 8, 234, 22));
    EXPECT_EQ (card.chip->getBounds(), juce::Rectangle<int> (258, 12, 22, 22));
    EXPECT_EQ (card.headerTrailingWidth(), 26);

    struct Row { int w, h; juce::Rectangle<int> title; };
    // Sizes too small for the layout clamp instead of going negative. At width 40 the title width
    // is 0. At height 5 the row sits at y 5 with no height. At height 20 it keeps y 8 and gets the
    // 12 pixels left.
    for (const auto& row : { Row { 40, 120, { 20, 8, 0, 22 } }, Row { 300, 5, { 20, 5, 234, 0 } }, Row { 300, 20, { 20, 8, 234, 12 } } })
    {
        card.setSize (row.w, row.h);
        EXPECT_EQ (card.titleBar().getBounds(), row.title) << row.w << "x" << row.h;
    }

    // Passing null clears the control. The trailing width that follows is the raised width of 1
    // plus the same 4-pixel gap.
    bare.setHeaderControl (nullptr, 0);
    juce::Component control;
    bare.setHeaderControl (&control, -5); // width at least 1
    EXPECT_EQ (bare.headerTrailingWidth(), 5);
}

TEST (BypassablePanel, FadesWithTheParameter)
{
    bench::MixedParameterTree p;
    // In this tree delayEnable starts off and crushEnable on, so the two cards cover both starting
    // states.
    EffectCard off (p.tree, "delayEnable");
    EXPECT_FALSE (off.isSectionEnabled());
    // Opacity is stored in 8 bits.
    EXPECT_NEAR (off.knob.getAlpha(), halvet::widgets::dimmedOpacity, 1.0f / 255.0f);
    // The title bar dims along with the registered content.
    EXPECT_NEAR (off.titleBar().getAlpha(), halvet::widgets::dimmedOpacity, 1.0f / 255.0f);

    EffectCard on (p.tree, "crushEnable");
    EXPECT_TRUE (on.isSectionEnabled());
    EXPECT_NEAR (on.knob.getAlpha(), 1.0f, 1.0f / 255.0f);

    // A click sets the parameter in one gesture; the panel follows asynchronously.
    on.chip->triggerClick();
    // Waiting for the gesture end ensures the whole begin, set, end sequence has arrived before
    // the counts are read.
    ASSERT_TRUE (bench::pumpUntil ([&] { return p.gestureEnds == 1; }));
    EXPECT_EQ (p.gestureStarts, 1);
    // Values are normalised, so off reads 0.
    EXPECT_EQ (p.tree.getParameter ("crushEnable")->getValue(), 0.0f);
    EXPECT_TRUE (bench::pumpUntil ([&] { return ! on.isSectionEnabled(); }));
    EXPECT_NEAR (on.knob.getAlpha(), halvet::widgets::dimmedOpacity, 1.0f / 255.0f);

    // A host change from another thread reaches the chip and the panel on the message thread.
    std::thread ([&] { p.tree.getParameter ("crushEnable")->setValueNotifyingHost (1.0f); }).join();
    // The chip's toggle and the panel's section state each have to catch up; waiting on both
    // confirms neither is left behind.
    EXPECT_TRUE (bench::pumpUntil ([&] { return on.isSectionEnabled() && on.chip->getToggleState(); }));

    juce::Component late;
    off.registerBypassableContent (late); // registered after a change: gets the current opacity
    EXPECT_NEAR (late.getAlpha(), halvet::widgets::dimmedOpacity, 1.0f / 255.0f);
}

TEST (BypassablePanel, SetSectionEnabledEdges)
{
    BypassablePanel panel ("Reverb");
    panel.titleBar().setActionText ("RESET");
    panel.setSectionEnabled (true); // unchanged: nothing, not even the action text
    EXPECT_EQ (panel.titleBar().getActionText(), "RESET");

    auto doomed = std::make_unique<juce::Component>();
    juce::Component kept;
    panel.registerBypassableContent (*doomed);
    panel.registerBypassableContent (kept);
    doomed.reset(); // deleted content is skipped
    // The deleted component was registered before kept; disabling must still reach kept.
    panel.setSectionEnabled (false);
    EXPECT_NEAR (kept.getAlpha(), halvet::widgets::dimmedOpacity, 1.0f / 255.0f);
    // Disabling also empties the action text set earlier.
    EXPECT_TRUE (panel.titleBar().getActionText().isEmpty());
}

TEST (BypassToggleChip, ConstructionAndMissingParameter)
{
    bench::MixedParameterTree p;
    // Built on its own, the chip is 22 square, takes the title as given and uses the help text as
    // its tooltip as well. crushEnable starts on, so the toggle does too.
    BypassToggleChip chip (p.tree, "crushEnable", "Bit crush enable", "Enable bit crusher.");
    EXPECT_EQ (chip.getBounds(), juce::Rectangle<int> (0, 0, 22, 22));
    EXPECT_EQ (chip.getTitle(), "Bit crush enable");
    EXPECT_EQ (chip.getHelpText(), "Enable bit crusher.");
    EXPECT_EQ (chip.getTooltip(), "Enable bit crusher.");
    EXPECT_TRUE (chip.getToggleState());

    // With no parameter of that id the chip still builds and starts on.
    BypassToggleChip orphan (p.tree, "noSuchParameter", "Orphan", "");
    EXPECT_TRUE (orphan.getToggleState());
    orphan.triggerClick();
    bench::pumpMessages (20);
    EXPECT_FALSE (orphan.getToggleState()); // only the button toggles
    EXPECT_EQ (p.gestureStarts, 0);

    // Inside the ring, clear of the power symbol: the on chip layers its accent fill and inner disc,
    // the off chip shows only its faint overlay fill.
    using halvet::theme::ColourRole;
    const auto black = juce::Colours::black;
    const auto accent = halvet::widgets::themeColour (ColourRole::accentPrimary);
    for (const auto on : { false, true })
    {
        chip.setToggleState (on, juce::dontSendNotification);
        // The button is painted straight onto a 22 by 22 image; the PNG saved next is a 4x render
        // kept for inspection only.
        const auto image = bench::render (22, 22, [&] (juce::Graphics& g) { chip.paintButton (g, false, false); });
        bench::savePng (bench::render (chip, 4.0f), on ? "bypass-chip-on" : "bypass-chip-off");
        // On, the accent fill at 0.2 over black is layered under the inner disc's accent at 0.18.
        // Off, only surfaceOverlay at 0.2 over black shows. The pixel (8, 11) is compared within
        // 4.
        const auto expected = on ? bench::blend (bench::blend (black, accent, 0.2f), accent, 0.18f)
                                 : bench::blend (black, halvet::widgets::themeColour (ColourRole::surfaceOverlay), 0.2f);
        EXPECT_TRUE (bench::pixelNear (image, 8, 11, expected, 4)) << (on ? "on" : "off");
    }
}
