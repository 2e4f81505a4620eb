#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace corvane::ui::widgets
{
/** The settings overlay: display scale, tooltips, theme, theme files and the preset folder. */
class SettingsPanel final : public juce::Component,
                            public juce::FileDragAndDropTarget
{
public:
    SettingsPanel();

    std::function<void (float scale)> onScaleChanged;
    std::function<void (bool on)> onTooltipsChanged;
    std::function<void()> onRevealPresetFolder;
    std::function<void (juce::String themeId)> onThemeChosen;
    std::function<void()> onImportTheme;
    std::function<void()> onExportThemeTemplate;
    std::function<void (const juce::File&)> onThemeFileDropped;
    std::function<void()> onClose;

    void setDisplayScale (float scale);
    void setTooltipsEnabled (bool on);
    void setThemeName (const juce::String& name);

    float getDisplayScale() const noexcept { return displayScale; }
    bool getTooltipsEnabled() const noexcept { return tooltipsEnabled; }
    const juce::String& getThemeName() const noexcept { return themeName; }

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    float displayScale = 1.0f;
    bool tooltipsEnabled = true;
    juce::String themeName { "dark" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanel)
};
} // namespace corvane::ui::widgets
