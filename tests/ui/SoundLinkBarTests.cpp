/*
 * Tests for the oscillator link bar: the detune unit conversions, the switch between the cents and
 * hertz detune parameters, mirroring of one oscillator's edits onto the other, the knob texts, and
 * factory presets loading alike with and without an open editor. The bar fixture makes a
 * ControlRegistry current before the widget exists and clears it only after the widget is gone.
 * Changes go in through parameters with host notification. The tests pump the message loop before
 * checking, because the bar answers some changes asynchronously.
 */
#include "EditorTestSupport.h"
#include "MatrixTestSupport.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/DetuneBar.h"
#include "ui/ValueFormatters.h"
#include "ui/panels/SoundFormatters.h"
#include "ui/panels/UserEdits.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;

namespace
{
// Members are built in declaration order, so the processor and registry exist before the
// constructor body builds the bar on them.
struct LinkBarFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    ControlRegistry registry;
    std::unique_ptr<DetuneBar> bar;

    LinkBarFixture()
    {
        // The registry is made current before the bar is built, so the bar can find it while
        // constructing.
        ControlRegistry::setCurrent (&registry);
        bar = std::make_unique<DetuneBar> (processor);
        bar->setSize (420, 312);
    }
    ~LinkBarFixture() override
    {
        // The bar is destroyed first, while the registry is still current, and only then is the
        // current registry cleared.
        bar.reset();
        ControlRegistry::setCurrent (nullptr);
    }

    // Reads the real-unit value, such as cents or hertz, not the normalised 0 to 1 value.
    float real (const char* id) { return processor.apvts.getRawParameterValue (id)->load(); }
    void setReal (const char* id, float v)
    {
        auto* p = processor.apvts.getParameter (id);
        // Converts a real-unit value to the 0 to 1 range and notifies the host and listeners, as a
        // host edit would.
        p->setValueNotifyingHost (p->convertTo0to1 (v));
    }
    // Assigning an index to AudioParameterChoice goes through setValueNotifyingHost, so listeners
    // hear it like any other change.
    void setIndex (const char* id, int index) { *dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id)) = index; }

    /** The user picks a unit in the bar's selector, as the popup menu does it. */
    void chooseUnit (int index)
    {
        bar->getDetuneUnitChoice().getComboBox().setSelectedItemIndex (index, juce::sendNotificationAsync);
        // The combo box notifies asynchronously, so messages are pumped until the bar is bound to
        // the chosen unit's parameter: index 0 is the cents parameter, index 1 the hertz one.
        bench::pumpUntil ([&] { return bar->getBoundDetuneId() == (index == 0 ? "osc2Detune" : "osc2DetuneHz"); });
    }
};
} // namespace

TEST (LinkBarConversions, CentsAndHertzAt440)
{
    struct Case { double cents, hertz; };
    // The pairs fit hertz = 440 × (2^(cents / 1200) − 1): 100 cents gives 440 × 0.059463 = 26.164
    // Hz, and the inverse, 1200 × log2(1 + hertz / 440), takes 20 Hz back to 76.956 cents.
    const Case cases[] = { { 12.0, 3.06044 }, { 100.0, 26.16376 }, { 76.95640, 20.0 }, { -80.53704, -20.0 }, { 0.0, 0.0 } };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (detuneCentsToHertz (c.cents), c.hertz, 1e-3) << c.cents;
        EXPECT_NEAR (detuneHertzToCents (c.hertz), c.cents, 1e-3) << c.hertz;
    }
    // At −500 Hz the ratio 1 + hertz / 440 would be negative, and the conversion then returns 0
    // cents.
    EXPECT_EQ (detuneHertzToCents (-500.0), 0.0) << "no ratio below zero";
}

TEST_F (LinkBarFixture, UserUnitChoiceConvertsAndClampsWithoutDrift)
{
    setReal ("osc2Detune", 100.0f);
    chooseUnit (1);
    EXPECT_NEAR (real ("osc2DetuneHz"), 20.0f, 1e-3f) << "26.16 Hz clamps at the top of the range";
    EXPECT_EQ (real ("osc2Detune"), 100.0f) << "the source keeps its value";
    chooseUnit (0);
    // 20 Hz converts back to 76.956 cents; the 0.51 tolerance lets the stored value land on a step
    // of the cents range.
    EXPECT_NEAR (real ("osc2Detune"), 76.96f, 0.51f);

    // All four values stay below the 20 Hz top when converted (60 cents is 15.5 Hz), so none is
    // clamped on the round trip.
    for (float cents : { -50.0f, -7.0f, 12.0f, 60.0f })
    {
        setReal ("osc2Detune", cents);
        chooseUnit (1);
        chooseUnit (0);
        EXPECT_NEAR (real ("osc2Detune"), cents, 0.51f) << "only the ranges' steps may move it";
    }
}

TEST_F (LinkBarFixture, UnitChangeFromStateRebindsWithoutConverting)
{
    setReal ("osc2Detune", 40.0f);
    setReal ("osc2DetuneHz", -3.0f);
    // Setting the unit parameter directly, as restored state would, must only rebind the knob. The
    // 80 extra messages give any asynchronous conversion time to happen, so its absence is really
    // checked.
    setIndex ("detuneMode", 1);
    ASSERT_TRUE (bench::pumpUntil ([&] { return bar->getBoundDetuneId() == "osc2DetuneHz"; }));
    bench::pumpMessages (80);
    EXPECT_EQ (real ("osc2DetuneHz"), -3.0f);
    EXPECT_EQ (bar->getDetuneKnob().getTextFromValue (bar->getDetuneKnob().getValue()), "-3.0 Hz");
}

TEST_F (LinkBarFixture, MirrorsOnlyTheUsersOwnEditsWhileRelationIsEdit)
{
    struct Case { int relation; bool userEdit; const char* changed; const char* twin; bool mirrored; };
    const Case cases[] = {
        { 1, true, "osc1Fine", "osc2Fine", true },
        { 1, true, "osc2Wave", "osc1Wave", true },
        { 0, true, "osc1Fine", "osc2Fine", false },   // free
        { 2, true, "osc1Fine", "osc2Fine", false },   // follow
        { 1, false, "osc1Fine", "osc2Fine", false },  // automation, preset, morph: not the user's
    };
    for (const auto& c : cases)
    {
        setIndex ("oscRelation", c.relation);
        auto* changed = processor.apvts.getParameter (c.changed);
        auto* twin = processor.apvts.getParameter (c.twin);
        // The twin starts at 0 and the change goes to 0.75, so equal values afterwards can only
        // come from mirroring.
        twin->setValueNotifyingHost (0.0f);
        {
            // The scope lives only in this inner block, so it closes after the gesture ends and
            // before the messages are pumped.
            std::unique_ptr<userEdits::Scope> scope;
            if (c.userEdit)
                scope = std::make_unique<userEdits::Scope> (processor.apvts, c.changed);
            changed->beginChangeGesture();
            changed->setValueNotifyingHost (0.75f);
            changed->endChangeGesture();
        }
        bench::pumpMessages (50);
        EXPECT_EQ (twin->getValue() == changed->getValue(), c.mirrored) << c.changed << " relation " << c.relation;
        changed->setValueNotifyingHost (0.0f);
    }
}

TEST_F (LinkBarFixture, KnobTextsAtMinDefaultMax)
{
    struct Row { const char* id; juce::String min, def, max; };
    const Row rows[] = {
        { "osc2Detune", "-100 ct", "", "+100 ct" },
        { "osc2PhaseOffset", "-180" + juce::String::fromUTF8 ("\xc2\xb0"), "", "+180" + juce::String::fromUTF8 ("\xc2\xb0") },
        { "oscDrift", "0%", "", "100%" },
        { "mode", "MIX", "MIX", "RING" },
    };
    // Formatters line up with the rows by index; each is given the real values at the range's
    // ends, got by converting 0 and 1 from normalised form.
    const std::function<juce::String (double)> formatters[] = { formatDetuneCents, formatPhaseDegrees, formatPercent, choiceEntryText ("mode") };
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        auto* p = processor.apvts.getParameter (rows[i].id);
        ASSERT_NE (p, nullptr) << rows[i].id;
        EXPECT_EQ (formatters[i] (p->convertFrom0to1 (0.0f)), rows[i].min) << rows[i].id;
        EXPECT_EQ (formatters[i] (p->convertFrom0to1 (1.0f)), rows[i].max) << rows[i].id;
        // An empty default text skips that check; getDefaultValue is normalised, so it is
        // converted like the ends.
        if (rows[i].def.isNotEmpty())
        {
            EXPECT_EQ (formatters[i] (p->convertFrom0to1 (p->getDefaultValue())), rows[i].def) << rows[i].id;
        }
    }
    // Zero hertz has no sign, while positive values get a leading plus.
    EXPECT_EQ (formatDetuneHertz (0.0), "0.0 Hz");
    EXPECT_EQ (formatDetuneHertz (1.5), "+1.5 Hz");
}

namespace
{
struct PresetLoadFixture : editortest::EditorFixture {};
}

TEST_F (PresetLoadFixture, EveryFactoryPresetLoadsTheSameWithTheEditorOpen)
{
    CorvaneAudioProcessor closed;
    open();
    editor->setVisible (true);
    const auto count = processor.getNumPrograms();
    ASSERT_GT (count, 1);
    for (int i = 0; i < count; ++i)
    {
        closed.setCurrentProgram (i);
        // Only the second processor has an open editor. After its asynchronous listeners run, both
        // states must match, so the editor alters nothing during a preset load.
        processor.setCurrentProgram (i);
        // Let every asynchronous listener of the open editor run.
        bench::pumpMessages (120);
        EXPECT_EQ (editortest::stateOf (processor), editortest::stateOf (closed)) << "preset " << i;
    }
}
