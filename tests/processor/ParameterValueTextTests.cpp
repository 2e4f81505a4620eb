/*
 * Tests how parameter values turn into text and typed text turns back into values. The checks go
 * both through the processor's apvts parameters and straight through the formatting helpers,
 * geometric range builder and number formatter. One processor is built per suite and shared by
 * every fixture test. The tests fix the exact strings, unit labels, parsing rules for suffixes,
 * choices and switches, and round trips between text and value.
 */
#include "dsp/ParameterTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "processor/ParameterClasses.h"
#include "processor/ParameterValueText.h"

#include <gtest/gtest.h>

#include <cmath>

// Value texts and text parsing of the parameters, through the objects hosts talk to.
using namespace corvane;

namespace
{
// Holds a single processor for the whole suite, because building one per test would repeat the
// full parameter layout for every case.
class ParameterValueTextTest : public ::testing::Test
{
protected:
    // The processor is static so the static helpers below can reach it; it exists only between
    // suite set-up and tear-down.
    static void SetUpTestSuite() { processor = std::make_unique<CorvaneAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }

    static juce::RangedAudioParameter& parameter (const char* id)
    {
        // A missing identifier is recorded as a failure that names the id, so a misspelt case
        // shows which one.
        auto* found = processor->apvts.getParameter (id);
        EXPECT_NE (found, nullptr) << id;
        return *found;
    }

    static dsp::Unit unitOf (const juce::String& id)
    {
        // Looks the unit up in the shared parameter table, not on the parameter object. Callers
        // compare it with what the parameter shows.
        const auto* row = dsp::findParameter (id.toRawUTF8());
        EXPECT_NE (row, nullptr) << id;
        // When the row is missing it falls back to plain so the test goes on after recording the
        // failure.
        return row != nullptr ? row->unit : dsp::Unit::plain;
    }

    /** The text of a plain value, formatted exactly as the parameter formats it. */
    static juce::String textOf (const char* id, float plainValue, int maximumLength = 0)
    {
        // Formats from the table's unit alone, without a parameter object. A maximumLength of 0
        // leaves the text whole.
        return formatParameterValue (unitOf (id), plainValue, maximumLength);
    }

    /** The plain value a host gets back for a typed text. */
    static float valueFor (const char* id, const juce::String& text)
    {
        auto& p = parameter (id);
        // getValueForText yields a normalised 0..1 value; converting it back gives the plain value
        // the cases state.
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    static std::unique_ptr<CorvaneAudioProcessor> processor;
};

std::unique_ptr<CorvaneAudioProcessor> ParameterValueTextTest::processor;
} // namespace

TEST_F (ParameterValueTextTest, FloatTexts)
{
    struct Case
    {
        const char* id;
        float value;
        const char* text;
    };

    // Each case fixes the exact string. For example, seconds below one are written in milliseconds
    // (0.005 gives 5.0 ms, 0.5 gives 500 ms), fractions with the percent unit are multiplied by
    // 100 (0.6 gives 60%), and cutoffs of 1000 Hz or more switch to kHz.
    const Case cases[] = {
        { "filterCutoff", 20000.0f, "20.0 kHz" },
        { "filterCutoff", 1000.0f, "1.00 kHz" },
        { "filterCutoff", 440.0f, "440 Hz" },
        { "filterCutoff", 63.5f, "63.5 Hz" },
        { "filterCutoff", 523.25f, "523.25 Hz" },
        { "crushRateHz", 22050.0f, "22.1 kHz" },
        { "osc2DetuneHz", -3.25f, "-3.3 Hz" }, // a tie rounds the magnitude up
        { "osc2DetuneHz", 3.25f, "3.3 Hz" },
        { "ampAttack", 0.005f, "5.0 ms" },
        { "ampAttack", 0.5f, "500 ms" },
        { "ampAttack", 1.5f, "1.50 s" },
        { "ampAttack", 8.0f, "8.0 s" },
        { "glideTime", 0.0f, "0.0 ms" },
        { "reverbDecay", 0.6f, "60%" },
        { "delayTimeMs", 250.0f, "250 ms" },
        { "delayTimeMs", 5.0f, "5.0 ms" },
        { "limiterCeilingDb", -0.3f, "-0.30 dB" },
        { "limiterCeilingDb", -0.125f, "-0.13 dB" },
        { "outputGain", -0.004f, "-0.00 dB" },
        { "outputGain", -12.0f, "-12.0 dB" },
        { "feedbackAmount", 0.5f, "50%" },
        { "delayFeedback", 0.95f, "95.0%" },
        { "phaseNotch", 1.0f, "100.0%" },
        { "filterEnvAmount", -12.0f, "-12" },
        { "osc2PhaseOffset", -90.0f, "-90 deg" },
        { "osc1Semitone", -7.0f, "-7" },
        { "patternRoot", 60.0f, "60" },
        { "arpOctaves", 3.0f, "3" },
        { "osc1Fine", 12.0f, "12.0 ct" },
        { "osc2Detune", -0.25f, "-0.3 ct" },
        { "filterReso", 0.5f, "50%" },
        { "filterReso", 0.333f, "33.3%" },
        { "filterReso", 0.05f, "5.0%" },
        { "filterReso", 0.95f, "95.0%" },
        { "mod1Target1Depth", 0.5f, "0.50" },
        { "macro3Target1Depth", -0.125f, "-0.13" },
        { "lfo1Rate", 1.0f, "1.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textOf (c.id, c.value), juce::String (c.text)) << c.id << " " << c.value;
}

TEST_F (ParameterValueTextTest, UnitsAndLabelsPerParameter)
{
    using dsp::Unit;
    // Each listed identifier must carry this unit in the table and show unitLabel of it as its
    // host label. Every listed id goes into the set below.
    const std::pair<Unit, std::vector<const char*>> units[] = {
        { Unit::semitones, { "osc1Semitone", "osc2Semitone", "subSemitone", "filterEnvAmount", "patternRoot" } },
        { Unit::hertz, { "osc2DetuneHz", "feedbackTone", "filterCutoff", "monoLowFreq", "mbdLowCross", "mbdHighCross",
                         "postEqNotchHz", "delayTone", "crushRateHz" } },
        { Unit::milliseconds, { "delayTimeMs", "reverbPredelayMs", "limiterReleaseMs" } },
        { Unit::seconds, { "osc1DcwAttack", "osc1DcwDecay", "osc1DcwRelease", "osc2DcwAttack", "osc2DcwDecay",
                           "osc2DcwRelease", "filterAttack", "filterDecay", "filterRelease", "ampAttack", "ampDecay",
                           "ampRelease", "glideTime" } },
        { Unit::decibels, { "osc1Level", "osc2Level", "subLevel", "noiseLevel", "drive", "driveGain", "outputGain",
                            "mbdLowAmount", "mbdMidAmount", "mbdHighAmount", "postEqTilt", "limiterCeilingDb" } },
        { Unit::degrees, { "osc2PhaseOffset", "lfo1Phase" } },
        { Unit::count, { "arpOctaves" } },
        { Unit::cents, { "osc1Fine", "osc2Detune", "osc2Fine", "subFine" } },
        { Unit::percent, { "osc1DcwDepth", "osc1DcwSustain", "osc1PulseWidth", "osc2DcwDepth", "osc2DcwSustain",
                           "osc2PulseWidth", "oscDrift", "feedbackAmount", "pdMorphAmount", "phaseMix", "phaseStereo",
                           "phaseNotch", "modFxFeedback", "delayFeedback", "reverbDecay", "subDcwDepth", "subDriveSend",
                           "noiseRouting", "driveMix", "velToDrive", "filterReso", "velToFilterEnv", "filterSustain",
                           "ampSustain", "stereoWidth", "reeseSpread", "lfo1Depth", "mbdMix", "modFxDepth", "modFxMix",
                           "postEqNotchDepth", "delayMix", "reverbBandwidth", "reverbDamping", "reverbMix", "crushJitter",
                           "crushMix", "arpGate", "arpSwing", "macro1Value", "macro2Value", "macro3Value", "macro4Value" } },
        { Unit::plain, { "reeseBeat", "lfo1Rate", "lfoSyncBpm", "modFxRate", "crushBits" } },
    };

    std::set<juce::String> listed;
    for (const auto& [unit, ids] : units)
    {
        for (auto* id : ids)
        {
            EXPECT_EQ (unitOf (id), unit) << id;
            EXPECT_EQ (parameter (id).getLabel(), unitLabel (unit)) << id;
            listed.insert (id);
        }
    }

    // Every other float is a matrix or macro target depth, written plain.
    for (auto* p : processor->getParameters())
    {
        // Non-float parameters and those already listed are skipped; only unlisted floats are held
        // to the Depth rule.
        auto* floating = dynamic_cast<juce::AudioParameterFloat*> (p);
        if (floating == nullptr || listed.count (floating->getParameterID()) > 0)
            continue;
        EXPECT_TRUE (floating->getParameterID().endsWith ("Depth")) << floating->getParameterID();
        EXPECT_EQ (unitOf (floating->getParameterID()), Unit::plain);
    }
    // The listed ids plus 96 depth parameters must make 193, the same float count the
    // range-stability test expects. Adding a float to either group means changing this sum.
    EXPECT_EQ (listed.size() + 96u, 193u);
}

TEST_F (ParameterValueTextTest, HostsMaximumLengthCutsTexts)
{
    // A maximumLength of 4 keeps the first four characters, here cutting the unit off. Zero and
    // negative lengths leave the text whole.
    EXPECT_EQ (textOf ("filterCutoff", 20000.0f, 4), "20.0");
    EXPECT_EQ (textOf ("filterCutoff", 20000.0f, 0), "20.0 kHz");
    EXPECT_EQ (textOf ("filterCutoff", 20000.0f, -1), "20.0 kHz");

    auto& cutoff = parameter ("filterCutoff");
    // Normalised 1.0 is the top of the cutoff range, 20000 Hz, so the parameter object cuts the
    // same way the helper does.
    EXPECT_EQ (cutoff.getText (1.0f, 4), "20.0");
    // Choice and switch texts are cut the same way: a choice name to three characters, and on to
    // one.
    EXPECT_EQ (parameter ("filterModel").getText (1.0f, 3), "pha");
    EXPECT_EQ (parameter ("filterEnabled").getText (1.0f, 1), "o");
    EXPECT_EQ (parameter ("filterEnabled").getText (0.0f, 0), "off");
}

TEST_F (ParameterValueTextTest, TypedTextGivesBackTheValueItShows)
{
    struct Case
    {
        const char* id;
        const char* text;
        float value;
    };

    // The cases show the parsing rules. Unit suffixes are matched without regard to case or
    // spacing, a k multiplies by 1000, a percent sign divides by 100, and seconds typed for a
    // millisecond parameter are scaled (0.5 s gives 500). A bare number is taken as the plain
    // value and clamped, which is why 50 for filterReso gives 1.0. Text with no number gives 0 for
    // outputGain. A suffix of the wrong unit, as older versions wrote, is ignored and the number
    // kept.
    const Case cases[] = {
        { "filterCutoff", "20.0 kHz", 20000.0f },
        { "filterCutoff", "1.5 kHz", 1500.0f },
        { "filterCutoff", "1.5k", 1500.0f },
        { "filterCutoff", "440 Hz", 440.0f },
        { "filterCutoff", "63.5hz", 63.5f },
        { "filterCutoff", "440", 440.0f },
        { "filterReso", "50%", 0.5f },
        { "filterReso", "33.3 %", 0.333f },
        { "filterReso", "0.25", 0.25f },
        { "filterReso", "50", 1.0f }, // a bare number is the plain value, clamped
        { "ampAttack", "500 ms", 0.5f },
        { "ampAttack", "5.0 ms", 0.005f },
        { "ampAttack", "1.50 s", 1.5f },
        { "ampAttack", "0.25", 0.25f },
        { "reverbDecay", "60%", 0.6f },
        { "delayTimeMs", "250 ms", 250.0f },
        { "delayTimeMs", "0.5 s", 500.0f },
        { "delayTimeMs", "250", 250.0f },
        { "outputGain", "-6 dB", -6.0f },
        { "outputGain", "\xe2\x88\x92" "6 dB", -6.0f }, // typographic minus
        { "outputGain", "abc", 0.0f },
        { "phaseMix", "1e-05 deg", 1.0e-5f },
        // Texts of older versions, which showed these fractions in decibels or degrees.
        { "feedbackAmount", "0.50 dB", 0.5f },
        { "delayFeedback", "0.40 dB", 0.4f },
        { "phaseNotch", "1 deg", 1.0f },
        { "filterEnvAmount", "-12.0 dB", -12.0f },
        { "feedbackAmount", "25%", 0.25f },
        { "osc2PhaseOffset", "-90 deg", -90.0f },
        { "osc1Semitone", "-7", -7.0f },
        { "osc1Fine", "12.0 ct", 12.0f },
        { "mod1Target1Depth", "-0.50", -0.5f },
        { "mod1Target1Depth", "5", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueFor (c.id, juce::String::fromUTF8 (c.text)), c.value, std::abs (c.value) * 1.0e-5f + 1.0e-6f)
            << c.id << " \"" << c.text << "\"";
}

TEST_F (ParameterValueTextTest, ChoiceAndSwitchTexts)
{
    const auto indexFor = [] (const char* id, const char* text)
    { return juce::roundToInt (parameter (id).convertFrom0to1 (parameter (id).getValueForText (text))); };

    EXPECT_EQ (indexFor ("filterModel", "LADDER"), 0);
    // Choice text matching ignores case and surrounding spaces, and a partial word such as state
    // picks the entry at index 2. A number out of range lands on an end of the list, and unknown
    // text gives index 0.
    EXPECT_EQ (indexFor ("filterModel", " ladder "), 0);
    EXPECT_EQ (indexFor ("filterModel", "state"), 2);
    EXPECT_EQ (indexFor ("filterModel", "7"), 3);
    EXPECT_EQ (indexFor ("filterModel", "-2"), 0);
    EXPECT_EQ (indexFor ("filterModel", "nonsense"), 0);
    EXPECT_EQ (indexFor ("lfo1Shape", "s&h"), 3);
    EXPECT_EQ (indexFor ("lfo1Shape", "S&H"), 3);
    EXPECT_EQ (indexFor ("subOctave", "+1"), 3);
    EXPECT_EQ (indexFor ("mod2Source", "macro 4"), 16);

    // With a single entry every index clamps to 0; out-of-range indices below clamp to the first
    // or last entry.
    EXPECT_EQ (choiceIndexForText ({ "only" }, "5"), 0);
    EXPECT_EQ (choiceTextForIndex ({ "a", "b" }, -1, 0), "a");
    EXPECT_EQ (choiceTextForIndex ({ "a", "b" }, 9, 0), "b");

    auto& filterEnabled = parameter ("filterEnabled");
    // Switch parsing accepts several words for on, in any case; anything in the off list,
    // including empty text, gives 0.
    for (auto* on : { "ON", "True", "1", "on" })
        EXPECT_EQ (filterEnabled.getValueForText (on), 1.0f) << on;
    for (auto* off : { "off", "no", "0", "" })
        EXPECT_EQ (filterEnabled.getValueForText (off), 0.0f) << off;
    EXPECT_EQ (filterEnabled.getText (1.0f, 0), "on");
}

TEST_F (ParameterValueTextTest, EveryParameterReadsBackItsOwnText)
{
    // The positions hit both ends of travel and irregular fractions, so many formatting branches
    // are reached; each parameter's own default is added as well.
    const float positions[] = { 0.0f, 0.013f, 0.1f, 0.25f, 0.3333f, 0.5f, 0.618f, 0.77f, 0.9f, 0.999f, 1.0f };

    for (auto* p : processor->getParameters())
    {
        // Every parameter the processor exposes is assumed to be a RangedAudioParameter.
        auto& ranged = *dynamic_cast<juce::RangedAudioParameter*> (p);
        std::vector<float> normalised (std::begin (positions), std::end (positions));
        normalised.push_back (ranged.getDefaultValue());

        for (auto position : normalised)
        {
            const auto text = ranged.getText (position, 0);
            const auto readBack = ranged.getValueForText (text);
            const auto textAgain = ranged.getText (readBack, 0);
            SCOPED_TRACE (ranged.getParameterID() + " at " + juce::String (position) + ": " + text + " -> "
                          + textAgain);

            // The value read back is the value shown, within the text's precision...
            const auto shown = ranged.convertFrom0to1 (position);
            const auto& range = ranged.getNormalisableRange();
            // The allowance is 1% of the shown value plus 0.5% of the span. For filterCutoff at
            // 1000 Hz that is 10 + 99.9 Hz, enough for a text such as 1.00 kHz.
            EXPECT_NEAR (ranged.convertFrom0to1 (readBack), shown,
                         0.01f * std::abs (shown) + 0.005f * (range.end - range.start));

            // ...and shows the same text, or (at a rule's boundary, or for "-0.00") a text that
            // stands for the very same value.
            EXPECT_TRUE (textAgain == text || ranged.getValueForText (textAgain) == readBack);
        }
    }
}

TEST (GeometricRange, PutsTheGeometricMeanAtMidTravel)
{
    // A skew of about 0.1989 puts normalised 0.5 at 20 + 19980 * 0.5^(1/0.1989), about 632.46,
    // which is sqrt(20 * 20000).
    const auto cutoff = makeGeometricRange (20.0f, 20000.0f);
    EXPECT_NEAR (cutoff.skew, 0.1989f, 5.0e-5f);
    EXPECT_NEAR (cutoff.convertFrom0to1 (0.5f), 632.46f, 0.01f);
    EXPECT_EQ (cutoff.interval, 0.0f);
    EXPECT_FALSE (cutoff.symmetricSkew);

    // A range that starts at zero or below has no geometric mean; these cases fix the skew it gets
    // instead, 0.4.
    EXPECT_FLOAT_EQ (makeGeometricRange (0.0f, 2.0f).skew, 0.4f);
    EXPECT_FLOAT_EQ (makeGeometricRange (-1.0f, 2.0f).skew, 0.4f);
}

TEST (NumberText, RoundsTheMagnitudeHalfUp)
{
    struct Case
    {
        float value;
        int decimals;
        const char* text;
    };

    // Half-up rounding applies to the magnitude, so -3.25 gives -3.3 and the sign of -0.004
    // survives as -0.00. The float 1.005f lies just below 1.005, so it gives 1.00. A decimals of 0
    // does not round to an integer: the text is a short form such as 523.25 or 2.5, with exponent
    // notation for 1234567 and 0.00001.
    const Case cases[] = {
        { -3.25f, 1, "-3.3" },  { 0.125f, 2, "0.13" },     { 2.5f, 0, "2.5" },   { -0.004f, 2, "-0.00" },
        { 0.0f, 2, "0.00" },    { 120.0f, 0, "120" },       { 22050.0f, 0, "22050" }, { 523.25f, 0, "523.25" },
        { 1234567.0f, 0, "1.23457e+06" }, { 0.00001f, 0, "1e-05" }, { 99.75f, 1, "99.8" }, { 1.005f, 2, "1.00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatNumber (c.value, c.decimals), c.text) << c.value << " " << c.decimals;
}
