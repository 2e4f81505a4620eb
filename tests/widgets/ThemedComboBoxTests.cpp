/*
 * Tests `populateChoiceMenu` and the themed combo box against a `MixedParameterTree` bench that
 * counts gestures and value changes. The menu tests fill a `PopupMenu` from a parameter id and
 * read its items back through `itemsOf`. They then run item actions to see how many host gestures
 * each pick starts. The box test binds a combo to two parameters in turn to check that only the
 * latest binding writes. It then paints the box focused and disabled and compares pixels with the
 * theme's focus border colour.
 */
#include "GuiTestBench.h"
#include "MixedParameterTree.h"

#include "widgets/ThemedComboBox.h"
#include "widgets/ThemeColour.h"

using halvet::apvts::populateChoiceMenu;
using halvet::widgets::themeColour;
using halvet::theme::ColourRole;

namespace
{
    /** The items of a menu, in order. */
    std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
    {
        std::vector<juce::PopupMenu::Item> items;
        // `next()` returns false after the last item, so an empty menu gives an empty vector.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            items.push_back (it.getItem());
        return items;
    }
} // namespace

TEST (ChoiceMenu, Filling)
{
    bench::MixedParameterTree p;
    // A normalised 0.5 on a three-choice parameter selects index 1, which is why every filled row
    // expects only the second item ticked.
    p.choice ("crushDither").setValueNotifyingHost (0.5f);

    struct Row { const char* id; juce::StringArray labels; juce::StringArray texts; };
    // Empty labels take the parameter's own choice names, and labels of the right count replace
    // them. Labels of the wrong count, a non-choice parameter or an unknown id each give an empty
    // menu.
    const Row rows[] = {
        { "crushDither", {}, { "off", "tpdf", "noise shaped" } },
        { "crushDither", { "Off", "TPDF", "Shaped" }, { "Off", "TPDF", "Shaped" } },
        { "crushDither", { "Off", "TPDF" }, {} },  // wrong count: nothing
        { "level", {}, {} },                       // a float parameter: nothing
        { "missing", {}, {} },
    };
    for (const auto& row : rows)
    {
        juce::PopupMenu menu;
        populateChoiceMenu (menu, p.tree, row.id, row.labels);
        const auto items = itemsOf (menu);
        // ASSERT ends the test on a count mismatch, so the loop below never reads past `texts`.
        ASSERT_EQ ((int) items.size(), row.texts.size()) << row.id;
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].text, row.texts[(int) i]);
            EXPECT_EQ (items[i].isTicked, i == 1);
        }
    }
}

TEST (ChoiceMenu, PickingSetsTheParameterInOneGesture)
{
    bench::MixedParameterTree p;
    juce::PopupMenu menu;
    populateChoiceMenu (menu, p.tree, "fiveWay", {});
    const auto items = itemsOf (menu);

    items[0].action(); // already chosen: the host sees nothing
    EXPECT_EQ (p.gestureStarts, 0);
    EXPECT_EQ (p.valueChanges, 0);

    // Index 3 of five choices normalises to 3/4 = 0.75, and the pick is wrapped in one begin and
    // end gesture pair.
    items[3].action();
    EXPECT_FLOAT_EQ (p.tree.getParameter ("fiveWay")->getValue(), 0.75f);
    EXPECT_EQ (p.gestureStarts, 1);
    EXPECT_EQ (p.gestureEnds, 1);

    p.choice ("fiveWay").setValueNotifyingHost (0.0f); // the action reads the parameter when picked
    const auto before = p.gestureStarts;
    // The parameter was moved back to 0, so picking item 3 again starts a new gesture; the
    // already-chosen check runs at pick time, not when the menu was built.
    items[3].action();
    EXPECT_EQ (p.gestureStarts, before + 1);
}

TEST (ThemedComboBox, AttachmentAndPainting)
{
    bench::MixedParameterTree p;
    halvet::widgets::ComboBox box;
    box.addItemList ({ "A", "B", "C", "D", "E" }, 1);
    box.attachToParameter (p.tree, "crushDither");
    // The expectations below show that selection now writes to `fiveWay` alone.
    box.attachToParameter (p.tree, "fiveWay");
    box.setSelectedItemIndex (4, juce::sendNotificationSync);
    EXPECT_EQ (p.choice ("fiveWay").getIndex(), 4);
    EXPECT_EQ (p.choice ("crushDither").getIndex(), 0); // only the second attachment lives

    // Moving to a parameter at another index leaves the one the box was bound to untouched.
    halvet::widgets::ComboBox rebound;
    rebound.addItemList ({ "A", "B", "C" }, 1);
    // Index 1 is set before attaching, so the new box must take its selection from the parameter.
    p.choice ("crushDither") = 1;
    rebound.attachToParameter (p.tree, "crushDither");
    EXPECT_EQ (rebound.getSelectedItemIndex(), 1);
    const auto changesBefore = p.valueChanges;
    rebound.attachToParameter (p.tree, "fiveWay"); // at its last choice
    // `fiveWay` sits at index 4 but this box has three items, and the test expects the last one,
    // index 2.
    EXPECT_EQ (rebound.getSelectedItemIndex(), 2);
    EXPECT_EQ (p.choice ("crushDither").getIndex(), 1);
    // An unchanged count means rebinding wrote the box's old selection into neither parameter.
    EXPECT_EQ (p.valueChanges, changesBefore);

    // Disabled with keyboard focus: the black veil and no focus ring.
    bench::DesktopHost host (box, { 0, 0, 160, 44 });
    box.setBounds (0, 0, 160, 44);
    box.grabKeyboardFocus();
    auto focused = bench::render (160, 44, [&] (juce::Graphics& g) { box.paint (g); });
    box.setEnabled (false);
    auto disabled = bench::render (160, 44, [&] (juce::Graphics& g) { box.paint (g); });
    bench::savePng (disabled, "themed-combo-disabled");
    // Pixel (1, 22) lies on the left edge at mid-height; within a tolerance of 30 it must match
    // the focus border only while the box is enabled.
    EXPECT_TRUE (bench::pixelNear (focused, 1, 22, themeColour (ColourRole::borderFocus), 30));
    EXPECT_FALSE (bench::pixelNear (disabled, 1, 22, themeColour (ColourRole::borderFocus), 30));
    // The centre must get darker once the box is disabled.
    EXPECT_LT (disabled.getPixelAt (80, 22).getBrightness(), focused.getPixelAt (80, 22).getBrightness());
}
