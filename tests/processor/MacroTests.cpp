/*
 * Tests the processor's four macros: default names and destinations, clamped setting with host
 * gestures, randomising within an amount, resetting, renaming and the dirty flag, reading targets,
 * and refreshing displayed values from the parameters on each block. MacroRig attaches a
 * HostListener for its whole lifetime, so tests can count the gestures and changes a host would
 * see. Macro and target indices are zero-based throughout. Indices outside 0–3 for macros, or 0–7
 * for targets, are answered with empty names, zero values or target number 0.
 */
#include "HostListener.h"
#include "RuntimeTestRig.h"

using corvane::test::HostListener;
using corvane::test::ProcessorRig;

namespace
{
struct MacroRig : ProcessorRig
{
    HostListener host;
    // Registering in the constructor and removing in the destructor keeps the processor from
    // calling the listener after it is destroyed, since the destructor body runs before the
    // members are torn down.
    MacroRig() { processor.addListener (&host); }
    ~MacroRig() { processor.removeListener (&host); }
};
} // namespace

TEST (Macros, DefaultDefinitions)
{
    ProcessorRig rig;
    const std::pair<const char*, const char*> expected[] = {
        { "GROW", "drive" }, { "MOTION", "oscDrift" }, { "WEIGHT", "filterCutoff" }, { "AIR", "noiseLevel" }
    };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.processor.getMacroName (i), expected[i].first);
        EXPECT_EQ (rig.processor.getMacroDestination (i), expected[i].second);
        EXPECT_EQ (rig.processor.getMacroValue (i), 0.0f);
    }

    // The third default macro has a negative depth, -0.4, so raising it moves its destination down
    // rather than up.
    const auto defaults = CorvaneAudioProcessor::defaultMacroDefinitions();
    EXPECT_FLOAT_EQ (defaults[2].depth, -0.4f);
    // Out-of-range indices 4, -1 and 7 read as empty or zero instead of failing.
    EXPECT_TRUE (rig.processor.getMacroName (4).isEmpty());
    EXPECT_TRUE (rig.processor.getMacroDestination (-1).isEmpty());
    EXPECT_EQ (rig.processor.getMacroValue (7), 0.0f);
}

// The third argument picks the gesture step, as the counts show: 0 begins a gesture, 1 only moves
// the value, and 2 ends it. Values are clamped to 0–1, so 1.7 becomes 1.0 and -3.0 becomes 0.0,
// and the raw parameter follows the clamped value.
TEST (Macros, SetValueWithGestures)
{
    MacroRig rig;
    rig.processor.setMacroValue (2, 1.7f, 0);
    EXPECT_EQ (rig.processor.getMacroValue (2), 1.0f);
    EXPECT_EQ (rig.raw ("macro3Value"), 1.0f);
    EXPECT_EQ (rig.host.gestureBegins, 1);
    EXPECT_EQ (rig.host.gestureEnds, 0);

    rig.processor.setMacroValue (2, 0.4f, 1);
    rig.processor.setMacroValue (2, -3.0f, 2);
    EXPECT_EQ (rig.processor.getMacroValue (2), 0.0f);
    EXPECT_EQ (rig.raw ("macro3Value"), 0.0f);
    EXPECT_EQ (rig.host.gestureBegins, 1);
    EXPECT_EQ (rig.host.gestureEnds, 1);

    // An index past the fourth macro is ignored entirely and opens no gesture.
    rig.processor.setMacroValue (4, 0.5f, 0); // no such macro
    EXPECT_EQ (rig.host.gestureBegins, 1);
}

// Each case gives a start value, an amount and the range the result must fall in. For a start of
// 0.9 and an amount of 0.25, the value may move to 0.65–1.15, which is clamped to 0.65–1.0. An
// amount of 0 leaves 0.5 unchanged, and an amount of 3 is limited to the whole 0–1 range.
TEST (Macros, RandomiseStaysWithinTheAmount)
{
    struct Case { float start, amount, low, high; };
    const Case cases[] = { { 0.0f, 0.25f, 0.0f, 0.25f }, { 0.9f, 0.25f, 0.65f, 1.0f }, { 0.5f, 0.0f, 0.5f, 0.5f },
                           { 0.0f, 3.0f, 0.0f, 1.0f } };

    for (const auto& c : cases)
    {
        MacroRig rig;
        for (int trial = 0; trial < 20; ++trial)
        {
            // Step 1 moves the value without a gesture, so only randomiseMacro adds to the gesture
            // counts.
            rig.processor.setMacroValue (0, c.start, 1);
            rig.processor.randomiseMacro (0, c.amount);
            const auto value = rig.processor.getMacroValue (0);
            // The 1e-6 slack absorbs float rounding at the edges of the allowed range.
            EXPECT_GE (value, c.low - 1.0e-6f);
            EXPECT_LE (value, c.high + 1.0e-6f);
            EXPECT_FLOAT_EQ (rig.raw ("macro1Value"), value);
        }
        // Twenty trials give twenty begins and twenty ends, so each randomise is one complete
        // gesture.
        EXPECT_EQ (rig.host.gestureBegins, 20);
        EXPECT_EQ (rig.host.gestureEnds, 20);
    }
}

TEST (Macros, ResetAllClosesFourGestures)
{
    MacroRig rig;
    for (int i = 0; i < 4; ++i)
        rig.processor.setMacroValue (i, 0.2f * (float) (i + 1), 1);
    rig.processor.randomiseAllMacros (0.5f);
    // The four setMacroValue calls use step 1 and open nothing, so these four begins come only
    // from randomising all four macros.
    EXPECT_EQ (rig.host.gestureBegins, 4);

    rig.processor.resetMacros();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (rig.processor.getMacroValue (i), 0.0f);
        EXPECT_EQ (rig.raw ("macro" + juce::String (i + 1) + "Value"), 0.0f);
    }
    // Four begins from randomising plus four from resetting make eight, and eight ends show that
    // every gesture was closed.
    EXPECT_EQ (rig.host.gestureBegins, 8);
    EXPECT_EQ (rig.host.gestureEnds, 8);
}

TEST (Macros, RenameMarksDirty)
{
    ProcessorRig rig;
    rig.processor.presetDirty.store (false);
    // Index 9 is no macro, so the rename is refused and the preset stays clean.
    rig.processor.setMacroName (9, "nope");
    EXPECT_FALSE (rig.processor.presetDirty.load());

    rig.processor.setMacroName (1, "X");
    EXPECT_EQ (rig.processor.getMacroName (1), "X");
    EXPECT_TRUE (rig.processor.presetDirty.load());
}

TEST (Macros, Targets)
{
    ProcessorRig rig;
    // The returned target number is one-based, so target 0 reports as 1. Macro 0's first route
    // defaults to destination 2, named "drive", at depth 0.35.
    const auto first = rig.processor.getMacroTarget (0, 0);
    EXPECT_EQ (first.targetNumber, 1);
    EXPECT_EQ (first.destinationIndex, 2);
    EXPECT_EQ (first.destinationName, "drive");
    EXPECT_FLOAT_EQ (first.depth, 0.35f);
    EXPECT_TRUE (first.assigned);

    // Targets 5–8 start unassigned: destination index 0, reported under the name "UNASSIGNED".
    const auto fifth = rig.processor.getMacroTarget (0, 4);
    EXPECT_EQ (fifth.targetNumber, 5);
    EXPECT_EQ (fifth.destinationIndex, 0);
    EXPECT_EQ (fifth.destinationName, "UNASSIGNED");
    EXPECT_FALSE (fifth.assigned);

    // A macro of -1 or 4, or a target of 8, gives an empty result with target number 0.
    for (const auto& [macro, target] : { std::pair { -1, 0 }, std::pair { 4, 0 }, std::pair { 0, 8 } })
    {
        const auto outside = rig.processor.getMacroTarget (macro, target);
        EXPECT_EQ (outside.targetNumber, 0);
        EXPECT_TRUE (outside.destinationName.isEmpty());
    }

    const auto all = rig.processor.getMacroTargets (3);
    EXPECT_EQ (all[1].destinationName, "cutoff");
    EXPECT_EQ (all[7].targetNumber, 8);

    EXPECT_TRUE (rig.processor.isMacroAssigned (3));
    // isMacroAssigned stays true while any of the macro's eight destinations is non-zero. Clearing
    // all eight, with parameter ids one-based, makes it false.
    for (int j = 1; j <= 8; ++j)
        rig.set ("macro4Target" + juce::String (j) + "Dest", 0.0f);
    EXPECT_FALSE (rig.processor.isMacroAssigned (3));
    EXPECT_FALSE (rig.processor.isMacroAssigned (4));
}

TEST (Macros, BlockRefreshesDisplayValuesFromTheParameters)
{
    ProcessorRig rig;
    // The host writes 0.5, the editor sets 0.1 for display, and then automation writes 0.6. The
    // next block must publish the parameter's 0.6 over the editor's value.
    rig.set ("macro2Value", 0.5f);
    rig.processor.setMacroValue (1, 0.1f, 1); // the editor's value...
    rig.set ("macro2Value", 0.6f);            // ...then host automation
    rig.block();
    EXPECT_FLOAT_EQ (rig.processor.getMacroValue (1), 0.6f);

    // A change below one millionth is not worth publishing.
    rig.processor.apvts.getRawParameterValue ("macro2Value")->store (0.6f + 5.0e-7f);
    // EXPECT_FLOAT_EQ allows four ULPs, about 2.4e-7 near 0.6, so publishing this 5e-7 shift would
    // fail the check. The macro must therefore still show exactly 0.6.
    rig.block();
    EXPECT_FLOAT_EQ (rig.processor.getMacroValue (1), 0.6f);

    // A learned controller reaches the macro at the next block, before the timer reports it to the host.
    rig.processor.armMidiLearn ("macro2Value");
    // Controller 21 at its top value of 127 arrives after learning is armed. It must drive macro 2
    // to 1.0 within the two blocks that follow.
    rig.controller (21, 127);
    rig.block();
    rig.block();
    EXPECT_FLOAT_EQ (rig.processor.getMacroValue (1), 1.0f);
}
