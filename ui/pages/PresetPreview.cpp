/*
 * Runs a short preset audition and draws its status. start reads the entry's XML, asks the
 * processor to begin an audition, queues a panic and one note chosen from the tags, then starts a
 * 30 Hz timer. On each step, tick sends the note-off after noteOffMs and stops at restoreMs, or
 * stops early once the processor has ended the audition some other way. stop ends the audition,
 * clears the note, recomputes the idle state and calls onStateChanged. The button and the status
 * painter only map a State value to an icon or a look.
 */
#include "ui/pages/PresetPreview.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/FontRoles.h"
#include "ui/Icons.h"
#include "ui/pages/PresetSummary.h"
#include "widgets/SurfaceStylePainters.h"

#include <cmath>

namespace corvane::ui::views
{
PresetPreviewController::PresetPreviewController (CorvaneAudioProcessor& processorToUse, Clock clockToUse)
    : processor (processorToUse), clock (std::move (clockToUse))
{
    if (! clock)
        clock = [] { return juce::Time::getMillisecondCounterHiRes(); };
}

PresetPreviewController::~PresetPreviewController()
{
    // Cleared first, so the stop below ends any audition without calling back into an owner that
    // is being destroyed.
    onStateChanged = nullptr;
    stop();
}

bool PresetPreviewController::holds (const presets::PresetEntry* candidate) const
{
    // Two nulls count as the same, and a null never matches an entry. Otherwise only the xml
    // identifier is compared, so a refreshed copy from a rescan counts as the same preset.
    if (candidate == nullptr || ! entry.has_value())
        return candidate == nullptr && ! entry.has_value();
    return candidate->xml == entry->xml;
}

void PresetPreviewController::setEntry (const presets::PresetEntry* newEntry)
{
    // A different entry stops any audition before being stored; the same one just replaces the
    // stored copy and keeps playing.
    if (! holds (newEntry))
    {
        stop();
        entry.reset();
        if (newEntry != nullptr)
            entry = *newEntry;
    }
    else if (newEntry != nullptr)
    {
        entry = *newEntry;
    }

    // A running audition keeps the playing state; otherwise the state follows whether the entry is
    // present and available.
    if (state != playing)
        state = idleState();
}

PresetPreviewController::State PresetPreviewController::idleState() const
{
    return entry.has_value() && entry->available ? ready : none;
}

int PresetPreviewController::noteForTags (const std::vector<juce::String>& tags)
{
    const auto containsAny = [] (const juce::String& tag, std::initializer_list<const char*> words)
    {
        for (const auto* word : words)
            if (tag.containsIgnoreCase (word))
                return true;
        return false;
    };

    // Tags are tried in order, and within one tag bass words come before lead and pad words.
    // {"Pad", "Bass"} gives 48 and {"bass lead"} gives 36; no tags, or none that match, give 48.
    for (const auto& tag : tags)
    {
        if (containsAny (tag, { "bass", "sub", "reese" }))
            return 36;
        if (containsAny (tag, { "lead", "pluck", "bell" }))
            return 60;
        if (containsAny (tag, { "pad", "texture" }))
            return 48;
    }
    return 48;
}

void PresetPreviewController::start()
{
    // With no usable entry the state becomes none and nothing is stopped.
    if (! entry.has_value() || ! entry->available)
    {
        state = none;
        return;
    }

    stop();
    const auto xml = readPresetXml (*entry);
    // Only a document whose root is PARAMS is offered to the processor; anything else is an error
    // with no audition begun.
    if (xml == nullptr || ! xml->hasTagName ("PARAMS"))
    {
        state = error;
        return;
    }

    // What plays is stopped only for a preview that sounds: a refused one leaves it playing.
    if (! processor.beginAudition (*xml))
    {
        state = error;
        return;
    }

    // The panic is queued before the note-on, so the preview note follows it.
    processor.pushPanic();
    note = noteForTags (entry->tags);
    processor.pushNoteOn (note, velocity);
    noteOffSent = false;
    // Timing runs from this clock reading. At 30 Hz a tick comes about every 33 ms, so the
    // note-off at 900 ms and the restore at 1700 ms land up to one tick late.
    startTime = clock();
    isPlaying = true;
    state = playing;
    startTimerHz (30);
}

void PresetPreviewController::tick()
{
    if (! isPlaying)
        return;

    // A load, a save or a host's state ended the audition already: only the button is left to update.
    if (! processor.isAuditioning())
    {
        // stop still calls endAudition here, because isPlaying is still true.
        stop();
        return;
    }

    const auto elapsed = clock() - startTime;
    // The flag sends the note-off once. A tick at 950 ms sends it, and ticks until 1700 ms only
    // wait.
    if (! noteOffSent && elapsed >= noteOffMs)
    {
        if (note >= 0)
            processor.pushNoteOff (note);
        noteOffSent = true;
    }
    if (elapsed >= restoreMs)
        stop();
}

void PresetPreviewController::stop()
{
    // Safe with no audition: the processor is touched only while isPlaying is set, and the rest
    // just resets fields.
    stopTimer();
    if (isPlaying)
    {
        if (note >= 0)
            processor.pushNoteOff (note);
        processor.endAudition();
    }

    note = -1;
    noteOffSent = false;
    isPlaying = false;
    state = idleState();
    if (onStateChanged)
        onStateChanged();
}

PreviewPlayButton::PreviewPlayButton()
    : StatefulIconButton ("Preview", [] (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour, int shown)
                          {
                              // The button's shown value is compared with the playing enum, so any
                              // other state draws the play icon.
                              const auto icon = shown == PresetPreviewController::playing ? IconId::pause : IconId::play;
                              drawIcon (g, icon, area, colour, 4.0f);
                          })
{
}

void paintPreviewStatus (juce::Graphics& g, juce::Rectangle<int> area, PresetPreviewController::State state)
{
    halvet::widgets::paintSurfaceStyle (g, area, halvet::theme::SurfaceRole::surfaceDisplayWell);

    // An 8 px inset at the sides and 4 px at top and bottom, each clamped at zero. A 200 x 40 area
    // gives a 184 x 32 inner box.
    auto inner = juce::Rectangle<int> (area.getX() + 8, area.getY() + 4, juce::jmax (0, area.getWidth() - 16),
                                       juce::jmax (0, area.getHeight() - 8));
    if (inner.isEmpty())
        return;
    // Up to 44 px are reserved on the left, then an 8 px gap only if more than 8 px remain: 184
    // becomes 140, then 132.
    inner.removeFromLeft (juce::jmin (44, inner.getWidth()));
    if (inner.getWidth() > 8)
        inner.removeFromLeft (8);

    struct Look
    {
        const char* text;
        juce::Colour textColour, track, bar;
    };
    const auto disabled = browserColour ("text.disabled");
    const auto primary = browserColour ("accent.primary");
    const auto look = [&]() -> Look
    {
        switch (state)
        {
            case PresetPreviewController::ready:
                return { "READY", browserColour ("text.secondary"), browserColour ("border.hair"), primary.withAlpha (0.38f) };
            case PresetPreviewController::playing:
                return { "PLAYING PREVIEW", primary, browserColour ("border.hair"), primary.withAlpha (0.95f) };
            case PresetPreviewController::error:
                return { "PREVIEW ERROR", disabled, disabled.withAlpha (0.18f), disabled.withAlpha (0.24f) };
            case PresetPreviewController::none:
            default:
                return { "NO PREVIEW AVAILABLE", disabled, disabled.withAlpha (0.18f), disabled.withAlpha (0.24f) };
        }
    }();

    const auto textHeight = juce::jmin (22, inner.getHeight());
    drawRoleText (g, FontRole::caption, look.text, inner.withHeight (textHeight), look.textColour,
                  juce::Justification::centredLeft);

    const auto top = inner.getY() + textHeight + 2;
    // With a 32 px inner height the text takes 22, min (14, 10) - 4 gives a 6 px bar, and the
    // track starts 24 px below the inner top.
    const auto barHeight = juce::jmax (0, juce::jmin (14, inner.getHeight() - textHeight) - 4);
    const juce::Rectangle<float> track ((float) inner.getX(), (float) top, (float) inner.getWidth(), (float) barHeight);
    g.setColour (look.track);
    g.fillRoundedRectangle (track, 3.0f);

    g.setColour (look.bar);
    const auto centre = (float) top + (float) barHeight / 2.0f;
    // Eighteen 1 px bars in a fixed pattern from |sin (0.83 i)|, not from the audio. Each
    // half-height lies between 0.35 and 0.9 of half the bar height, and the bars are centred on
    // the track and spread over its width less 5 px at each end.
    for (int i = 0; i < 18; ++i)
    {
        const auto x = (float) std::lround (inner.getX() + 5 + (inner.getWidth() - 10) * i / 18.0);
        const auto half = ((float) std::abs (std::sin (0.83 * i)) * 0.55f + 0.35f) * (float) barHeight / 2.0f;
        g.fillRect (x, centre - half, 1.0f, 2.0f * half);
    }
}
} // namespace corvane::ui::views
