/*
 * Tests the envelope and filter parts of the sound page. EnvelopeGeometry must place its points
 * and pick the handle nearest a press. AdsrEnvelopeEditor must split its height between graph and
 * knobs, and give way to an accessory. A drag on the decay corner must move two parameters in
 * separate gestures. FilterResponseStrip's gain formula is checked per model, and the strip must
 * cope with a tree that lacks most filter parameters. VoiceFilterPanel must keep its knobs and
 * axis labels from overlapping.
 */
#include "MatrixTestSupport.h"
#include "../support/QuietProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/FilterResponseStrip.h"
#include "ui/panels/VoiceFilterPanel.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;
using corvane::ui::ControlRegistry;

TEST (EnvelopeGeometry, HandlePlacesAndChoice)
{
    const juce::Rectangle<float> graph (0, 0, 300, 100);
    // The total width is attack + decay + release + 1 for the plateau, so all zeros give a total
    // of 1 and the plateau fills the graph.
    const EnvelopeGeometry zeros (graph, { 0, 0, 0, 0 });
    EXPECT_EQ (zeros.points[1], juce::Point<float> (0, 0)) << "total 1: rises at the left edge";
    EXPECT_EQ (zeros.points[3], juce::Point<float> (300, 100)) << "the whole width is the plateau at the bottom";

    // 300 px / 3.02 ≈ 99.3 px per unit, so the decay segment is 0.02 × 99.3 ≈ 2 px wide.
    const EnvelopeGeometry shape (graph, { 1.0f, 0.02f, 0.5f, 1.0f }); // total 3.02; decay only 2 px long
    struct Press { juce::Point<float> at; int handle; };
    // A press within 12 px of point 4 picks handle 4, while one 12.5 px away gets 0, meaning no
    // handle.
    const Press presses[] = {
        { shape.points[1] + juce::Point<float> (0, 5), 1 },
        { shape.points[1].withY (50) + juce::Point<float> (1, 0), 2 }, // 1 px from decay corner, 50 from the peak
        { shape.points[4] + juce::Point<float> (-12, 0), 4 },
        { shape.points[4] + juce::Point<float> (-12.5f, 0), 0 },
    };
    for (const auto& p : presses)
        EXPECT_EQ (shape.handleAt (p.at), p.handle) << p.at.toString();

    // Total 4 over 40 px: the plateau is 10 px, so its middle is as near the decay corner as the sustain end.
    const EnvelopeGeometry narrow ({ 0, 0, 40, 100 }, { 1.0f, 1.0f, 0.5f, 1.0f });
    // At 10 px per unit, the decay corner sits at (20, 50) and the sustain end at (30, 50). (25,
    // 50) is 5 px from each, so handle 2 wins over 3.
    EXPECT_EQ (narrow.handleAt ({ 25, 50 }), 2) << "a tie goes to the lower number";
}

TEST (AdsrEnvelopeEditor, LayoutByHeightAndAccessory)
{
    CorvaneAudioProcessor processor;
    AdsrEnvelopeEditor editor (processor.apvts, "ampAttack", "ampDecay", "ampSustain", "ampRelease");
    struct Case { int height, graph, knobs; };
    // In every case the graph and knob rows together take 8 px less than the height: 44 + 88 = 132
    // of 140, 196 + 96 = 292 of 300, and 204 + 188 = 392 of 400.
    for (const auto& c : { Case { 140, 44, 88 }, Case { 300, 196, 96 }, Case { 400, 204, 188 } })
    {
        editor.setSize (280, c.height);
        EXPECT_EQ (editor.getGraphRow().getHeight(), c.graph) << c.height;
        EXPECT_EQ (editor.getKnobRow().getHeight(), c.knobs) << c.height;
    }
    juce::Component accessory;
    editor.setAccessory (&accessory);
    // At 40 px wide the accessory takes the whole width and the knob row is squeezed to nothing.
    editor.setSize (40, 200);
    EXPECT_EQ (accessory.getWidth(), 40);
    EXPECT_EQ (editor.getKnobRow().getWidth(), 0);
    editor.setAccessory (nullptr);
    // Clearing the accessory must also remove it from the editor.
    EXPECT_EQ (accessory.getParentComponent(), nullptr);
}

TEST (AdsrEnvelopeEditor, DecayCornerDragMovesDecayAndSustainInOwnGestures)
{
    CorvaneAudioProcessor processor;
    matrixtest::GestureCounter gestures (processor);
    AdsrEnvelopeEditor editor (processor.apvts, "ampAttack", "ampDecay", "ampSustain", "ampRelease");
    editor.setSize (280, 300);
    auto& row = editor.getGraphRow();
    // Refreshing first makes drawnValues match what the graph shows, so the geometry below finds
    // the real decay corner.
    row.refreshShownValues();
    const auto area = row.graphArea();
    const EnvelopeGeometry geometry (area, row.drawnValues());
    const auto decayBefore = processor.apvts.getParameter ("ampDecay")->getValue();
    const auto sustainBefore = processor.apvts.getParameter ("ampSustain")->getValue();

    // Moving the corner a tenth of the graph right and up is expected to raise decay and sustain
    // by 0.1 each in normalised terms, capped at 1.
    bench::drag (row, geometry.points[2], geometry.points[2] + juce::Point<float> (area.getWidth() * 0.1f, -area.getHeight() * 0.1f));
    EXPECT_NEAR (processor.apvts.getParameter ("ampDecay")->getValue(), juce::jmin (1.0f, decayBefore + 0.1f), 0.01f);
    EXPECT_NEAR (processor.apvts.getParameter ("ampSustain")->getValue(), juce::jmin (1.0f, sustainBefore + 0.1f), 0.01f);
    // Decay and sustain each get exactly one gesture of their own, and attack none; expectBalanced
    // checks that every begin has its end.
    EXPECT_EQ (gestures.counts["ampDecay"].begins, 1);
    EXPECT_EQ (gestures.counts["ampSustain"].begins, 1);
    EXPECT_EQ (gestures.counts["ampAttack"].begins, 0);
    gestures.expectBalanced();
}

TEST (FilterResponse, GainPerModelAtChosenFrequencies)
{
    struct Case { int model; float hertz, reso, mix, depth, gain; };
    // Cutoff is 1000 Hz throughout. At the cutoff with resonance 1, each model adds its own bump
    // to 1/√2 ≈ 0.707. The low-pass falls as 1/√(1 + (f/fc)^8): 0.1^8 = 1e-8 a decade below, and
    // 2^8 = 256 an octave above, giving about 0.062. Model 3 is flat unless both mix and depth are
    // non-zero.
    const Case cases[] = {
        { 0, 1000, 1, 0, 0, 1.0f / std::sqrt (2.0f) + 4.0f },  // ladder bump at the cutoff
        { 1, 1000, 1, 0, 0, 1.0f / std::sqrt (2.0f) + 5.0f },  // diode
        { 2, 1000, 1, 0, 0, 1.0f / std::sqrt (2.0f) + 3.25f }, // state
        { 0, 100, 0, 0, 0, 1.0f / std::sqrt (1.0f + 1e-8f) },  // a decade below: flat
        { 0, 2000, 0, 0, 0, 1.0f / std::sqrt (257.0f) },       // an octave above: fourth order
        { 3, 1000, 1, 0, 1, 1.0f },                            // phase, mix 0: flat
        { 3, 1000, 1, 1, 0, 1.0f },                            // phase, depth 0: flat
        { 3, 1000, 1, 1, 1, 0.0985f },                         // notch at the cutoff to about -20 dB
    };
    for (const auto& c : cases)
        EXPECT_NEAR (FilterResponseStrip::responseGain (c.hertz, 1000.0f, c.reso, c.model, c.mix, c.depth), c.gain, 1e-3f)
            << "model " << c.model << " at " << c.hertz;
}

namespace
{
/** A processor whose tree lacks most filter parameters. */
struct SparseProcessor : testsupport::QuietProcessor
{
    // The tree holds only filterReso, plus filterCutoff (30 to 18000 Hz, default 1000) when asked.
    juce::AudioProcessorValueTreeState tree;
    explicit SparseProcessor (bool withCutoff) : tree (*this, nullptr, "sparse", layout (withCutoff)) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout layout (bool withCutoff)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "filterReso", 1 }, "reso", juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        if (withCutoff)
            l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "filterCutoff", 1 }, "cutoff",
                                                                juce::NormalisableRange<float> (30.0f, 18000.0f), 1000.0f));
        return l;
    }
};
} // namespace

TEST (FilterResponseStrip, MissingParametersDrawNothingForTheirPart)
{
    SparseProcessor noCutoff (false);
    FilterResponseStrip strip (noCutoff.tree);
    strip.setSize (150, 120);
    strip.refresh();
    // Without a cutoff there is no curve and no handle, the handle reports the origin, a drag
    // starts nothing, and the strip still renders.
    EXPECT_TRUE (strip.getResponsePath().isEmpty());
    EXPECT_EQ (strip.cutoffHandlePosition(), juce::Point<float>());
    bench::drag (strip, { 0, 0 }, { 100, 50 });
    EXPECT_FALSE (strip.isDragging());
    bench::render (strip);

    SparseProcessor cutoffOnly (true);
    FilterResponseStrip withCutoff (cutoffOnly.tree);
    withCutoff.setSize (150, 120);
    withCutoff.refresh();
    EXPECT_FALSE (withCutoff.getResponsePath().isEmpty()) << "missing model and phase values count as 0";
    EXPECT_FALSE (withCutoff.refresh()) << "nothing moved: no rebuild, no repaint";
    // A normalised change of only 2e-5 is enough for refresh to report a rebuild.
    cutoffOnly.tree.getParameter ("filterReso")->setValueNotifyingHost (0.5f + 2e-5f);
    EXPECT_TRUE (withCutoff.refresh());
    // The handle drags to the far left and stops at the parameter's own floor.
    const auto handle = withCutoff.cutoffHandlePosition();
    bench::drag (withCutoff, handle, { -40, handle.y });
    // 30 Hz is the start of the cutoff range given in the sparse layout.
    EXPECT_FLOAT_EQ (cutoffOnly.tree.getRawParameterValue ("filterCutoff")->load(), 30.0f);
}

namespace
{
struct FilterPanelFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    ControlRegistry registry;
    std::unique_ptr<VoiceFilterPanel> panel;
    FilterPanelFixture()
    {
        // The registry is made current before the panel is built, and the destructor resets the
        // panel before unsetting it. The panel thus exists only while the registry is current.
        ControlRegistry::setCurrent (&registry);
        panel = std::make_unique<VoiceFilterPanel> (processor.apvts, processor);
        panel->setSize (420, 312);
    }
    ~FilterPanelFixture() override
    {
        panel.reset();
        ControlRegistry::setCurrent (nullptr);
    }
    void setModel (int index)
    {
        *dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("filterModel")) = index;
        panel->updatePhaseControls();
    }
};
} // namespace

TEST_F (FilterPanelFixture, PhaseMixKnobGetsRealWidthAtTheCardsSize)
{
    // Model 3 brings up the phase mix knob, making four knobs that must share the strip's column.
    setModel (3);
    ASSERT_TRUE (panel->getPhaseMixKnob().isVisible());
    const halvet::widgets::Knob* knobs[] = { &panel->getModelKnob(), &panel->getCutoffKnob(), &panel->getResoKnob(), &panel->getPhaseMixKnob() };
    const auto column = panel->getResponseStrip().getBounds();
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_GE (knobs[i]->getWidth(), knobs[i]->getCaptionWidth()) << "the caption fits: " << knobs[i]->getCaption();
        EXPECT_GE (knobs[i]->getX(), column.getX()) << "inside the left column";
        EXPECT_LE (knobs[i]->getRight(), column.getRight()) << "inside the left column";
        if (i > 0)
        {
            EXPECT_GT (knobs[i]->getX(), knobs[i - 1]->getRight()) << "no overlap";
        }
    }
    bench::savePng (bench::render (*panel), "filter-panel-phase");

    // With any other model the phase knob hides, and the model-to-reso span is fixed at 148 px.
    setModel (1);
    EXPECT_FALSE (panel->getPhaseMixKnob().isVisible());
    EXPECT_EQ (panel->getModelKnob().getWidth(), 44);
    EXPECT_EQ (panel->getResoKnob().getRight() - panel->getModelKnob().getX(), 148);
    // The envelope-amount knob is hosted inside the envelope editor, not directly by the panel.
    EXPECT_EQ (panel->getEnvAmountKnob().getParentComponent(), &panel->getEnvelopeEditor());
}

// The axis reads with the handle anywhere: at the card's size "10K" is drawn (it once gave way to
// "20K"), no two labels touch, and the handle at resonance 0 covers none of them.
TEST_F (FilterPanelFixture, AxisLabelsStayClearOfEachOtherAndOfTheHandle)
{
    auto& strip = panel->getResponseStrip();
    ASSERT_FALSE (strip.getBounds().isEmpty());
    // Resonance 0 keeps the handle on the curve's flat part, where it is most likely to sit among
    // the labels.
    processor.apvts.getParameter ("filterReso")->setValueNotifyingHost (0.0f);
    for (const auto hertz : { 20.0f, 1000.0f, 10000.0f, 20000.0f })
    {
        corvane::ui::matrix::setRealValue (processor.apvts, "filterCutoff", hertz);
        strip.refresh();
        const auto labels = strip.axisLabels();
        juce::StringArray texts;
        for (const auto& label : labels)
            texts.add (label.text);
        EXPECT_EQ (texts.joinIntoString (" "), "20 100 1K 10K") << hertz;
        // The handle is treated as a 12 × 12 px square around its centre.
        const auto handle = juce::Rectangle<float> (12.0f, 12.0f).withCentre (strip.cutoffHandlePosition());
        for (size_t i = 0; i < labels.size(); ++i)
        {
            EXPECT_TRUE (strip.getLocalBounds().toFloat().contains (labels[i].box)) << labels[i].text;
            EXPECT_FALSE (labels[i].box.intersects (handle)) << labels[i].text << " at " << hertz;
            if (i > 0)
            {
                EXPECT_FALSE (labels[i].box.intersects (labels[i - 1].box)) << labels[i].text;
            }
        }
    }
}
