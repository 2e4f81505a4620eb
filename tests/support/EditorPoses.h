#pragma once

#include <juce_core/juce_core.h>

class CorvaneAudioProcessor;

namespace corvane::ui
{
class Editor;
}
namespace corvane::ui::views
{
class BrowseView;
}

// Busy states of the instrument for looking at the editor: shared by the snapshot tool, the editor
// bench and the layout check, so all three look at the same sounds.
namespace editorposes
{
/** Routes to the effects page's destinations with the slot outputs posed as if playing, so the
    modulation rings show. */
void routeAcrossEffects (CorvaneAudioProcessor& processor);

/** Every sound-page card in use: phase filter, sub and noise up, oscillator 2 following, synced LFO,
    routes into both oscillators. */
void loadBusySoundPreset (CorvaneAudioProcessor& processor);

/** A factory sequence with extra routes (one negative) and a 32-step phrase. */
void loadBusySequence (CorvaneAudioProcessor& processor);

/** Oscillator 2 following oscillator 1. */
void followOscillatorOne (CorvaneAudioProcessor& processor);

/** Every matrix slot with a source and eight targets, every macro with eight targets and up. */
void routeEverySlot (CorvaneAudioProcessor& processor);

/** Shows the editor in a window on the matrix page with the pointer over a slot's row, as a user
    hovering it (the window stays on the desktop until the editor goes). */
void hoverMatrixRow (corvane::ui::Editor& editor, int slot);

/** The browser as a user leaves it: "" as opened, "category", "search", "empty" or "audition". */
void prepareBrowser (corvane::ui::views::BrowseView& browser, const juce::String& state);
} // namespace editorposes
