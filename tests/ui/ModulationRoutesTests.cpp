/*
 * Checks the matrix helpers against a real processor: the modulation source table and its lookups,
 * source colours read from the theme tokens, slot and target lookups, assignRoute's choice of slot
 * and its depth rules, clearing every route to a destination, how the write helpers turn writes
 * into host gestures, the depth threshold and macro target writes. Tests on ModulationRoutes start
 * from MatrixFixture's cleared matrix, arrange parameters by hand and only then create a
 * GestureCounter, so its tallies hold just the call under test.
 */
#include "MatrixTestSupport.h"
#include "ui/ColourTokens.h"
#include "ui/matrix/ModulationSources.h"

using namespace matrixtest;
namespace tokens = corvane::ui::tokens;

namespace
{
// Two destination choice indices given names for readability.
constexpr int cutoff = 1, drive = 2;

TEST (ModulationSources, TableRowsMatchTheirIdsAndTheProcessorsChoices)
{
    CorvaneAudioProcessor processor;
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("mod1Source"));
    ASSERT_NE (choice, nullptr);
    // The table must hold one row per entry of the processor's source choice, each row at the
    // index equal to its id.
    ASSERT_EQ (choice->choices.size(), modulationSourceCount);

    for (int id = 0; id < modulationSourceCount; ++id)
    {
        const auto& row = modulationSources[(size_t) id];
        EXPECT_EQ (row.id, id);
        // Looking a row up by its key returns that same table row.
        EXPECT_EQ (findModulationSource (row.key), &row);
    }

    struct Row { int id; const char* key; const char* name; const char* shortLabel; const char* upperLabel; const char* chip; };
    for (const auto& r : { Row { 0, "off", "OFF", "OFF", "OFF", "OFF" },
                           Row { 3, "modwheel", "Mod wheel", "MWHL", "MWHL", "Wheel" },
                           Row { 5, "lfo1", "LFO 1", "LFO 1", "LFO1", "LFO 1" },
                           Row { 6, "dcw1Env", "DCW env osc 1", "DCW 1", "DCW1 ENV", "DCW 1" },
                           Row { 11, "smoothRandom", "Smooth random", "SRND", "SMOOTH RND", "Smooth" },
                           Row { 16, "macro4", "Macro 4", "M4", "M4", "M4" } })
    {
        const auto& row = modulationSources[(size_t) r.id];
        EXPECT_STREQ (row.key, r.key);
        EXPECT_STREQ (row.name, r.name);
        EXPECT_STREQ (row.shortLabel, r.shortLabel);
        EXPECT_STREQ (row.upperLabel, r.upperLabel);
        EXPECT_STREQ (row.chipLabel, r.chip);
    }

    // Lookups go by key only, so display names find nothing.
    EXPECT_EQ (findModulationSource ("LFO 1"), nullptr);
    EXPECT_EQ (findModulationSource ("Velocity"), nullptr);
    // The menu offers seven names and leaves out OFF.
    EXPECT_EQ (menuSourceNames().joinIntoString ("|"), "Velocity|Key|Mod wheel|Aftertouch|LFO 1|DCW env osc 1|DCW env osc 2");
}

TEST (ModulationSources, ColoursFollowTheirTokens)
{
    struct Case { int source; const juce::Colour& token; };
    // Sources 8 to 12 reuse the colours of 1 to 5 in a different pairing, 13 to 16 take accent
    // tokens, and 0, negative and out-of-range ids such as 17 fall back to the mod ring accent.
    for (const auto& c : { Case { 1, tokens::source::velocity }, Case { 9, tokens::source::velocity },
                           Case { 2, tokens::source::key }, Case { 8, tokens::source::key },
                           Case { 3, tokens::source::modwheel }, Case { 11, tokens::source::modwheel },
                           Case { 4, tokens::source::aftertouch }, Case { 10, tokens::source::aftertouch },
                           Case { 5, tokens::source::lfo1 }, Case { 12, tokens::source::lfo1 },
                           Case { 6, tokens::source::dcw1 }, Case { 7, tokens::source::dcw2 },
                           Case { 13, tokens::accent::ember }, Case { 14, tokens::accent::modRing },
                           Case { 15, tokens::accent::display }, Case { 16, tokens::accent::live },
                           Case { 0, tokens::accent::modRing }, Case { -3, tokens::accent::modRing },
                           Case { 17, tokens::accent::modRing } })
        EXPECT_EQ (sourceColour (c.source), c.token) << c.source;

    // Read when asked, so a theme change shows at once.
    const auto saved = tokens::source::lfo1;
    // Writing a token changes the next sourceColour result; the saved value is restored so later
    // tests see the theme as before.
    tokens::source::lfo1 = juce::Colour (0xff123456);
    EXPECT_EQ (sourceColour (5), juce::Colour (0xff123456));
    tokens::source::lfo1 = saved;
}

using ModulationRoutes = MatrixFixture;

TEST_F (ModulationRoutes, LookUpsFindRoutesBySlotSourceAndTarget)
{
    setSource (3, 5);
    setTarget (3, 1, cutoff, 0.2f);
    setTarget (3, 2, drive, -0.4f);
    setTarget (2, 1, cutoff, 0.5f); // slot 2 has no source

    // Slot 2 also points at cutoff but has no source, so the slot lookup skips it and returns 3;
    // destination 7 is routed nowhere and gives 0.
    EXPECT_EQ (findSlotForDestination (processor, cutoff), 3);
    EXPECT_EQ (findSlotForDestination (processor, 7), 0);
    // The target lookup within a slot ignores the source: slot 2 still finds cutoff at target 1.
    EXPECT_EQ (findTargetForDestination (processor, 2, cutoff), 1);
    EXPECT_EQ (findTargetForDestination (processor, 3, drive), 2);
    EXPECT_EQ (findRouteSlot (processor, 5, drive), 3);
    // A route needs the source to match as well: source 1 holds no slot, so 0.
    EXPECT_EQ (findRouteSlot (processor, 1, drive), 0);
    EXPECT_EQ (depthParameterForDestination (processor, drive), processor.apvts.getParameter ("mod3Target2Depth"));
    // Slot 0 and a destination absent from the slot both yield no depth parameter.
    EXPECT_EQ (routeDepthParameter (processor, 0, drive), nullptr);
    EXPECT_EQ (routeDepthParameter (processor, 3, 9), nullptr);
    EXPECT_FLOAT_EQ (realValueOf (processor, "mod3Target2Depth"), -0.4f);
    // Unknown ids read as 0 for reals and -1 for choices, and a real parameter read as a choice
    // also gives -1.
    EXPECT_EQ (realValueOf (processor, "noSuchParameter"), 0.0f);
    EXPECT_EQ (choiceIndexOf (processor.apvts, "noSuchParameter"), -1);
    EXPECT_EQ (choiceIndexOf (processor.apvts, "mod3Target2Depth"), -1);

    // Destination 0 finds the first slot with a source and an empty target.
    EXPECT_EQ (findSlotForDestination (processor, 0), 3);
}

// Each case arranges parameters, calls assignRoute with a source and destination, and checks its
// result and the parameters afterwards.
TEST_F (ModulationRoutes, AssignRouteReusesCreatesOrRefuses)
{
    struct Case
    {
        const char* name;
        std::function<void (ModulationRoutes&)> arrange;
        int source, destination;
        bool result;
        std::function<void (ModulationRoutes&)> check;
    };

    // A depth of 0.0005 is below the 0.001 threshold, so that route is raised to 0.35; a negative
    // depth is an audible route and keeps its value while the call still succeeds.
    const Case cases[] = {
        { "new route in the first empty slot",
          [] (ModulationRoutes& f) { f.setSource (1, 2); f.setSource (2, 3); f.setTarget (3, 2, 9, 0.7f); },
          5, cutoff, true,
          [] (ModulationRoutes& f)
          {
              // Slots 1 and 2 hold sources, so slot 3 is the first without one; a destination
              // already on its target 2 does not make it taken, and the route lands on target 1 at
              // 0.35.
              EXPECT_EQ (f.source (3), 5);
              EXPECT_EQ (f.dest (3, 1), cutoff);
              EXPECT_FLOAT_EQ (f.depth (3, 1), 0.35f);
              EXPECT_EQ (f.dest (3, 2), 9); // the other targets keep what they held
          } },
        { "a route without depth is revived",
          [] (ModulationRoutes& f) { f.setSource (2, 5); f.setTarget (2, 3, cutoff, 0.0005f); },
          5, cutoff, true,
          [] (ModulationRoutes& f) { EXPECT_FLOAT_EQ (f.depth (2, 3), 0.35f); } },
        { "a negative route is left alone",
          [] (ModulationRoutes& f) { f.setSource (2, 5); f.setTarget (2, 3, cutoff, -0.2f); },
          5, cutoff, true,
          [] (ModulationRoutes& f) { EXPECT_FLOAT_EQ (f.depth (2, 3), -0.2f); } },
        { "a full slot of the source passes to the next with room",
          [] (ModulationRoutes& f)
          {
              // Slot 1 of source 1 has every target used, so the route goes to slot 4, which has
              // the same source and a free target 2, rather than to the empty slot 2.
              f.setSource (1, 1);
              for (int t = 1; t <= targetsPerSlot; ++t)
                  f.setTarget (1, t, 10 + t, 0.1f);
              f.setSource (4, 1);
              f.setTarget (4, 1, 30, 0.1f);
          },
          1, drive, true,
          [] (ModulationRoutes& f)
          {
              EXPECT_EQ (f.dest (4, 2), drive);
              EXPECT_FLOAT_EQ (f.depth (4, 2), 0.35f);
              EXPECT_EQ (f.source (2), 0);
          } },
        { "a full matrix of other sources refuses",
          [] (ModulationRoutes& f)
          {
              // With every slot held by source 9, source 1 finds neither its own slot nor an empty
              // one and assignRoute returns false.
              for (int s = 1; s <= slotCount; ++s)
                  f.setSource (s, 9);
          },
          1, cutoff, false,
          [] (ModulationRoutes& f)
          {
              for (int s = 1; s <= slotCount; ++s)
                  EXPECT_EQ (f.dest (s, 1), 0);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from a cleared matrix, since the previous case's writes stay in the
        // shared processor.
        clearMatrix();
        c.arrange (*this);
        GestureCounter host (processor);
        EXPECT_EQ (assignRoute (processor, c.source, c.destination), c.result);
        c.check (*this);
        host.expectBalanced();
        if (! c.result)
        {
            // A refused route writes no parameter at all.
            EXPECT_EQ (host.totalChanges(), 0);
        }
    }
}

TEST_F (ModulationRoutes, NegativeRouteAssignedAgainWritesNothing)
{
    setSource (2, 5);
    setTarget (2, 3, cutoff, -0.2f);
    GestureCounter host (processor);
    // Assigning an existing negative route returns true without a single parameter change.
    EXPECT_TRUE (assignRoute (processor, 5, cutoff));
    EXPECT_EQ (host.totalChanges(), 0);
}

TEST_F (ModulationRoutes, NewRouteReachesTheHostAsThreeGestures)
{
    GestureCounter host (processor);
    ASSERT_TRUE (assignRoute (processor, 5, cutoff));
    // In an empty matrix the route takes slot 1, target 1, and each of its three parameters gets
    // one begin and one end.
    for (const auto* id : { "mod1Source", "mod1Target1Dest", "mod1Target1Depth" })
    {
        EXPECT_EQ (host.counts[id].begins, 1) << id;
        EXPECT_EQ (host.counts[id].ends, 1) << id;
    }
    // No other parameter hears any callback.
    EXPECT_EQ (host.counts.size(), 3u);
}

TEST_F (ModulationRoutes, ClearingADestinationEmptiesEverySlotTargetButNotMacros)
{
    setSource (1, 2);
    setTarget (1, 4, cutoff, 0.3f);
    setSource (5, 5);
    setTarget (5, 1, cutoff, -0.6f);
    setTarget (5, 2, drive, 0.5f);
    setMacroTarget (2, 3, cutoff, 0.4f);

    // Clears destination and depth of every slot target pointing at cutoff; sources, other targets
    // and macro targets are untouched.
    clearRoutesToDestination (processor, cutoff);

    EXPECT_EQ (dest (1, 4), 0);
    EXPECT_EQ (depth (1, 4), 0.0f);
    EXPECT_EQ (dest (5, 1), 0);
    EXPECT_EQ (depth (5, 1), 0.0f);
    EXPECT_EQ (dest (5, 2), drive);
    EXPECT_EQ (source (1), 2);
    EXPECT_EQ (source (5), 5);
    EXPECT_EQ (choiceIndexOf (processor.apvts, "macro2Target3Dest"), cutoff);

    // A depth already at 0 is not written again.
    setTarget (6, 2, cutoff, 0.0f);
    GestureCounter host (processor);
    clearRoutesToDestination (processor, cutoff);
    EXPECT_EQ (host.counts["mod6Target2Dest"].changes, 1);
    EXPECT_EQ (host.counts.count ("mod6Target2Depth"), 0u);
}

TEST_F (ModulationRoutes, ChoiceWritesOnlyChangesRealWritesAlwaysOneGesture)
{
    GestureCounter host (processor);
    // A choice write equal to the current index produces no callback.
    setChoiceIndex (processor.apvts, "mod1Source", 0); // already 0
    EXPECT_EQ (host.counts.size(), 0u);

    // Real writes always make a gesture, even when the value is unchanged; 0.35 normalises to
    // (0.35 + 1) / 2 = 0.675, which reflects a -1 to 1 range.
    setRealValue (processor.apvts, "mod1Target1Depth", 0.35f);
    setRealValue (processor.apvts, "mod1Target1Depth", 0.35f);
    EXPECT_EQ (host.counts["mod1Target1Depth"].begins, 2);
    EXPECT_EQ (host.counts["mod1Target1Depth"].ends, 2);
    EXPECT_FLOAT_EQ (processor.apvts.getParameter ("mod1Target1Depth")->getValue(), 0.675f);

    // Out-of-range reals are clamped to the top of the range, 1.
    setRealValue (processor.apvts, "mod1Target1Depth", 7.0f); // clamped
    EXPECT_FLOAT_EQ (depth (1, 1), 1.0f);
    // Writes to unknown ids are ignored and leave no gesture open.
    setChoiceIndex (processor.apvts, "noSuchParameter", 3);
    setRealValue (processor.apvts, "noSuchParameter", 3.0f);
    host.expectBalanced();
}

TEST (RouteDepthThreshold, OneRuleForWhetherADepthCounts)
{
    // The threshold is on magnitude: 0.001 counts and 0.0009 does not, with either sign.
    EXPECT_FALSE (isAudibleDepth (0.0f));
    EXPECT_FALSE (isAudibleDepth (0.0009f));
    EXPECT_FALSE (isAudibleDepth (-0.0009f));
    EXPECT_TRUE (isAudibleDepth (0.001f));
    EXPECT_TRUE (isAudibleDepth (-0.001f));
}
} // namespace

namespace
{
TEST_F (ModulationRoutes, MacroTargetChoicesWriteInsideGestures)
{
    // Per case: the destination written, the depth before and after, and how many depth changes
    // the host hears.
    struct Case { int destination; float depthBefore, depthAfter; int depthWrites; };
    for (const auto& c : { Case { cutoff, 0.0f, 0.5f, 1 }, Case { drive, -0.3f, -0.3f, 0 }, Case { 0, 0.4f, 0.4f, 0 } })
    {
        SCOPED_TRACE (c.destination);
        // Resets macro 3 target 2 to destination 7 with the case's starting depth before the
        // counter starts.
        setMacroTarget (3, 2, 7, c.depthBefore);
        GestureCounter host (processor);
        // The destination is written inside one gesture; a zero depth moved to a real destination
        // is raised to 0.5, a negative depth stays, and destination 0 leaves the depth alone.
        setMacroTargetDestination (processor, 3, 2, c.destination);
        EXPECT_EQ (choiceIndexOf (processor.apvts, "macro3Target2Dest"), c.destination);
        EXPECT_FLOAT_EQ (realValueOf (processor, "macro3Target2Depth"), c.depthAfter);
        EXPECT_EQ (host.counts["macro3Target2Dest"].begins, 1);
        EXPECT_EQ (host.counts["macro3Target2Depth"].changes, c.depthWrites);
        host.expectBalanced();
    }
    // Macro 9 is out of range, so the call is expected to change nothing.
    setMacroTargetDestination (processor, 9, 1, cutoff); // no such macro: nothing
}
} // namespace
