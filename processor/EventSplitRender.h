#pragma once

#include "processor/PerformEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane
{
/** All Sound Off (controller 120) or All Notes Off (controller 123), on any channel. */
inline bool endsEveryNote (const juce::MidiMessageMetadata& event) noexcept
{
    return event.numBytes == 3 && (event.data[0] & 0xf0) == 0xb0 && (event.data[1] == 120 || event.data[1] == 123);
}

/** Renders one block in stretches between events so that each event takes effect at its own sample.

    The target provides render (start, numSamples), applyGenerated (const NoteEvent&) and
    handleMidi (const juce::MidiMessage&). Generated events at or before a MIDI event's sample go
    before it, in the order they were written; every sample is rendered exactly once. MIDI events at one
    sample keep their buffer order, except that messages ending every note go before the rest. */
template <typename Target>
void renderSplitAtEvents (Target& target, int numSamples, const PerformEngine::NoteEvent* generated,
                          int numGenerated, const juce::MidiBuffer& midi)
{
    const auto clampTime = [numSamples] (int time) { return juce::jlimit (0, juce::jmax (numSamples, 0), time); };
    auto position = 0;
    auto nextGenerated = 0;

    const auto renderUpTo = [&] (int time)
    {
        if (position < time)
        {
            target.render (position, time - position);
            position = time;
        }
    };

    const auto applyGeneratedUpTo = [&] (int time)
    {
        for (; nextGenerated < numGenerated; ++nextGenerated)
        {
            const auto& event = generated[nextGenerated];
            const auto eventTime = clampTime (event.sampleOffset);
            if (eventTime > time)
                return;

            renderUpTo (eventTime);
            target.applyGenerated (event);
        }
    };

    const auto deliver = [&target] (const juce::MidiMessageMetadata& metadata)
    {
        // Only channel messages (three bytes at most) mean anything to the instrument; longer ones such
        // as SysEx are skipped here, since building a message for them would allocate.
        if (metadata.numBytes <= 3)
            target.handleMidi (juce::MidiMessage (metadata.data, metadata.numBytes, (double) metadata.samplePosition));
    };

    for (auto group = midi.cbegin(); group != midi.cend();)
    {
        const auto eventTime = clampTime ((*group).samplePosition);
        applyGeneratedUpTo (eventTime);
        renderUpTo (eventTime);

        auto groupEnd = group;
        while (groupEnd != midi.cend() && clampTime ((*groupEnd).samplePosition) == eventTime)
            ++groupEnd;

        // Hosts start the transport with All Notes Off / All Sound Off in the same block as a note at
        // sample 0, in either order; the note is meant to sound, so those go first within their sample.
        for (auto event = group; event != groupEnd; ++event)
            if (endsEveryNote (*event))
                deliver (*event);
        for (auto event = group; event != groupEnd; ++event)
            if (! endsEveryNote (*event))
                deliver (*event);

        group = groupEnd;
    }

    applyGeneratedUpTo (numSamples);
    renderUpTo (numSamples);
}
} // namespace corvane
