/*
 * Counts what a processor reports to its listeners, as a host would hear it. Each value change
 * bumps the count and records the last index and value, overall and per index. Gesture begins and
 * ends are counted separately. Only notifications flagged as non-parameter state add to
 * stateEdits.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace corvane::test
{
/** Counts what the host hears from the processor: value changes and gestures, per parameter index. */
struct HostListener final : juce::AudioProcessorListener
{
    int changes = 0, gestureBegins = 0, gestureEnds = 0;
    int lastIndex = -1;
    float lastValue = -1.0f;
    std::map<int, float> lastValueByIndex;
    int stateEdits = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        ++changes;
        lastIndex = index;
        lastValue = value;
        // A later change to the same index overwrites the earlier one, so the map holds each
        // index's latest value only.
        lastValueByIndex[index] = value;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        stateEdits += details.nonParameterStateChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }
};
} // namespace corvane::test
