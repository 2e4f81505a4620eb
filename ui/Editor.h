#pragma once

#include "processor/PresetCatalogue.h"
#include "processor/Workflow.h"
#include "ui/ControlRegistry.h"
#include "ui/Header.h"
#include "ui/LookAndFeel.h"
#include "ui/MainPage.h"
#include "ui/Retheme.h"
#include "ui/SettingsPanel.h"
#include "ui/StatusFooter.h"
#include "ui/WorkspaceHost.h"
#include "ui/matrix/ModulationRings.h"
#include "ui/pages/BrowseView.h"
#include "widgets/FrameTimer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class CorvaneAudioProcessor;

namespace corvane::ui
{
/** The instrument's editor window: a 1332 x 878 design canvas scaled as a whole, holding the header,
    the page workspace, the footer and the browse and settings overlays. Message thread only. */
class Editor final : public juce::AudioProcessorEditor,
                     public juce::DragAndDropContainer,
                     private halvet::widgets::FrameTimer
{
public:
    static constexpr int designWidth = 1332;
    static constexpr int designHeight = 878;
    static constexpr std::array<float, 4> scaleSteps { 0.75f, 1.0f, 1.25f, 1.5f };

    enum class Overlay
    {
        none = 0,
        browse = 1,
        settings = 2
    };

    /** Keeps user and host resizes on the window sizes of the scale steps. */
    class SnapScaleConstrainer final : public juce::ComponentBoundsConstrainer
    {
    public:
        void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                          bool isStretchingTop, bool isStretchingLeft, bool isStretchingBottom, bool isStretchingRight) override;
    };

    explicit Editor (CorvaneAudioProcessor& processor);
    ~Editor() override;

    void showPage (MainPage page);
    void showOverlay (Overlay overlay);
    void closeOverlay();
    void setTooltipsEnabled (bool on);
    void setDisplayScale (float value);
    void chooseThemeJson();

    void refreshPresetDisplay();
    void selectFactoryPreset (int index);
    void syncFactoryIndex (const juce::String& xmlName);
    void onPresetChosen (const juce::String& presetId);
    void showPresetMenu (juce::Component& target);
    void showWorkflowMenu();
    void loadPresetFromFile();
    void saveCurrentPreset (bool saveAs);
    /** A name typed in the navigator; the dirty flag stays as it was. */
    void renamePreset (const juce::String& typedName);
    void promptPresetName (const juce::String& initialName, std::function<void (juce::String)> onConfirm);
    /** The header's two menus as they would open now. */
    juce::PopupMenu createPresetMenu();
    juce::PopupMenu createWorkflowMenu();
    void saveTheme (const juce::String& name, const juce::String& themeText);
    /** Whether the settings file can keep the theme text, so that the theme comes back at the next start. */
    bool canSaveTheme (const juce::String& themeText) const;
    int getFactoryIndex() const noexcept { return factoryIndex; }

    /** The scale step nearest to the value; a tie keeps the smaller step. */
    static float nearestScaleStep (float value);
    /** The scale step nearest to the average of the two axes' scales. */
    static float snapScaleForSize (int width, int height);
    /** The window size of a scale: the design size times the scale, each rounded to nearest. */
    static juce::Rectangle<int> windowSizeForScale (float scale);

    /** One tick of the live read-outs (the 20 Hz timer's work). */
    void refreshReadouts();

    ControlRegistry& getControlRegistry() noexcept { return registry; }
    MainPage getCurrentPage() const noexcept { return currentPage; }
    Overlay getOverlay() const noexcept { return overlay; }
    float getDisplayScale() const noexcept { return displayScale; }
    bool areTooltipsEnabled() const noexcept { return tooltipsEnabled; }
    bool isDebugGridEnabled() const noexcept { return debugGridEnabled; }
    const juce::String& getThemeName() const noexcept { return themeName; }
    juce::Component& getContent() noexcept { return content; }
    Header& getHeader() noexcept { return header; }
    widgets::StatusFooter& getFooter() noexcept { return footer; }
    widgets::SettingsPanel& getSettingsPanel() noexcept { return settingsPanel; }
    views::WorkspaceHost& getWorkspace() noexcept { return *workspace; }
    views::BrowseView& getBrowser() noexcept { return *browser; }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void dragOperationEnded (const juce::DragAndDropTarget::SourceDetails& details) override;

private:
    /** Tooltips above both overlays. */
    class TooltipLayer final : public juce::TooltipWindow
    {
    public:
        explicit TooltipLayer (juce::Component* parent) : juce::TooltipWindow (parent, 500) {}
        void visibilityChanged() override;
    };

    void timerCallback() override;
    void installSettingsPanelCallbacks();
    void installChildCallbacks();
    void readSettings();
    void applyStoredTheme();
    void applyBuiltInThemeChoice (const juce::String& id);
    void saveDisplayScale();
    void savePresetNamed (const juce::String& name);
    void writeUserPreset (const juce::String& name);
    void captureSnapshot (bool a);
    bool stepScale (int direction);
    void applyContentTransform();
    void layOutOverlays();
    void refreshPageFlags();
    void bringTooltipsToFront();

    CorvaneAudioProcessor& processor;
    ControlRegistry registry;
    const matrix::RouteParameters routeParameters { processor.apvts };
    WorkflowActions workflow;
    LookAndFeel lookAndFeel;
    halvet::widgets::FrameClockSource frameClock { *this }; // the widgets' clock beats with this window's refresh
    presets::Catalogue catalogue;
    std::unique_ptr<TooltipLayer> tooltipLayer;
    juce::Component content;
    ScopedThemeRoot themeRoot { content }; // a theme chosen in any editor re-themes this one too
    Header header;
    widgets::StatusFooter footer;
    widgets::SettingsPanel settingsPanel;
    std::unique_ptr<views::WorkspaceHost> workspace;
    std::unique_ptr<views::BrowseView> browser;
    MainPage currentPage = MainPage::sound;
    Overlay overlay = Overlay::none;
    int factoryIndex = 1;
    bool lastDirty = false;
    float displayScale = 1.0f;
    bool tooltipsEnabled = true;
    bool debugGridEnabled = false;
    juce::String themeName { "dark" };
    std::unique_ptr<juce::PropertiesFile> settings;
    SnapScaleConstrainer constrainer;
    // Snapshots exist from the start as copies of the opening sound; only captures count.
    bool capturedA = false, capturedB = false;
    juce::Rectangle<int> correctedHostSize; // the forced size last corrected

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};
} // namespace corvane::ui
