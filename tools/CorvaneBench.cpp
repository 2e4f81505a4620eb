// Speed of the whole instrument: renders through the real processor, stereo in blocks of 256 (at
// 48 kHz unless a case says otherwise), and prints each case's real-time factor (seconds of audio per
// second of CPU) and its worst block's time as a share of the block period.
//
//   corvane_bench [seconds per case] [case letters, e.g. "ab"]

#include "ToolSupport.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace
{
using namespace corvane::tools;

// The rate for any Case that does not give its own.
constexpr double defaultRate = 48000.0;
// The worst-block share divides by `blockSize / sampleRate`, about 5.33 ms at 48 kHz.
constexpr int blockSize = 256;

// CPU time of the calling thread only, so other threads and other load on the machine stay out of
// the real-time factor.
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1e-9;
}

// One benchmark run: parameter values set before `prepareToPlay`, a function that builds the whole
// MIDI timeline up front, the target text to print, and an optional automation hook.
struct Case
{
    // Its first character is the case letter matched against the command line.
    const char* name;
    std::vector<std::pair<const char*, float>> settings;
    // Called once with the total sample count and the rate; events are placed by sample position.
    juce::MidiBuffer (*timeline) (int totalSamples, double sampleRate);
    const char* target;
    double sampleRate = defaultRate;
    /** Changes settings as a player would, after the block that ended at the given time. */
    void (*automation) (CorvaneAudioProcessor&, double seconds) = nullptr;
};

// Note 36 starts at sample 0 and is never released.
juce::MidiBuffer oneHeldNote (int, double)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 0.9f), 0);
    return midi;
}

juce::MidiBuffer sixteenthNotes (int totalSamples, double sampleRate)
{
    // 1/16 notes at 120 BPM, legato off, wandering over two octaves so the glide always moves.
    std::vector<PhraseNote> phrase;
    const int pattern[] = { 36, 48, 43, 39, 55, 31, 46, 41 };
    // Each note lasts 0.125 s, and notes are added while their start lies inside the render: 20 s
    // at 48 kHz gives 160 notes.
    for (int i = 0; i * 0.125 * sampleRate < totalSamples; ++i)
        phrase.push_back ({ pattern[i % 8], 0.125 });
    return phraseToMidi (phrase, sampleRate, 0.85f, 0.8);
}

// No events, which times the processor with nothing playing.
juce::MidiBuffer silence (int, double) { return {}; }

/** Flips the filter model (ladder, diode, ladder, phase) every 250 ms and the drive position every 300 ms. */
void flipModelAndDrivePosition (CorvaneAudioProcessor& processor, double seconds)
{
    static constexpr float models[] = { 0.0f, 1.0f, 0.0f, 3.0f };
    // Sets a parameter only when its value differs, so blocks between switch points make no
    // parameter changes.
    const auto setWhenMoved = [&processor] (const char* id, float value)
    {
        if (processor.apvts.getRawParameterValue (id)->load() != value)
            setParameter (processor, id, value);
    };
    // `seconds / 0.25` counts 250 ms steps: at 0.6 s the step is 2, which picks `models[2]` = 0.
    setWhenMoved ("filterModel", models[(int) (seconds / 0.25) % 4]);
    // Alternates 0 and 1 every 300 ms: at 0.65 s, `(int) (0.65 / 0.3)` = 2, so 0.
    setWhenMoved ("drivePosition", (float) ((int) (seconds / 0.3) % 2));
}

/** Everything the shaping stages and the output chain can do at once. */
const std::vector<std::pair<const char*, float>>& heavyShapingSettings()
{
    // Built once in a function-local static and returned by reference; cases d and e each copy it
    // into their Case.
    static const std::vector<std::pair<const char*, float>> settings {
        { "osc1Wave", 0.0f }, { "osc2Wave", 5.0f }, { "osc2Level", -3.0f }, { "osc1DcwDepth", 0.8f }, { "osc2Detune", 20.0f },
        { "subLevel", -6.0f }, { "filterModel", 0.0f }, { "filterCutoff", 300.0f }, { "filterReso", 0.85f },
        { "filterEnvAmount", 36.0f }, { "filterAttack", 0.002f }, { "filterDecay", 0.12f }, { "filterSustain", 0.2f },
        { "driveMode", 0.0f }, { "drive", 22.0f }, { "driveAutoMakeup", 1.0f }, { "mbdEnable", 1.0f },
        { "mbdLowAmount", 12.0f }, { "mbdMidAmount", 9.0f }, { "mbdHighAmount", 6.0f }, { "modFxEnable", 1.0f },
        { "modFxMode", 2.0f }, { "modFxFeedback", 0.6f }, { "modFxMix", 0.5f }, { "postEqEnable", 1.0f },
        { "postEqTilt", 3.0f }, { "postEqNotchDepth", 0.5f }, { "lfo1Depth", 1.0f }, { "lfo1Rate", 3.0f },
        // All eight matrix slots, each with two targets.
        { "mod1Source", 5.0f }, { "matrix1Mode", 2.0f }, { "mod1Target1Dest", 1.0f }, { "mod1Target1Depth", 0.3f },
        { "mod1Target2Dest", 26.0f }, { "mod1Target2Depth", 0.2f },
        { "mod2Source", 8.0f }, { "mod2Target1Dest", 2.0f }, { "mod2Target1Depth", 0.2f }, { "mod2Target2Dest", 4.0f },
        { "mod2Target2Depth", 0.4f },
        { "mod3Source", 1.0f }, { "mod3Target1Dest", 14.0f }, { "mod3Target1Depth", 0.1f }, { "mod3Target2Dest", 29.0f },
        { "mod3Target2Depth", 0.2f },
        { "mod4Source", 11.0f }, { "mod4Target1Dest", 10.0f }, { "mod4Target1Depth", 0.3f }, { "mod4Target2Dest", 33.0f },
        { "mod4Target2Depth", 0.3f },
        { "mod5Source", 2.0f }, { "mod5Target1Dest", 34.0f }, { "mod5Target1Depth", 0.2f }, { "mod5Target2Dest", 23.0f },
        { "mod5Target2Depth", 0.3f },
        { "mod6Source", 9.0f }, { "mod6Target1Dest", 28.0f }, { "mod6Target1Depth", 0.2f }, { "mod6Target2Dest", 30.0f },
        { "mod6Target2Depth", 0.2f },
        { "mod7Source", 12.0f }, { "matrix7Curve", 1.0f }, { "mod7Target1Dest", 21.0f }, { "mod7Target1Depth", 0.2f },
        { "mod7Target2Dest", 31.0f }, { "mod7Target2Depth", 0.2f },
        { "mod8Source", 6.0f }, { "mod8Target1Dest", 13.0f }, { "mod8Target1Depth", 0.3f }, { "mod8Target2Dest", 32.0f },
        { "mod8Target2Depth", 0.2f },
        { "delayEnable", 1.0f }, { "delayPingPong", 1.0f }, { "delayFeedback", 0.5f }, { "delayMix", 0.3f },
        { "reverbEnable", 1.0f }, { "reverbMix", 0.3f }, { "crushEnable", 1.0f }, { "crushBits", 10.0f },
        { "crushRateHz", 16000.0f }, { "crushJitter", 0.5f }, { "crushDither", 1.0f }, { "limiterEnable", 1.0f },
    };
    return settings;
}

const std::vector<Case>& cases()
{
    // Built on the first call. The targets are only printed, and nothing compares them with the
    // result.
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
        { "d: heavy shaping and effects, 1/16 notes", heavyShapingSettings(), sixteenthNotes, "40x", 48000.0, flipModelAndDrivePosition },
        { "e: case d at 96 kHz", heavyShapingSettings(), sixteenthNotes, "-", 96000.0, flipModelAndDrivePosition },
    };
    return all;
}

void runCase (const Case& c, double seconds)
{
    // A fresh processor per case, so settings and state do not carry over between cases.
    CorvaneAudioProcessor processor;
    // A missing id is reported and the case still runs with the remaining settings.
    for (const auto& [id, value] : c.settings)
        if (! setParameter (processor, id, value))
            std::printf ("  (no parameter \"%s\")\n", id);
    const auto sampleRate = c.sampleRate;
    processor.prepareToPlay (sampleRate, blockSize);

    // 20 s at 48 kHz is 960000 samples; case e at 96 kHz renders twice as many for the same
    // seconds.
    const auto totalSamples = (int) (seconds * sampleRate);
    // Built before the clocks start, so making the MIDI is not counted.
    const auto timeline = c.timeline (totalSamples, sampleRate);
    juce::AudioBuffer<float> block (2, blockSize);

    double worstBlock = 0.0;
    int worstBlockStart = 0;
    const auto cpuStart = threadCpuSeconds();
    auto blockStart = std::chrono::steady_clock::now();
    // The callback runs after each block, with the block's first sample and length.
    renderTimeline (processor, timeline, totalSamples, blockSize, block, [&] (int start, int n)
    {
        if (c.automation != nullptr)
            c.automation (processor, (start + n) / sampleRate);
        const auto now = std::chrono::steady_clock::now();
        // The span since the previous callback. For the first block it also covers whatever
        // `renderTimeline` does before that block.
        const auto took = std::chrono::duration<double> (now - blockStart).count();
        if (took > worstBlock)
        {
            worstBlock = took;
            worstBlockStart = start;
        }
        blockStart = now;
    });
    // Only the thread's CPU time between the two reads, which covers the whole render.
    const auto cpu = threadCpuSeconds() - cpuStart;

    const auto blockPeriod = blockSize / sampleRate;
    // The factor is audio seconds over CPU seconds, with the CPU time held above zero. The worst
    // block is a share of its period: 2.67 ms at 48 kHz prints as 50%.
    std::printf ("%-42s %8.1fx real time (target %s)   worst block %5.1f%% of its period (at %.3f s)\n", c.name,
                 seconds / std::max (cpu, 1e-9), c.target, 100.0 * worstBlock / blockPeriod, worstBlockStart / sampleRate);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    // Seconds per case, at least 1, so a non-number (read as 0) becomes 1; the default is 20.
    const auto seconds = argc > 1 ? juce::jmax (1.0, std::atof (argv[1])) : 20.0;
    std::printf ("Corvane benchmark: %.0f s per case, stereo, blocks of %d\n", seconds, blockSize);
    // Letters of the cases to run; the default runs all five.
    const juce::String only = argc > 2 ? argv[2] : "abcde";
    for (const auto& c : cases())
        if (only.containsChar (c.name[0]))
            runCase (c, seconds);
    return 0;
}
