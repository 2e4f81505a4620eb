#pragma once

#include "processor/CorvaneAudioProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace corvane::tools
{
/** Sets a parameter by identifier to a plain value, as a host would; false when there is none. */
inline bool setParameter (CorvaneAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    if (parameter == nullptr)
        return false;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    return true;
}

/** One note of a phrase: a MIDI note (or -1 for a rest) and how long it lasts. */
struct PhraseNote
{
    int note = -1;
    double seconds = 0.0;
};

/** Turns a phrase into timed MIDI: each note starts at its slot and ends gate x its length later. */
inline juce::MidiBuffer phraseToMidi (const std::vector<PhraseNote>& phrase, double sampleRate, float velocity, double gate = 1.0)
{
    juce::MidiBuffer midi;
    double time = 0.0;
    for (const auto& step : phrase)
    {
        if (step.note >= 0)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, step.note, velocity), (int) (time * sampleRate));
            midi.addEvent (juce::MidiMessage::noteOff (1, step.note), (int) ((time + step.seconds * gate) * sampleRate) - 1);
        }
        time += step.seconds;
    }
    return midi;
}

/** Runs the processor block by block over a MIDI timeline; calls onBlock after each block. */
template <typename OnBlock>
void renderTimeline (CorvaneAudioProcessor& processor, const juce::MidiBuffer& timeline, int totalSamples, int blockSize,
                     juce::AudioBuffer<float>& block, OnBlock&& onBlock)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < totalSamples; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, totalSamples - start);
        midi.clear();
        midi.addEvents (timeline, start, n, -start);
        block.setSize (block.getNumChannels(), n, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        onBlock (start, n);
    }
}
} // namespace corvane::tools
