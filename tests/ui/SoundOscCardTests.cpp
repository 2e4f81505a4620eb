/*
 * Tests for the oscillator cards: the source chip naming the strongest modulation route into an
 * oscillator, the follow relation that veils oscillator 2, wave cell selection, copying from the
 * other oscillator, mirroring under the edit relation, and the header layout. The fixture builds
 * on the matrix fixture. It makes a ControlRegistry current and then builds one card per
 * oscillator, and it destroys the cards before clearing the registry. Routes are written straight
 * into the matrix, and each chip is refreshed by hand before it is checked.
 */
#include "MatrixTestSupport.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/DetuneBar.h"
#include "ui/panels/OscCard.h"
#include "dsp/ModulationTables.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;
using namespace corvane::ui::matrix;

namespace
{
struct OscCardFixture : matrixtest::MatrixFixture
{
    ControlRegistry registry;
    std::unique_ptr<OscCard> osc1, osc2;

    OscCardFixture()
    {
        ControlRegistry::setCurrent (&registry);
        osc1 = std::make_unique<OscCard> (processor, 1);
        osc2 = std::make_unique<OscCard> (processor, 2);
        osc1->setSize (420, 312);
        osc2->setSize (420, 312);
    }
    ~OscCardFixture() override
    {
        osc1.reset();
        osc2.reset();
        ControlRegistry::setCurrent (nullptr);
    }
    // Maps a parameter id to its matrix destination index, the value setTarget is given below.
    int destinationOf (const char* id) { return corvane::dsp::destinationIndexForParameter (id); }
    // Index of a choice parameter, the value that the wave cells select.
    int waveIndex (const char* id) { return choiceIndexOf (processor.apvts, id); }
};
} // namespace

TEST_F (OscCardFixture, SourceChipShowsTheStrongestRoute)
{
    struct Case { int levelSource; float levelDepth; int dcwSource; float dcwDepth; const char* key; const char* label; };
    // One route feeds oscillator 1's level and one its DCW depth. The chip takes the larger depth
    // by magnitude, so −0.5 beats 0.1, and shows it as a signed whole percent: −0.204 gives −20
    // and 0.004 gives +0.
    const Case cases[] = {
        { 0, 0.0f, 0, 0.0f, "", "" },                    // no route: hidden
        { 5, 0.35f, 0, 0.0f, "lfo1", "+35" },
        { 1, 0.2f, 6, 0.2f, "velocity", "+20" },         // equal depths go to the level route
        { 3, 0.1f, 7, -0.5f, "dcw2Env", "-50" },
        { 8, -0.204f, 0, 0.0f, "lfo1", "-20" },          // filter env maps to lfo1
        { 4, 0.004f, 0, 0.0f, "aftertouch", "+0" },
        { 2, 0.3f, 0, 0.0f, "key", "+30" },
    };
    for (const auto& c : cases)
    {
        clearMatrix();
        // A source of 0 means no route is written for that slot.
        if (c.levelSource > 0)
        {
            setSource (1, c.levelSource);
            setTarget (1, 1, destinationOf ("osc1Level"), c.levelDepth);
        }
        if (c.dcwSource > 0)
        {
            setSource (2, c.dcwSource);
            setTarget (2, 1, destinationOf ("osc1DcwDepth"), c.dcwDepth);
        }
        osc1->refreshSourceChip();
        EXPECT_EQ (osc1->getChipKey(), c.key) << c.levelSource << "/" << c.dcwSource;
        EXPECT_EQ (osc1->getChipLabel(), c.label);
        // The chip is visible exactly when it has a key.
        EXPECT_EQ (osc1->getSourceChip().isVisible(), juce::String (c.key).isNotEmpty());
    }
}

TEST_F (OscCardFixture, FollowVeilsOnlyOscillatorTwo)
{
    // Only oscillator 2's card has a relation selector.
    EXPECT_EQ (osc1->getRelationChoice(), nullptr);
    ASSERT_NE (osc2->getRelationChoice(), nullptr);
    // Going from follow to edit, back to follow and then to free checks that the veil comes off as
    // well as on.
    for (int relation : { 2, 1, 2, 0 })
    {
        setChoiceIndex (processor.apvts, "oscRelation", relation);
        osc1->refreshFollowState();
        osc2->refreshFollowState();
        const auto follows = relation == 2;
        EXPECT_FALSE (osc1->isFollowing());
        EXPECT_EQ (osc2->isFollowing(), follows);
        EXPECT_EQ (osc2->getLevelKnob().isEnabled(), ! follows);
        EXPECT_EQ (osc2->getWaveCell (3).isEnabled(), ! follows);
        // While following, oscillator 2's chip names the follow relation instead of a modulation
        // source.
        EXPECT_EQ (osc2->getChipKey(), follows ? "osc1Follow" : "");
    }
    setChoiceIndex (processor.apvts, "oscRelation", 2);
    osc2->refreshFollowState();
    bench::savePng (bench::render (*osc2), "osc2-following");
}

TEST_F (OscCardFixture, WaveCellsSelectCopyAndMirrorUnderEdit)
{
    matrixtest::GestureCounter gestures (processor);
    osc1->getWaveCell (4).triggerClick();
    bench::pumpMessages (30);
    EXPECT_EQ (waveIndex ("osc1Wave"), 4);
    EXPECT_TRUE (osc1->getWaveCell (4).getToggleState());
    EXPECT_FALSE (osc1->getWaveCell (0).getToggleState());
    osc1->getWaveCell (4).triggerClick();
    bench::pumpMessages (30);
    // Clicking the already selected cell begins no second gesture, so the count stays at the first
    // click's one.
    EXPECT_EQ (gestures.counts["osc1Wave"].begins, 1) << "the selected cell opens no gesture";

    setRealValue (processor.apvts, "osc2Fine", 33.0f);
    // Copies oscillator 2's settings into oscillator 1, fine tuning and wave included.
    osc1->copyFromOther();
    EXPECT_EQ (waveIndex ("osc1Wave"), waveIndex ("osc2Wave")) << "the wave is copied too";
    EXPECT_FLOAT_EQ (realValueOf (processor, "osc1Fine"), 33.0f);

    // With the link bar in place and the relation "edit", a click on one card moves the other oscillator.
    DetuneBar bar (processor);
    // Relation index 1 is the edit relation under which the bar mirrors the user's clicks.
    setChoiceIndex (processor.apvts, "oscRelation", 1);
    osc2->getWaveCell (7).triggerClick();
    bench::pumpMessages (30);
    EXPECT_EQ (waveIndex ("osc1Wave"), 7);
    // A knob's one-step edits (a double-click reset here) are the user's own too.
    setRealValue (processor.apvts, "osc1Level", -20.0f);
    setRealValue (processor.apvts, "osc2Level", -30.0f);
    auto& level = osc2->getLevelKnob();
    // The double-click lands mid-width near the knob's top and resets oscillator 2's level away
    // from −30. Under edit, oscillator 1 then takes the same normalised value.
    level.mouseDoubleClick (bench::mouseEvent (level, { level.getWidth() / 2.0f, 4.0f }));
    EXPECT_EQ (processor.apvts.getParameter ("osc1Level")->getValue(), processor.apvts.getParameter ("osc2Level")->getValue());
    EXPECT_NE (realValueOf (processor, "osc2Level"), -30.0f);

    setChoiceIndex (processor.apvts, "oscRelation", 0);
    osc2->getWaveCell (2).triggerClick();
    bench::pumpMessages (30);
    EXPECT_EQ (waveIndex ("osc1Wave"), 7) << "free: nothing mirrored";
    // Every gesture begun during the test must also have been ended.
    gestures.expectBalanced();
}

// The title keeps its whole row whatever else the header shows (oscillator 2's was once cut to
// "OSC" with its route chip under the copy button): chip and relation share the row below.
TEST_F (OscCardFixture, TitleKeepsItsRowWithChipAndRelationBelow)
{
    // Source 5, whose chip key is lfo1 in the case table above, is routed at 0.5 to both levels,
    // so both cards show a chip.
    setSource (1, 5);
    setTarget (1, 1, destinationOf ("osc1Level"), 0.5f);
    setTarget (1, 2, destinationOf ("osc2Level"), 0.5f);
    for (auto* card : { osc1.get(), osc2.get() })
    {
        card->refreshSourceChip();
        ASSERT_TRUE (card->getSourceChip().isVisible());
        // The title keeps the whole first row: x 20, y 8, 164 − 22 − 8 = 134 px wide and 22 high.
        EXPECT_EQ (card->getTitle().getBounds(), juce::Rectangle<int> (20, 8, 164 - 22 - 8, 22));
        const auto chip = card->getSourceChip().getBounds();
        // The chip sits below the title at y 36, 52 × 18 px.
        EXPECT_EQ (chip, juce::Rectangle<int> (20, 36, 52, 18));
        if (auto* relation = card->getRelationChoice())
        {
            EXPECT_FALSE (relation->getBounds().intersects (chip));
            // The selector ends at x 184 and is at least 62 px wide, without overlapping the chip.
            EXPECT_EQ (relation->getRight(), 184);
            EXPECT_GE (relation->getWidth(), 62);
        }
    }
}
