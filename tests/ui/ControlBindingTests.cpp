/*
 * Tests ControlBindings, which binds a knob to a parameter by id in one call. The call sets
 * caption, tooltip and value text through an optional formatter, and creates the parameter
 * attachment. It also registers the knob's modulation destination in the current ControlRegistry
 * and marks user edits while the knob is pressed. The fixture makes its own registry current for
 * each test, so registrations can be inspected and cleared afterwards.
 */
#include "MatrixTestSupport.h"
#include "dsp/ModulationTables.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/ControlBinding.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;
using halvet::widgets::Knob;

namespace
{
struct BindingFixture : matrixtest::MatrixFixture
{
    // Declared before knobs and bindings, so it is destroyed after both.
    ControlRegistry registry;
    // As in a card, the controls outlive their bindings: an attachment detaches from its control.
    std::vector<std::unique_ptr<Knob>> knobs;
    // Built from the matrix fixture base's processor, which is constructed before any member.
    ControlBindings bindings { processor.apvts, processor };

    // The knobs are held by unique_ptr, so a returned reference stays valid as the vector grows.
    Knob& newKnob() { return *knobs.emplace_back (std::make_unique<Knob> (0, false, false)); }

    BindingFixture() { ControlRegistry::setCurrent (&registry); }
    ~BindingFixture() override { ControlRegistry::setCurrent (nullptr); }

    juce::RangedAudioParameter& param (const juce::String& id) { return *processor.apvts.getParameter (id); }

    // Returns 0 both for a knob that is not registered and for one registered with destination 0.
    int registeredDestination (const Knob& knob) const
    {
        for (const auto& entry : registry.knobs)
            if (entry.control.get() == &knob)
                return entry.destination;
        return 0;
    }

    static void press (Knob& knob, bool down)
    {
        const juce::Point<float> at (22.0f, 40.0f);
        const auto now = juce::Time::getCurrentTime();
        // A single left-button click at (22, 40), inside the 44 by 96 bounds the first test gives
        // its knobs.
        const juce::MouseEvent e { juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                   1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, now, at, now, 1, false };
        if (down)
            knob.mouseDown (e);
        else
            knob.mouseUp (e);
    }
};
} // namespace

// Caption, text, tooltip, attachment, matrix wiring (from the table, destinations only) and user-edit marks.
TEST_F (BindingFixture, BindsEveryFacetInOneCall)
{
    struct Case { const char* id; ValueFormatter formatter; float normalised; const char* text; int destination; };
    const Case cases[] = {
        { "filterCutoff", [] (double) { return juce::String ("HZ"); }, 0.5f, "HZ", corvane::dsp::destinationIndexForParameter ("filterCutoff") },
        { "driveMode", {}, 0.5f, "DIODE", 0 }, // a choice shows its own entry
        { "subDriveSend", {}, 0.25f, "0.25", 0 },
    };
    for (const auto& c : cases)
    {
        auto& knob = knobs.emplace_back (bindings.makeKnob ({ "CAP", c.id, c.formatter, "Tip" }));
        knob->setBounds (0, 0, 44, 96);
        // Set after binding, so the value reaches the knob through the attachment.
        param (c.id).setValueNotifyingHost (c.normalised);
        EXPECT_EQ (knob->getCaption(), "CAP") << c.id;
        EXPECT_EQ (knob->getTooltip(), "Tip") << c.id;
        EXPECT_DOUBLE_EQ (knob->getValue(), param (c.id).convertFrom0to1 (param (c.id).getValue())) << c.id;
        EXPECT_EQ (knob->getValueText(), c.text) << c.id;
        EXPECT_EQ (registeredDestination (*knob), c.destination) << c.id;
        EXPECT_EQ (bindings.findKnob (c.id), knob.get());

        press (*knob, true);
        // Pressing the knob marks the parameter as edited by the user until the knob is released.
        EXPECT_TRUE (userEdits::isEditing (processor.apvts, c.id)) << c.id;
        press (*knob, false);
        EXPECT_FALSE (userEdits::isEditing (processor.apvts, c.id)) << c.id;
    }
    EXPECT_TRUE (bindings.unknownParameters().isEmpty());
}

TEST_F (BindingFixture, AnUnknownParameterIsReportedAndLeftUnbound)
{
    auto& knob = newKnob();
    // An unknown id makes bind return false and records the id, and the knob is neither attached
    // nor registered.
    EXPECT_FALSE (bindings.bind (knob, { "X", "noSuchParameter", {}, {} }));
    EXPECT_EQ (bindings.unknownParameters(), juce::StringArray ("noSuchParameter"));
    EXPECT_EQ (bindings.findKnob ("noSuchParameter"), nullptr);
    EXPECT_TRUE (registry.knobs.empty());
}

// Rebinding drops the old attachment first, so the old parameter keeps its value.
TEST_F (BindingFixture, BindingAgainMovesTheControlToTheNewParameter)
{
    param ("osc2Detune").setValueNotifyingHost (0.75f);
    param ("osc2DetuneHz").setValueNotifyingHost (0.25f);
    auto& knob = newKnob();
    ASSERT_TRUE (bindings.bind (knob, { {}, "osc2Detune", {}, {} }));
    ASSERT_TRUE (bindings.bind (knob, { {}, "osc2DetuneHz", {}, {} }));

    EXPECT_FLOAT_EQ (param ("osc2Detune").getValue(), 0.75f);
    EXPECT_DOUBLE_EQ (knob.getValue(), param ("osc2DetuneHz").convertFrom0to1 (0.25f));
    EXPECT_EQ (registeredDestination (knob), corvane::dsp::destinationIndexForParameter ("osc2DetuneHz"));
    // A synchronous change on the knob now reaches only osc2DetuneHz.
    knob.setValue (5.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (param ("osc2DetuneHz").convertFrom0to1 (param ("osc2DetuneHz").getValue()), 5.0f);
    EXPECT_FLOAT_EQ (param ("osc2Detune").getValue(), 0.75f);
    EXPECT_EQ (bindings.findKnob ("osc2Detune"), nullptr);
}
