// Speed of the whole instrument: renders through the real processor, stereo at 48 kHz in blocks of
// 256, and prints each case's real-time factor (seconds of audio per second of CPU) and its worst
// block's time as a share of the block period.
//
//   corvane_bench [seconds per case] [case letters, e.g. "ab"]

#include "ToolSupport.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
using namespace corvane::tools;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}

struct Case
{
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    juce::MidiBuffer (*timeline) (int totalSamples);
    const char* target;
};

juce::MidiBuffer oneHeldNote (int)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 0.9f), 0);
    return midi;
}

juce::MidiBuffer sixteenthNotes (int totalSamples)
{
    // 1/16 notes at 120 BPM, legato off, wandering over two octaves so the glide always moves.
    std::vector<PhraseNote> phrase;
    const int pattern[] = { 36, 48, 43, 39, 55, 31, 46, 41 };
    for (int i = 0; i * 0.125 * sampleRate < totalSamples; ++i)
        phrase.push_back ({ pattern[i % 8], 0.125 });
    return phraseToMidi (phrase, sampleRate, 0.85f, 0.8);
}

juce::MidiBuffer silence (int) { return {}; }

const std::vector<Case>& cases()
{
    static const std::vector<Case> all {
        { "a: init sound, one held note", {}, oneHeldNote, "150x" },
        { "b: heaviest voice settings, 1/16 notes",
          { { "osc1Wave", 5.0f }, { "osc2Wave", 7.0f }, { "osc2Level", 0.0f }, { "pdMorphAmount", 0.5f },
            { "syncOsc1", 1.0f }, { "syncOsc2", 1.0f }, { "osc1DcwDepth", 1.0f }, { "osc2DcwDepth", 1.0f },
            { "osc1DcwDecay", 0.2f }, { "osc2DcwDecay", 0.3f }, { "osc1PulseWidth", 0.3f }, { "osc2PulseWidth", 0.7f },
            { "subMode", 1.0f }, { "subWave", 9.0f }, { "subDcwDepth", 0.6f }, { "subLevel", -6.0f },
            { "noiseLevel", -18.0f }, { "noiseColour", 1.0f }, { "noiseRouting", 0.5f }, { "feedbackAmount", 0.5f },
            { "osc2Detune", 35.0f }, { "reeseSpread", 1.0f }, { "stereoWidth", 1.0f }, { "reeseBeat", 3.0f }, { "oscDrift", 0.6f },
            { "lfo1Depth", 1.0f }, { "lfo1Rate", 5.0f }, { "mod2Source", 5.0f }, { "mod2Target1Dest", 1.0f },
            { "mod2Target1Depth", 0.5f }, { "mod2Target2Dest", 4.0f }, { "mod2Target2Depth", 0.3f }, { "glideTime", 0.06f } },
          sixteenthNotes, "60x" },
        { "c: idle", {}, silence, "500x" },
    };
    return all;
}

void runCase (const Case& c, double seconds)
{
    CorvaneAudioProcessor processor;
    for (const auto& [id, value] : c.settings)
        if (! setParameter (processor, id, value))
            std::printf ("  (no parameter \"%s\")\n", id);
    processor.prepareToPlay (sampleRate, blockSize);

    const auto totalSamples = (int) (seconds * sampleRate);
    const auto timeline = c.timeline (totalSamples);
    juce::AudioBuffer<float> block (2, blockSize);

    double worstBlock = 0.0;
    int worstBlockStart = 0;
    const auto cpuStart = threadCpuSeconds();
    auto blockStart = std::chrono::steady_clock::now();
    renderTimeline (processor, timeline, totalSamples, blockSize, block, [&] (int start, int)
    {
        const auto now = std::chrono::steady_clock::now();
        const auto took = std::chrono::duration<double> (now - blockStart).count();
        if (took > worstBlock)
        {
            worstBlock = took;
            worstBlockStart = start;
        }
        blockStart = now;
    });
    const auto cpu = threadCpuSeconds() - cpuStart;

    const auto blockPeriod = blockSize / sampleRate;
    std::printf ("%-42s %8.1fx real time (target %s)   worst block %5.1f%% of its period (at %.3f s)\n", c.name,
                 seconds / std::max (cpu, 1e-9), c.target, 100.0 * worstBlock / blockPeriod, worstBlockStart / sampleRate);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 20.0;
    std::printf ("Corvane benchmark: %.0f s per case, stereo, %.0f Hz, blocks of %d\n", seconds, sampleRate, blockSize);
    const juce::String only = argc > 2 ? argv[2] : "abc";
    for (const auto& c : cases())
        if (only.containsChar (c.name[0]))
            runCase (c, seconds);
    return 0;
}
