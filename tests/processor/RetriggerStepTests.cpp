#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 32; // fine enough to place each note-on, whoever plays it

struct Note
{
    int note;
    double seconds;
    double overlap = 0.0; // held this long into the next note: a legato change
};

/** The largest one-sample step just after a note-on that found the voice sounding, against the mean
    step around it and the largest step the sound makes on its own (the edges of a pulse wave) before
    the note-on and once the new note has settled. */
struct Retrigger
{
    int sample = 0;
    float step = 0.0f, meanStep = 0.0f, ownStep = 0.0f;
    float allowed() const { return juce::jmax (10.0f * meanStep, 1.25f * ownStep); }
};

struct Render
{
    std::vector<float> channels[2];
    std::vector<int> retriggerBlocks; // first sample of each block in which a sounding voice took a note-on
};

Render renderPhrase (CorvaneAudioProcessor& processor, const std::vector<Note>& phrase)
{
    processor.prepareToPlay (rate, blockSize);
    juce::MidiBuffer timeline;
    double time = 0.0;
    for (const auto& n : phrase)
    {
        timeline.addEvent (juce::MidiMessage::noteOn (1, n.note, (juce::uint8) 110), (int) (time * rate));
        timeline.addEvent (juce::MidiMessage::noteOff (1, n.note), (int) ((time + n.seconds + n.overlap) * rate) - 1);
        time += n.seconds;
    }
    const auto total = (int) ((time + 0.1) * rate);

    Render render;
    const auto& voice = processor.engine.getVoice();
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start + blockSize <= total; start += blockSize)
    {
        midi.clear();
        midi.addEvents (timeline, start, blockSize, -start);
        const auto sounding = voice.isActive();
        const auto noteOns = voice.getNoteOnCount();
        processor.processBlock (buffer, midi);
        if (sounding && voice.getNoteOnCount() != noteOns)
            render.retriggerBlocks.push_back (start);
        for (int ch = 0; ch < 2; ++ch)
            render.channels[ch].insert (render.channels[ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }
    return render;
}

std::vector<Retrigger> measureRetriggers (const Render& render, int latency)
{
    std::vector<Retrigger> found;
    for (const auto start : render.retriggerBlocks)
    {
        Retrigger worst;
        for (const auto& x : render.channels)
        {
            const auto size = (int) x.size();
            const auto step = [&x] (int i) { return std::abs (x[(size_t) i] - x[(size_t) i - 1]); };
            const auto from = juce::jmax (1, start - 960), to = juce::jmin (size, start + 1440);
            if (to - from < 2)
                continue;
            double sum = 0.0;
            for (int i = from; i < to; ++i)
                sum += step (i);
            const auto mean = (float) (sum / (to - from));
            float own = 0.0f;
            for (int i = from; i < to; ++i)
                if (i < start || i >= start + 480)
                    own = juce::jmax (own, step (i));
            for (int i = juce::jmax (1, start); i < juce::jmin (size, start + blockSize + latency + 16); ++i)
                if (step (i) > worst.step)
                    worst = { i, step (i), mean, own };
        }
        found.push_back (worst);
    }
    return found;
}
} // namespace

// A note-on while the voice still sounds, from the keys, the arpeggiator or the sequencer, legato or
// not, makes no step in the output beyond what the signal's own slope gives.
TEST (Retrigger, FactorySoundsMakeNoStepAtANoteOnWhileSounding)
{
    const std::vector<std::vector<Note>> phrases { { { 36, 0.75 }, { 36, 0.75 } }, { { 36, 0.5 }, { 43, 0.5 } },
                                                   { { 36, 0.5, 0.1 }, { 43, 0.5 } } };
    int checked = 0;
    for (const auto& entry : corvane::presets::availableFactoryPresets())
    {
        for (size_t p = 0; p < phrases.size(); ++p)
        {
            CorvaneAudioProcessor processor;
            auto xml = corvane::presets::loadEmbeddedPresetXml (entry.xml);
            ASSERT_NE (xml, nullptr);
            ASSERT_TRUE (processor.applyPresetXml (*xml));
            const auto render = renderPhrase (processor, phrases[p]);
            for (const auto& r : measureRetriggers (render, processor.getLatencySamples()))
            {
                ++checked;
                if (r.step > 1e-4f)
                {
                    EXPECT_LE (r.step, r.allowed()) << entry.xml << ", phrase " << p << ": step " << r.step << " at sample " << r.sample
                                                     << " against a mean step of " << r.meanStep << " and its own largest of " << r.ownStep;
                }
            }
        }
    }
    EXPECT_GT (checked, 300);
}
