#include "RuntimeTestRig.h"

#include "dsp/WaveformTable.h"

#include <cmath>
#include <vector>

namespace
{
using corvane::test::ProcessorRig;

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

// An offline bounce repeats: after prepareToPlay the processor sounds exactly like a fresh one.
TEST (ProcessorRestart, PrepareAfterPlayingRendersLikeAFreshInstance)
{
    for (const auto& patch : soundingPatches())
    {
        ProcessorRig fresh;
        apply (fresh, patch);
        fresh.processor.prepareToPlay (patch.sampleRate, ProcessorRig::maxBlockSize);
        const auto expected = renderPhrase (fresh, 43, 60, 30);

        ProcessorRig used;
        apply (used, patch);
        used.processor.prepareToPlay (patch.sampleRate, ProcessorRig::maxBlockSize);
        renderPhrase (used, 31, 30, 10);
        renderPhrase (used, 55, 20, 25); // still sounding when the host stops
        used.processor.prepareToPlay (patch.sampleRate, ProcessorRig::maxBlockSize);
        const auto again = renderPhrase (used, 43, 60, 30);

        ASSERT_EQ (expected.size(), again.size());
        float worst = 0.0f;
        size_t firstDifference = expected.size();
        for (size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != again[i])
            {
                worst = juce::jmax (worst, std::abs (expected[i] - again[i]));
                firstDifference = juce::jmin (firstDifference, i);
            }
        EXPECT_EQ (worst, 0.0f) << patch.name << ": first difference at " << firstDifference;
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
