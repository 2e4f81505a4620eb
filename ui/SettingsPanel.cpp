/*
 * Builds the settings overlay and keeps it a pure mirror. The constructor creates the captions,
 * two rows of radio-style tabs (scale and tooltips), a theme list filled from builtInThemes, and
 * the folder and import buttons, and binds each click to an optional std::function that is checked
 * before it is called. The setters store a value and update the controls with
 * dontSendNotification, so the editor can push state back without clicks being reported again.
 * resized stacks the sections from the top with takeTop and records the divider rows that paint
 * then draws.
 */
#include "ui/SettingsPanel.h"

#include "ui/BuiltInThemes.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/ThemedLabel.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
namespace
{
// Indexed like scaleTabs: the tab at index i reports scaleValues[i] and is lit when the stored
// scale is approximately equal to it.
constexpr float scaleValues[4] = { 0.75f, 1.0f, 1.25f, 1.5f };
// Two distinct radio group ids, so lighting a scale tab never clears a tooltip tab, and the
// reverse.
constexpr int scaleGroup = 7331, tooltipGroup = 7332;

// Only the extension is checked. The path is not opened and need not exist.
bool isThemeFile (const juce::String& path) { return juce::File (path).hasFileExtension (".json"); }

// Every caption uses the caption font and takes its colour from a token, with an empty colour as
// the fallback, anchored top-left so that a tall slice keeps the text at its top.
void prepareLabel (juce::Label& label, const juce::String& text, const char* colourToken)
{
    setThemedLabel (label, text, fontForRole (FontRole::caption), tokenColour (colourToken, {}));
    label.setJustificationType (juce::Justification::topLeft);
}

// The title and the tooltip share one text, so hovering the button and reading it with a screen
// reader say the same thing.
void prepareButton (juce::Button& button, const juce::String& titleAndTooltip)
{
    button.setTitle (titleAndTooltip);
    button.setTooltip (titleAndTooltip);
    button.setWantsKeyboardFocus (true);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

/** Cuts a slice of at most `size` off the top, and then a gap when more than the gap remains. */
juce::Rectangle<int> takeTop (juce::Rectangle<int>& area, int size, int gapAfter = 0)
{
    // The slice never exceeds what is left. For example, with 30 px left and size 44 the slice is
    // 30 px, nothing remains, and the gap is skipped because 0 is not greater than the gap.
    auto slice = area.removeFromTop (juce::jmin (area.getHeight(), size));
    if (gapAfter > 0 && area.getHeight() > gapAfter)
        area.removeFromTop (gapAfter);
    return slice;
}
} // namespace

SettingsPanel::SettingsPanel() : closeButton ("Close settings", iconPainter (IconId::x, 16))
{
    setOpaque (true);
    setWantsKeyboardFocus (true);

    title.setHeading ("SETTINGS");
    prepareLabel (subtitle, "Editor preferences and local files.", "text.tertiary");
    prepareButton (closeButton, "Close settings");
    closeButton.setHelpText ("Close the settings panel.");
    displayTitle.setHeading ("DISPLAY");
    prepareLabel (scaleCaption, "Scale", "text.secondary");
    prepareLabel (tooltipsCaption, "Tooltips", "text.secondary");
    for (size_t i = 0; i < scaleTabs.size(); ++i)
    {
        auto& tab = scaleTabs[i];
        tab.setRadioGroupId (scaleGroup, juce::dontSendNotification);
        // A click does not flip the tab itself. It only reports through onScaleChanged, and the
        // tab lights once the editor calls setDisplayScale.
        tab.setClickingTogglesState (false);
        // Builds the title from the value. For example, 1.25f * 100 rounds to 125, giving "125%
        // editor scale".
        prepareButton (tab, juce::String (juce::roundToInt (scaleValues[i] * 100.0f)) + "% editor scale");
        // i is captured by value, so each tab reports its own entry in scaleValues.
        tab.onClick = [this, i] { if (onScaleChanged) onScaleChanged (scaleValues[i]); };
    }
    onTab.setName ("ON");
    offTab.setName ("OFF");
    for (auto* tab : { &onTab, &offTab })
    {
        tab->setRadioGroupId (tooltipGroup, juce::dontSendNotification);
        // As with the scale tabs, On and Off light only through setTooltipsEnabled.
        tab->setClickingTogglesState (false);
    }
    prepareButton (onTab, "Show tooltips");
    prepareButton (offTab, "Hide tooltips");
    onTab.onClick = [this] { if (onTooltipsChanged) onTooltipsChanged (true); };
    offTab.onClick = [this] { if (onTooltipsChanged) onTooltipsChanged (false); };

    appearanceTitle.setHeading ("APPEARANCE");
    prepareLabel (themeCaption, "Theme", "text.secondary");
    for (size_t i = 0; i < builtInThemes.size(); ++i)
        themeList.addItem (builtInThemes[i].displayName, (int) i + 1);
    themeList.setTitle ("Theme");
    themeList.setTextWhenNothingSelected ("Theme");
    themeList.setTooltip ("Editor colour theme");
    themeList.onChange = [this]
    {
        const auto id = themeList.getSelectedId();
        if (onThemeChosen)
            onThemeChosen (id >= 1 && id <= (int) builtInThemes.size() ? juce::String (builtInThemes[(size_t) id - 1].id) : juce::String());
    };
    for (auto* button : { &importButton, &themesFolderButton, &presetFolderButton })
        button->setIcon (iconPainter (IconId::folderOpen, 16), 16);
    prepareButton (importButton, "Import JSON theme");
    prepareButton (themesFolderButton, "Reveal themes folder");
    importButton.onClick = [this] { if (onImportTheme) onImportTheme(); };
    // The button labelled "Reveal themes folder" reports through onExportThemeTemplate.
    themesFolderButton.onClick = [this] { if (onExportThemeTemplate) onExportThemeTemplate(); };

    presetsTitle.setHeading ("PRESETS");
    prepareLabel (presetsCaption, "User presets", "text.secondary");
    prepareButton (presetFolderButton, "Reveal user preset folder");
    presetFolderButton.setHelpText ("Open the folder used for user presets.");
    presetFolderButton.onClick = [this] { if (onRevealPresetFolder) onRevealPresetFolder(); };

    aboutTitle.setHeading ("ABOUT");
    // The version comes from the plugin build macro, and the framework label comes from the
    // running JUCE version.
    prepareLabel (versionLabel, juce::String ("Corvane ") + JucePlugin_VersionString, "text.tertiary");
    prepareLabel (frameworkLabel, juce::SystemStats::getJUCEVersion(), "text.tertiary");
    closeButton.onClick = [this] { if (onClose) onClose(); };

    for (auto* child : std::initializer_list<juce::Component*> { &title, &subtitle, &closeButton, &displayTitle, &scaleCaption,
                                                                &tooltipsCaption, &scaleTabs[0], &scaleTabs[1], &scaleTabs[2],
                                                                &scaleTabs[3], &onTab, &offTab, &appearanceTitle, &themeCaption,
                                                                &themeList, &importButton, &themesFolderButton, &presetsTitle,
                                                                &presetsCaption, &presetFolderButton, &aboutTitle, &versionLabel,
                                                                &frameworkLabel })
        addAndMakeVisible (child);

    // Pushes the member defaults through the setters, so the tabs and the theme list are lit
    // correctly before the editor reports anything.
    setDisplayScale (displayScale);
    setTooltipsEnabled (tooltipsEnabled);
    setThemeName (themeName);
}

void SettingsPanel::setDisplayScale (float scale)
{
    displayScale = scale;
    for (size_t i = 0; i < scaleTabs.size(); ++i)
        scaleTabs[i].setToggleState (juce::approximatelyEqual (scale, scaleValues[i]), juce::dontSendNotification);
}

void SettingsPanel::setTooltipsEnabled (bool on)
{
    tooltipsEnabled = on;
    onTab.setToggleState (on, juce::dontSendNotification);
    offTab.setToggleState (! on, juce::dontSendNotification);
}

void SettingsPanel::setThemeName (const juce::String& name)
{
    themeName = name;
    auto id = 0;
    // The loop has no break, so if two built-in themes share an id, the last one is selected. A
    // name that is not built in leaves id at 0.
    for (size_t i = 0; i < builtInThemes.size(); ++i)
        if (name == builtInThemes[i].id)
            id = (int) i + 1;
    themeList.setSelectedId (id, juce::dontSendNotification);
    if (id == 0)
        themeList.setText (name == "custom" ? "Custom" : juce::String(), juce::dontSendNotification);
}

bool SettingsPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    // Accepts a drag when at least one path ends in .json, even when the other paths do not.
    return std::any_of (files.begin(), files.end(), isThemeFile);
}

void SettingsPanel::filesDropped (const juce::StringArray& files, int, int)
{
    // Only the first .json path of a drop reaches onThemeFileDropped. The return skips the rest.
    for (const auto& path : files)
        if (isThemeFile (path))
        {
            if (onThemeFileDropped)
                onThemeFileDropped (juce::File (path));
            return;
        }
}

void SettingsPanel::resized()
{
    // Cleared on each layout because sectionBody and the about section push new rows. Without
    // this, the rows from earlier layouts would pile up.
    dividers.clear();
    // w is the inner width after the 16 px margin, and the row widths below are split from it.
    auto area = getLocalBounds().reduced (16);
    const auto w = area.getWidth();

    auto header = takeTop (area, 44);
    // The close button is a square of up to 44 px cut from the right of the header. The title
    // takes what is left.
    closeButton.setBounds (header.removeFromRight (juce::jmin (w, 44)));
    title.setBounds (header);
    subtitle.setBounds (takeTop (area, 22, 16));

    // Each section leaves a gap under its body, so the divider before the next title runs
    // between the sections instead of under the last row of buttons.
    const auto sectionBody = [&] (halvet::widgets::SectionHeader& heading, int height)
    {
        // The divider sits 8 px above the title, in the middle of the 16 px gap the previous block
        // left below it.
        dividers.push_back (area.getY() - 8);
        heading.setBounds (takeTop (area, 22, 8));
        return takeTop (area, height, 16);
    };

    auto display = sectionBody (displayTitle, 148);
    scaleCaption.setBounds (takeTop (display, 22));
    auto scaleRow = takeTop (display, 44, 8);
    // Four tabs with three 4 px gaps. For example, w = 288 gives (288 - 12) / 4 = 69 per tab.
    const auto tabWidth = (w - 12) / 4;
    for (size_t i = 0; i < scaleTabs.size(); ++i)
    {
        // The last tab takes whatever width remains, so rounding in tabWidth never leaves a strip
        // unused at the right.
        scaleTabs[i].setBounds (i + 1 < scaleTabs.size() ? scaleRow.removeFromLeft (tabWidth) : scaleRow);
        if (i + 1 < scaleTabs.size() && scaleRow.getWidth() > 4)
            scaleRow.removeFromLeft (4);
    }
    tooltipsCaption.setBounds (takeTop (display, 22));
    auto tooltipRow = takeTop (display, 44);
    // Two halves around one 4 px gap. Off takes the remainder.
    onTab.setBounds (tooltipRow.removeFromLeft ((w - 4) / 2));
    if (tooltipRow.getWidth() > 4)
        tooltipRow.removeFromLeft (4);
    offTab.setBounds (tooltipRow);

    auto appearance = sectionBody (appearanceTitle, 118);
    themeCaption.setBounds (takeTop (appearance, 22));
    themeList.setBounds (takeTop (appearance, 44, 8));
    auto buttonRow = takeTop (appearance, 44);
    // Import takes two thirds of the row. For example, w = 288 gives 2 * 284 / 3 = 189 px, and the
    // folder button gets 95 px after the gap.
    importButton.setBounds (buttonRow.removeFromLeft (2 * (w - 4) / 3));
    if (buttonRow.getWidth() > 4)
        buttonRow.removeFromLeft (4);
    themesFolderButton.setBounds (buttonRow);

    auto presets = sectionBody (presetsTitle, 66);
    presetsCaption.setBounds (takeTop (presets, 22));
    presetFolderButton.setBounds (takeTop (presets, 44));

    // The about section has no fixed body height, so it repeats sectionBody's divider and title
    // steps by hand.
    dividers.push_back (area.getY() - 8);
    aboutTitle.setBounds (takeTop (area, 22, 8));
    auto about = takeTop (area, 22);
    // Version and framework labels split the row in half around an 8 px gap.
    versionLabel.setBounds (about.removeFromLeft ((w - 8) / 2));
    if (about.getWidth() > 8)
        about.removeFromLeft (8);
    frameworkLabel.setBounds (about);
}

void SettingsPanel::paint (juce::Graphics& g)
{
    // Paint order: the card surface, a 2 px accent stripe down the left edge, a 1 px hairline on
    // the right edge, then one faint rule per recorded divider, inset 16 px on both sides and
    // clamped to zero width.
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceCard);
    g.setColour (tokenColour ("accent.modRing", {}));
    g.fillRect (0, 0, 2, getHeight());
    const auto hair = tokenColour ("border.hair", {});
    g.setColour (hair);
    g.fillRect (getWidth() - 1, 0, 1, getHeight());
    g.setColour (hair.withAlpha (0.55f));
    for (const auto y : dividers)
        g.fillRect (16, y, juce::jmax (getWidth() - 32, 0), 1);
}
} // namespace corvane::ui::widgets
