/*
 * Puts a processor, an editor or a browser view into busy states. For a processor it writes
 * parameters through the matrix helpers, assigns modulation routes, loads presets and sets
 * sequence steps. hoverMatrixRow and prepareBrowser instead need a built editor or view and act
 * through its widgets as a user would, with the message loop pumped. Each function stands alone
 * and needs no other to run first.
 */
#include "EditorPoses.h"

#include "dsp/ModulationTables.h"
#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "tests/widgets/GuiTestBench.h"
#include "ui/Editor.h"
#include "ui/matrix/ModulationRoutes.h"
#include "ui/pages/BrowseViewImpl.h"
#include "ui/pages/MatrixPage.h"

namespace editorposes
{
namespace matrix = corvane::ui::matrix;

void routeAcrossEffects (CorvaneAudioProcessor& processor)
{
    struct Route { int source, destination; float liveOutput; };
    // Each triple is a source index, a destination index and the output level to pose on that
    // source's slot.
    for (const auto& r : { Route { 5, 32, 0.6f }, Route { 2, 29, -0.5f }, Route { 4, 34, 0.3f } })
    {
        matrix::assignRoute (processor, r.source, r.destination);
        // assignRoute chooses the slot itself, so every slot is searched for the one now holding
        // this source. That slot's entry in the engine's modulation monitor, where slot 1 lands on
        // modulationMonitorFirstSlotEntry, is then given the posed output.
        for (int slot = 1; slot <= matrix::slotCount; ++slot)
            if (matrix::choiceIndexOf (processor.apvts, matrix::modSourceParameterId (slot)) == r.source)
                const_cast<corvane::dsp::ModulationMonitor&> (processor.engine.getModulationMonitor())
                    [(size_t) (corvane::dsp::modulationMonitorFirstSlotEntry + slot - 1)].store (r.liveOutput);
    }
}

void loadBusySoundPreset (CorvaneAudioProcessor& processor)
{
    auto& tree = processor.apvts;
    // The program is loaded first, so the choices, values and routes set below override it.
    processor.setCurrentProgram (3);
    struct Choice { const char* id; int index; };
    for (const auto& c : { Choice { "filterModel", 3 }, Choice { "oscRelation", 1 }, Choice { "lfo1Sync", 1 }, Choice { "lfo1Shape", 3 },
                           Choice { "osc1Wave", 5 }, Choice { "osc2Wave", 8 }, Choice { "subMode", 1 }, Choice { "subWave", 2 },
                           Choice { "driveMode", 2 }, Choice { "detuneMode", 1 } })
        matrix::setChoiceIndex (tree, c.id, c.index);
    struct Value { const char* id; float value; };
    for (const auto& v : { Value { "filterReso", 0.7f }, Value { "phaseMix", 0.8f }, Value { "phaseNotch", 0.9f }, Value { "filterCutoff", 900.0f },
                           Value { "subLevel", -12.0f }, Value { "noiseLevel", -30.0f }, Value { "osc1DcwDepth", 0.6f },
                           Value { "osc2DcwDepth", 0.35f }, Value { "lfo1Depth", 0.7f }, Value { "drive", 14.0f }, Value { "driveMix", 1.0f },
                           Value { "osc2DetuneHz", 3.5f } })
        matrix::setRealValue (tree, v.id, v.value);
    matrix::assignRoute (processor, 5, corvane::dsp::destinationIndexForParameter ("osc1DcwDepth"));
    matrix::assignRoute (processor, 1, corvane::dsp::destinationIndexForParameter ("osc2Level"));
}

void loadBusySequence (CorvaneAudioProcessor& processor)
{
    // Without the embedded preset, the routes and steps below are still applied over the current
    // state.
    if (auto xml = corvane::presets::loadEmbeddedPresetXml ("acid_seq_303.xml"))
        processor.applyPresetXml (*xml);
    for (const auto& [source, destination] : { std::pair { 5, 32 }, std::pair { 2, 29 }, std::pair { 4, 34 } })
        matrix::assignRoute (processor, source, destination);
    // Looks up the slot that the route from source 2 to destination 29 landed in and sets its
    // depth to -0.45 in real units. A null depth parameter skips this.
    if (auto* depth = matrix::routeDepthParameter (processor, matrix::findRouteSlot (processor, 2, 29), 29))
        depth->setValueNotifyingHost (depth->convertTo0to1 (-0.45f));
    processor.setStepCount (32);
    // Steps 6, 13, 20 and 27 get -1, and the others get 36 to 48, for example step 3 gets 36 + 15
    // % 13 = 38. The third argument holds on steps 3, 11, 19 and 27, the fourth on every fourth
    // step, and the last cycles from 0.6 to 0.85.
    for (int step = 0; step < 32; ++step)
        processor.setStep (step, step % 7 == 6 ? -1 : 36 + (step * 5) % 13, step % 8 == 3, step % 4 == 0, 0.6f + 0.05f * (float) (step % 6));
}

void followOscillatorOne (CorvaneAudioProcessor& processor)
{
    matrix::setChoiceIndex (processor.apvts, "oscRelation", 2);
}

void hoverMatrixRow (corvane::ui::Editor& editor, int slot)
{
    editor.showPage (corvane::ui::MainPage::matrix);
    auto* page = dynamic_cast<corvane::ui::widgets::MatrixPage*> (editor.getWorkspace().getPage ((int) corvane::ui::MainPage::matrix));
    // Without a MatrixPage in the workspace, the pose ends after the page switch.
    if (page == nullptr)
        return;
    // Screen bounds and mouse-over only mean something once the editor is on the desktop and
    // visible.
    if (! editor.isOnDesktop())
        editor.addToDesktop (0);
    editor.setVisible (true);
    auto& row = page->getRow (slot);
    // Over the row's slot number, away from its controls.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (row.getScreenBounds().toFloat().getTopLeft().translated (6.0f, 6.0f));
    // Waits, within a limit of 2000, until the row reports the pointer over it, then pumps
    // messages again.
    bench::pumpUntil ([&row] { return row.isMouseOverOrDragging (true); }, 2000);
    bench::pumpMessages (50);
}

void routeEverySlot (CorvaneAudioProcessor& processor)
{
    auto& tree = processor.apvts;
    for (int slot = 1; slot <= matrix::slotCount; ++slot)
    {
        matrix::setChoiceIndex (tree, matrix::modSourceParameterId (slot), slot);
        for (int target = 1; target <= matrix::targetsPerSlot; ++target)
        {
            // Destinations spread over choices 1 to 58: slot 1 with target 1 gives 1 + 9 % 58 =
            // 10, and target 2 gives 11.
            matrix::setChoiceIndex (tree, matrix::modDestParameterId (slot, target), 1 + (slot * 8 + target) % 58);
            matrix::setRealValue (tree, matrix::modDepthParameterId (slot, target), 0.3f);
        }
    }
    for (int macro = 1; macro <= matrix::macroCount; ++macro)
    {
        processor.setMacroValue (macro - 1, 0.5f, 1);
        for (int target = 1; target <= matrix::targetsPerSlot; ++target)
        {
            matrix::setChoiceIndex (tree, matrix::macroDestParameterId (macro, target), 1 + (macro * 8 + target) % 58);
            matrix::setRealValue (tree, matrix::macroDepthParameterId (macro, target), -0.4f);
        }
    }
}

void prepareBrowser (corvane::ui::views::BrowseView& view, const juce::String& state)
{
    auto& browser = view.getImpl();
    const auto search = [&browser] (const juce::String& text)
    {
        // Passing false means setText sends no change message, so the search handler is called
        // directly and runs once.
        browser.getSearchBox().setText (text, false);
        browser.onSearchTextChanged();
    };
    // Any other state, the empty string among them, leaves the browser as opened.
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
} // namespace editorposes
