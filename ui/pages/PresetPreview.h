#pragma once

#include "processor/PresetCatalogue.h"
#include "ui/pages/BrowserParts.h"
#include "widgets/FrameTimer.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

class CorvaneAudioProcessor;

namespace corvane::ui::views
{
/** Auditions a preset: loads it for a moment, plays one note, releases it and puts the sound from
    before back. The processor keeps that sound aside, so a host saving meanwhile saves it. Message thread. */
class PresetPreviewController : private halvet::widgets::FrameTimer
{
public:
    enum State : int
    {
        none = 0,
        ready = 1,
        playing = 3,
        error = 4
    };

    static constexpr double noteOffMs = 900.0;
    static constexpr double restoreMs = 1700.0;
    static constexpr float velocity = 0.86f;

    /** Milliseconds; the framework's high-resolution counter unless a test gives its own. */
    using Clock = std::function<double()>;

    explicit PresetPreviewController (CorvaneAudioProcessor& processor, Clock clock = {});
    ~PresetPreviewController() override;

    std::function<void()> onStateChanged;

    /** Takes a copy of the entry, so a rescan that replaces the browser's lists cannot leave it dangling.
        Another entry ends a running audition; the same one leaves it running. */
    void setEntry (const presets::PresetEntry* entry);
    bool holds (const presets::PresetEntry* entry) const;

    void start();
    /** Ends an audition and restores the sound from before it; safe at any time. */
    void stop();
    /** One timer step (the timer's own, or a test's after moving its clock). */
    void tick();

    State getState() const noexcept { return state; }
    int getNote() const noexcept { return note; }
    bool isNoteOffSent() const noexcept { return noteOffSent; }

    /** 36 for bass, sub or reese, 60 for lead, pluck or bell, else 48; the first tag that decides wins. */
    static int noteForTags (const std::vector<juce::String>& tags);

private:
    void timerCallback() override { tick(); }
    State idleState() const;

    CorvaneAudioProcessor& processor;
    Clock clock;
    std::optional<presets::PresetEntry> entry;
    State state = none;
    double startTime = 0.0;
    int note = -1;
    bool noteOffSent = false, isPlaying = false;
};

/** The audition's play and stop button; its display state mirrors the controller's. */
class PreviewPlayButton final : public StatefulIconButton
{
public:
    PreviewPlayButton();
};

/** The audition row: a well with the status text and a fixed level figure. */
void paintPreviewStatus (juce::Graphics& g, juce::Rectangle<int> area, PresetPreviewController::State state);
} // namespace corvane::ui::views
