// Editor snapshots: builds the real processor and editor and writes PNG files of the editor, for
// visual review: every page in every theme at 100 %, one page at every scale, both overlays in
// every theme. A developer tool, not part of the product.
//
//   corvane_editor_snapshot [output folder]      (default: ./editor-snapshots; needs a display, e.g. xvfb-run)
//
// The editor's settings go to a temporary folder, so the user's own settings are left alone.
// To show something new, add a row to the case list in `snapshotCases`.

#include "processor/CorvaneAudioProcessor.h"
#include "ui/BuiltInThemes.h"
#include "ui/Editor.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/RoutingMode.h"
#include "ui/pages/BrowseViewImpl.h"

#include "tests/support/HeadlessDisplay.h"
#include "tests/widgets/GuiTestBench.h"

#include <cstdlib>
#include <iostream>
#include <vector>

namespace
{
using corvane::ui::Editor;
using corvane::ui::MainPage;

struct SnapshotCase
{
    juce::String theme = "dark";
    float scale = 1.0f;
    MainPage page = MainPage::sound;
    Editor::Overlay overlay = Editor::Overlay::none;
    bool debugGrid = false;
    bool modulation = false; // routes on several knobs with live rings, routing mode on
    /** The browser's state over the page: "" as opened (ALL), "category", "search", "empty" or "audition". */
    const char* browse = "";
    int menu = 0;            // 1 the preset menu open, 2 the workflow menu open
};

const char* pageName (MainPage page)
{
    constexpr const char* names[] = { "sound", "perform", "pattern", "effects", "matrix" };
    return names[(int) page];
}

juce::String fileNameOf (const SnapshotCase& c)
{
    constexpr const char* overlays[] = { "", "-browse", "-settings" };
    return c.theme + "-" + pageName (c.page) + overlays[(int) c.overlay] + "-" + juce::String (juce::roundToInt (c.scale * 100.0f))
           + (c.debugGrid ? "-grid" : "") + (c.modulation ? "-routing" : "")
           + (*c.browse != 0 ? "-" + juce::String (c.browse) : juce::String())
           + (c.menu == 1 ? "-presetmenu" : c.menu == 2 ? "-workflowmenu" : "") + ".png";
}

std::vector<SnapshotCase> snapshotCases()
{
    std::vector<SnapshotCase> cases;
    for (const auto& theme : corvane::ui::builtInThemes)
    {
        for (auto page : { MainPage::sound, MainPage::perform, MainPage::pattern, MainPage::effects, MainPage::matrix })
            cases.push_back ({ theme.id, 1.0f, page });
        cases.push_back ({ theme.id, 1.0f, MainPage::sound, Editor::Overlay::browse });
        for (const auto* browse : { "category", "search", "empty", "audition" })
            cases.push_back ({ theme.id, 1.0f, MainPage::sound, Editor::Overlay::browse, false, false, browse });
        cases.push_back ({ theme.id, 1.0f, MainPage::effects, Editor::Overlay::settings });
        cases.push_back ({ theme.id, 1.0f, MainPage::effects, Editor::Overlay::none, false, true });
    }
    for (auto scale : Editor::scaleSteps)
        cases.push_back ({ "dark", scale, MainPage::effects });
    cases.push_back ({ "dark", Editor::scaleSteps.back(), MainPage::effects, Editor::Overlay::none, false, true });
    cases.push_back ({ "dark", 1.0f, MainPage::sound, Editor::Overlay::none, true });
    for (auto menu : { 1, 2 })
        cases.push_back ({ "dark", 1.0f, MainPage::sound, Editor::Overlay::none, false, false, "", menu });
    return cases;
}

juce::Image snapshotEditor (CorvaneAudioProcessor& processor, const SnapshotCase& c);

/** Opens the menu at its anchor and draws its window over the editor's picture where it opened. */
void drawOpenMenu (juce::Image& image, juce::Component& editor, juce::PopupMenu menu, juce::Component& anchor)
{
    // A menu opens only over a window that is showing.
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    auto& desktop = juce::Desktop::getInstance();
    const auto before = desktop.getNumComponents();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor));
    bench::pumpUntil ([&desktop, before] { return desktop.getNumComponents() > before; });
    if (desktop.getNumComponents() > before)
    {
        auto* window = desktop.getComponent (desktop.getNumComponents() - 1);
        juce::Graphics g (image);
        const auto origin = window->getScreenPosition() - editor.getScreenPosition();
        g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()), origin.x, origin.y);
    }
    juce::PopupMenu::dismissAllActiveMenus();
    bench::pumpMessages (50);
    editor.removeFromDesktop();
}

/** Routes to the effects page's destinations with slot outputs posed as if playing, so the rings show. */
void poseModulation (CorvaneAudioProcessor& processor)
{
    namespace matrix = corvane::ui::matrix;
    struct Route { int source, destination; float liveOutput; };
    for (const auto& r : { Route { 5, 32, 0.6f }, Route { 2, 29, -0.5f }, Route { 4, 34, 0.3f } })
    {
        matrix::assignRoute (processor, r.source, r.destination);
        for (int slot = 1; slot <= matrix::slotCount; ++slot)
            if (matrix::choiceIndexOf (processor.apvts, matrix::modSourceParameterId (slot)) == r.source)
                const_cast<corvane::dsp::ModulationMonitor&> (processor.engine.getModulationMonitor())
                    [(size_t) (corvane::dsp::modulationMonitorFirstSlotEntry + slot - 1)].store (r.liveOutput);
    }
}

void prepareBrowser (corvane::ui::views::BrowseView::Impl& browser, const juce::String& state)
{
    const auto search = [&browser] (const juce::String& text)
    {
        browser.getSearchBox().setText (text, false);
        browser.onSearchTextChanged();
    };
    if (state == "category")
    {
        auto& rail = browser.getRail();
        rail.setSelectedIndex (4);
        rail.onSelect (4);
        browser.getResults().setSelectedIndex (2);
    }
    else if (state == "search")
        search ("cutoff");
    else if (state == "empty")
        search ("no preset is called this");
    else if (state == "audition")
    {
        search ("reese");
        browser.getDetail().togglePreview();
    }
}

juce::Image snapshot (CorvaneAudioProcessor& processor, const SnapshotCase& c)
{
    juce::MemoryBlock savedState;
    if (c.modulation)
    {
        processor.getStateInformation (savedState);
        poseModulation (processor);
    }
    const auto image = snapshotEditor (processor, c);
    if (c.modulation)
        processor.setStateInformation (savedState.getData(), (int) savedState.getSize());
    return image;
}

juce::Image snapshotEditor (CorvaneAudioProcessor& processor, const SnapshotCase& c)
{
    Editor editor (processor);
    editor.getSettingsPanel().onThemeChosen (c.theme);
    editor.setDisplayScale (c.scale);
    editor.showPage (c.page);
    editor.showOverlay (c.overlay);
    prepareBrowser (editor.getBrowser().getImpl(), c.browse);
    if (c.debugGrid != editor.isDebugGridEnabled())
        editor.keyPressed (juce::KeyPress ('g', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'G'));
    if (c.modulation)
        corvane::ui::matrix::enterRoutingMode (processor, 5, editor.getControlRegistry());
    editor.refreshReadouts();
    auto image = bench::render (editor);
    if (c.menu != 0)
        drawOpenMenu (image, editor, c.menu == 1 ? editor.createPresetMenu() : editor.createWorkflowMenu(),
                      c.menu == 1 ? (juce::Component&) editor.getHeader().getNavigator() : editor.getHeader().getMenuButton());
    return image;
}

int run (const juce::File& folder)
{
    const auto settingsHome = juce::File::createTempFile ("corvane-snapshot-settings");
    settingsHome.createDirectory();
    ::setenv ("HALVET_SETTINGS_HOME", settingsHome.getFullPathName().toRawUTF8(), 1);

    CorvaneAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    int failures = 0;
    for (const auto& c : snapshotCases())
    {
        const auto file = folder.getChildFile (fileNameOf (c));
        if (bench::writePng (snapshot (processor, c), file))
            std::cout << file.getFullPathName() << "\n";
        else
        {
            std::cerr << "could not write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }
    settingsHome.deleteRecursively();
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    testsupport::prepareHeadlessDisplay();
    juce::ScopedJuceInitialiser_GUI framework;
    const auto folder = argc > 1 ? juce::File::getCurrentWorkingDirectory().getChildFile (argv[1])
                                 : juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshots");
    return run (folder);
}
