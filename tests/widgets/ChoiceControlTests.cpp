/*
 * Tests choice-parameter widgets built on a juce::AudioProcessorValueTreeState: a combo box
 * dropdown, its compact header form, and a segmented row of toggle cells. They check item texts
 * and ids, sizing, and per-control radio groups. They also check that a click changes the
 * parameter inside one begin and end gesture. Finally, parameter changes from another thread must
 * reach the cells only once posted to the message thread.
 */
#include "GuiTestBench.h"
#include "MixedParameterTree.h"

#include "widgets/ChoiceControls.h"
#include "widgets/Typography.h"

using namespace halvet::widgets;

TEST (ChoiceDropdown, ItemsTextsAndAttachment)
{
    bench::MixedParameterTree p;
    ChoiceDropdown dropdown (p.tree, "crushDither", "Crush dither");
    auto& box = dropdown.getComboBox();

    // Items follow the parameter's choices in upper case, with ids one above their index, so the
    // third item, NOISE SHAPED, has id 3. The title also serves as the tooltip. The help text here
    // is "Choose" plus the title in lower case.
    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_EQ (box.getItemText (2), "NOISE SHAPED");
    EXPECT_EQ (box.getItemId (2), 3);
    EXPECT_EQ (box.getTitle(), "Crush dither");
    EXPECT_EQ (box.getTooltip(), "Crush dither");
    EXPECT_EQ (box.getHelpText(), "Choose crush dither.");
    EXPECT_TRUE (box.getWantsKeyboardFocus());
    EXPECT_EQ (box.getJustificationType().getFlags(), juce::Justification::centredLeft);

    dropdown.setSize (120, 30);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (0, 0, 120, 30));

    // Setting the normalised value to 1 selects the last item at once, with no message pumping.
    // Selecting id 2 synchronously writes index 1 back.
    p.choice ("crushDither").setValueNotifyingHost (1.0f);
    EXPECT_EQ (box.getSelectedId(), 3);
    box.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (p.choice ("crushDither").getIndex(), 1);

    // Neither id yields any items, so the dropdown is left empty.
    for (const auto* id : { "nothing", "level" })
        EXPECT_EQ (ChoiceDropdown (p.tree, id, "X").getComboBox().getNumItems(), 0) << id;
}

TEST (ChoiceDropdown, IdealWidthAndCompactForm)
{
    bench::MixedParameterTree p;
    ChoiceDropdown dropdown (p.tree, "crushDither", "Crush dither");
    // widest is the pixel width of the longest item text in font 5, rounded up.
    const auto widest = (int) std::ceil (halvet::typography::measureTextWidth (halvet::typography::font (5), "NOISE SHAPED"));
    // The full form pads widest by 44 with a floor of 88. The compact form pads by 34 with a floor
    // of 56, and a dropdown with no items falls to those floors.
    EXPECT_EQ (dropdown.getIdealWidth(), std::max (88, widest + 44));
    dropdown.setCompact (true);
    EXPECT_EQ (dropdown.getIdealWidth(), std::max (56, widest + 34));
    // Compact form is flagged on the combo box through the corvane.compactChoice property.
    // HeaderChoice sets both that and halvet.compactChoice.
    EXPECT_TRUE ((bool) dropdown.getComboBox().getProperties()["corvane.compactChoice"]);

    ChoiceDropdown empty (p.tree, "nothing", "Empty");
    EXPECT_EQ (empty.getIdealWidth(), 88);
    empty.setCompact (true);
    EXPECT_EQ (empty.getIdealWidth(), 56);

    HeaderChoice header (p.tree, "crushDither", "Crush dither");
    EXPECT_TRUE ((bool) header.getComboBox().getProperties()["halvet.compactChoice"]);
    EXPECT_TRUE ((bool) header.getComboBox().getProperties()["corvane.compactChoice"]);
}

TEST (SegmentedControl, LayoutAndRadioGroups)
{
    bench::MixedParameterTree p;
    SegmentedControl first (p.choice ("crushDither"), { "off", "tpdf", "shaped" });
    SegmentedControl second (p.choice ("fiveWay"), { "a", "b", "c", "d", "e" });

    // Each new control takes the next radio group id, above 2000, and all its cells share it, so
    // two controls never share a group.
    EXPECT_EQ (second.getRadioGroup(), first.getRadioGroup() + 1);
    EXPECT_GT (first.getRadioGroup(), 2000);
    for (int i = 0; i < first.getNumCells(); ++i)
        EXPECT_EQ (first.getCell (i).getRadioGroupId(), first.getRadioGroup());

    int total = 0;
    for (int i = 0; i < first.getNumCells(); ++i)
        total += first.getCell (i).preferredWidth();
    EXPECT_EQ (first.getTotalWidth(), total);
    // Unsized, the control is as wide as the sum of its cells' preferred widths and 44 high.
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (0, 0, total, 44));

    first.setSize (100, 44);
    // At width 100 the three cells get 33 each, and the 1 pixel left over goes to the first,
    // giving 34, 33, 33.
    EXPECT_EQ (first.getCell (0).getBounds(), juce::Rectangle<int> (0, 0, 34, 44));
    EXPECT_EQ (first.getCell (1).getBounds(), juce::Rectangle<int> (34, 0, 33, 44));
    EXPECT_EQ (first.getCell (2).getBounds(), juce::Rectangle<int> (67, 0, 33, 44));

    EXPECT_TRUE (first.getCell (0).getToggleState());
    EXPECT_TRUE (second.getCell (0).getToggleState());
    second.getCell (3).triggerClick();
    bench::pumpUntil ([&] { return second.getCell (3).getToggleState(); });
    EXPECT_TRUE (first.getCell (0).getToggleState()); // the other control's cells stay as they were
}

TEST (SegmentedControl, ClicksSetTheParameterInOneGesture)
{
    bench::MixedParameterTree p;
    SegmentedControl control (p.choice ("fiveWay"), { "a", "b", "c", "d", "e" });
    juce::Array<int> selections;
    control.onSelectionChange = [&] (int i) { selections.add (i); };

    bench::click (control.getCell (0), { 5.0f, 5.0f }); // already selected: nothing
    EXPECT_EQ (p.gestureStarts, 0);
    EXPECT_TRUE (selections.isEmpty());

    bench::click (control.getCell (3), { 5.0f, 5.0f });
    EXPECT_EQ (p.choice ("fiveWay").getIndex(), 3);
    // Index 3 of five choices normalises to 3 / 4 = 0.75, and the click makes exactly one gesture.
    EXPECT_FLOAT_EQ (p.tree.getParameter ("fiveWay")->getValue(), 0.75f);
    EXPECT_EQ (p.gestureStarts, 1);
    EXPECT_EQ (p.gestureEnds, 1);
    EXPECT_EQ (selections, juce::Array<int> ({ 3 }));
}

TEST (SegmentedControl, FollowsParameterChangesFromAnyThread)
{
    bench::MixedParameterTree p;
    auto control = std::make_unique<SegmentedControl> (p.choice ("crushDither"), juce::StringArray { "off", "tpdf", "shaped" });

    // 0.5 on the three-choice parameter selects index 1.
    std::thread ([&] { p.choice ("crushDither").setValueNotifyingHost (0.5f); }).join();
    EXPECT_FALSE (control->getCell (1).getToggleState()); // only posted so far
    EXPECT_TRUE (bench::pumpUntil ([&] { return control->getCell (1).getToggleState(); }));
    EXPECT_FALSE (control->getCell (0).getToggleState());

    // A refresh posted just before the control goes must not reach it.
    p.choice ("crushDither").setValueNotifyingHost (1.0f);
    control.reset();
    // Pumping after destruction delivers the pending refresh, which must find no control to
    // update.
    bench::pumpMessages (30);
}
