// Editor snapshots: builds the real processor and editor and writes PNG files of the editor, for
// visual review: every page in every theme at 100 %, one page at every scale, both overlays in
// every theme, the sound page with a busy preset and the voice scope with a held note. A developer tool, not part of the product.
//
//   corvane_editor_snapshot [output folder]      (default: ./editor-snapshots; needs a display, e.g. xvfb-run)
//
// The editor's settings go to a temporary folder, so the user's own settings are left alone.
// To show something new, add a row to the case list in `snapshotCases`.

#include "dsp/ModulationTables.h"
#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "ui/BuiltInThemes.h"
#include "ui/Editor.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/matrix/RoutingMode.h"
#include "ui/pages/BrowseViewImpl.h"
#include "ui/panels/VoiceScope.h"

#include "tests/support/EditorPoses.h"
#include "tests/support/HeadlessDisplay.h"
#include "tests/widgets/GuiTestBench.h"

#include <cstdlib>
#include <functional>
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
    bool busy = false;       // a preset with every sound-page card in use
    bool scope = false;      // the voice scope alone, with a held note
    bool sequence = false;   // a factory sequence with extra routes (one negative) and a 32-step phrase
    bool editTargets = false;
    bool allSlots = false;   // every matrix slot and macro routed
    bool hover = false;      // the pointer over an empty matrix row
    bool follow = false;     // oscillator 2 following oscillator 1, on the busy sound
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
           + (c.menu == 1 ? "-presetmenu" : c.menu == 2 ? "-workflowmenu" : "") + (c.busy ? "-busy" : "")
           + (c.scope ? "-scope" : "") + (c.sequence ? "-sequence" : "") + (c.editTargets ? "-targets" : "")
           + (c.allSlots ? "-allslots" : "") + (c.hover ? "-hover" : "") + (c.follow ? "-follow" : "") + ".png";
}

/** A case of the theme, scale and page, the rest as `adjust` sets it: cases name only what they change. */
SnapshotCase makeCase (const juce::String& theme, float scale, MainPage page,
                       const std::function<void (SnapshotCase&)>& adjust = {})
{
    SnapshotCase c;
    c.theme = theme;
    c.scale = scale;
    c.page = page;
    if (adjust)
        adjust (c);
    return c;
}

std::vector<SnapshotCase> snapshotCases()
{
    std::vector<SnapshotCase> cases;
    const auto add = [&cases] (const juce::String& theme, float scale, MainPage page,
                               const std::function<void (SnapshotCase&)>& adjust = {})
    { cases.push_back (makeCase (theme, scale, page, adjust)); };

    for (const auto& theme : corvane::ui::builtInThemes)
    {
        for (auto page : { MainPage::sound, MainPage::perform, MainPage::pattern, MainPage::effects, MainPage::matrix })
            add (theme.id, 1.0f, page);
        add (theme.id, 1.0f, MainPage::sound, [] (auto& c) { c.overlay = Editor::Overlay::browse; });
        for (const auto* browse : { "category", "search", "empty", "audition" })
            add (theme.id, 1.0f, MainPage::sound, [browse] (auto& c) { c.overlay = Editor::Overlay::browse; c.browse = browse; });
        add (theme.id, 1.0f, MainPage::effects, [] (auto& c) { c.overlay = Editor::Overlay::settings; });
        add (theme.id, 1.0f, MainPage::effects, [] (auto& c) { c.modulation = true; });
        add (theme.id, 1.0f, MainPage::sound, [] (auto& c) { c.busy = true; });
        add (theme.id, 1.0f, MainPage::perform, [] (auto& c) { c.scope = true; });
        for (auto page : { MainPage::perform, MainPage::pattern, MainPage::matrix })
            add (theme.id, 1.0f, page, [] (auto& c) { c.sequence = true; });
        add (theme.id, 1.0f, MainPage::matrix, [] (auto& c) { c.allSlots = true; });
        add (theme.id, 1.0f, MainPage::matrix, [] (auto& c) { c.hover = true; });
    }
    add ("dark", 1.0f, MainPage::perform, [] (auto& c) { c.sequence = true; c.editTargets = true; });
    add ("dark", 1.0f, MainPage::sound, [] (auto& c) { c.busy = true; c.follow = true; });
    for (auto scale : Editor::scaleSteps)
    {
        add ("dark", scale, MainPage::effects);
        add ("dark", scale, MainPage::sound, [] (auto& c) { c.busy = true; });
    }
    add ("dark", Editor::scaleSteps.back(), MainPage::effects, [] (auto& c) { c.modulation = true; });
    add ("dark", 1.0f, MainPage::sound, [] (auto& c) { c.debugGrid = true; });
    for (auto menu : { 1, 2 })
        add ("dark", 1.0f, MainPage::sound, [menu] (auto& c) { c.menu = menu; });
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

/** The voice scope alone in the case's theme, after a held note has sounded for a while. */
juce::Image snapshotScope (CorvaneAudioProcessor& processor, const SnapshotCase& c)
{
    Editor editor (processor);
    editor.getSettingsPanel().onThemeChosen (c.theme);
    corvane::ui::widgets::VoiceScope scope (processor);
    // On screen, as in the editor: a scope that is not showing keeps its raw capture, untriggered.
    scope.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    scope.setVisible (true);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 0);
    for (int block = 0; block < 24; ++block)
    {
        processor.processBlock (buffer, midi);
        midi.clear();
        // As often as the scope's own timer would poll at 48 kHz: each poll then reads a whole window.
        if (block >= 8 && block % 6 == 5)
            scope.tick();
    }
    midi.addEvent (juce::MidiMessage::noteOff (1, 36), 0);
    processor.processBlock (buffer, midi);
    return bench::render (scope, c.scale);
}

juce::Image snapshot (CorvaneAudioProcessor& processor, const SnapshotCase& c)
{
    if (c.scope)
        return snapshotScope (processor, c);
    juce::MemoryBlock savedState;
    const auto posed = c.modulation || c.busy || c.sequence || c.allSlots;
    if (posed)
    {
        processor.getStateInformation (savedState);
        if (c.allSlots)
            editorposes::routeEverySlot (processor);
        else if (c.modulation)
            editorposes::routeAcrossEffects (processor);
        else
            c.busy ? editorposes::loadBusySoundPreset (processor) : editorposes::loadBusySequence (processor);
        if (c.follow)
            editorposes::followOscillatorOne (processor);
    }
    const auto image = snapshotEditor (processor, c);
    if (posed)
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
    editorposes::prepareBrowser (editor.getBrowser(), c.browse);
    if (c.debugGrid != editor.isDebugGridEnabled())
        editor.keyPressed (juce::KeyPress ('g', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 'G'));
    if (c.editTargets)
        if (auto* perform = dynamic_cast<corvane::ui::widgets::MacrosSlideOut*> (editor.getWorkspace().getPage ((int) MainPage::perform)))
            perform->setEditingTargets (true);
    if (c.modulation)
        corvane::ui::matrix::enterRoutingMode (processor, 5, editor.getControlRegistry());
    if (c.busy) // the cards' listeners and the envelope curves catch up on the message loop
        bench::pumpMessages (150);
    if (c.hover)
        editorposes::hoverMatrixRow (editor, 5);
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
