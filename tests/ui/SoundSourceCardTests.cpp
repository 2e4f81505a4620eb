/*
 * Tests for the sound panel's value texts and for the sub and noise cards. They check each
 * formatter at its limits, the sub card's one shape knob spread over a mode and a wave parameter,
 * and the muted look each card takes when its level reaches its silent point. The fixture makes a
 * ControlRegistry current before building both cards and clears it after destroying them. Values
 * go in through the parameters with host notification, and settle pumps messages so the cards'
 * asynchronous listeners run before the checks.
 */
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/Retheme.h"
#include "ui/panels/ControlBinding.h"
#include "ui/panels/NoiseCard.h"
#include "ui/ValueFormatters.h"
#include "ui/panels/SoundFormatters.h"
#include "ui/panels/SubCard.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;

namespace
{
// Expected text for a silent level, built from UTF-8 bytes so the comparison is on the exact
// characters the formatters produce.
const juce::String minusInfinity = juce::String::fromUTF8 ("\xe2\x88\x92\xe2\x88\x9e dB");
// Starts with the same leading character as minusInfinity. The decibel and fine-cent formatters
// use it for negatives, while the semitone and detune formatters use an ASCII hyphen.
juce::String minus (const char* rest) { return juce::String::fromUTF8 ("\xe2\x88\x92") + rest; }

struct SourceCardFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    ControlRegistry registry;
    std::unique_ptr<SubCard> sub;
    std::unique_ptr<NoiseCard> noise;

    SourceCardFixture()
    {
        ControlRegistry::setCurrent (&registry);
        sub = std::make_unique<SubCard> (processor);
        noise = std::make_unique<NoiseCard> (processor);
        sub->setSize (204, 156);
        noise->setSize (204, 156);
    }
    ~SourceCardFixture() override
    {
        sub.reset();
        noise.reset();
        ControlRegistry::setCurrent (nullptr);
    }

    void setReal (const char* id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
    void setIndex (const char* id, int index) { *dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id)) = index; }
    int indexOf (const char* id) { return dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id))->getIndex(); }
    void settle() { bench::pumpMessages (80); }
};
} // namespace

TEST (SoundValueTexts, EachFormatterAtItsLimits)
{
    struct Row { std::function<juce::String (double)> format; double value; juce::String text; };
    // Some inputs lie outside the lists: sub shapes 11 and 14 both give RPLS, and filter model −1
    // gives LADDER. The sub level reads as silent at −110 dB and below, while −109.9 already shows
    // a number.
    const Row rows[] = {
        { semitoneLabel, -24.0, "-24 st" }, { semitoneLabel, 0.0, "0 st" }, { semitoneLabel, 7.0, "+7 st" },
        { formatFineCents, -7.0, minus ("7 c") }, { formatFineCents, 0.0, "0 c" }, { formatFineCents, 12.0, "12 c" },
        { formatPercent, 0.35, "35%" },
        { formatLevelDecibels, -90.0, minusInfinity }, { formatLevelDecibels, -6.0, minus ("6.0 dB") },
        { formatLevelDecibels, 0.0, "0.0 dB" }, { formatLevelDecibels, 3.5, "3.5 dB" },
        { formatSubLevelDecibels, -120.0, minusInfinity }, { formatSubLevelDecibels, -110.0, minusInfinity },
        { formatSubLevelDecibels, -109.9, minus ("109.9 dB") }, { formatSubLevelDecibels, 0.0, "0.0 dB" },
        { formatDetuneCents, -5.0, "-5 ct" }, { formatDetuneCents, 12.0, "+12 ct" },
        { formatDetuneHertz, -0.3, "-0.3 Hz" }, { formatDetuneHertz, 20.0, "+20.0 Hz" },
        { formatPhaseDegrees, -45.0, "-45" + juce::String::fromUTF8 ("\xc2\xb0") },
        { choiceEntryText ("mode"), 0.0, "MIX" }, { choiceEntryText ("mode"), 1.0, "RING" },
        { subShapeLabel, 1.0, "SINE" }, { subShapeLabel, 2.0, "SAW" }, { subShapeLabel, 10.0, "PWM" }, { subShapeLabel, 11.0, "RPLS" },
        { subShapeLabel, 14.0, "RPLS" },
        { choiceEntryText ("noiseColour"), 0.0, "WHITE" }, { choiceEntryText ("noiseColour"), 1.0, "PINK" }, { choiceEntryText ("noiseColour"), 2.0, "BROWN" },
        { choiceEntryText ("filterModel"), -1.0, "LADDER" }, { choiceEntryText ("filterModel"), 1.0, "DIODE" }, { choiceEntryText ("filterModel"), 2.0, "STATE" },
        { choiceEntryText ("filterModel"), 3.0, "PHASE" },
        { formatEnvelopeAmount, 12.0, "+12.0 st" }, { formatEnvelopeAmount, -6.5, "-6.5 st" }, { formatEnvelopeAmount, 0.0, "0.0 st" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (row.format (row.value), row.text) << row.value;
}

TEST_F (SourceCardFixture, SubShapeMapsOntoModeAndWave)
{
    setIndex ("subMode", 0);
    setIndex ("subWave", 8);
    settle();
    EXPECT_EQ (sub->getShapeKnob().getValue(), 1.0) << "sine shows SHAPE 1 whatever the wave";

    struct Turn { double shape; int mode, wave; };
    // Shape 1 selects mode 0 and leaves the wave alone; shapes from 2 select mode 1 and wave shape
    // − 2, so 10 gives wave 8 and 11 gives 9. The turn to shape 1 keeps wave 1 from the turn
    // before it.
    const Turn turns[] = { { 10.0, 1, 8 }, { 3.0, 1, 1 }, { 1.0, 0, 1 }, { 2.0, 1, 0 }, { 11.0, 1, 9 } };
    for (const auto& t : turns)
    {
        // Synchronous notification updates the parameters before the next line reads them, with no
        // pumping.
        sub->getShapeKnob().setValue (t.shape, juce::sendNotificationSync);
        EXPECT_EQ (indexOf ("subMode"), t.mode) << t.shape;
        EXPECT_EQ (indexOf ("subWave"), t.wave) << t.shape;
        EXPECT_EQ (sub->getShapeKnob().getValue(), t.shape);
    }
}

TEST_F (SourceCardFixture, MutedLookFollowsWhereTheVoiceSilencesEachSource)
{
    const auto utility = corvane::ui::hierarchyTierStyle (corvane::ui::HierarchyTier::utility);
    const auto secondary = corvane::ui::hierarchyTierStyle (corvane::ui::HierarchyTier::secondary);
    struct Case { const char* id; float level; bool muted; };
    // The sub is muted at −110 dB and below and the noise at −90 dB and below, the same points
    // where their level formatters switch to minusInfinity.
    const Case cases[] = { { "subLevel", -120.0f, true }, { "subLevel", -110.0f, true }, { "subLevel", -109.9f, false },
                           { "subLevel", 0.0f, false }, { "noiseLevel", -90.0f, true }, { "noiseLevel", -89.9f, false } };
    for (const auto& c : cases)
    {
        setReal (c.id, c.level);
        settle();
        const bool isSub = juce::String (c.id) == "subLevel";
        EXPECT_EQ (isSub ? sub->isMuted() : noise->isMuted(), c.muted) << c.id << " " << c.level;
        auto& title = isSub ? sub->getTitle() : noise->getTitle();
        // The cast gives both branches one type: the sub's whole knob row is checked, but only the
        // noise card's level knob.
        auto& control = isSub ? sub->getKnobRow() : static_cast<juce::Component&> (noise->getLevelKnob());
        // Muted parts take the utility tier's muted alpha; unmuted ones take the secondary tier's
        // title or control alpha.
        EXPECT_NEAR (title.getAlpha(), c.muted ? utility.mutedAlpha : secondary.titleAlpha, 0.005f);
        EXPECT_NEAR (control.getAlpha(), c.muted ? utility.mutedAlpha : secondary.controlAlpha, 0.005f);
        EXPECT_TRUE (control.isEnabled()) << "a muted card stays usable";
    }
}
