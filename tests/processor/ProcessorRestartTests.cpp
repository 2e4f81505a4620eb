#include "RuntimeTestRig.h"

#include "dsp/ModulationMatrix.h"
#include "dsp/WaveformTable.h"

#include <cmath>
#include <vector>

namespace
{
using corvane::test::ProcessorRig;
namespace ModSource = corvane::dsp::ModSource;
namespace ModDestination = corvane::dsp::ModDestination;

struct Setting
{
    const char* id;
    float value;
};

struct Patch
{
    const char* name;
    std::vector<Setting> settings;
    double sampleRate = ProcessorRig::sampleRate;
};

void apply (ProcessorRig& rig, const Patch& patch)
{
    for (const auto& setting : patch.settings)
        rig.set (setting.id, setting.value);
}

/** Renders a held note and its release, block after block, into one channel-interleaved vector. */
std::vector<float> renderPhrase (ProcessorRig& rig, int note, int blocks, int releaseAfter)
{
    std::vector<float> rendered;
    rig.noteOn (note);
    for (int b = 0; b < blocks; ++b)
    {
        if (b == releaseAfter)
            rig.noteOff (note);
        rig.block (256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                rendered.push_back (rig.buffer.getSample (ch, i));
    }
    return rendered;
}

float peakOf (const ProcessorRig& rig)
{
    return juce::jmax (rig.buffer.getMagnitude (0, 0, rig.buffer.getNumSamples()),
                       rig.buffer.getMagnitude (1, 0, rig.buffer.getNumSamples()));
}

std::vector<Patch> soundingPatches()
{
    return {
        { "init", {} },
        { "delay", { { "delayEnable", 1.0f }, { "delayMix", 0.5f } } },
        { "reverb", { { "reverbEnable", 1.0f }, { "reverbMix", 0.5f }, { "reverbDecay", 0.9f } } },
        { "modulation effect", { { "modFxEnable", 1.0f }, { "modFxFeedback", 0.9f }, { "modFxMix", 1.0f } } },
        { "long release", { { "ampRelease", 8.0f } } },
        { "respulse", { { "osc1Wave", (float) corvane::dsp::Waveform::respulse } } },
        { "morph at 96 kHz", { { "pdMorphAmount", 1.0f } }, 96000.0 },
        { "feedback and drive", { { "feedbackAmount", 0.8f }, { "drive", 12.0f }, { "filterModel", 1.0f } } },
        { "crusher", { { "crushEnable", 1.0f }, { "crushJitter", 0.5f } } },
        { "multiband, noise and sync", { { "mbdEnable", 1.0f }, { "mbdMix", 1.0f }, { "noiseLevel", -12.0f }, { "syncOsc1", 1.0f } } },
        { "drift, random LFO, per-note restart", { { "oscDrift", 1.0f }, { "lfo1Shape", 3.0f }, { "lfo1Depth", 1.0f }, { "phaseMode", 2.0f } } },
        { "random arpeggio over four octaves", { { "performMode", 2.0f }, { "arpMode", 3.0f }, { "arpOctaves", 4.0f } } },
        { "multiband following the diode", { { "mbdEnable", 1.0f }, { "mbdLowAmount", 12.0f }, { "mbdMidAmount", 18.0f }, { "mbdHighAmount", 6.0f }, { "driveMode", 1.0f }, { "drive", 9.0f } } },
        { "multiband following the fold", { { "mbdEnable", 1.0f }, { "mbdLowAmount", 6.0f }, { "mbdMidAmount", 12.0f }, { "mbdHighAmount", 24.0f }, { "driveMode", 2.0f } } },
        { "multiband mid on the diode", { { "mbdEnable", 1.0f }, { "mbdMidAmount", 18.0f }, { "mbdMidMode", 2.0f }, { "driveMode", 2.0f }, { "drive", 6.0f } } },
        // The envelope's short release leaves the cutoff within its setter's tolerance of where the next note starts it.
        { "velocity on a slow filter envelope", { { "filterCutoff", 100.0f }, { "filterAttack", 1.84f }, { "filterRelease", 0.001f },
                                                  { "mod1Source", (float) ModSource::velocity }, { "mod1Target3Dest", (float) ModDestination::filterEnv },
                                                  { "mod1Target3Depth", -0.14f } } },
        { "sample-and-hold LFO on the pulse width", { { "lfo1Shape", 3.0f }, { "lfo1Depth", 0.034f }, { "mod6Source", (float) ModSource::lfo1 },
                                                      { "mod6Target4Dest", (float) ModDestination::osc1Pw }, { "mod6Target4Depth", 0.74f } } },
    };
}
} // namespace

// The host's reset stops every sound at once, tails included, and keeps every parameter.
TEST (ProcessorRestart, ResetSilencesVoiceAndTailsAndKeepsParameters)
{
    for (const auto& patch : soundingPatches())
    {
        ProcessorRig rig;
        apply (rig, patch);
        renderPhrase (rig, 36, 40, 30);
        ASSERT_GT (peakOf (rig), 1e-3f) << patch.name << ": nothing rings after the release";

        std::unique_ptr<juce::XmlElement> before (rig.processor.apvts.copyState().createXml());
        rig.processor.reset();
        for (int b = 0; b < 4; ++b)
        {
            rig.block (256);
            EXPECT_LT (peakOf (rig), 1e-6f) << patch.name << ", block " << b;
        }
        std::unique_ptr<juce::XmlElement> after (rig.processor.apvts.copyState().createXml());
        EXPECT_TRUE (before->isEquivalentTo (after.get(), false)) << patch.name;

        // And it plays again.
        renderPhrase (rig, 48, 8, 8);
        EXPECT_GT (peakOf (rig), 1e-3f) << patch.name;
    }
}

// An instance the host activates while bypassed is silent from its first sample, whatever it played
// before and at any rate: a note at the very start of a bypassed session or export is never heard. It
// fades in once the bypass ends.
TEST (ProcessorRestart, ABypassedInstanceIsSilentFromItsFirstSample)
{
    for (const auto rate : { 48000.0, 96000.0 })
    {
        ProcessorRig rig;
        rig.set ("ampAttack", 0.001f);
        rig.set ("outputGain", 6.0f);
        renderPhrase (rig, 36, 8, 8); // heard, at full gain, when the host stops
        ASSERT_GT (peakOf (rig), 0.1f);

        rig.processor.setRateAndBufferSizeDetails (rate, 256);
        rig.processor.prepareToPlay (rate, 256);
        rig.buffer.setSize (2, 256, false, false, true);
        rig.noteOn (36);
        for (int b = 0; b < 4; ++b)
        {
            rig.processor.processBlockBypassed (rig.buffer, rig.midi);
            rig.midi.clear();
            EXPECT_EQ (peakOf (rig), 0.0f) << rate << " Hz, block " << b;
        }

        rig.processor.processBlock (rig.buffer, rig.midi);
        EXPECT_EQ (rig.buffer.getSample (0, 0), 0.0f) << "the bypass ends with a fade";
        EXPECT_GT (peakOf (rig), 0.1f) << rate << " Hz";
    }
}

/** How the patch reaches the instance: set parameter by parameter, or as another instance's state
    before the host activates it again, or after. */
enum class Arrival { settings, stateBeforeActivation, stateAfterActivation };

/** The host's activation: the rate before and after, the block size it prepares with, where in a block the
    first note falls, how the patch came in and whether the last note had died away when the host stopped. */
struct Activation
{
    const char* name;
    double rateBefore, rate;
    int blockSize, noteAt;
    Arrival arrival = Arrival::settings;
    bool stoppedInSilence = false;
};

/** A held note and its release over 15360 samples, in the given blocks, into one channel-interleaved vector. */
std::vector<float> renderNote (ProcessorRig& rig, int note, int blockSize, int noteAt)
{
    constexpr int length = 60 * 256, releaseAt = 30 * 256;
    std::vector<float> rendered;
    for (int start = 0; start < length; start += blockSize)
    {
        const auto n = juce::jmin (blockSize, length - start);
        if (noteAt >= start && noteAt < start + n)
            rig.noteOn (note, noteAt - start);
        if (releaseAt >= start && releaseAt < start + n)
            rig.noteOff (note, releaseAt - start);
        rig.block (n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                rendered.push_back (rig.buffer.getSample (ch, i));
    }
    return rendered;
}

void activate (ProcessorRig& rig, double rate, int blockSize)
{
    rig.processor.setRateAndBufferSizeDetails (rate, blockSize);
    rig.processor.prepareToPlay (rate, blockSize);
}

void bringPatch (ProcessorRig& rig, const Patch& patch, Arrival arrival)
{
    if (arrival == Arrival::settings)
    {
        apply (rig, patch);
        return;
    }
    ProcessorRig source;
    apply (source, patch);
    juce::MemoryBlock state;
    source.processor.getStateInformation (state);
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());
}

/** The largest difference between two renders, and where the first one lies. */
std::pair<float, size_t> differenceOf (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    size_t first = a.size();
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
        {
            worst = juce::jmax (worst, std::abs (a[i] - b[i]));
            first = juce::jmin (first, i);
        }
    return { worst, first };
}

// An offline bounce repeats: after prepareToPlay the processor sounds exactly like a fresh one, at any
// rate and block size, however the patch came in and whatever played before.
TEST (ProcessorRestart, PrepareAfterPlayingRendersLikeAFreshInstance)
{
    constexpr auto rate = ProcessorRig::sampleRate;
    const Activation activations[] = {
        { "same rate", rate, rate, 256, 0 },
        { "up to 96 kHz in blocks of 64", 44100.0, 96000.0, 64, 17 },
        { "down to 44.1 kHz in blocks of 333", 96000.0, 44100.0, 333, 100 },
        { "one long block, stopped in silence", rate, rate, 4096, 1000, Arrival::settings, true },
        { "state loaded, then activated", 44100.0, 96000.0, 64, 17, Arrival::stateBeforeActivation },
        { "activated, then state loaded", 96000.0, 44100.0, 333, 100, Arrival::stateAfterActivation },
    };
    for (const auto& patch : soundingPatches())
        for (const auto& activation : activations)
        {
            const auto newRate = patch.sampleRate != rate ? patch.sampleRate : activation.rate;
            ProcessorRig fresh;
            bringPatch (fresh, patch, activation.arrival);
            activate (fresh, newRate, activation.blockSize);
            const auto expected = renderNote (fresh, 43, activation.blockSize, activation.noteAt);

            ProcessorRig used;
            activate (used, activation.rateBefore, 256);
            if (activation.arrival == Arrival::settings)
                bringPatch (used, patch, activation.arrival);
            renderPhrase (used, 31, 30, 10);
            if (! activation.stoppedInSilence)
                renderPhrase (used, 55, 20, 25); // still sounding when the host stops
            if (activation.arrival == Arrival::stateBeforeActivation)
                bringPatch (used, patch, activation.arrival);
            activate (used, newRate, activation.blockSize);
            if (activation.arrival == Arrival::stateAfterActivation)
            {
                renderPhrase (used, 60, 4, 8);
                bringPatch (used, patch, activation.arrival);
            }
            const auto again = renderNote (used, 43, activation.blockSize, activation.noteAt);

            ASSERT_EQ (expected.size(), again.size());
            const auto [worst, first] = differenceOf (expected, again);
            EXPECT_EQ (worst, 0.0f) << patch.name << ", " << activation.name << ": first difference at " << first;
        }
}

// Make-up gain and feedback may saturate the loop but never run it away, and no setting leaves the
// voice silent afterwards.
TEST (ProcessorRestart, FeedbackWithMakeupStaysBoundedAndNeverLatchesSilence)
{
    struct Case
    {
        float makeupDb, feedback;
        bool limiter;
        float driveDb = 0.0f, resonance = 0.0f, feedbackPosition = 0.0f, filterModel = 0.0f;
    };
    const Case cases[] = {
        { 24.0f, 1.0f, false }, { 24.0f, 1.0f, true },  { 12.0f, 1.0f, false }, { 18.0f, 0.6f, true },
        { 24.0f, 0.3f, false }, { 24.0f, 0.3f, true },  { -12.0f, 1.0f, false }, { 24.0f, 0.0f, false },
        { 24.0f, 1.0f, false, 24.0f, 1.0f, 1.0f, 1.0f }, { 24.0f, 1.0f, false, 0.0f, 1.0f, 1.0f, 3.0f },
    };

    for (const auto& c : cases)
    {
        ProcessorRig rig;
        rig.set ("limiterEnable", c.limiter ? 1.0f : 0.0f);
        rig.set ("driveGain", c.makeupDb);
        rig.set ("feedbackAmount", c.feedback);
        rig.set ("drive", c.driveDb);
        rig.set ("filterReso", c.resonance);
        rig.set ("feedbackPosition", c.feedbackPosition);
        rig.set ("filterModel", c.filterModel);

        rig.noteOn (36);
        float peak = 0.0f;
        for (int b = 0; b < 80; ++b)
        {
            rig.block (256);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    ASSERT_TRUE (std::isfinite (rig.buffer.getSample (ch, i))) << c.makeupDb << " dB, " << c.feedback;
                    peak = juce::jmax (peak, std::abs (rig.buffer.getSample (ch, i)));
                }
        }
        // 24 dB of make-up on its own reaches 16 times the dry level (7.4 here): the loop may add to that, not multiply it.
        EXPECT_LT (peak, 20.0f) << c.makeupDb << " dB, " << c.feedback;
        EXPECT_GT (rig.buffer.getRMSLevel (0, 0, 256), 1e-3f) << c.makeupDb << " dB, " << c.feedback << ": fell silent";

        rig.noteOff (36);
        rig.block (256);
        rig.set ("feedbackAmount", 0.0f);
        rig.set ("driveGain", 0.0f);
        rig.block (256);
        renderPhrase (rig, 43, 20, 20);
        EXPECT_GT (rig.buffer.getRMSLevel (0, 0, 256), 1e-2f) << c.makeupDb << " dB, " << c.feedback << ": the next note is silent";
    }
}

// The first notes after a session reopens sound as they do in a fresh instance, whichever way the host
// restores the state, and a low-pass at a low cutoff gets quieter as the notes rise.
TEST (ProcessorRestart, NotesAfterAStateRestoreSoundAsInAFreshInstance)
{
    const auto renderNotes = [] (ProcessorRig& rig)
    {
        std::vector<float> rms;
        for (const auto note : { 36, 43, 48 })
        {
            const auto rendered = renderPhrase (rig, note, 90, 80);
            double sum = 0.0;
            for (const auto x : rendered)
                sum += (double) x * x;
            rms.push_back ((float) std::sqrt (sum / (double) rendered.size()));
            for (int b = 0; b < 100; ++b)
                rig.block (512);
        }
        return rms;
    };

    for (const auto model : { 0.0f, 1.0f, 2.0f })
    {
        juce::MemoryBlock state;
        {
            ProcessorRig source;
            source.parameter ("filterCutoff").setValueNotifyingHost (0.3f);
            source.set ("filterModel", model);
            source.processor.getStateInformation (state);
        }
        ProcessorRig fresh;
        fresh.processor.setStateInformation (state.getData(), (int) state.getSize());
        fresh.processor.prepareToPlay (ProcessorRig::sampleRate, ProcessorRig::maxBlockSize);
        const auto expected = renderNotes (fresh);
        EXPECT_GT (expected[0], expected[1]) << "model " << model;
        EXPECT_GT (expected[1], expected[2]) << "model " << model;

        enum Path { restoredWhilePrepared, restoredThenReset, restoredAfterAnotherModelPlayed };
        for (const auto path : { restoredWhilePrepared, restoredThenReset, restoredAfterAnotherModelPlayed })
        {
            ProcessorRig restored;
            if (path == restoredAfterAnotherModelPlayed)
            {
                restored.set ("filterModel", model == 1.0f ? 0.0f : 1.0f);
                restored.set ("filterReso", 0.9f);
                renderPhrase (restored, 31, 20, 10);
            }
            restored.processor.setStateInformation (state.getData(), (int) state.getSize());
            if (path == restoredThenReset)
                restored.processor.reset();
            EXPECT_EQ (renderNotes (restored), expected) << "model " << model << ", path " << path;
        }
    }
}
