#include "FakeParameterSource.h"
#include "RenderComparison.h"

#include "dsp/ModulationMatrix.h"
#include "dsp/Voice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using corvane::dsp::Voice;
using corvane::test::FakeParameterSource;
using corvane::test::rendersAsRecorded;
using corvane::test::sameRender;
namespace Dest = corvane::dsp::ModDestination;

namespace
{
/** One step of a knob script: at sample `at`, set `id` to `value`; when id is null, play note `value`
    (legato after the first), or release it when `value` is below 0. */
struct Step { int at; const char* id; float value; };

/** Renders a busy patch (LFO, envelopes, glide, drift, noise, sub, matrix routes) while a script turns
    knobs and plays notes, in uneven chunks; plain renders it with every speed-up off. */
juce::AudioBuffer<float> renderScript (FakeParameterSource& params, const std::vector<Step>& script, int length, bool plain = false)
{
    const auto before = params.snapshot();
    corvane::test::FakeMacroValues macros;
    Voice voice (params, macros);
    voice.usePlainForms (plain);
    voice.prepare (48000.0, 256);
    voice.reset();

    juce::AudioBuffer<float> out (2, length);
    out.clear();
    auto next = script.begin();
    for (int done = 0; done < length;)
    {
        for (; next != script.end() && next->at <= done; ++next)
        {
            if (next->id == nullptr && next->value < 0.0f)
                voice.noteOff();
            else if (next->id == nullptr)
                voice.noteOn ((int) next->value, 0.8f, done > 0);
            else
                params.set (next->id, next->value);
        }
        const auto until = next != script.end() ? juce::jmin (length, next->at) : length;
        const auto chunk = juce::jmin (until - done, 173);
        voice.render (out, done, chunk);
        done += chunk;
    }
    params.restore (before); // the script leaves the parameters as it found them
    return out;
}

void route (FakeParameterSource& params, int slot, int source, int destination, float depth, int mode = 0)
{
    const auto prefix = "mod" + juce::String (slot);
    params.set (prefix + "Source", (float) source);
    params.set ("matrix" + juce::String (slot) + "Mode", (float) mode);
    params.set (prefix + "Target1Dest", (float) destination);
    params.set (prefix + "Target1Depth", depth);
}

/** Every matrix slot off, then a case's settings, and every parameter its script turns bound: the voice
    binds its parameters when prepared. */
void setUpCase (FakeParameterSource& params, std::initializer_list<std::pair<const char*, float>> settings, std::initializer_list<Step> script)
{
    for (int slot = 1; slot <= 8; ++slot)
        route (params, slot, 0, Dest::off, 0.0f);
    for (const auto& [id, value] : settings)
        params.set (id, value);
    for (const auto& step : script)
        if (step.id != nullptr && params.getRawParameterValue (step.id) == nullptr)
            params.set (step.id, 0.0f);
}
} // namespace

// The control step is tuned for speed (smoothers at rest, memoised mappings, generators that may idle);
// these renders were recorded before that work, so any drift in what the voice plays shows up here, told
// against the voice's plain form. When the sound changes on purpose, record the new fingerprints.
TEST (VoiceControl, BusyPatchesRenderExactlyAsRecorded)
{
    struct Case { const char* name; std::initializer_list<Step> script; std::uint64_t expected; };
    const Case cases[] = {
        { "held note, LFO and matrix, knobs turned",
          { { 0, nullptr, 45 }, { 9000, "filterCutoff", 400.0f }, { 20000, "osc1DcwDepth", 0.2f },
            { 30000, "lfo1Depth", 0.0f }, { 40000, "noiseLevel", -90.0f }, { 52000, "subLevel", -110.0f },
            { 60000, "noiseLevel", -12.0f }, { 70000, "oscDrift", 0.0f } },
          0x66c59bb2f8627cf4ull },
        { "glide between notes with noise and sub silent, then raised",
          { { 0, "noiseLevel", -90.0f }, { 0, "subLevel", -110.0f }, { 0, nullptr, 36 }, { 12000, nullptr, 48 },
            { 24000, nullptr, 41 }, { 30000, "noiseLevel", -20.0f }, { 40000, "subLevel", -6.0f },
            { 50000, nullptr, 53 }, { 60000, "reeseSpread", 0.3f } },
          0xfcdb0e0d6d84abc2ull },
    };

    for (const auto& c : cases)
    {
        FakeParameterSource params;
        params.set ({ { "osc1DcwDepth", 0.6f }, { "osc2Level", -6.0f }, { "osc2Detune", 12.0f }, { "subLevel", -12.0f },
                      { "noiseLevel", -30.0f }, { "noiseRouting", 0.4f }, { "lfo1Rate", 5.0f }, { "lfo1Depth", 0.5f },
                      { "filterCutoff", 2000.0f }, { "filterReso", 0.4f }, { "filterEnvAmount", 24.0f },
                      { "glideTime", 0.08f }, { "oscDrift", 0.5f }, { "drive", 6.0f }, { "reeseBeat", 1.5f } });
        for (int slot = 1; slot <= 8; ++slot)
            route (params, slot, 0, Dest::off, 0.0f);
        for (int macro = 1; macro <= 4; ++macro)
        {
            params.set ("macro" + juce::String (macro) + "Target1Dest", 0.0f);
            params.set ("macro" + juce::String (macro) + "Target1Depth", 0.0f);
        }
        route (params, 1, 5, Dest::cutoff, 0.4f, 2);  // LFO on cutoff
        route (params, 2, 8, Dest::osc2Dcw, 0.5f);     // filter envelope on osc2 DCW
        route (params, 3, 11, Dest::noiseLevel, 0.3f); // smooth random on noise level

        EXPECT_TRUE (rendersAsRecorded (renderScript (params, c.script, 80000), renderScript (params, c.script, 80000, true), c.expected))
            << c.name;
    }
}

// A chunk whose settings hold runs its sources and shaping stages one at a time over the whole chunk;
// an LFO at depth 0 routed to the feedback amount changes nothing heard but keeps every chunk on the
// sample-by-sample path. Both must play the same samples, bit for bit.
TEST (VoiceControl, HeldSettingsRenderAsSampleBySample)
{
    struct Case { const char* name; std::initializer_list<std::pair<const char*, float>> settings; };
    const Case cases[] = {
        { "saw with sub and noise before the shaping", { { "osc1DcwDepth", 0.6f }, { "subLevel", -12.0f }, { "noiseLevel", -30.0f } } },
        { "drive after a resonant filter, multiband drive",
          { { "drivePosition", 1.0f }, { "drive", 12.0f }, { "filterCutoff", 800.0f }, { "filterReso", 0.5f }, { "mbdEnable", 1.0f },
            { "mbdLowAmount", 6.0f }, { "subLevel", -6.0f }, { "subDriveSend", 0.5f } } },
        { "detuned osc2 through the phase model", { { "osc2Level", -6.0f }, { "osc2Detune", 12.0f }, { "filterModel", 3.0f }, { "osc2Wave", 5.0f } } },
        { "ring mode into the state filter, noise after the shaping",
          { { "mode", 1.0f }, { "osc2Level", -3.0f }, { "filterModel", 2.0f }, { "filterReso", 0.3f }, { "noiseLevel", -20.0f }, { "noiseRouting", 1.0f } } },
        { "noise on both sides of the shaping", { { "noiseLevel", -24.0f }, { "noiseRouting", 0.5f }, { "drive", 6.0f } } },
    };

    for (const auto& c : cases)
    {
        std::array<juce::AudioBuffer<float>, 2> renders;
        for (auto forcedPerSample : { false, true })
        {
            FakeParameterSource params;
            params.set ({ { "filterEnvAmount", 0.0f }, { "lfo1Depth", 0.0f }, { "oscDrift", 0.0f }, { "glideTime", 0.0f } });
            for (int slot = 1; slot <= 8; ++slot)
                route (params, slot, 0, Dest::off, 0.0f);
            for (const auto& [id, value] : c.settings)
                params.set (id, value);
            if (forcedPerSample)
                route (params, 8, 5, Dest::feedback, 0.5f, 2); // both ways: the still LFO reads 0
            renders[(size_t) forcedPerSample] = renderScript (params, { { 0, nullptr, 40 }, { 15000, nullptr, 47 } }, 30000);
        }
        EXPECT_TRUE (sameRender (renders[1], renders[0])) << c.name;
    }
}

// The control step works a setting out again only when one of its inputs can move within the chunk, and
// holds it otherwise. An LFO at depth 0 routed to a destination reads 0 but marks that destination as
// moving, so its settings are worked out every sample: both renders must agree bit for bit, while knobs
// turn, notes glide and other routes move neighbouring settings (osc2 following osc1 under the lock).
TEST (VoiceControl, SettingsHeldWithinAChunkRenderAsWorkedOutEverySample)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, float>> settings;
        int movingDestination, forcedDestination;
        std::initializer_list<Step> turns;
    };
    const Case cases[] = {
        { "locked osc2 pulse width follows osc1's knob", { { "reeseLock", 1.0f }, { "osc1Wave", 2.0f }, { "osc2Wave", 2.0f } },
          Dest::subDcw, Dest::osc2Pw, { { 9000, "osc1PulseWidth", 0.3f } } },
        { "locked osc2 DCW follows osc1's knob", { { "reeseLock", 1.0f }, { "osc1DcwDepth", 0.7f }, { "osc2DcwDepth", 0.2f } },
          Dest::pdMorph, Dest::osc2Dcw, { { 9000, "osc1DcwDepth", 0.3f } } },
        { "following osc2 takes osc1's moving DCW", { { "oscRelation", 2.0f }, { "osc1DcwDepth", 0.5f } }, Dest::osc1Dcw, Dest::osc2Dcw,
          { { 9000, "osc2DcwDepth", 0.9f } } },
        { "following osc2 takes osc1's moving pulse width", { { "oscRelation", 2.0f }, { "osc1Wave", 2.0f }, { "osc2Wave", 2.0f } },
          Dest::osc1Pw, Dest::osc2Pw, { { 9000, "osc2PulseWidth", 0.2f } } },
        { "cutoff offset moves over a held base", { { "filterEnvAmount", 12.0f } }, Dest::cutoff, Dest::filterEnv,
          { { 9000, "filterCutoff", 500.0f }, { 20000, "filterEnvAmount", -6.0f } } },
        { "phase settings held while the cutoff moves", { { "filterModel", 3.0f } }, Dest::cutoff, Dest::phaseNotch,
          { { 9000, "phaseMix", 0.3f }, { 20000, "filterReso", 0.7f } } },
        { "resonance held while the phase mix moves", { { "filterModel", 3.0f } }, Dest::phaseMix, Dest::resonance,
          { { 9000, "filterReso", 0.7f }, { 20000, "phaseStereo", 0.5f } } },
        { "pitch held while glide and drift move", { { "glideTime", 0.05f }, { "oscDrift", 0.4f } }, Dest::reeseBeat, Dest::pitch,
          { { 9000, "osc1Semitone", 7.0f }, { 20000, "oscDrift", 0.0f } } },
        { "hertz detune held while the note glides", { { "detuneMode", 1.0f }, { "osc2DetuneHz", 3.0f }, { "glideTime", 0.05f } },
          Dest::subDcw, Dest::osc2DetuneHz, { { 9000, "reeseSpread", 0.5f }, { 20000, "osc2DetuneHz", -4.0f } } },
        { "stereo spread held while the detune moves", { { "reeseSpread", 0.3f }, { "reeseBeat", 2.0f } }, Dest::osc2Detune, Dest::reeseBeat,
          { { 9000, "stereoWidth", 0.6f }, { 20000, "reeseBeat", 0.5f } } },
        { "spread beat held while the note glides and drifts", { { "reeseSpread", 0.4f }, { "reeseBeat", 3.0f }, { "glideTime", 0.05f }, { "oscDrift", 0.3f } },
          Dest::subDcw, Dest::reeseSpread, { { 9000, "reeseBeat", 1.0f }, { 20000, "stereoWidth", 0.5f } } },
        { "multiband amounts held band by band", { { "mbdEnable", 1.0f }, { "mbdLowAmount", 6.0f }, { "mbdHighAmount", 3.0f } },
          Dest::mbdMid, Dest::mbdHigh, { { 9000, "mbdLowAmount", 12.0f }, { 20000, "mbdLowCross", 300.0f } } },
        { "amp factors held while the amplitude moves elsewhere", { { "osc1DcwDepth", 0.5f } }, Dest::pdMorph, Dest::output,
          { { 9000, "osc1DcwDepth", 0.2f } } },
    };

    for (const auto& c : cases)
    {
        std::array<juce::AudioBuffer<float>, 2> renders;
        for (auto forced : { false, true })
        {
            FakeParameterSource params;
            params.set ({ { "osc2Level", -6.0f }, { "osc2Detune", 9.0f }, { "subLevel", -12.0f }, { "lfo1Depth", 0.0f },
                          { "filterCutoff", 1500.0f }, { "filterReso", 0.3f }, { "filterDecay", 0.3f }, { "filterSustain", 0.2f } });
            for (int slot = 1; slot <= 8; ++slot)
                route (params, slot, 0, Dest::off, 0.0f);
            for (const auto& [id, value] : c.settings)
                params.set (id, value);
            for (const auto& turn : c.turns) // the voice binds its parameters when prepared
                if (params.getRawParameterValue (turn.id) == nullptr)
                    params.set (turn.id, 0.0f);
            route (params, 1, 8, c.movingDestination, 0.4f); // the filter envelope
            if (forced)
                route (params, 2, 5, c.forcedDestination, 0.5f, 2); // the still LFO
            std::vector<Step> script { { 0, nullptr, 40 } };
            script.insert (script.end(), c.turns.begin(), c.turns.end());
            script.push_back ({ 15000, nullptr, 47 });
            std::sort (script.begin(), script.end(), [] (const Step& a, const Step& b) { return a.at < b.at; });
            renders[(size_t) forced] = renderScript (params, script, 30000);
        }
        EXPECT_TRUE (sameRender (renders[1], renders[0])) << c.name;
    }
}

// Settings that the control step sends to the shaping blocks one group at a time (the cutoff, resonance,
// phase mix and notch, phase stereo; the multiband amounts and split; the drive and its make-up; the effect and equaliser) while
// some move every sample and others are turned between chunks. Recorded from a voice that sent every setting with any change.
TEST (VoiceControl, ShapingSettingsSentApartRenderExactlyAsRecorded)
{
    struct Route { int source, destination; float depth; int mode; };
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, float>> settings;
        std::initializer_list<Route> routes;
        std::initializer_list<Step> script;
        std::uint64_t expected;
    };
    const Case cases[] = {
        { "phase model: mix and notch move, resonance and stereo turned",
          { { "filterModel", 3.0f }, { "filterReso", 0.5f }, { "phaseStereo", 0.3f }, { "filterEnvAmount", 12.0f } },
          { { 5, Dest::phaseMix, 0.4f, 2 }, { 8, Dest::phaseNotch, 0.3f, 0 } },
          { { 0, nullptr, 40 }, { 9000, "filterReso", 0.8f }, { 20000, "phaseStereo", 0.0f }, { 30000, "phaseMix", 0.2f },
            { 40000, nullptr, 47 }, { 50000, "phaseStereo", 0.6f } },
          0x484d57bda99991b4ull },
        { "multiband: amounts move, curve and split turned",
          { { "mbdEnable", 1.0f }, { "mbdLowAmount", 6.0f }, { "mbdMidAmount", 3.0f }, { "drive", 9.0f } },
          { { 9, Dest::mbdMid, 0.5f, 0 }, { 5, Dest::mbdHigh, 0.3f, 2 } },
          { { 0, nullptr, 40 }, { 9000, "driveMode", 2.0f }, { 20000, "mbdLowCross", 300.0f }, { 30000, "mbdMix", 0.6f },
            { 40000, nullptr, 47 }, { 45000, "driveMode", 1.0f }, { 45100, "driveMode", 0.0f }, { 50000, "mbdEnable", 0.0f }, { 55000, "mbdEnable", 1.0f } },
          0xe7b9b7ce92e7f453ull },
        { "drive pushed past its top with make-up gain",
          { { "drive", 20.0f }, { "driveAutoMakeup", 1.0f }, { "driveMode", 1.0f } },
          { { 8, Dest::drive, 0.4f, 0 }, { 5, Dest::drive, 0.2f, 2 } },
          { { 0, nullptr, 40 }, { 20000, "drive", 24.0f }, { 30000, nullptr, 47 }, { 40000, "driveMode", 2.0f } },
          0x78697f8bd6713103ull },
        { "effect and equaliser knobs turned while the effect's depth moves",
          { { "modFxEnable", 1.0f }, { "modFxMode", 1.0f }, { "postEqEnable", 1.0f }, { "postEqTilt", 2.0f }, { "postEqNotchDepth", 0.4f } },
          { { 5, Dest::modFxDepth, 0.3f, 2 }, { 8, Dest::eqNotchHz, 0.2f, 0 } },
          { { 0, nullptr, 40 }, { 9000, "modFxMix", 0.8f }, { 15000, "modFxFeedback", 0.5f }, { 20000, "postEqNotchDepth", 0.9f },
            { 30000, "postEqNotchHz", 2500.0f }, { 40000, "modFxRate", 3.0f }, { 50000, "postEqTilt", -3.0f } },
          0x8b823a40e92d2982ull },
        { "cutoff at the top of its range, moved both ways",
          { { "filterCutoff", 20000.0f }, { "filterEnvAmount", -6.0f }, { "filterReso", 0.6f } },
          { { 5, Dest::cutoff, 0.05f, 2 } },
          { { 0, nullptr, 40 }, { 20000, "filterEnvAmount", 8.0f }, { 30000, nullptr, 47 }, { 40000, "filterCutoff", 19000.0f } },
          0x254998384fa37cdbull },
    };

    for (const auto& c : cases)
    {
        FakeParameterSource params;
        params.set ({ { "osc2Level", -6.0f }, { "osc2Detune", 9.0f }, { "lfo1Rate", 4.0f }, { "lfo1Depth", 1.0f },
                      { "filterCutoff", 1200.0f }, { "filterDecay", 0.3f }, { "filterSustain", 0.2f } });
        setUpCase (params, c.settings, c.script);
        auto slot = 1;
        for (const auto& r : c.routes)
            route (params, slot++, r.source, r.destination, r.depth, r.mode);

        EXPECT_TRUE (rendersAsRecorded (renderScript (params, c.script, 60000), renderScript (params, c.script, 60000, true), c.expected))
            << c.name;
    }
}

// The plain form runs every stage a sample at a time and computes both sides and every oscillator channel;
// the sped-up forms hold chunks, copy sides and channels that run in step, and defer the multiband drive.
// Across patches that take each of those paths in and out, the two play the same samples, bit for bit.
TEST (VoiceControl, SpedUpFormsPlayAsThePlainForms)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::pair<const char*, float>> settings;
        std::initializer_list<Step> script;
    };
    const Case cases[] = {
        { "a still mono saw: held chunks, control at rest, one chain for both sides",
          { { "osc1DcwDepth", 0.6f }, { "filterCutoff", 900.0f }, { "filterReso", 0.4f }, { "subLevel", -12.0f }, { "subDriveSend", 0.5f } },
          { { 0, nullptr, 40 }, { 12000, nullptr, 47 }, { 20000, "filterCutoff", 2500.0f } } },
        { "noise parts the sides, which come back together when it stops",
          { { "osc1DcwDepth", 0.4f }, { "drive", 9.0f }, { "noiseLevel", -90.0f }, { "mbdEnable", 1.0f }, { "mbdLowAmount", 9.0f } },
          { { 0, nullptr, 36 }, { 6000, "noiseLevel", -30.0f }, { 14000, "noiseLevel", -90.0f }, { 22000, "mbdMidAmount", 6.0f } } },
        { "detune, spread and phase stereo part osc2's channels and the sides; the drive moves behind the filter",
          { { "osc2Level", -6.0f }, { "filterModel", 3.0f }, { "glideTime", 0.05f } },
          { { 0, nullptr, 45 }, { 5000, "osc2Detune", 9.0f }, { 10000, "reeseSpread", 0.5f }, { 15000, "phaseStereo", 0.4f },
            { 20000, "drivePosition", 1.0f }, { 25000, nullptr, 52 } } },
        { "a release into a ringing flanger's tail",
          { { "osc1DcwDepth", 0.7f }, { "ampRelease", 0.05f }, { "modFxEnable", 1.0f }, { "modFxMode", 1.0f }, { "modFxFeedback", 0.9f },
            { "postEqEnable", 1.0f }, { "postEqTilt", 3.0f } },
          { { 0, nullptr, 40 }, { 10000, nullptr, -1 }, { 20000, "modFxMix", 0.8f } } },
    };

    for (const auto& c : cases)
    {
        FakeParameterSource params;
        params.set ({ { "lfo1Depth", 0.0f }, { "oscDrift", 0.0f }, { "filterEnvAmount", 0.0f } });
        setUpCase (params, c.settings, c.script);
        EXPECT_TRUE (sameRender (renderScript (params, c.script, 36000, true), renderScript (params, c.script, 36000))) << c.name;
    }
}

// The plain form is not the sped-up one by another name: a mono patch's right oscillator channel and
// right shaping blocks run there, while the sped-up voice copies the left ones.
TEST (VoiceControl, PlainFormsComputeEveryChannelAndSide)
{
    for (auto plain : { false, true })
    {
        FakeParameterSource params;
        params.set ({ { "osc1DcwDepth", 0.6f }, { "drive", 6.0f } });
        corvane::test::FakeMacroValues macros;
        Voice voice (params, macros);
        voice.usePlainForms (plain);
        voice.prepare (48000.0, 256);
        voice.reset();
        voice.noteOn (40, 0.8f, false);
        juce::AudioBuffer<float> out (2, 1000);
        out.clear();
        voice.render (out, 0, 1000);

        const auto& left = voice.getOscillator (0);
        const auto& right = voice.getOscillator (1);
        EXPECT_NE (left.phase, 0.0f);
        EXPECT_EQ (right.phase == left.phase, plain) << "plain " << plain;
        EXPECT_EQ (&voice.getDriveShaper (0, 1) != &voice.getDriveShaper (0, 0), plain) << "plain " << plain;
    }
}
