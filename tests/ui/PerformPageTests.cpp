/*
 * Tests the perform page (MacrosSlideOut), then the voice scope as shown in a real editor window.
 * First come the static text and drag formulas of its controls and cards, then a live page on a
 * matrix fixture. GestureCounter records gesture begins and ends per parameter, so tests can check
 * that an interaction writes once and leaves every gesture balanced. The fixture's setMacroTarget
 * assigns destinations and depths, which cards and inspector rows show after refresh(). The scope
 * tests render blocks on the processor, switch pages with a real click and inspect the painted
 * picture.
 */
#include "EditorTestSupport.h"
#include "MatrixTestSupport.h"
#include "UserInput.h"
#include "../processor/StateTestSupport.h"
#include "ui/ColourTokens.h"
#include "ui/pages/MacrosSlideOut.h"

#include <algorithm>
#include <cmath>
#include <optional>

using corvane::ui::widgets::MacroPerformanceCard;
using corvane::ui::widgets::MacroRow;
using corvane::ui::widgets::MacrosSlideOut;
using corvane::ui::widgets::PerformControls;
using corvane::ui::widgets::VoiceScope;
using matrixtest::GestureCounter;

TEST (PerformTexts, VariationAmountsCycle)
{
    // Amounts cycle 0.3, 0.6, 0.15. The last three pairs show that off-cycle values and NaN still
    // land on a cycle value.
    const std::pair<float, float> cases[] { { 0.3f, 0.6f }, { 0.6f, 0.15f }, { 0.15f, 0.3f }, { 0.19f, 0.3f },
                                            { 0.45f, 0.15f }, { std::nanf (""), 0.15f } };
    for (const auto& [from, to] : cases)
        EXPECT_FLOAT_EQ (MacrosSlideOut::nextVariationAmount (from), to) << from;
}

TEST (PerformTexts, OctaveGlideAndDepthTexts)
{
    // Spaces and words around the octave are dropped, and an empty name reads 0.
    const std::pair<const char*, const char*> octaves[] { { "-2", "-2" }, { "+1", "+1" }, { " 0 ", "0" }, { "", "0" }, { "oct +2", "+2" } };
    for (const auto& [name, text] : octaves)
        EXPECT_EQ (PerformControls::octaveText (name), text) << name;

    // A glide under a millisecond reads 0 ms; from one second up it switches to seconds with two
    // decimals.
    const std::pair<double, const char*> glides[] { { 0.0004, "0 ms" }, { 0.0, "0 ms" }, { 0.25, "250 ms" }, { 1.5, "1.50 s" } };
    for (const auto& [seconds, text] : glides)
        EXPECT_EQ (PerformControls::glideText (seconds), text) << seconds;

    // Depths show as a signed percent; -0.004 rounds to 0% and carries no sign.
    const std::pair<float, const char*> depths[] { { 0.0f, "0%" }, { 0.4f, "+40%" }, { -0.35f, "-35%" }, { 1.0f, "+100%" }, { -0.004f, "0%" } };
    for (const auto& [depth, text] : depths)
        EXPECT_EQ (MacroPerformanceCard::depthText (depth), text) << depth;
}

TEST (PerformTexts, ValueAndDepthDragsWithAndWithoutShift)
{
    struct Case
    {
        float start;
        int pixels;
        bool fine;
        float value, depth;
    };
    // The cases fit these rates: 210 px per full value range coarse and 420 fine; for depth, 120
    // px per unit coarse and 240 fine. So 120 px fine gives depth 0.5, 210 px fine gives 0.875,
    // and depth clamps to -1..1.
    const Case cases[] {
        { 0.0f, 210, false, 1.0f, 1.0f },  { 0.0f, 210, true, 0.5f, 0.875f }, { 0.0f, 120, false, 120.0f / 210.0f, 1.0f },
        { 0.0f, 120, true, 120.0f / 420.0f, 0.5f }, { 0.5f, -420, false, 0.0f, -1.0f }, { 0.2f, -60, false, 0.2f - 60.0f / 210.0f, -0.3f },
    };
    for (const auto& c : cases)
    {
        // Expected values are clamped to 0..1 first, so 0.2 - 60/210 expects 0.
        EXPECT_NEAR (MacroPerformanceCard::draggedValue (c.start, c.pixels, c.fine), juce::jlimit (0.0f, 1.0f, c.value), 1.0e-5f);
        EXPECT_NEAR (MacroPerformanceCard::draggedDepth (c.start, c.pixels, c.fine), c.depth, 1.0e-5f);
    }
}

struct PerformPageTest : matrixtest::MatrixFixture
{
    MacrosSlideOut page { processor };
    PerformPageTest()
    {
        page.setSize (1284, 636);
        page.setVisible (true); // as the workspace shows it: a hidden page does not poll
    }
};

TEST_F (PerformPageTest, TheAmountButtonCyclesAndEveryCardUsesTheAmount)
{
    // The amount starts at 30%, so three clicks run once round the cycle and back.
    for (const auto* expected : { "60%", "15%", "30%" })
    {
        page.getVariationAmountButton().triggerClick();
        bench::pumpMessages (10);
        EXPECT_EQ (page.getVariationAmountButton().getButtonText(), expected);
        for (int macro = 0; macro < 4; ++macro)
            EXPECT_FLOAT_EQ (page.getCard (macro).getVariationAmount(), page.getVariationAmount());
    }
}

TEST_F (PerformPageTest, ModeTabsWriteOnlyChangesAndRetrigFollowsTheSequencer)
{
    auto& controls = page.getPerformControls();
    GestureCounter host (processor);
    controls.getModeTab (1).triggerClick();
    bench::pumpMessages (10);
    EXPECT_EQ (matrixtest::choiceIndexOf (processor.apvts, "performMode"), 1);
    EXPECT_TRUE (controls.getRetrigTab().isEnabled());
    controls.getModeTab (1).triggerClick();
    bench::pumpMessages (10);
    EXPECT_TRUE (controls.getModeTab (1).getToggleState());
    // Two clicks produce one begin: a click on the already-lit mode must not start a gesture.
    EXPECT_EQ (host.counts["performMode"].begins, 1) << "a click on the lit mode writes nothing";
    controls.getModeTab (2).triggerClick();
    bench::pumpMessages (10);
    EXPECT_FALSE (controls.getRetrigTab().isEnabled());
    // Every gesture that began also ended.
    host.expectBalanced();
}

TEST_F (PerformPageTest, EditingSwapsTheScopeForTheInspectorAndShrinksTheCards)
{
    const auto content = page.getContentBounds();
    // The scope takes the height left below the controls, less 261 px, and never less than 96 px.
    const auto belowControls = content.getHeight() - 44 - 16 - 148 - 16;
    EXPECT_EQ (page.getScope().getHeight(), juce::jmax (belowControls - 261, 96));
    page.getEditTargetsButton().triggerClick();
    bench::pumpMessages (10);
    EXPECT_TRUE (page.isEditingTargets());
    EXPECT_EQ (page.getEditTargetsButton().getButtonText(), "HIDE EDIT");
    EXPECT_FALSE (page.getScope().isVisible());
    EXPECT_TRUE (page.getInspector().isVisible());
    // While targets are being edited, the cards shrink to 145 px to make room for the inspector.
    EXPECT_EQ (page.getCard (0).getHeight(), 145);

    // The short inspector rows keep each assigned target's depth bar visible beside its button.
    for (int target = 1; target <= 4; ++target)
        setMacroTarget (1, target, 2 + target, 0.5f);
    // Macro 1 now has four targets, which row 0 shows after this refresh.
    page.getInspector().refresh();
    auto& row = page.getInspector().getRow (0);
    for (int t = 0; t < 4; ++t)
    {
        // Each depth bar must be visible, at least 8 px tall, clear of its target button and
        // inside the row.
        const auto bar = row.getDepthBar (t).getBounds();
        EXPECT_TRUE (row.getDepthBar (t).isVisible()) << t;
        EXPECT_GE (bar.getHeight(), 8) << t;
        EXPECT_FALSE (bar.intersects (row.getTargetButton (t).getBounds())) << t;
        EXPECT_TRUE (row.getLocalBounds().contains (bar)) << t;
    }

    // The short cards still show a bar for each of four targets, one under the other.
    page.getCard (0).refresh();
    // Each barBounds entry pairs a target index with that bar's rectangle.
    const auto bars = page.getCard (0).barBounds();
    ASSERT_EQ (bars.size(), 4u);
    for (size_t i = 0; i < bars.size(); ++i)
    {
        EXPECT_GT (bars[i].second.getHeight(), 0) << i;
        EXPECT_TRUE (page.getCard (0).getLocalBounds().contains (bars[i].second)) << i;
        if (i > 0)
        {
            // Bars stack top to bottom without overlapping.
            EXPECT_GE (bars[i].second.getY(), bars[i - 1].second.getBottom()) << i;
        }
    }
    EXPECT_GT (page.getInspector().getHeight(), 0);
}

TEST_F (PerformPageTest, DraggingTheDialIsOneGestureOnTheMacro)
{
    processor.setMacroValue (0, 0.0f, 0);
    processor.setMacroValue (0, 0.0f, 2);
    auto& card = page.getCard (0);
    card.refresh();
    const auto centre = card.dialBounds().getCentre().toFloat();
    GestureCounter host (processor);
    card.mouseDown (bench::mouseEvent (card, centre));
    // Dragging 210 px up is one full value range, so the macro goes from 0 to 1.
    card.mouseDrag (bench::mouseEvent (card, centre.translated (0.0f, -210.0f), true, centre));
    card.mouseUp (bench::mouseEvent (card, centre.translated (0.0f, -210.0f), true, centre));
    EXPECT_FLOAT_EQ (processor.getMacroValue (0), 1.0f);
    host.expectBalanced();
    int begins = 0;
    for (const auto& entry : host.counts)
        begins += entry.second.begins;
    // Summed over all parameters, exactly one gesture begins for the whole drag.
    EXPECT_EQ (begins, 1);
}

TEST_F (PerformPageTest, CardsShowTheFirstFourAssignedTargetsAndDragTheirDepth)
{
    // Macro 2 gets six targets with depths 0.1 to 0.6, yet its card shows bars only for the first
    // four.
    for (int target = 1; target <= 6; ++target)
        setMacroTarget (2, target, 2 + target, 0.1f * (float) target);
    auto& card = page.getCard (1);
    card.refresh();
    const auto bars = card.barBounds();
    ASSERT_EQ (bars.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bars[(size_t) i].first, i);

    // Target 2 at depth 0 keeps its bar at index 1, so a zero depth still counts as assigned.
    setMacroTarget (2, 2, 4, 0.0f);
    card.refresh();
    const auto bar = card.barBounds()[1];
    ASSERT_EQ (bar.first, 1);
    GestureCounter host (processor);
    const auto start = bar.second.getCentre().toFloat();
    card.mouseDown (bench::mouseEvent (card, start));
    // A 150 px drag right exceeds the 120 px per unit of coarse depth, so the depth clamps at 1.
    card.mouseDrag (bench::mouseEvent (card, start.translated (150.0f, 0.0f), true, start));
    card.mouseUp (bench::mouseEvent (card, start.translated (150.0f, 0.0f), true, start));
    EXPECT_FLOAT_EQ (matrixtest::realValueOf (processor, matrixtest::macroDepthParameterId (2, 2)), 1.0f);
    host.expectBalanced();

    for (int target = 1; target <= 8; ++target)
        setMacroTarget (1, target, 0, 0.0f);
    processor.setMacroName (0, "");
    page.getCard (0).refresh();
    EXPECT_TRUE (page.getCard (0).barBounds().empty());
    // An empty macro name falls back to M1 on the card.
    EXPECT_EQ (page.getCard (0).getNameLabel().getText(), "M1");
}

TEST_F (PerformPageTest, TheInspectorMenuAndClearFollowTheirRules)
{
    clearMatrix();
    auto& row = page.getInspector().getRow (0);
    row.refresh();
    EXPECT_EQ (row.getTargetButton (0).getButtonText(), MacroRow::unassignedText);
    EXPECT_FALSE (row.getDepthBar (0).isVisible());

    const auto menu = row.destinationMenu (0);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        EXPECT_FALSE (it.getItem().text.startsWithIgnoreCase ("macro ")) << it.getItem().text;

    GestureCounter host (processor);
    // A target that had no destination starts at depth 0.5 once one is chosen.
    row.chooseDestination (0, 5);
    EXPECT_FLOAT_EQ (matrixtest::realValueOf (processor, matrixtest::macroDepthParameterId (1, 1)), 0.5f);
    setMacroTarget (1, 2, 0, -0.3f);
    // A target that already has a depth keeps it (-0.3) when its destination changes.
    row.chooseDestination (1, 6);
    EXPECT_FLOAT_EQ (matrixtest::realValueOf (processor, matrixtest::macroDepthParameterId (1, 2)), -0.3f);
    EXPECT_TRUE (row.getDepthBar (1).isVisible());

    setMacroTarget (1, 7, 9, 0.4f);
    // Clear resets all eight destinations and depths, including target 7, beyond the four a card
    // shows.
    row.getClearButton().triggerClick();
    bench::pumpMessages (20);
    for (int target = 1; target <= 8; ++target)
    {
        EXPECT_EQ (matrixtest::choiceIndexOf (processor.apvts, matrixtest::macroDestParameterId (1, target)), 0);
        EXPECT_FLOAT_EQ (matrixtest::realValueOf (processor, matrixtest::macroDepthParameterId (1, target)), 0.0f);
    }
    host.expectBalanced();
    processor.setMacroName (0, "");
    row.refresh();
    // The inspector's name field shows an empty name as empty, unlike the card's M1.
    EXPECT_EQ (row.getNameField().getText(), "");
}

TEST_F (PerformPageTest, AHiddenPageDoesNotPollAndCatchesUpWhenShown)
{
    auto& hold = page.getPerformControls().getHoldTab();
    bench::pumpMessages (10);
    ASSERT_FALSE (hold.getToggleState());

    page.setVisible (false);
    processor.holdNotes = true;
    bench::pumpMessages (120); // several ticks of both timers
    EXPECT_FALSE (hold.getToggleState()) << "hidden, the controls are not refreshed";

    page.setVisible (true);
    // Becoming visible refreshes the controls at once, without waiting for a timer tick.
    EXPECT_TRUE (hold.getToggleState()) << "shown again, they catch up at once";
    processor.holdNotes = false;
}

//==================================================================================================
// The scope seen through the real editor, reached from the sound page by the footer's tab.

namespace
{
/** How far the trace strays from the centre line in a picture of the scope: over the columns left of
    the LIVE badge and the selector, the largest distance from the centre row of a pixel painted in the
    trace's colour, or -1 when no pixel has it. */
int traceExcursion (const juce::Image& picture, VoiceScope& scope, juce::Colour trace)
{
    const auto inner = scope.innerArea().toNearestInt();
    const auto centre = inner.getCentreY();
    const auto right = (int) scope.selectorArea().getX() - 60;
    int furthest = -1;
    for (int x = inner.getX() + 2; x < right; ++x)
    {
        // The inner area's top row gives this column's background. The trace colour is blended
        // over it at the trace's alpha, then matched within a tolerance of 40.
        const auto background = picture.getPixelAt (x, inner.getY() + 1);
        const auto expected = bench::blend (background, trace.withAlpha (1.0f), trace.getFloatAlpha());
        for (int y = inner.getY(); y < inner.getBottom(); ++y)
            if (bench::pixelNear (picture, x, y, expected, 40))
                furthest = juce::jmax (furthest, std::abs (y - centre));
    }
    return furthest;
}

/** What happened on the sound page before the switch, and whether the scope then shows the sound. */
struct ScopeCase
{
    const char* name;
    // before says what was played on the sound page; live says whether the scope should then show
    // the sound rather than its preview.
    enum { nothing, noteLetGo, noteHeld } before;
    bool live;
};

// Lets gtest print a parameter by its case name.
void PrintTo (const ScopeCase& c, std::ostream* out) { *out << c.name; }

struct ScopeAfterPageSwitch : editortest::EditorFixture,
                              ::testing::WithParamInterface<ScopeCase>
{
    std::unique_ptr<bench::DesktopHost> window;
    std::unique_ptr<usertest::PeerInput> user;
    juce::AudioBuffer<float> block { 2, 512 };

    // Prepared at construction, so render can call processBlock without further setup.
    ScopeAfterPageSwitch() { processor.prepareToPlay (48000.0, 512); }
    void TearDown() override
    {
        // Torn down in this order: the input first, then the editor, then the window.
        user.reset();
        editor.reset();
        window.reset();
    }

    corvane::ui::Editor& start()
    {
        auto& e = open();
        // The editor goes into a desktop window of its own size, so PeerInput can click through a
        // real peer.
        window = std::make_unique<bench::DesktopHost> (e, juce::Rectangle<int> (0, 0, e.getWidth(), e.getHeight()));
        user = std::make_unique<usertest::PeerInput> (window->window());
        return e;
    }

    VoiceScope& scope()
    {
        // Looks up the perform page in the workspace; the reference cast expects its scope to be a
        // VoiceScope.
        auto* page = dynamic_cast<MacrosSlideOut*> (editor->getWorkspace().getPage ((int) corvane::ui::MainPage::perform));
        return dynamic_cast<VoiceScope&> (page->getScope());
    }

    /** Blocks as the audio thread renders them, a key pressed or let go at the first. */
    void render (int blocks, std::optional<juce::MidiMessage> key = {})
    {
        juce::MidiBuffer midi;
        if (key)
            midi.addEvent (*key, 0);
        for (int i = 0; i < blocks; ++i)
        {
            processor.processBlock (block, midi);
            // Clearing after the first block confines the key event to that block.
            midi.clear();
        }
    }

    float loudestSample()
    {
        const auto& samples = scope().getSamples();
        // The largest absolute sample in the scope's current buffer.
        return std::abs (*std::max_element (samples.begin(), samples.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }));
    }
};
} // namespace

TEST_P (ScopeAfterPageSwitch, TheFirstPictureIsThePreviewOrTheSound)
{
    const auto& c = GetParam();
    auto& e = start();
    ASSERT_EQ (e.getCurrentPage(), corvane::ui::MainPage::sound);
    // Both note cases first play note 40 for eight blocks while the sound page is shown.
    if (c.before != ScopeCase::nothing)
        render (8, juce::MidiMessage::noteOn (1, 40, (juce::uint8) 110));
    if (c.before == ScopeCase::noteLetGo)
    {
        // The hidden scope hears the note, then its release and the silence after it.
        ASSERT_TRUE (bench::pumpUntil ([this] { return ! scope().isPreviewActive(); }));
        // Two hundred blocks of 512 samples follow the note-off, about 2.1 s at 48 kHz. The next
        // wait confirms that the scope's buffer has settled to silence.
        render (200, juce::MidiMessage::noteOff (1, 40));
        ASSERT_TRUE (bench::pumpUntil ([this] { return loudestSample() < 0.0001f; }));
    }

    // The switch is a click on the footer tab, not a direct call.
    user->click (e.getFooter().getTab (corvane::ui::MainPage::perform));
    ASSERT_EQ (e.getCurrentPage(), corvane::ui::MainPage::perform);
    auto& shown = scope();
    const auto picture = bench::render (shown);
    bench::savePng (picture, juce::String ("voice-scope-after-switch-") + c.name);

    EXPECT_EQ (shown.isPreviewActive(), ! c.live) << "the LIVE badge shows only over the sound";
    // A live trace uses the display accent; the preview uses secondary text at 72% alpha, which
    // traceExcursion blends over the background.
    const auto trace = c.live ? corvane::ui::tokens::accent::display : corvane::ui::tokens::text::secondary.withMultipliedAlpha (0.72f);
    // A pixel more than 12 px from the centre line means a waveform, not a flat line.
    EXPECT_GT (traceExcursion (picture, shown, trace), 12) << "a flat line";
    if (! c.live)
    {
        // The preview of the chosen view (the mix), as a scope that stayed on screen draws it.
        VoiceScope reference (processor);
        reference.synthesisePreview();
        // The preview must match a fresh scope's preview sample for sample.
        EXPECT_EQ (shown.getSamples(), reference.getSamples());
    }
}

// The last argument names each instance after ScopeCase::name.
INSTANTIATE_TEST_SUITE_P (PerformPage, ScopeAfterPageSwitch,
                          ::testing::Values (ScopeCase { "NothingPlayed", ScopeCase::nothing, false },
                                             ScopeCase { "ANoteLetGo", ScopeCase::noteLetGo, false },
                                             ScopeCase { "ANoteHeld", ScopeCase::noteHeld, true }),
                          corvane::test::caseName<ScopeCase>);
