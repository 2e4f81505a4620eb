/*
 * Pins down the parameter set as hosts see it. A table of rows covers indices 0–141 and the
 * limiter at 358–360; built by flt, chc and swt. The matrix slots at 142–293 and the macro targets
 * at 294–357 are generated from their naming and index patterns. One processor is built per suite
 * and shared by every test. expectRow checks one parameter's id, name, version hint, automation,
 * range and default, then the facts particular to its kind.
 */
#include "processor/CorvaneAudioProcessor.h"
#include "processor/ChoiceLists.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

// The parameter set as hosts see it: order, identifiers, names, kinds, ranges, skews, defaults,
// labels, version hints, categories and meta flags.
using namespace corvane;

namespace
{
// Each kind corresponds to one parameter class: AudioParameterFloat, AudioParameterChoice or
// AudioParameterBool.
enum class Kind
{
    floating,
    choice,
    toggle
};

// One parameter's expected facts, in plain units. Choices and switches use start 0, step 1 and
// skew 1. defaultText is the expected name of a choice's default entry, and label is compared only
// for floats.
struct Row
{
    const char* id;
    const char* name; // UTF-8
    Kind kind;
    float start = 0.0f, end = 0.0f, step = 0.0f, skew = 1.0f, defaultValue = 0.0f;
    const char* label = "";
    const char* defaultText = "";
};

// A step of 0 means a continuous range, and a skew of 1 means linear. The label must equal what
// getLabel returns.
constexpr Row flt (const char* id, const char* name, float start, float end, float step, float skew, float def,
                   const char* label)
{
    return { id, name, Kind::floating, start, end, step, skew, def, label, "" };
}

// A choice with count entries spans 0 to count - 1 in steps of 1, with def as an index. For
// example, chc ("osc1Wave", ..., 10, 0, "saw") expects a range of 0–9 with entry 0 named "saw".
constexpr Row chc (const char* id, const char* name, int count, int def, const char* defaultText)
{
    return { id, name, Kind::choice, 0.0f, (float) (count - 1), 1.0f, 1.0f, (float) def, "", defaultText };
}

// A switch spans 0–1 in steps of 1; a default of true becomes 1.
constexpr Row swt (const char* id, const char* name, bool def)
{
    return { id, name, Kind::toggle, 0.0f, 1.0f, 1.0f, 1.0f, def ? 1.0f : 0.0f, "", "" };
}

// Indices 0 to 141, then the limiter at 358 to 360.
const Row namedParameters[] = {
    chc ("osc1Wave", "osc 1 wave", 10, 0, "saw"), // 0
    flt ("osc1DcwDepth", "osc 1 dcw", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 1
    flt ("osc1DcwAttack", "osc 1 dcw attack", 0.001f, 8.0f, 0.0f, 0.1539f, 0.005f, ""), // 2
    flt ("osc1DcwDecay", "osc 1 dcw decay", 0.001f, 8.0f, 0.0f, 0.1539f, 0.5f, ""), // 3
    flt ("osc1DcwSustain", "osc 1 dcw sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.8f, "%"), // 4
    flt ("osc1DcwRelease", "osc 1 dcw release", 0.001f, 8.0f, 0.0f, 0.1539f, 0.3f, ""), // 5
    flt ("osc1Level", "osc 1 level", -90.0f, 6.0f, 0.0f, 1.0f, 0.0f, "dB"), // 6
    flt ("osc1PulseWidth", "osc 1 pw", 0.05f, 0.95f, 0.0f, 1.0f, 0.5f, "%"), // 7
    flt ("osc1Semitone", "osc 1 semitone", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "st"), // 8
    flt ("osc1Fine", "osc 1 fine", -50.0f, 50.0f, 1.0f, 1.0f, 0.0f, "ct"), // 9
    swt ("syncOsc1", "osc 1 sync", false), // 10
    chc ("osc2Wave", "osc 2 wave", 10, 0, "saw"), // 11
    flt ("osc2DcwDepth", "osc 2 dcw", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 12
    flt ("osc2DcwAttack", "osc 2 dcw attack", 0.001f, 8.0f, 0.0f, 0.1539f, 0.005f, ""), // 13
    flt ("osc2DcwDecay", "osc 2 dcw decay", 0.001f, 8.0f, 0.0f, 0.1539f, 0.5f, ""), // 14
    flt ("osc2DcwSustain", "osc 2 dcw sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.8f, "%"), // 15
    flt ("osc2DcwRelease", "osc 2 dcw release", 0.001f, 8.0f, 0.0f, 0.1539f, 0.3f, ""), // 16
    flt ("osc2Level", "osc 2 level", -90.0f, 6.0f, 0.0f, 1.0f, -90.0f, "dB"), // 17
    flt ("osc2Detune", "osc 2 detune", -100.0f, 100.0f, 0.0f, 1.0f, 0.0f, "ct"), // 18
    flt ("osc2DetuneHz", "osc 2 detune hz", -20.0f, 20.0f, 0.0f, 1.0f, 0.0f, "Hz"), // 19
    chc ("detuneMode", "detune mode", 2, 0, "ct"), // 20
    flt ("osc2PhaseOffset", "osc 2 phase", -180.0f, 180.0f, 0.0f, 1.0f, 0.0f, "deg"), // 21
    flt ("osc2PulseWidth", "osc 2 pw", 0.05f, 0.95f, 0.0f, 1.0f, 0.5f, "%"), // 22
    flt ("osc2Semitone", "osc 2 semitone", -24.0f, 24.0f, 1.0f, 1.0f, 0.0f, "st"), // 23
    flt ("osc2Fine", "osc 2 fine", -50.0f, 50.0f, 1.0f, 1.0f, 0.0f, "ct"), // 24
    swt ("syncOsc2", "osc 2 sync", false), // 25
    chc ("oscRelation", "osc relation", 3, 0, "free"), // 26
    flt ("oscDrift", "drift", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 27
    chc ("subMode", "sub mode", 2, 0, "sine"), // 28
    chc ("subWave", "sub wave", 10, 0, "saw"), // 29
    chc ("subOctave", "sub octave", 5, 1, "-1"), // 30
    flt ("subSemitone", "sub semitone", -12.0f, 12.0f, 1.0f, 1.0f, 0.0f, "st"), // 31
    flt ("subFine", "sub fine", -50.0f, 50.0f, 1.0f, 1.0f, 0.0f, "ct"), // 32
    flt ("subDcwDepth", "sub dcw", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 33
    flt ("subLevel", "sub", -120.0f, 0.0f, 0.0f, 1.0f, -90.0f, "dB"), // 34
    flt ("subDriveSend", "sub drive send", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "%"), // 35
    chc ("subRouting", "sub routing", 2, 0, "drive blend"), // 36
    flt ("noiseLevel", "noise level", -90.0f, 0.0f, 0.0f, 1.0f, -90.0f, "dB"), // 37
    chc ("noiseColour", "noise colour", 3, 0, "white"), // 38
    flt ("noiseRouting", "noise routing", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 39
    chc ("mode", "mode", 2, 0, "mix"), // 40
    flt ("driveMix", "drive mix", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "%"), // 41
    flt ("drive", "drive", 0.0f, 24.0f, 0.0f, 1.0f, 0.0f, "dB"), // 42
    flt ("velToDrive", "vel→drive", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 43
    flt ("driveGain", "drive makeup", -12.0f, 24.0f, 0.0f, 1.0f, 0.0f, "dB"), // 44
    swt ("driveAutoMakeup", "auto makeup", false), // 45
    chc ("driveMode", "drive mode", 3, 0, "soft"), // 46
    chc ("drivePosition", "drive position", 2, 0, "pre filter"), // 47
    flt ("feedbackAmount", "feedback", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 48
    flt ("feedbackTone", "feedback tone", 80.0f, 12000.0f, 0.0f, 0.2683f, 2500.0f, "Hz"), // 49
    chc ("feedbackPosition", "feedback position", 2, 0, "pre drive"), // 50
    swt ("filterEnabled", "filter enabled", true), // 51
    flt ("filterCutoff", "cutoff", 20.0f, 20000.0f, 0.0f, 0.1989f, 20000.0f, "Hz"), // 52
    flt ("filterReso", "resonance", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 53
    flt ("filterEnvAmount", "env amount", -48.0f, 48.0f, 0.0f, 1.0f, 0.0f, "st"), // 54
    flt ("velToFilterEnv", "vel→filter", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 55
    chc ("filterModel", "filter model", 4, 0, "ladder"), // 56
    flt ("phaseMix", "phase mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "%"), // 57
    flt ("phaseStereo", "phase stereo", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 58
    flt ("phaseNotch", "phase notch", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "%"), // 59
    flt ("filterAttack", "filter attack", 0.001f, 8.0f, 0.0f, 0.1539f, 0.005f, ""), // 60
    flt ("filterDecay", "filter decay", 0.001f, 8.0f, 0.0f, 0.1539f, 0.5f, ""), // 61
    flt ("filterSustain", "filter sustain", 0.0f, 1.0f, 0.0f, 1.0f, 0.6f, "%"), // 62
    flt ("filterRelease", "filter release", 0.001f, 8.0f, 0.0f, 0.1539f, 0.3f, ""), // 63
    flt ("ampAttack", "amp attack", 0.001f, 8.0f, 0.0f, 0.1539f, 0.005f, ""), // 64
    flt ("ampDecay", "amp decay", 0.001f, 8.0f, 0.0f, 0.1539f, 0.1f, ""), // 65
    flt ("ampSustain", "amp sustain", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "%"), // 66
    flt ("ampRelease", "amp release", 0.001f, 8.0f, 0.0f, 0.1539f, 0.2f, ""), // 67
    flt ("glideTime", "glide", 0.0f, 2.0f, 0.0f, 0.4f, 0.0f, ""), // 68
    swt ("legato", "legato", false), // 69
    chc ("phaseMode", "phase", 3, 2, "per"), // 70
    chc ("stereoMode", "stereo", 2, 1, "mono"), // 71
    flt ("stereoWidth", "stereo width", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 72
    chc ("octave", "octave", 5, 2, "0"), // 73
    flt ("reeseBeat", "beat", 0.0f, 20.0f, 0.0f, 1.0f, 0.0f, ""), // 74
    flt ("reeseSpread", "spread", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 75
    swt ("reeseLock", "lock", false), // 76
    flt ("pdMorphAmount", "pd morph", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 77
    swt ("monoLowEnabled", "mono low", true), // 78
    flt ("monoLowFreq", "mono low freq", 40.0f, 300.0f, 0.0f, 0.5256f, 120.0f, "Hz"), // 79
    flt ("outputGain", "output", -60.0f, 6.0f, 0.0f, 1.0f, -6.0f, "dB"), // 80
    flt ("lfo1Rate", "lfo 1 rate", 0.05f, 20.0f, 0.0f, 0.2277f, 1.0f, ""), // 81
    flt ("lfo1Depth", "lfo 1 depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 82
    chc ("lfo1Shape", "lfo 1 shape", 4, 0, "sine"), // 83
    chc ("lfo1Sync", "lfo 1 sync", 2, 0, "free"), // 84
    flt ("lfoSyncBpm", "sync bpm", 40.0f, 240.0f, 0.0f, 1.0f, 120.0f, ""), // 85
    flt ("lfo1Phase", "lfo 1 phase", -180.0f, 180.0f, 0.0f, 1.0f, 0.0f, "deg"), // 86
    chc ("lfo1Retrig", "lfo 1 retrig", 2, 0, "free"), // 87
    swt ("mbdEnable", "mb drive on", false), // 88
    flt ("mbdMix", "mb drive mix", 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, "%"), // 89
    flt ("mbdLowAmount", "mb low", 0.0f, 24.0f, 0.0f, 1.0f, 0.0f, "dB"), // 90
    flt ("mbdMidAmount", "mb mid", 0.0f, 24.0f, 0.0f, 1.0f, 0.0f, "dB"), // 91
    flt ("mbdHighAmount", "mb high", 0.0f, 24.0f, 0.0f, 1.0f, 0.0f, "dB"), // 92
    flt ("mbdLowCross", "mb low xover", 60.0f, 600.0f, 0.0f, 0.4861f, 200.0f, "Hz"), // 93
    flt ("mbdHighCross", "mb high xover", 800.0f, 8000.0f, 0.0f, 0.4861f, 2200.0f, "Hz"), // 94
    chc ("mbdLowMode", "mb low mode", 4, 0, "follow"), // 95
    chc ("mbdMidMode", "mb mid mode", 4, 0, "follow"), // 96
    chc ("mbdHighMode", "mb high mode", 4, 0, "follow"), // 97
    swt ("modFxEnable", "mod fx on", false), // 98
    chc ("modFxMode", "mod fx mode", 3, 0, "chorus"), // 99
    flt ("modFxRate", "mod fx rate", 0.05f, 8.0f, 0.0f, 0.2652f, 0.6f, ""), // 100
    flt ("modFxDepth", "mod fx depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "%"), // 101
    flt ("modFxFeedback", "mod fx fdbk", 0.0f, 0.95f, 0.0f, 1.0f, 0.0f, "%"), // 102
    flt ("modFxMix", "mod fx mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "%"), // 103
    swt ("postEqEnable", "post eq on", false), // 104
    flt ("postEqTilt", "tilt", -12.0f, 12.0f, 0.0f, 1.0f, 0.0f, "dB"), // 105
    flt ("postEqNotchHz", "notch hz", 80.0f, 8000.0f, 0.0f, 0.2891f, 800.0f, "Hz"), // 106
    flt ("postEqNotchDepth", "notch depth", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 107
    swt ("delayEnable", "delay on", false), // 108
    chc ("delayPingPong", "delay mode", 2, 0, "stereo"), // 109
    flt ("delayTimeMs", "delay time", 1.0f, 1500.0f, 0.0f, 0.1882f, 250.0f, "ms"), // 110
    flt ("delayFeedback", "delay fdbk", 0.0f, 0.95f, 0.0f, 1.0f, 0.4f, "%"), // 111
    flt ("delayTone", "delay tone", 200.0f, 20000.0f, 0.0f, 0.2891f, 6000.0f, "Hz"), // 112
    flt ("delayMix", "delay mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.3f, "%"), // 113
    swt ("reverbEnable", "reverb on", false), // 114
    flt ("reverbPredelayMs", "reverb predelay", 0.0f, 200.0f, 0.0f, 1.0f, 10.0f, "ms"), // 115
    flt ("reverbBandwidth", "reverb bandwidth", 0.0f, 1.0f, 0.0f, 1.0f, 0.7f, "%"), // 116
    flt ("reverbDecay", "reverb decay", 0.0f, 0.95f, 0.0f, 1.0f, 0.6f, "%"), // 117
    flt ("reverbDamping", "reverb damping", 0.0f, 1.0f, 0.0f, 1.0f, 0.4f, "%"), // 118
    flt ("reverbMix", "reverb mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.25f, "%"), // 119
    swt ("crushEnable", "crush on", false), // 120
    flt ("crushBits", "crush bits", 4.0f, 16.0f, 0.0f, 1.0f, 12.0f, ""), // 121
    flt ("crushRateHz", "crush rate", 100.0f, 96000.0f, 0.0f, 0.2000f, 22050.0f, "Hz"), // 122
    flt ("crushJitter", "crush jitter", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 123
    chc ("crushDither", "crush dither", 2, 0, "off"), // 124
    flt ("crushMix", "crush mix", 0.0f, 1.0f, 0.0f, 1.0f, 0.5f, "%"), // 125
    chc ("keyRoot", "key", 12, 0, "c"), // 126
    chc ("keyScale", "scale", 12, 0, "chromatic"), // 127
    chc ("performMode", "perform mode", 3, 0, "off"), // 128
    chc ("holdReleaseMode", "hold release", 3, 0, "stop"), // 129
    swt ("seqRetrigger", "seq retrigger", false), // 130
    flt ("patternRoot", "pattern root", 0.0f, 127.0f, 1.0f, 1.0f, 60.0f, "st"), // 131
    chc ("patternSyncDiv", "pattern division", 7, 4, "1/16"), // 132
    chc ("arpMode", "arp mode", 5, 0, "up"), // 133
    chc ("arpRate", "arp rate", 7, 4, "1/16"), // 134
    flt ("arpOctaves", "arp octaves", 1.0f, 4.0f, 1.0f, 1.0f, 1.0f, ""), // 135
    flt ("arpGate", "arp gate", 0.05f, 1.0f, 0.0f, 1.0f, 0.5f, "%"), // 136
    flt ("arpSwing", "arp swing", 0.0f, 0.75f, 0.0f, 1.0f, 0.0f, "%"), // 137
    flt ("macro1Value", "macro 1 value", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 138
    flt ("macro2Value", "macro 2 value", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 139
    flt ("macro3Value", "macro 3 value", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 140
    flt ("macro4Value", "macro 4 value", 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, "%"), // 141
    swt ("limiterEnable", "limiter on", true), // 358
    flt ("limiterCeilingDb", "limiter ceiling", -12.0f, 0.0f, 0.0f, 1.0f, -0.3f, "dB"), // 359
    flt ("limiterReleaseMs", "limiter release", 10.0f, 500.0f, 0.0f, 1.0f, 80.0f, "ms"), // 360
};

// The three limiter parameters come after the matrix slots and macro targets, which end at 357.
constexpr int firstLimiterIndex = 358;

// Rows 0–141 keep their own index, and rows 142–144 move to 358–360. For example, row 143 gives
// 358 + 143 - 142 = 359.
int indexOfNamedRow (size_t row)
{
    return row < 142 ? (int) row : firstLimiterIndex + (int) row - 142;
}

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Every test in the suite shares one processor built here. It exists only between
    // SetUpTestSuite and TearDownTestSuite, so tests must not change parameter values, because the
    // choice checks compare getIndex against the default.
    static void SetUpTestSuite() { processor = std::make_unique<CorvaneAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    static const juce::Array<juce::AudioProcessorParameter*>& parameters() { return processor->getParameters(); }

    // The caller must pass an index below parameters().size() whose parameter derives from
    // RangedAudioParameter. Otherwise the cast yields null and the dereference is undefined.
    static juce::RangedAudioParameter& at (int index)
    {
        return *dynamic_cast<juce::RangedAudioParameter*> (parameters()[index]);
    }

    // Macro value rows pass a version hint of 2; every other row expects 1.
    static void expectRow (int index, const Row& row, int versionHint = 1)
    {
        // Tags every failure from this call with the index and id, since expectRow runs for
        // hundreds of parameters in a loop.
        SCOPED_TRACE (juce::String (index) + " " + row.id);
        auto& parameter = at (index);
        EXPECT_EQ (parameter.getParameterID(), row.id);
        // A limit of 1024 characters is long enough that the whole name is compared, not a
        // shortened form.
        EXPECT_EQ (parameter.getName (1024), juce::String::fromUTF8 (row.name));
        EXPECT_EQ (parameter.getVersionHint(), versionHint);
        EXPECT_TRUE (parameter.isAutomatable());

        const auto& range = parameter.getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        // The framework keeps the default normalised, so allow its rounding.
        EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue,
                     1.0e-6f * (row.end - row.start));

        switch (row.kind)
        {
            case Kind::floating:
            {
                auto* floating = dynamic_cast<juce::AudioParameterFloat*> (&parameter);
                ASSERT_NE (floating, nullptr);
                // The interval must equal the row's step, which is 0 for continuous floats and 1
                // for stepped ones such as semitones.
                EXPECT_FLOAT_EQ (range.interval, row.step);
                // The table gives skews to four decimals, such as 0.1539, so the tolerance is
                // 5e-5.
                EXPECT_NEAR (range.skew, row.skew, 5.0e-5f);
                EXPECT_FALSE (range.symmetricSkew);
                EXPECT_EQ (parameter.getLabel(), row.label);
                break;
            }
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter);
                ASSERT_NE (choice, nullptr);
                // Looks up the choice's text at the default index, so the list's order must match
                // the table.
                EXPECT_EQ (choice->choices[(int) row.defaultValue], row.defaultText);
                EXPECT_EQ (choice->getIndex(), (int) row.defaultValue);
                EXPECT_TRUE (parameter.getLabel().isEmpty());
                break;
            }
            case Kind::toggle:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (&parameter), nullptr);
                EXPECT_TRUE (parameter.getLabel().isEmpty());
                break;
        }
    }

    static std::unique_ptr<CorvaneAudioProcessor> processor;
};

// The static member needs this one definition outside the class; it stays empty until
// SetUpTestSuite runs.
std::unique_ptr<CorvaneAudioProcessor> ParameterLayoutTest::processor;

// destination indexes modDestinationChoices, and depth is a plain value in -1 to 1.
struct MacroRoute
{
    int destination;
    float depth;
};

// Default routes of the macros' first four targets; the rest start off.
constexpr std::array<std::array<MacroRoute, 4>, 4> macroRoutes { {
    { { { 2, 0.35f }, { 15, 0.25f }, { 14, 0.18f }, { 30, 0.22f } } },
    { { { 16, 0.4f }, { 18, 0.25f }, { 17, 0.2f }, { 33, 0.22f } } },
    { { { 1, -0.4f }, { 6, 0.35f }, { 13, 0.2f }, { 29, 0.22f } } },
    { { { 20, 0.55f }, { 1, 0.18f }, { 4, 0.14f }, { 34, 0.18f } } },
} };
} // namespace

TEST_F (ParameterLayoutTest, CountsAndKinds)
{
    // 142 named parameters, 152 matrix parameters, 64 macro target parameters and 3 limiter
    // parameters add up to 361.
    ASSERT_EQ (parameters().size(), 361);

    int floats = 0, choices = 0, switches = 0;
    std::set<juce::String> identifiers;
    for (int i = 0; i < parameters().size(); ++i)
    {
        auto& parameter = at (i);
        floats += dynamic_cast<juce::AudioParameterFloat*> (&parameter) != nullptr ? 1 : 0;
        choices += dynamic_cast<juce::AudioParameterChoice*> (&parameter) != nullptr ? 1 : 0;
        switches += dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr ? 1 : 0;
        identifiers.insert (parameter.getParameterID());
    }

    // 193 + 153 + 15 = 361, so every parameter is exactly one of the three kinds.
    EXPECT_EQ (floats, 193);
    EXPECT_EQ (choices, 153);
    EXPECT_EQ (switches, 15);
    // A set keeps one copy of each id, so a size of 361 means no two parameters share an
    // identifier.
    EXPECT_EQ (identifiers.size(), 361u);
}

TEST_F (ParameterLayoutTest, NamedParametersMatchTheirTable)
{
    // 142 rows for indices 0–141, plus the three limiter rows.
    ASSERT_EQ (std::size (namedParameters), 145u);
    for (size_t row = 0; row < std::size (namedParameters); ++row)
    {
        const auto& expected = namedParameters[row];
        // Only macro1Value to macro4Value start with "macro" in the table, and these four expect
        // version hint 2.
        const bool isMacroValue = juce::String (expected.id).startsWith ("macro");
        expectRow (indexOfNamedRow (row), expected, isMacroValue ? 2 : 1);
    }
}

TEST_F (ParameterLayoutTest, MatrixSlotsAndMacroTargetsFollowTheirPatterns)
{
    for (int i = 1; i <= 8; ++i)
    {
        const auto slot = juce::String (i);
        // Each slot has 19 parameters: source, mode, curve, then eight pairs of destination and
        // depth. Slot 8 starts at 142 + 19 * 7 = 275 and ends at 293.
        const int base = 142 + 19 * (i - 1);
        // The std::string and juce::String temporaries passed to chc and flt live until the end of
        // the full expression, which includes expectRow. The Row's const char* members therefore
        // stay valid for the check.
        const auto name = [&] (const juce::String& text) { return ("mod " + slot + text).toStdString(); };

        // The 17 sources default to "off", except slot 1, which defaults to entry 1, "velocity".
        expectRow (base, chc (("mod" + slot + "Source").toRawUTF8(), name (" src").c_str(), 17, i == 1 ? 1 : 0,
                              i == 1 ? "velocity" : "off"));
        expectRow (base + 1, chc (("matrix" + slot + "Mode").toRawUTF8(), name (" mode").c_str(), 4, 0, "up"));
        expectRow (base + 2, chc (("matrix" + slot + "Curve").toRawUTF8(), name (" curve").c_str(), 2, 0, "lin"));

        for (int j = 1; j <= 8; ++j)
        {
            const auto target = juce::String (j);
            const bool firstRoute = i == 1 && j == 1;
            const auto stem = "mod" + slot + "Target" + target;
            // Destinations sit at even offsets after the first three parameters, with each depth
            // right after its destination.
            const int dest = base + 3 + 2 * (j - 1);
            // Each destination has 59 entries. Only slot 1 target 1 defaults to entry 3, "amp", at
            // depth 0.5; every other route starts at "off" with depth 0.
            expectRow (dest, chc ((stem + "Dest").toRawUTF8(), name (" target " + target + " dst").c_str(), 59,
                                  firstRoute ? 3 : 0, firstRoute ? "amp" : "off"));
            expectRow (dest + 1, flt ((stem + "Depth").toRawUTF8(), name (" target " + target + " depth").c_str(),
                                      -1.0f, 1.0f, 0.0f, 1.0f, firstRoute ? 0.5f : 0.0f, ""));
        }
    }

    for (int k = 1; k <= 4; ++k)
    {
        for (int j = 1; j <= 8; ++j)
        {
            const auto stem = "macro" + juce::String (k) + "Target" + juce::String (j);
            const auto name = "macro " + juce::String (k) + " target " + juce::String (j);
            // Targets 5–8 take no entry from macroRoutes and expect destination 0 with depth 0.
            const auto route = j <= 4 ? macroRoutes[(size_t) k - 1][(size_t) j - 1] : MacroRoute { 0, 0.0f };
            // Each macro has 16 parameters from 294. Macro 4 target 8 gives destination 294 + 48 +
            // 14 = 356 and depth 357.
            const int dest = 294 + 16 * (k - 1) + 2 * (j - 1);
            // The expected default text comes from modDestinationChoices at the route's index, so
            // the route table and that list must agree.
            expectRow (dest, chc ((stem + "Dest").toRawUTF8(), (name + " dst").toRawUTF8(), 59, route.destination,
                                  modDestinationChoices[route.destination].toRawUTF8()));
            expectRow (dest + 1, flt ((stem + "Depth").toRawUTF8(), (name + " depth").toRawUTF8(), -1.0f, 1.0f, 0.0f,
                                      1.0f, route.depth, ""));
        }
    }

    // These check both ends of the generated blocks directly: slot 8's last depth at 293 and macro
    // 4's last depth at 357.
    EXPECT_EQ (at (293).getParameterID(), "mod8Target8Depth");
    EXPECT_EQ (at (357).getParameterID(), "macro4Target8Depth");
}

TEST_F (ParameterLayoutTest, CategoriesAndMetaFlags)
{
    for (int i = 0; i < parameters().size(); ++i)
    {
        auto& parameter = at (i);
        const auto id = parameter.getParameterID();
        SCOPED_TRACE (id);
        // Matches only macro1Value to macro4Value, because the macro target ids end in Dest or
        // Depth.
        const bool isMacroValue = id.startsWith ("macro") && id.endsWith ("Value");
        EXPECT_EQ (parameter.isMetaParameter(), isMacroValue);
        // outputGain is the only parameter in the output gain category; every other parameter is
        // generic.
        EXPECT_EQ (parameter.getCategory(), id == "outputGain" ? juce::AudioProcessorParameter::outputGain
                                                               : juce::AudioProcessorParameter::genericParameter);
    }
}

// Spot-checks that choices built from shared lists use those exact lists, with the same entries in
// the same order, including both users of waveformChoices and syncDivisionChoices.
TEST_F (ParameterLayoutTest, ChoiceParametersUseTheirLists)
{
    const std::pair<const char*, const juce::StringArray*> lists[] = {
        { "osc1Wave", &waveformChoices },         { "subWave", &waveformChoices },
        { "octave", &octaveChoices },             { "subOctave", &subOctaveChoices },
        { "lfo1Shape", &lfoShapeChoices },        { "keyRoot", &keyChoices },
        { "keyScale", &scaleChoices },            { "patternSyncDiv", &syncDivisionChoices },
        { "arpRate", &syncDivisionChoices },      { "mbdHighMode", &bandModeChoices },
        { "mod5Source", &modSourceChoices },      { "macro2Target7Dest", &modDestinationChoices },
        { "holdReleaseMode", &holdReleaseModeChoices },
    };

    for (const auto& [id, list] : lists)
    {
        // A null result means either the id is missing or the parameter is not a choice; both fail
        // with the id shown.
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor->apvts.getParameter (id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, *list) << id;
    }
}
