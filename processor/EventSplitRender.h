#pragma once

#include "processor/PerformEngine.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane
{
/** Renders one block in stretches between events so that each event takes effect at its own sample.

    The target provides render (start, numSamples), applyGenerated (const NoteEvent&) and
    handleMidi (const juce::MidiMessage&). Generated events at or before a MIDI event's sample go
    before it, in the order they were written; every sample is rendered exactly once. */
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

    for (const auto metadata : midi)
    {
        const auto eventTime = clampTime (metadata.samplePosition);
        applyGeneratedUpTo (eventTime);
        renderUpTo (eventTime);

        // Only channel messages (three bytes at most) mean anything to the instrument; longer ones such
        // as SysEx are skipped here, since building a message for them would allocate.
        if (metadata.numBytes <= 3)
            target.handleMidi (juce::MidiMessage (metadata.data, metadata.numBytes, (double) metadata.samplePosition));
    }

    applyGeneratedUpTo (numSamples);
    renderUpTo (numSamples);
}
} // namespace corvane
