/*
 * Checks three things about SettingsPanel. Its children are laid out at the standard 420 by 636
 * size. Its setters only mirror state into the tabs and the theme list, while clicks and
 * selections reach the callbacks. A file drop hands over only the first .json file.
 */
#include "EditorTestSupport.h"

#include "ui/SettingsPanel.h"

using corvane::ui::widgets::SettingsPanel;

TEST (SettingsPanel, LayoutAtTheStandardSize)
{
    SettingsPanel panel;
    panel.setBounds (0, 0, 420, 636);
    // The 16 px margins leave a 388 px column. The four scale tabs are 94 px wide with 4 px gaps:
    // tab 3 starts at 16 + 3 × 98 = 310 and ends at 404. The two tooltip tabs share the row as 192
    // + 4 + 192, and the import and themes-folder buttons split it as 256 + 4 + 128.
    const std::pair<juce::Component*, juce::Rectangle<int>> cases[] = {
        { &panel.getCloseButton(), { 360, 16, 44, 44 } },     { &panel.getScaleTab (0), { 16, 150, 94, 44 } },
        { &panel.getScaleTab (3), { 310, 150, 94, 44 } },     { &panel.getTooltipTab (true), { 16, 224, 192, 44 } },
        { &panel.getTooltipTab (false), { 212, 224, 192, 44 } }, { &panel.getThemeList(), { 16, 344, 388, 44 } },
        { &panel.getImportButton(), { 16, 396, 256, 44 } },   { &panel.getThemesFolderButton(), { 276, 396, 128, 44 } },
        { &panel.getPresetFolderButton(), { 16, 508, 388, 44 } },
    };
    for (const auto& [child, bounds] : cases)
        EXPECT_EQ (child->getBounds(), bounds) << child->getTitle();
    // 620 is the 636 px height less the 16 px bottom margin.
    for (auto* child : panel.getChildren()) // the sections' gaps still leave the bottom margin free
        EXPECT_LE (child->getBottom(), 620) << child->getTitle();

    panel.setBounds (0, 0, 60, 636); // narrower than the close button and the margins
    // The close button shrinks to what the margins leave: 60 − 2 × 16 = 28.
    EXPECT_EQ (panel.getCloseButton().getWidth(), 28);
}

TEST (SettingsPanel, SettersMirrorWithoutNotifying)
{
    SettingsPanel panel;
    juce::StringArray calls;
    panel.onScaleChanged = [&calls] (float s) { calls.add ("scale " + juce::String (s)); };
    panel.onThemeChosen = [&calls] (juce::String id) { calls.add ("theme " + id); };
    panel.onTooltipsChanged = [&calls] (bool on) { calls.add (on ? "on" : "off"); };

    // Each pair is a scale and the tab expected to be on. 1.1 matches no tab, so all four stay
    // off, and a later click on tab 3 reports 1.5.
    const std::pair<float, int> scales[] = { { 1.25f, 2 }, { 1.1f, -1 }, { 0.75f, 0 } };
    for (const auto& [scale, toggled] : scales)
    {
        panel.setDisplayScale (scale);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (panel.getScaleTab (i).getToggleState(), i == toggled) << scale << " tab " << i;
    }
    panel.setTooltipsEnabled (false);
    EXPECT_TRUE (panel.getTooltipTab (false).getToggleState());
    EXPECT_FALSE (panel.getTooltipTab (true).getToggleState());

    // The id and text expected after setThemeName. "custom" selects nothing but shows "Custom",
    // and "Dark" leaves both the selection and the text empty.
    const std::tuple<const char*, int, const char*> themes[] = { { "velvetReactor", 2, "Velvet Reactor" }, { "custom", 0, "Custom" }, { "Dark", 0, "" } };
    for (const auto& [name, id, text] : themes)
    {
        panel.setThemeName (name);
        EXPECT_EQ (panel.getThemeList().getSelectedId(), id) << name;
        EXPECT_EQ (panel.getThemeList().getText(), text) << name;
    }
    // None of the setters above may fire a callback.
    EXPECT_TRUE (calls.isEmpty());

    panel.getScaleTab (3).triggerClick();
    panel.getTooltipTab (true).triggerClick();
    panel.getThemeList().setSelectedId (4);
    // ComboBox::setSelectedId notifies asynchronously by default, so messages are pumped before
    // the call order is checked.
    editortest::pumpMessages (20);
    EXPECT_EQ (calls.joinIntoString (","), "scale 1.5,on,theme emberCircuit");
    EXPECT_FALSE (panel.getScaleTab (3).getToggleState()); // only the editor's answer toggles it
}

TEST (SettingsPanel, TakesTheFirstDroppedThemeFile)
{
    SettingsPanel panel;
    juce::Array<juce::File> dropped;
    panel.onThemeFileDropped = [&dropped] (const juce::File& f) { dropped.add (f); };
    // Neither name ends in .json, whatever the case of the extension.
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "/a/notes.txt", "/a/b.TXT" }));
    const juce::StringArray files { "/a/notes.txt", "/a/first.json", "/a/second.json" };
    EXPECT_TRUE (panel.isInterestedInFileDrag (files));
    // notes.txt is skipped and only first.json is passed on; second.json is ignored.
    panel.filesDropped (files, 0, 0);
    EXPECT_EQ (dropped, (juce::Array<juce::File> { juce::File ("/a/first.json") }));
}
