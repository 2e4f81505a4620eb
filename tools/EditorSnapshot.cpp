// Editor snapshots: builds the real processor and editor and writes PNG files of the editor, for
// visual review: every page in every theme at 100 %, one page at every scale, both overlays in
// every theme. A developer tool, not part of the product.
//
//   corvane_editor_snapshot [output folder]      (default: ./editor-snapshots; needs a display, e.g. xvfb-run)
//
// The editor's settings go to a temporary folder, so the user's own settings are left alone.
// To show something new, add a row to the case list in `snapshotCases`.

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "ui/BuiltInThemes.h"
#include "ui/Editor.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/RoutingMode.h"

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
    bool busy = false;       // a factory sequence with extra routes (one negative) and a 32-step phrase
    bool editTargets = false;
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
           + (c.debugGrid ? "-grid" : "") + (c.modulation ? "-routing" : "") + (c.busy ? "-busy" : "")
           + (c.editTargets ? "-targets" : "") + ".png";
}

std::vector<SnapshotCase> snapshotCases()
{
    std::vector<SnapshotCase> cases;
    for (const auto& theme : corvane::ui::builtInThemes)
    {
        for (auto page : { MainPage::sound, MainPage::perform, MainPage::pattern, MainPage::effects, MainPage::matrix })
            cases.push_back ({ theme.id, 1.0f, page });
        cases.push_back ({ theme.id, 1.0f, MainPage::sound, Editor::Overlay::browse });
        cases.push_back ({ theme.id, 1.0f, MainPage::effects, Editor::Overlay::settings });
        cases.push_back ({ theme.id, 1.0f, MainPage::effects, Editor::Overlay::none, false, true });
        for (auto page : { MainPage::perform, MainPage::pattern, MainPage::matrix })
            cases.push_back ({ theme.id, 1.0f, page, Editor::Overlay::none, false, false, true });
    }
    cases.push_back ({ "dark", 1.0f, MainPage::perform, Editor::Overlay::none, false, false, true, true });
    for (auto scale : Editor::scaleSteps)
        cases.push_back ({ "dark", scale, MainPage::effects });
    cases.push_back ({ "dark", Editor::scaleSteps.back(), MainPage::effects, Editor::Overlay::none, false, true });
    cases.push_back ({ "dark", 1.0f, MainPage::sound, Editor::Overlay::none, true });
    return cases;
}

juce::Image snapshotEditor (CorvaneAudioProcessor& processor, const SnapshotCase& c);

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

/** A sequence preset with more routes, one of them negative, and a 32-step phrase. */
void poseBusyPreset (CorvaneAudioProcessor& processor)
{
    namespace matrix = corvane::ui::matrix;
    if (auto xml = corvane::presets::loadEmbeddedPresetXml ("acid_seq_303.xml"))
        processor.applyPresetXml (*xml);
    for (const auto& [source, destination] : { std::pair { 5, 32 }, std::pair { 2, 29 }, std::pair { 4, 34 } })
        matrix::assignRoute (processor, source, destination);
    if (auto* depth = matrix::routeDepthParameter (processor, matrix::findRouteSlot (processor, 2, 29), 29))
        depth->setValueNotifyingHost (depth->convertTo0to1 (-0.45f));
    processor.setStepCount (32);
    for (int step = 0; step < 32; ++step)
        processor.setStep (step, step % 7 == 6 ? -1 : 36 + (step * 5) % 13, step % 8 == 3, step % 4 == 0, 0.6f + 0.05f * (float) (step % 6));
}

juce::Image snapshot (CorvaneAudioProcessor& processor, const SnapshotCase& c)
{
    juce::MemoryBlock savedState;
    if (c.modulation || c.busy)
    {
        processor.getStateInformation (savedState);
        c.busy ? poseBusyPreset (processor) : poseModulation (processor);
    }
    const auto image = snapshotEditor (processor, c);
    if (c.modulation || c.busy)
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
    if (c.debugGrid != editor.isDebugGridEnabled())
        editor.keyPressed (juce::KeyPress ('g', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'G'));
    if (c.editTargets)
        if (auto* perform = dynamic_cast<corvane::ui::widgets::MacrosSlideOut*> (editor.getWorkspace().getPage ((int) MainPage::perform)))
            perform->setEditingTargets (true);
    if (c.modulation)
        corvane::ui::matrix::enterRoutingMode (processor, 5, editor.getControlRegistry());
    editor.refreshReadouts();
    return bench::render (editor);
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
