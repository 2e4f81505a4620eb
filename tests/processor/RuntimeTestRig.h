/*
 * A test rig that owns a processor prepared at 48 kHz for stereo blocks of up to 4096 samples.
 * Tests queue note-on, note-off and controller events on MIDI channel 1 at sample offsets, then
 * call block, which runs processBlock and empties the queue. Parameters are looked up by ID. An
 * unknown ID records a test failure and falls back to outputGain, so a reference can still be
 * returned.
 */
#pragma once

#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace corvane::test
{
/** A prepared processor at 48 kHz with a MIDI buffer to fill and blocks to run. */
struct ProcessorRig
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int maxBlockSize = 4096;

    CorvaneAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, maxBlockSize };
    juce::MidiBuffer midi;

    ProcessorRig()
    {
        processor.setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
        processor.prepareToPlay (sampleRate, maxBlockSize);
        midi.ensureSize (4096);
    }

    void block (int numSamples = 512)
    {
        // With avoidReallocating set, any size up to maxBlockSize reuses the storage allocated at
        // construction, and the samples are not cleared beforehand.
        buffer.setSize (2, numSamples, false, false, true);
        processor.processBlock (buffer, midi);
        // Clearing here means each queued event reaches exactly one block.
        midi.clear();
    }

    void noteOn (int note, int time = 0, juce::uint8 velocity = 100) { midi.addEvent (juce::MidiMessage::noteOn (1, note, velocity), time); }
    void noteOff (int note, int time = 0) { midi.addEvent (juce::MidiMessage::noteOff (1, note), time); }
    void controller (int number, int value, int time = 0) { midi.addEvent (juce::MidiMessage::controllerEvent (1, number, value), time); }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* found = processor.apvts.getParameter (id);
        if (found == nullptr)
            ADD_FAILURE() << "no parameter " << id;
        return found != nullptr ? *found : *processor.apvts.getParameter ("outputGain");
    }

    /** Sets a parameter to a real value the way a host's automation does. */
    void set (const juce::String& id, float realValue)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
    }

    float raw (const juce::String& id) const { return processor.apvts.getRawParameterValue (id)->load(); }
    int currentNote() const { return processor.engine.getCurrentNote(); }
};
} // namespace corvane::test
