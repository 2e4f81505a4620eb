#pragma once

#include <juce_core/juce_core.h>

class CorvaneAudioProcessor;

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

/** Every matrix slot with a source and eight targets, every macro with eight targets and up. */
void routeEverySlot (CorvaneAudioProcessor& processor);

/** The browser as a user leaves it: "" as opened, "category", "search", "empty" or "audition". */
void prepareBrowser (corvane::ui::views::BrowseView& browser, const juce::String& state);
} // namespace editorposes
