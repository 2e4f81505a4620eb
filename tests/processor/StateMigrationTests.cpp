/*
 * Tests two state-repair steps that run on a parameter ValueTree. migrateState upgrades older
 * layouts to version 2 by deriving new parameters from legacy ones. clampParameterValues forces
 * stored values back into what each parameter of a real layout accepts. Each parameterised case
 * parses its XML with treeFrom, runs one step on the tree in place, and then inspects the affected
 * PARAM child. The sanitiser cases also need a SanitiserFixture, because its
 * AudioProcessorValueTreeState supplies the ranges, steps and defaults that the clamping is
 * checked against.
 */
#include "StateTestSupport.h"

#include "processor/StateIO.h"
#include "tests/support/QuietProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
namespace presets = corvane::presets;

// Text that fails to parse gives an invalid ValueTree instead of a null dereference, so a
// malformed case literal shows up as failed expectations.
juce::ValueTree treeFrom (const char* xmlText)
{
    const auto xml = juce::parseXML (juce::String::fromUTF8 (xmlText));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// Only the first child with the id is read; if none matches, the invalid tree yields a void var.
juce::var valueOf (const juce::ValueTree& tree, const char* id)
{
    return tree.getChildWithProperty ("id", id).getProperty ("value");
}

// Counting every match, not just finding one, lets a case detect a migration that appended the
// same identifier twice.
int countWithId (const juce::ValueTree& tree, const char* id)
{
    int count = 0;
    for (const auto& child : tree)
        count += child["id"].toString() == id ? 1 : 0;
    return count;
}

// A NaN in expected is tested with std::isnan, because NaN compares unequal to everything,
// including itself.
struct MigrationCase
{
    const char* name;
    const char* xml;
    const char* addedId;
    double expected; // NAN: the identifier must stay absent
};

class Migration : public testing::TestWithParam<MigrationCase>
{
};

// Whatever version the input claims up to 2, the migrated tree must end at corvaneStateVersion 2;
// when a value is expected, exactly one child may carry the identifier.
TEST_P (Migration, AddsWhatTheOldLayoutImplied)
{
    const auto& c = GetParam();
    auto tree = treeFrom (c.xml);
    presets::migrateState (tree);

    if (std::isnan (c.expected))
    {
        EXPECT_FALSE (tree.getChildWithProperty ("id", c.addedId).isValid());
    }
    else
    {
        EXPECT_EQ (countWithId (tree, c.addedId), 1);
        EXPECT_DOUBLE_EQ ((double) valueOf (tree, c.addedId), c.expected);
    }
    EXPECT_EQ ((int) tree["corvaneStateVersion"], 2);
}

// A root without corvaneStateVersion is treated like an explicit "0": both get the stereo step.
// Version 1 skips the stereo step but still moves modulation slots into their first target, and
// version 2 gets neither step. An existing stereoWidth or mod3Target1Dest is never overwritten. In
// DriveOffBecomesDry, a driveEnabled of 0.2 still counts as off and yields 0.
INSTANTIATE_TEST_SUITE_P (
    OlderLayouts, Migration,
    testing::Values (
        MigrationCase { "MonoBecomesNarrow", R"(<PARAMS><PARAM id="stereoMode" value="1"/></PARAMS>)", "stereoWidth", 0.0 },
        MigrationCase { "WideBecomesFull", R"(<PARAMS corvaneStateVersion="0"><PARAM id="stereoMode" value="0"/></PARAMS>)",
                        "stereoWidth", 1.0 },
        MigrationCase { "ExistingWidthKept",
                        R"(<PARAMS><PARAM id="stereoMode" value="0"/><PARAM id="stereoWidth" value="0.4"/></PARAMS>)",
                        "stereoWidth", 0.4 },
        MigrationCase { "DriveOnBecomesFullMix", R"(<PARAMS><PARAM id="driveEnabled" value="1"/></PARAMS>)", "driveMix", 1.0 },
        MigrationCase { "DriveOffBecomesDry", R"(<PARAMS><PARAM id="driveEnabled" value="0.2"/></PARAMS>)", "driveMix", 0.0 },
        MigrationCase { "NoLegacySwitchNoWidth", R"(<PARAMS><PARAM id="drive" value="3"/></PARAMS>)", "stereoWidth", NAN },
        MigrationCase { "VersionOneSkipsTheStereoStep",
                        R"(<PARAMS corvaneStateVersion="1"><PARAM id="stereoMode" value="1"/></PARAMS>)", "stereoWidth", NAN },
        MigrationCase { "SlotDestinationBecomesFirstTarget",
                        R"(<PARAMS corvaneStateVersion="1"><PARAM id="mod3Dest" value="7"/><PARAM id="mod3Amount" value="0.5"/></PARAMS>)",
                        "mod3Target1Dest", 7.0 },
        MigrationCase { "SlotAmountBecomesFirstDepth",
                        R"(<PARAMS corvaneStateVersion="1"><PARAM id="mod3Dest" value="7"/><PARAM id="mod3Amount" value="0.5"/></PARAMS>)",
                        "mod3Target1Depth", 0.5 },
        MigrationCase { "ExistingFirstTargetKept",
                        R"(<PARAMS corvaneStateVersion="1"><PARAM id="mod3Dest" value="7"/><PARAM id="mod3Target1Dest" value="2"/></PARAMS>)",
                        "mod3Target1Dest", 2.0 },
        MigrationCase { "VersionZeroAlsoMovesSlots", R"(<PARAMS><PARAM id="mod8Amount" value="-0.25"/></PARAMS>)",
                        "mod8Target1Depth", -0.25 },
        MigrationCase { "CurrentVersionUntouched",
                        R"(<PARAMS corvaneStateVersion="2"><PARAM id="mod3Dest" value="7"/></PARAMS>)", "mod3Target1Dest", NAN }),
    corvane::test::caseName<MigrationCase>);

// A version above 2 is kept as it is rather than lowered to 2, and no stereoWidth is added, so the
// single legacy child remains the only child.
TEST (Migration, NewerLayoutIsLeftAlone)
{
    auto tree = treeFrom (R"(<PARAMS corvaneStateVersion="3"><PARAM id="stereoMode" value="1"/></PARAMS>)");
    presets::migrateState (tree);
    EXPECT_EQ ((int) tree["corvaneStateVersion"], 3);
    EXPECT_EQ (tree.getNumChildren(), 1);
}

//==================================================================================================
// A few parameters of the real kinds: geometric float, stepped float, choice, switch.
class SanitiserFixture final : public testsupport::QuietProcessor
{
public:
    // The tree type "PARAMS" matches the root used in the cases, and the null UndoManager keeps
    // history out of these checks.
    SanitiserFixture() : parameters (*this, nullptr, "PARAMS", layout()) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout layout()
    {
        // Centring the skew on the geometric mean, sqrt(20 × 20000) ≈ 632 Hz, gives a log-like
        // taper, so the normalised midpoint lands near 632 Hz rather than 10010 Hz.
        juce::NormalisableRange<float> cutoff (20.0f, 20000.0f);
        cutoff.setSkewForCentre (std::sqrt (20.0f * 20000.0f));
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        // These five parameters cover the kinds the sanitiser must handle. The cutoff defaults to
        // 20000, which is what a non-finite cutoff must become. The semitone range has an interval
        // of 1, so it snaps. The choice has four entries and so spans indices 0 to 3.
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "filterCutoff", 1 }, "cutoff", cutoff, 20000.0f),
               std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "filterReso", 1 }, "resonance",
                                                            juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f),
               std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "osc1Semitone", 1 }, "semitone",
                                                            juce::NormalisableRange<float> (-24.0f, 24.0f, 1.0f), 0.0f),
               std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "filterModel", 1 }, "filter model",
                                                             juce::StringArray { "ladder", "diode", "state", "phase" }, 0),
               std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "syncOsc1", 1 }, "sync", false));
        return l;
    }

    juce::AudioProcessorValueTreeState parameters;
};

// When expected equals stored, the value must survive as the same text, not merely the same
// number; for example, "0.3" may not be rewritten as "0.30000001".
struct ClampCase
{
    const char* name;
    const char* id;
    const char* stored;
    const char* expected; // the stored text when it must be left untouched
};

class Sanitiser : public testing::TestWithParam<ClampCase>
{
};

// Each case builds a fresh fixture and a one-child tree, so no case sees the clamping done by
// another.
TEST_P (Sanitiser, ClampsSnapsAndReplacesNonFiniteValues)
{
    const auto& c = GetParam();
    SanitiserFixture fixture;
    juce::ValueTree tree ("PARAMS");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", c.id }, { "value", c.stored } }), nullptr);

    presets::clampParameterValues (tree, fixture.parameters);

    const auto value = tree.getChild (0)["value"];
    // Matching strings select the exact-text check; any other case compares floats, because
    // clamped values may be written back in a different textual form.
    if (juce::String (c.expected) == c.stored)
        EXPECT_EQ (value.toString(), c.stored);
    else
        EXPECT_FLOAT_EQ ((float) value, juce::String (c.expected).getFloatValue());
}

// The choice is snapped to the nearest of indices 0 to 3: 2.6 becomes 3, 9 is clamped to 3, and
// the tie at 2.5 is expected to give 2. The switch snaps 0.7 to 1, and the semitone 3.4 snaps to
// 3. An id with no matching parameter is left alone even at 99, since no range exists to check it
// against.
INSTANTIATE_TEST_SUITE_P (
    StoredValues, Sanitiser,
    testing::Values (ClampCase { "NanBecomesDefault", "filterCutoff", "nan", "20000" },
                     ClampCase { "InfinityBecomesDefault", "filterReso", "-inf", "0" },
                     ClampCase { "AboveRangeClamped", "filterCutoff", "50000", "20000" },
                     ClampCase { "BelowRangeClamped", "filterReso", "-5", "0" },
                     ClampCase { "ChoiceSnapsToNearestIndex", "filterModel", "2.6", "3" },
                     ClampCase { "ChoiceTieRoundsAsTheFrameworkDoes", "filterModel", "2.5", "2" },
                     ClampCase { "ChoiceAboveRange", "filterModel", "9", "3" },
                     ClampCase { "SteppedFloatSnaps", "osc1Semitone", "3.4", "3" },
                     ClampCase { "SwitchSnaps", "syncOsc1", "0.7", "1" },
                     ClampCase { "LegalValueUntouched", "filterReso", "0.3", "0.3" },
                     ClampCase { "UnknownIdentifierUntouched", "notAParameter", "99", "99" }),
    corvane::test::caseName<ClampCase>);

// A child with an id but no value must not have one invented, and a child with a value but no id
// (here MACROS holding 5) keeps its value untouched.
TEST (Sanitiser, ChildrenWithoutIdOrValueAreSkipped)
{
    SanitiserFixture fixture;
    juce::ValueTree tree ("PARAMS");
    tree.appendChild (juce::ValueTree ("PARAM", { { "id", "filterReso" } }), nullptr);
    tree.appendChild (juce::ValueTree ("MACROS", { { "value", 5 } }), nullptr);
    presets::clampParameterValues (tree, fixture.parameters);
    EXPECT_FALSE (tree.getChild (0).hasProperty ("value"));
    EXPECT_EQ ((int) tree.getChild (1)["value"], 5);
}
} // namespace
