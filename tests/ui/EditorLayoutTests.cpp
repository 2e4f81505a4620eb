// The layout check: every page and overlay of the real editor, in the busy states a user reaches, in
// every built-in theme at 75 % and 100 %. It fails on text that does not fit, text below 9 px or
// below the contrast floors (4.5:1 enabled, 3:1 dimmed, measured against what is painted behind
// it), and on interactive components drawn over each other, naming the component and the numbers.

#include "EditorTestSupport.h"
#include "LayoutCheck.h"
#include "ThemeStateGuard.h"

#include "tests/support/EditorPoses.h"
#include "ui/BuiltInThemes.h"
#include "ui/matrix/RoutingMode.h"
#include "ui/pages/MacrosSlideOut.h"
#include "widgets/FloatingPanel.h"
#include "widgets/NamePromptDialog.h"

#include <functional>

namespace
{
using corvane::ui::Editor;
using corvane::ui::MainPage;

// One row of the check: the page and overlay to show, plus optional hooks that put the processor
// and the open editor into a busy state.
struct LayoutCase
{
    const char* name;
    MainPage page;
    Editor::Overlay overlay = Editor::Overlay::none;
    // Runs on the processor after the opening state is restored and before the editor opens, so
    // the editor is built from the posed state.
    std::function<void (CorvaneAudioProcessor&)> pose = {};
    // Runs on the open editor once per theme and scale, after the scale is set; empty means the
    // case is just the page and overlay.
    std::function<void (Editor&, CorvaneAudioProcessor&)> prepare = {};
};

// Each name starts its findings' lines in the failure report, so names should tell cases apart.
const LayoutCase layoutCases[] = {
    { "sound", MainPage::sound },
    { "sound, routes on both oscillators", MainPage::sound, Editor::Overlay::none, editorposes::loadBusySoundPreset },
    { "sound, oscillator 2 following", MainPage::sound, Editor::Overlay::none,
      [] (CorvaneAudioProcessor& p) { editorposes::loadBusySoundPreset (p); editorposes::followOscillatorOne (p); } },
    { "perform", MainPage::perform },
    { "perform, sequence, editing targets", MainPage::perform, Editor::Overlay::none, editorposes::loadBusySequence,
      [] (Editor& editor, CorvaneAudioProcessor&)
      {
          // If the page at that index is not a MacrosSlideOut the cast gives null and the case is
          // checked without target editing.
          if (auto* page = dynamic_cast<corvane::ui::widgets::MacrosSlideOut*> (editor.getWorkspace().getPage ((int) MainPage::perform)))
              page->setEditingTargets (true);
      } },
    { "pattern, 32-step phrase", MainPage::pattern, Editor::Overlay::none, editorposes::loadBusySequence },
    { "effects", MainPage::effects },
    { "effects, routing", MainPage::effects, Editor::Overlay::none, editorposes::routeAcrossEffects,
      [] (Editor& editor, CorvaneAudioProcessor& p) { corvane::ui::matrix::enterRoutingMode (p, 5, editor.getControlRegistry()); } },
    { "matrix, an empty row hovered", MainPage::matrix, Editor::Overlay::none, {},
      [] (Editor& editor, CorvaneAudioProcessor&) { editorposes::hoverMatrixRow (editor, 5); } },
    { "matrix, every slot", MainPage::matrix, Editor::Overlay::none, editorposes::routeEverySlot },
    { "browse", MainPage::sound, Editor::Overlay::browse },
    { "browse, category", MainPage::sound, Editor::Overlay::browse, {},
      [] (Editor& editor, CorvaneAudioProcessor&) { editorposes::prepareBrowser (editor.getBrowser(), "category"); } },
    { "browse, search", MainPage::sound, Editor::Overlay::browse, {},
      [] (Editor& editor, CorvaneAudioProcessor&) { editorposes::prepareBrowser (editor.getBrowser(), "search"); } },
    { "browse, nothing found", MainPage::sound, Editor::Overlay::browse, {},
      [] (Editor& editor, CorvaneAudioProcessor&) { editorposes::prepareBrowser (editor.getBrowser(), "empty"); } },
    { "settings", MainPage::effects, Editor::Overlay::settings },
    { "save prompt", MainPage::sound, Editor::Overlay::none, {},
      [] (Editor& editor, CorvaneAudioProcessor&)
      {
          // The prompt can still be open from the previous theme or scale, since prepare runs for
          // each of them and nothing closes it until the case ends, so only the first pass opens
          // one.
          if (halvet::widgets::NamePromptDialog::numOpenPrompts() == 0)
              editor.promptPresetName ("bass 1", [] (juce::String) {});
          // Waits the panel's animation time plus 100 ms so the recording catches the dialog fully
          // shown rather than mid-fade.
          bench::pumpMessages (halvet::widgets::FloatingPanel::animationMs + 100); // faded in
      } },
};

struct EditorLayout : editortest::EditorFixture
{
    corvane::testsupport::ThemeStateGuard themeGuard;
};
} // namespace

TEST_F (EditorLayout, EveryPageAndOverlayFitsAndReadsInEveryThemeAndScale)
{
    processor.setRateAndBufferSizeDetails (48000.0, 256);
    processor.prepareToPlay (48000.0, 256);
    // Snapshot taken after preparing to play; every case restores it first, so one case's pose
    // never carries into the next.
    const auto opening = editortest::stateOf (processor);

    juce::StringArray failures;
    for (const auto& layoutCase : layoutCases)
    {
        processor.setStateInformation (opening.getData(), (int) opening.getSize());
        if (layoutCase.pose)
            layoutCase.pose (processor);
        // A fresh editor for each case, closed at the end of the case, so it reads the state the
        // pose just set.
        auto& shown = open();
        shown.showPage (layoutCase.page);
        shown.showOverlay (layoutCase.overlay);
        bench::pumpMessages (120); // listeners and curves catch up

        // Every case is checked in each built-in theme at two scales, so with three themes a case
        // yields six recordings.
        for (const auto& theme : corvane::ui::builtInThemes)
        {
            shown.getSettingsPanel().onThemeChosen (theme.id);
            for (const auto scale : { 0.75f, 1.0f })
            {
                shown.setDisplayScale (scale);
                if (layoutCase.prepare) // after the scale, which moves what the pointer is over
                    layoutCase.prepare (shown, processor);
                // Refreshed after prepare and the scale change so the recorded text shows current
                // values, not those from the previous pass.
                shown.refreshReadouts();
                const auto recording = layoutcheck::record (shown);
                // Text is judged against the recording, which holds what is painted behind it,
                // while overlaps are read from the editor's components.
                auto findings = layoutcheck::checkText (recording, shown, scale);
                for (auto& finding : layoutcheck::checkOverlaps (shown, scale))
                    findings.push_back (std::move (finding));
                // A line reads like "sound | <theme id> 75% | kind | message", with 0.75 rounded
                // to 75.
                for (const auto& finding : findings)
                    failures.add (juce::String (layoutCase.name) + " | " + theme.id + " " + juce::String (juce::roundToInt (scale * 100)) + "% | "
                                  + finding.kind + " | " + finding.message);
            }
        }
        close();
    }

    // Findings are gathered instead of asserted in the loop, so a single run reports every failure
    // across all cases, themes and scales, with the total first.
    EXPECT_TRUE (failures.isEmpty()) << failures.size() << " findings:\n" << failures.joinIntoString ("\n");
}
