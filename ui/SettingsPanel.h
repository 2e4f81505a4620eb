/*
 * Declares the settings overlay: a component that also accepts dropped files, with public
 * callbacks for what the user does, setters and getters for what the editor reports, and accessors
 * to its controls.
 */
#pragma once

#include "widgets/Buttons.h"
#include "widgets/SectionHeader.h"
#include "widgets/ThemedComboBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace corvane::ui::widgets
{
/** The settings overlay: display scale, tooltips, theme, theme files and the preset folder. It only
    mirrors what the editor reports through the setters and reports clicks through the callbacks. */
class SettingsPanel final : public juce::Component,
                            public juce::FileDragAndDropTarget
{
public:
    SettingsPanel();

    // Receives one of 0.75, 1.0, 1.25 or 1.5. The panel does not light the tab itself.
    std::function<void (float scale)> onScaleChanged;
    std::function<void (bool on)> onTooltipsChanged;
    std::function<void()> onRevealPresetFolder;
    // Receives a built-in theme id, or an empty string when no built-in item is selected.
    std::function<void (juce::String themeId)> onThemeChosen;
    std::function<void()> onImportTheme;
    // Fired by the button titled "Reveal themes folder".
    std::function<void()> onExportThemeTemplate;
    // Receives only the first .json file of a drop.
    std::function<void (const juce::File&)> onThemeFileDropped;
    std::function<void()> onClose;

    // The three setters change only the panel's display and fire none of the callbacks.
    void setDisplayScale (float scale);
    void setTooltipsEnabled (bool on);
    void setThemeName (const juce::String& name);

    // Each getter returns the last value given to its setter, or the constructor default.
    float getDisplayScale() const noexcept { return displayScale; }
    bool getTooltipsEnabled() const noexcept { return tooltipsEnabled; }
    const juce::String& getThemeName() const noexcept { return themeName; }
    // Indexes 0 to 3 follow the order 75%, 100%, 125%, 150%.
    juce::Button& getScaleTab (int index) noexcept { return scaleTabs[(size_t) index]; }
    juce::Button& getTooltipTab (bool on) noexcept { return on ? onTab : offTab; }
    juce::ComboBox& getThemeList() noexcept { return themeList; }
    juce::Button& getImportButton() noexcept { return importButton; }
    juce::Button& getThemesFolderButton() noexcept { return themesFolderButton; }
    juce::Button& getPresetFolderButton() noexcept { return presetFolderButton; }
    juce::Button& getCloseButton() noexcept { return closeButton; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // These defaults equal the settings file's defaults (scale 1.0, tooltips on, theme "dark") and
    // are pushed into the controls by the constructor.
    float displayScale = 1.0f;
    bool tooltipsEnabled = true;
    juce::String themeName { "dark" };

    halvet::widgets::SectionHeader title;
    juce::Label subtitle;
    halvet::widgets::IconButton closeButton;
    halvet::widgets::SectionHeader displayTitle;
    juce::Label scaleCaption, tooltipsCaption;
    std::array<halvet::widgets::Tab, 4> scaleTabs { halvet::widgets::Tab ("75%"), halvet::widgets::Tab ("100%"),
                                                   halvet::widgets::Tab ("125%"), halvet::widgets::Tab ("150%") };
    // The pair forms one radio group, and exactly one of them is lit after each setTooltipsEnabled
    // call.
    halvet::widgets::Tab onTab { "On" }, offTab { "Off" };
    halvet::widgets::SectionHeader appearanceTitle;
    juce::Label themeCaption;
    halvet::widgets::ComboBox themeList;
    halvet::widgets::CommandButton importButton { "Import theme" }, themesFolderButton { "Folder" };
    halvet::widgets::SectionHeader presetsTitle;
    juce::Label presetsCaption;
    halvet::widgets::CommandButton presetFolderButton { "Reveal user preset folder" };
    halvet::widgets::SectionHeader aboutTitle;
    juce::Label versionLabel, frameworkLabel;
    // The y of each divider rule, rebuilt on each resized and read by paint.
    std::vector<int> dividers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
} // namespace corvane::ui::widgets
