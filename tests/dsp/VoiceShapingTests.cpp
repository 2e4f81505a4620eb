#include "FakeParameterSource.h"
#include "RenderComparison.h"

#include "dsp/Voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>

using corvane::dsp::Voice;
using corvane::test::FakeParameterSource;
namespace Dest = corvane::dsp::ModDestination;
namespace Source = corvane::dsp::ModSource;

namespace
{
constexpr double rate = 48000.0;

/** A voice playing a smooth tone (a cosine through drive and filter) over a fake parameter source. */
class VoiceShapingTest : public ::testing::Test
{
protected:
    VoiceShapingTest()
    {
        params.set ({ { "osc1Wave", 0.0f }, { "osc1DcwDepth", 0.0f }, { "drive", 18.0f }, { "filterCutoff", 1200.0f },
                      { "filterReso", 0.3f }, { "phaseMix", 1.0f } });
        // Every matrix row bound and off, so a test can route one later.
        for (int slot = 1; slot <= 8; ++slot)
        {
            const auto prefix = "mod" + juce::String (slot);
            params.set (prefix + "Source", 0.0f);
            params.set ("matrix" + juce::String (slot) + "Mode", 0.0f);
            params.set ("matrix" + juce::String (slot) + "Curve", 0.0f);
            params.set (prefix + "Target1Dest", 0.0f);
            params.set (prefix + "Target1Depth", 0.0f);
        }
        for (int macro = 1; macro <= 4; ++macro)
        {
            params.set ("macro" + juce::String (macro) + "Target1Dest", 0.0f);
            params.set ("macro" + juce::String (macro) + "Target1Depth", 0.0f);
        }
    }

    /** A new voice, in its plain form when asked, playing a note. */
    void startNote (float velocity = 1.0f, bool plain = false)
    {
        voice = std::make_unique<Voice> (params, macros);
        voice->usePlainForms (plain);
        voice->prepare (rate, 256);
        voice->reset();
        voice->noteOn (45, velocity, false);
    }

    /** Renders n samples in chunks of step and returns the left channel. */
    std::vector<float> render (int n, int step = 32)
    {
        std::vector<float> left;
        juce::AudioBuffer<float> out (2, step);
        for (int done = 0; done < n; done += step)
        {
            out.clear();
            voice->render (out, 0, step);
            left.insert (left.end(), out.getReadPointer (0), out.getReadPointer (0) + step);
        }
        return left;
    }

    static float largestStep (const std::vector<float>& x)
    {
        float largest = 0.0f;
        for (size_t i = 1; i < x.size(); ++i)
            largest = std::max (largest, std::abs (x[i] - x[i - 1]));
        return largest;
    }

    void route (int slot, int source, int destination, float depth, int mode = 0)
    {
        const auto prefix = "mod" + juce::String (slot);
        params.set (prefix + "Source", (float) source);
        params.set ("matrix" + juce::String (slot) + "Mode", (float) mode);
        params.set (prefix + "Target1Dest", (float) destination);
        params.set (prefix + "Target1Depth", depth);
    }

    corvane::test::FakeMacroValues macros;
    FakeParameterSource params;
    std::unique_ptr<Voice> voice;
};
} // namespace

TEST_F (VoiceShapingTest, FilterModelChangeFadesWithoutClickAndNoteOnSnaps)
{
    struct Case { int from, to; };
    for (const auto c : { Case { 0, 1 }, Case { 1, 3 }, Case { 3, 2 }, Case { 2, 0 } })
    {
        params.set ("filterModel", (float) c.from);
        startNote();
        const auto steady = largestStep (render (4800));

        params.set ("filterModel", (float) c.to);
        const auto first = render (32);
        const auto& filter = voice->getFilter (0, 0);
        EXPECT_EQ (filter.model, c.to) << c.from;
        EXPECT_EQ (filter.previousModel, c.from) << c.from;
        EXPECT_EQ (filter.fadeRemaining, filter.fadeLength - 64) << c.from; // 32 samples at twice the rate

        auto during = render (480);
        during.insert (during.begin(), first.begin(), first.end());
        EXPECT_EQ (filter.fadeRemaining, 0) << c.from;
        const auto steadyAfter = largestStep (render (4800));
        EXPECT_LT (largestStep (during), 1.5f * std::max (steady, steadyAfter)) << c.from << " -> " << c.to;

        params.set ("filterModel", (float) c.from);
        voice->noteOn (47, 1.0f, false);
        EXPECT_EQ (voice->getFilter (0, 1).model, c.from);
        EXPECT_EQ (voice->getFilter (1, 1).fadeRemaining, 0);
    }
}

TEST_F (VoiceShapingTest, DrivePositionChangeRunsBothOrdersThenTheSparePairTakesOver)
{
    for (const auto to : { 1, 0 })
    {
        params.set ("drivePosition", (float) (1 - to));
        startNote();
        const auto steady = largestStep (render (4800));
        EXPECT_EQ (voice->getFilter (1, 0).ladder.s1, 0.0f) << "the spare pair rests outside a change";

        params.set ("drivePosition", (float) to);
        auto during = render (32);
        EXPECT_NE (voice->getFilter (1, 0).ladder.s1, 0.0f) << "the spare pair runs the new order";
        const auto rest = render (480);
        during.insert (during.end(), rest.begin(), rest.end());

        EXPECT_EQ (voice->getFilter (1, 0).ladder.s1, 0.0f) << "the spare pair is cleared after the change";
        EXPECT_EQ (voice->getDriveShaper (1, 1).lastInput, 0.0f);
        EXPECT_NE (voice->getFilter (0, 0).ladder.s1, 0.0f);
        EXPECT_LT (largestStep (during), 1.5f * std::max (steady, largestStep (render (4800)))) << to;
    }
}

// A note that comes as the drive position changes, at once or while the orders crossfade, leaves the fade
// to run: a pair's filter holds a state for its own order, and run through the other one at once it would
// meet the make-up gain twice.
TEST_F (VoiceShapingTest, ANoteDuringADrivePositionChangeStaysWithinTheSettledLevel)
{
    const auto peakOf = [] (const std::vector<float>& x)
    {
        float peak = 0.0f;
        for (const auto v : x)
            peak = std::max (peak, std::abs (v));
        return peak;
    };
    const auto peakAfterNewNote = [&] (int from, int to, int noteAfter)
    {
        params.set ("drivePosition", (float) from);
        startNote();
        render (4800);
        params.set ("drivePosition", (float) to);
        render (noteAfter);
        voice->noteOn (52, 1.0f, false);
        return peakOf (render (4800));
    };

    for (const auto makeupDb : { 0.0f, 6.0f, 12.0f, 24.0f })
        for (const auto to : { 1, 0 })
        {
            params.set ("driveGain", makeupDb);
            // The fade may pass through the louder of the two orders, never beyond it.
            const auto settled = std::max (peakAfterNewNote (to, to, 0), peakAfterNewNote (1 - to, 1 - to, 0));
            for (const auto noteAfter : { 0, 64 })
                EXPECT_LT (peakAfterNewNote (1 - to, to, noteAfter), 1.02f * settled)
                    << makeupDb << " dB to position " << to << ", the note " << noteAfter << " samples in";
        }
}

TEST_F (VoiceShapingTest, MatrixRoutesReachTheirBlocks)
{
    using Reader = std::function<float (const Voice&)>;
    struct Case { const char* name; int source, destination; float depth; int mode; Reader read; float expected, tolerance; };
    const Reader driveDb = [] (const Voice& v) { return v.getDriveShaper (0, 0).driveDb; };
    const Case cases[] = {
        { "velocity up on drive", Source::velocity, Dest::drive, 0.25f, 0, driveDb, 18.0f + 6.0f, 0.01f },
        { "velocity down on drive", Source::velocity, Dest::drive, 0.25f, 1, driveDb, 18.0f - 6.0f, 0.01f },
        { "velocity on resonance", Source::velocity, Dest::resonance, 0.5f, 0, [] (const Voice& v) { return v.getFilter (0, 1).resonance; }, 0.8f, 1e-5f },
        { "velocity on cutoff", Source::velocity, Dest::cutoff, -0.25f, 0, [] (const Voice& v) { return v.getFilter (0, 1).cutoffHz; }, 600.0f, 0.5f },
        { "mod wheel sets cutoff outright", Source::modWheel, Dest::cutoff, 1.0f, 3, [] (const Voice& v) { return v.getFilter (0, 0).cutoffHz; }, 632.46f, 0.5f },
        { "velocity on phase mix", Source::velocity, Dest::phaseMix, -0.5f, 0, [] (const Voice& v) { return v.getFilter (0, 0).phase.mix; }, 0.5f, 1e-5f },
        { "velocity on mbd high", Source::velocity, Dest::mbdHigh, 0.5f, 0, [] (const Voice& v) { return v.getMultibandDrive (1).highAmountDb; }, 12.0f, 1e-4f },
        { "velocity on mod fx depth", Source::velocity, Dest::modFxDepth, 0.25f, 0, [] (const Voice& v) { return v.getModulationEffect (0).depth; }, 0.75f, 1e-5f },
        { "velocity on eq notch", Source::velocity, Dest::eqNotchHz, 0.25f, 0, [] (const Voice& v) { return v.getPostEqualiser (1).notchHz; }, 1600.0f, 0.1f },
    };

    params.set ({ { "mbdEnable", 1.0f }, { "modFxEnable", 1.0f }, { "postEqEnable", 1.0f } });
    for (const auto& c : cases)
    {
        route (3, c.source, c.destination, c.depth, c.mode);
        startNote();
        voice->setModWheel (0.5f);
        render (960);
        EXPECT_NEAR (c.read (*voice), c.expected, c.tolerance) << c.name;
        route (3, Source::off, Dest::off, 0.0f);
    }
}

TEST_F (VoiceShapingTest, LfoOnCutoffSweepsTheFilter)
{
    params.set ({ { "lfo1Rate", 8.0f }, { "lfo1Depth", 1.0f } });
    route (1, Source::lfo1, Dest::cutoff, 0.5f, 2); // bidir: plus and minus 24 semitones
    startNote();

    float lowest = 1e9f, highest = 0.0f;
    for (int chunk = 0; chunk < 200; ++chunk)
    {
        render (32);
        lowest = std::min (lowest, voice->getFilter (0, 0).cutoffHz);
        highest = std::max (highest, voice->getFilter (0, 0).cutoffHz);
    }
    EXPECT_NEAR (lowest, 1200.0f / 4.0f, 30.0f);
    EXPECT_NEAR (highest, 1200.0f * 4.0f, 300.0f);
}

TEST_F (VoiceShapingTest, MacroRowsFollowTheirMacroAndStayOutOfTheSlotSums)
{
    params.set ({ { "macro2Target1Dest", (float) Dest::drive }, { "macro2Target1Depth", 0.5f } });
    macros.set (1, 0.5f);
    startNote();
    render (256);
    EXPECT_NEAR (voice->getDriveShaper (0, 0).driveDb, 18.0f + 6.0f, 0.01f);

    const auto& monitor = voice->getModulationMonitor();
    EXPECT_FLOAT_EQ (monitor[Source::macro2].load(), 0.5f);
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ (monitor[(size_t) (corvane::dsp::modulationMonitorFirstSlotEntry + slot)].load(), 0.0f) << slot;
}

TEST_F (VoiceShapingTest, MonitorPublishesSourcesAndSlotSums)
{
    route (2, Source::velocity, Dest::resonance, 0.5f);
    params.set ({ { "mod2Target2Dest", (float) Dest::drive }, { "mod2Target2Depth", 0.25f } });
    route (5, Source::modWheel, Dest::pitch, 0.5f, 3); // abs on a destination without an absolute form
    startNote (0.8f);
    voice->setModWheel (1.0f);
    render (960);

    const auto& monitor = voice->getModulationMonitor();
    EXPECT_EQ (monitor[Source::off].load(), 0.0f);
    EXPECT_NEAR (monitor[Source::velocity].load(), 0.8f, 1e-6f);
    EXPECT_NEAR (monitor[Source::key].load(), 45.0f / 127.0f, 1e-6f);
    EXPECT_NEAR (monitor[Source::modWheel].load(), 1.0f, 1e-6f);
    EXPECT_NEAR (monitor[Source::ampEnv].load(), 1.0f, 1e-3f);
    const auto firstSlot = (size_t) corvane::dsp::modulationMonitorFirstSlotEntry;
    EXPECT_NEAR (monitor[firstSlot + 1].load(), 0.8f * 0.75f, 1e-6f);
    EXPECT_NEAR (monitor[firstSlot + 4].load(), 1.0f + 0.5f, 1e-6f);

    voice->reset();
    for (const auto& value : monitor)
        EXPECT_EQ (value.load(), 0.0f);
}

TEST_F (VoiceShapingTest, MatrixOffsetsReachTheNextNoteAndTheEnvelopes)
{
    params.set ("osc2Level", 0.0f);
    route (1, Source::velocity, Dest::osc2Phase, 0.5f); // +90 degrees
    params.set ({ { "mod1Target2Dest", (float) Dest::ampSustain }, { "mod1Target2Depth", -0.5f } });
    startNote();
    render (96000);
    EXPECT_NEAR (voice->getModulationMonitor()[Source::ampEnv].load(), 0.5f, 0.01f) << "sustain 1 lowered by 0.5";

    voice->noteOn (50, 1.0f, false); // phase mode 2 restarts osc2 a quarter turn on
    EXPECT_NEAR (voice->getOscillator (2).phase, 0.25f, 1e-6f);
}

TEST_F (VoiceShapingTest, LevelsStopAtEachDestinationsMaximumUnderFullModulation)
{
    // Drive, filter and effects out of the way, so only the levels decide the voice's peak.
    params.set ({ { "osc1Level", 6.0f }, { "osc2Level", 6.0f }, { "subLevel", 0.0f }, { "noiseLevel", 0.0f },
                  { "noiseRouting", 0.5f }, { "driveMix", 0.0f }, { "filterEnabled", 0.0f }, { "subRouting", 1.0f },
                  { "subOctave", 2.0f } });
    const int loudest[] = { Dest::osc1Level, Dest::osc2Level, Dest::subLevel, Dest::noiseLevel, Dest::output };
    for (int slot = 1; slot <= 8; ++slot)
    {
        route (slot, Source::velocity, loudest[(size_t) slot % std::size (loudest)], 1.0f);
        for (int target = 2; target <= 8; ++target)
        {
            const auto prefix = "mod" + juce::String (slot) + "Target" + juce::String (target);
            params.set (prefix + "Dest", (float) loudest[(size_t) (slot + target) % std::size (loudest)]);
            params.set (prefix + "Depth", 1.0f);
        }
    }
    startNote();
    const auto left = render (9600);

    // Oscillators at +6 dB each, sub and noise at 0 dB, all of it at most +6 dB at the output.
    const auto loudestSum = (2.0f + 2.0f + 1.0f + 1.0f) * 2.0f;
    float peak = 0.0f;
    for (const auto x : left)
    {
        ASSERT_TRUE (std::isfinite (x));
        peak = std::max (peak, std::abs (x));
    }
    EXPECT_LT (peak, 1.25f * loudestSum);
    EXPECT_GT (peak, 1.0f);
}

TEST_F (VoiceShapingTest, SidesThatPartGoOnFromTheSharedState)
{
    // A mono patch runs one shaping chain for both sides; noise or phase stereo parts them, and the
    // right side must go on from where the shared chain stood.
    const auto largestSideDifference = [this] (int n)
    {
        juce::AudioBuffer<float> out (2, 32);
        auto largest = 0.0f;
        for (int done = 0; done < n; done += 32)
        {
            out.clear();
            voice->render (out, 0, 32);
            for (int i = 0; i < 32; ++i)
                largest = std::max (largest, std::abs (out.getSample (0, i) - out.getSample (1, i)));
        }
        return largest;
    };
    // The first samples after parting differ by little: a quiet noise, a phase stereo still gliding in.
    struct Case { const char* name; float filterModel; const char* parting; float value, firstDifference; };
    const Case cases[] = { { "pre-filter noise", 0.0f, "noiseLevel", -60.0f, 1e-3f }, { "phase stereo", 3.0f, "phaseStereo", 0.5f, 0.05f } };
    for (const auto& c : cases)
    {
        params.set ({ { "filterModel", c.filterModel }, { "filterReso", 0.8f }, { "noiseLevel", -90.0f }, { "noiseRouting", 0.0f },
                      { "phaseStereo", 0.0f } });
        startNote();
        EXPECT_EQ (largestSideDifference (4800), 0.0f) << c.name;

        params.set (c.parting, c.value);
        EXPECT_LT (largestSideDifference (64), c.firstDifference) << c.name;
        EXPECT_GT (largestSideDifference (9600), 1e-4f) << c.name << ": the sides did part";
    }
}

// The shaping and effect stages are tuned for speed (work deferred to block passes, both sides in one
// pass); these renders were recorded before that work, so any drift in what they play shows here, told
// against the voice's plain form. Each keeps the voice on the sample-by-sample path (an LFO moves the
// feedback amount) while knobs turn, notes retrigger and the sides part, in uneven chunks. The second case
// keeps the first's mid band on the diode; since a note starts every band on its curve instead of fading in
// from the last one, it was recorded anew.
TEST_F (VoiceShapingTest, BusyShapingRendersExactlyAsRecorded)
{
    struct Step { int at; const char* id; float value; };
    struct Case { const char* name; std::vector<std::pair<const char*, float>> settings; std::vector<Step> script; std::uint64_t expected; };
    const Case cases[] = {
        { "multiband drive under moving band amounts, mix, crossover and band curve",
          { { "mbdEnable", 1.0f }, { "mbdLowAmount", 12.0f }, { "mbdMidAmount", 9.0f }, { "mbdHighAmount", 6.0f },
            { "driveAutoMakeup", 1.0f }, { "subLevel", -9.0f }, { "noiseLevel", -90.0f } },
          { { 9000, "mbdMix", 0.6f }, { 15000, "mbdLowCross", 400.0f }, { 21000, "mbdMidMode", 2.0f }, { 26000, nullptr, 52 },
            { 30000, "noiseLevel", -40.0f }, { 38000, "mbdEnable", 0.0f }, { 42000, "mbdEnable", 1.0f } },
          0xa95e15687407a0d0ull },
        { "drive position and filter model flips, phase stereo, effects and equaliser moving",
          { { "mbdEnable", 1.0f }, { "mbdLowAmount", 6.0f }, { "mbdHighAmount", 10.0f }, { "modFxEnable", 1.0f },
            { "modFxMode", 2.0f }, { "modFxFeedback", 0.6f }, { "postEqEnable", 1.0f }, { "postEqTilt", 3.0f },
            { "postEqNotchDepth", 0.5f } },
          { { 8000, "drivePosition", 1.0f }, { 14000, "filterModel", 3.0f }, { 20000, "phaseStereo", 0.4f },
            { 27000, "modFxMode", 0.0f }, { 33000, "drivePosition", 0.0f }, { 36000, "filterModel", 1.0f },
            { 40000, "modFxMode", 1.0f } },
          0x18d7d472772228d5ull },
    };

    for (const auto& c : cases)
    {
        params.set ({ { "osc1DcwDepth", 0.6f }, { "osc2Level", -6.0f }, { "osc2Detune", 12.0f }, { "filterReso", 0.6f },
                      { "filterEnvAmount", 24.0f }, { "lfo1Rate", 3.0f }, { "lfo1Depth", 1.0f } });
        for (const auto& [id, value] : c.settings)
            params.set (id, value);
        route (1, Source::lfo1, Dest::feedback, 0.3f, 2);
        route (2, Source::lfo1, Dest::mbdLow, 0.2f, 2);
        route (3, Source::ampEnv, Dest::mbdMid, 0.3f);
        route (4, Source::lfo1, Dest::eqNotchHz, 0.3f, 2);
        route (5, Source::filterEnv, Dest::modFxDepth, 0.3f);

        const auto length = 48000;
        const auto play = [&] (bool plain)
        {
            startNote (0.8f, plain);
            juce::AudioBuffer<float> out (2, length);
            out.clear();
            auto next = c.script.begin();
            for (int done = 0; done < length;)
            {
                for (; next != c.script.end() && next->at <= done; ++next)
                {
                    if (next->id == nullptr)
                        voice->noteOn ((int) next->value, 0.8f, false);
                    else
                        params.set (next->id, next->value);
                }
                const auto until = next != c.script.end() ? std::min (length, next->at) : length;
                const auto chunk = std::min (until - done, 173);
                voice->render (out, done, chunk);
                done += chunk;
            }
            return out;
        };
        // The plain form first, from the same parameters: the script's last values carry over to the next case.
        const auto before = params.snapshot();
        const auto plain = play (true);
        params.restore (before);
        const auto out = play (false);

        EXPECT_GT (out.getMagnitude (0, 0, length), 0.05f) << c.name;
        EXPECT_GT (out.getMagnitude (1, length - 4000, 4000), 0.05f) << c.name;
        auto sidesDiffer = false;
        for (int i = length - 4000; i < length; ++i)
            sidesDiffer = sidesDiffer || out.getSample (0, i) != out.getSample (1, i);
        EXPECT_TRUE (sidesDiffer) << c.name << ": the sides part";

        EXPECT_TRUE (corvane::test::rendersAsRecorded (out, plain, c.expected)) << c.name;
    }
}
