/*
 * Tests for the sound panel's visual parts: the DCW visualiser's curves and drag, the wave cells'
 * tooltips, glyph boxes and drawing, and the voice scope's layout, preview, triggering and repaint
 * rules. The free helpers set a parameter by real value or by choice index. The scope fixture
 * marks the scope as showing and ticks it by hand, and each tick reports whether there is
 * something new to draw. Two scope tests run processBlock to fill the engine's buffer, with
 * silence or with a held note, between ticks.
 */
#include "dsp/PdWave.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/panels/DcwVisualiser.h"
#include "ui/panels/VoiceScope.h"
#include "ui/panels/WaveCell.h"
#include "../widgets/GuiTestBench.h"

using namespace corvane::ui::widgets;

namespace
{
void setReal (CorvaneAudioProcessor& p, const char* id, float value)
{
    auto* param = p.apvts.getParameter (id);
    // An ASSERT inside a helper returns from the helper only, so the calling test goes on after
    // the failure is recorded.
    ASSERT_NE (param, nullptr) << id;
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

void setChoice (CorvaneAudioProcessor& p, const char* id, int index)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p.apvts.getParameter (id));
    ASSERT_NE (choice, nullptr) << id;
    *choice = index;
}
} // namespace

TEST (DcwVisualiser, RedrawsOnlyWhenDepthMovesPastThreshold)
{
    CorvaneAudioProcessor processor;
    setReal (processor, "osc1DcwDepth", 0.5f);
    DcwVisualiser vis (processor.apvts, 1);
    vis.rebuildCurves();

    struct Step { float depth; bool rebuilds; };
    // 0.004 away stays; 0.006 from the drawn value redraws; the drawn value then moves with it.
    const Step steps[] = { { 0.504f, false }, { 0.506f, true }, { 0.510f, false }, { 0.5f, true }, { 0.5f, false } };
    // Traced from a drawn 0.5: 0.504 is 0.004 away and keeps; 0.506 redraws and becomes the drawn
    // value; 0.510 is 0.004 from it and keeps; 0.5 is 0.006 away and redraws; a second 0.5 finds
    // nothing to redraw.
    for (const auto& step : steps)
    {
        setReal (processor, "osc1DcwDepth", step.depth);
        EXPECT_EQ (vis.rebuildCurves(), step.rebuilds) << step.depth;
    }

    setChoice (processor, "osc1Wave", 3);
    EXPECT_TRUE (vis.rebuildCurves()) << "a new wave always redraws";
    // Point 40 is the wave sampled at phase 40 / 128 at the current depth 0.5; the flat curve is
    // the same wave at depth 0.
    EXPECT_NEAR (vis.getDcwCurve()[40], corvane::dsp::pdWaveSample (3, 40.0f / 128.0f, 0.5f, 16.0f), 1e-6f);
    EXPECT_NEAR (vis.getFlatCurve()[40], corvane::dsp::pdWaveSample (3, 40.0f / 128.0f, 0.0f, 16.0f), 1e-6f);
}

TEST (DcwVisualiser, DepthZeroCurvesCoincideAndDragCoversRangeIn150Px)
{
    CorvaneAudioProcessor processor;
    setReal (processor, "osc2DcwDepth", 0.0f);
    DcwVisualiser vis (processor.apvts, 2);
    vis.rebuildCurves();
    // At depth 0 both curves hold identical samples.
    EXPECT_EQ (vis.getFlatCurve(), vis.getDcwCurve());

    vis.setSize (172, 126);
    // A drag 75 px up, from y 140 to y 65, takes the depth from 0 to 0.5, so the whole range spans
    // 150 px.
    bench::drag (vis, { 80, 140 }, { 80, 65 });
    EXPECT_NEAR (processor.apvts.getRawParameterValue ("osc2DcwDepth")->load(), 0.5f, 0.01f);
}

TEST (WaveCell, TooltipsAndGlyphBoxes)
{
    EXPECT_EQ (WaveCell (0).getTooltip(), "Sawtooth");
    EXPECT_EQ (WaveCell (8).getTooltip(), "Pulse-width modulation");
    EXPECT_EQ (WaveCell (42).getTooltip(), "Sawtooth") << "outside 0..9 takes the saw";
    for (int wave = 0; wave < 10; ++wave)
    {
        const auto box = waveGlyph (wave).getBounds();
        EXPECT_GE (box.getX(), -0.01f) << wave;
        // Every glyph fits a 28 × 9 box, with a hundredth of a pixel allowed at the left and
        // right.
        EXPECT_LE (box.getRight(), 28.01f) << wave;
        EXPECT_GE (box.getY(), 0.0f) << wave;
        EXPECT_LE (box.getBottom(), 9.0f) << wave;
    }
    // An out-of-range wave returns the very same glyph object as wave 0, not a copy.
    EXPECT_EQ (&waveGlyph (-1), &waveGlyph (0));
}

TEST (WaveCell, RendersEachStateInEveryWave)
{
    // Ten 44 px columns, one per wave, by three rows: off, on, and disabled off.
    juce::Image strip (juce::Image::ARGB, 44 * 10, 44 * 3, true);
    juce::Graphics g (strip);
    for (int wave = 0; wave < 10; ++wave)
        for (int state = 0; state < 3; ++state)
        {
            WaveCell cell (wave);
            cell.setToggleState (state == 1, juce::dontSendNotification);
            cell.setEnabled (state != 2);
            g.drawImageAt (bench::render (cell), wave * 44, state * 44);
        }
    bench::savePng (strip, "wave-cells");
    // An on cell's face is the accent; a disabled one is veiled darker than an enabled off one.
    EXPECT_NE (strip.getPixelAt (3, 44 + 22), strip.getPixelAt (3, 22));
    // Pixel (3, 22) is wave 0 off, (3, 66) is on and (3, 110) is disabled; the disabled one must
    // be no brighter than the off one.
    EXPECT_LT (strip.getPixelAt (3, 88 + 22).getBrightness(), strip.getPixelAt (3, 22).getBrightness() + 0.001f);
}

namespace
{
struct ScopeFixture : ::testing::Test
{
    CorvaneAudioProcessor processor;
    VoiceScope scope { processor };
    // Marking the scope as showing lets tick do its work without a window.
    ScopeFixture() { scope.setShowingForTest (true); }

    void previewNow()
    {
        // Three ticks, the count after which the held-note test sees the scope return to its
        // preview.
        for (int i = 0; i < 3; ++i)
            scope.tick();
    }
};
} // namespace

TEST_F (ScopeFixture, GeometryAtDesignSize)
{
    EXPECT_EQ (scope.innerArea(), juce::Rectangle<float> (8, 8, 564, 188));
    EXPECT_EQ (scope.barCount(), 96) << "141 would fit, 96 is the cap";
    const auto s = scope.selectorArea();
    // 572 is the inner area's right edge (8 + 564), so the 148 px selector starts at 572 − 148 − 4
    // = 420.
    EXPECT_EQ (s, juce::Rectangle<float> (572 - 148 - 4, 12, 148, 44));

    struct Press { float x, y; int view; };
    const Press presses[] = { { s.getX(), s.getY(), 0 }, { s.getX() + 60, s.getY() + 10, 1 },
                              { s.getRight() - 1, s.getBottom() - 1, 2 },
                              { s.getRight(), s.getY() + 10, 2 },       // right edge is outside: view stays
                              { s.getX() + 10, s.getBottom(), 2 } };    // bottom edge too
    // Presses at the selector's left edge, 60 px in, and at its last pixel pick views 0, 1 and 2.
    // The right and bottom edges lie outside the rectangle, so those presses leave view 2 in
    // place.
    for (const auto& p : presses)
    {
        scope.mouseDown (bench::mouseEvent (scope, { p.x, p.y }));
        EXPECT_EQ (scope.getView(), p.view) << p.x << ", " << p.y;
    }
}

TEST_F (ScopeFixture, SawPreviewTriggersOnUpwardCrossingWithinFirstCycle)
{
    setChoice (processor, "osc1Wave", 0);
    setReal (processor, "osc1Level", 0.0f);
    // A press 5 px inside the selector's top-left picks view 0, oscillator 1 alone.
    scope.mouseDown (bench::mouseEvent (scope, scope.selectorArea().getTopLeft() + juce::Point<float> (5, 5)));
    previewNow();
    ASSERT_TRUE (scope.isPreviewActive());
    const auto t = scope.getTriggerIndex();
    ASSERT_GT (t, 0);
    // The trigger lies within 1..511, and the samples around it show an upward crossing: negative
    // before it, non-negative at it.
    ASSERT_LT (t, 512);
    const auto& s = scope.getSamples();
    EXPECT_GE (s[(size_t) t], 0.0f);
    EXPECT_LT (s[(size_t) t - 1], 0.0f);
    // At 0 dB the preview is drawn at unit gain.
    EXPECT_EQ (scope.getDisplayGain(), 1.0f);
}

TEST_F (ScopeFixture, QuietLevelsPreviewFlatAndMixHalvesOscillatorOne)
{
    setChoice (processor, "osc1Wave", 0);
    setReal (processor, "osc1Level", -60.0f);
    setReal (processor, "osc2Level", -90.0f);
    // With −60 and −90 dB levels the preview is all zeros and the trigger stays at 0.
    previewNow();
    for (auto v : scope.getSamples())
        ASSERT_EQ (v, 0.0f);
    EXPECT_EQ (scope.getTriggerIndex(), 0);

    setReal (processor, "osc1Level", 0.0f);
    previewNow(); // view 2: the mix
    // mix is a copy, but osc1 refers to the scope's own samples, which the press must recompute at
    // once.
    const auto mix = scope.getSamples();
    scope.mouseDown (bench::mouseEvent (scope, scope.selectorArea().getTopLeft() + juce::Point<float> (5, 5)));
    const auto& osc1 = scope.getSamples();
    // Every 37th sample is checked: the mix holds half of oscillator 1, and oscillator 2 at −90 dB
    // adds nothing.
    for (size_t i = 0; i < mix.size(); i += 37)
        EXPECT_NEAR (mix[i], osc1[i] * 0.5f, 1e-6f) << i;
}

TEST_F (ScopeFixture, SteadyPreviewStopsRepaintingUntilAParameterMoves)
{
    int repaints = 0;
    for (int i = 0; i < 60; ++i)
        repaints += scope.tick() ? 1 : 0;
    // The spectrum takes a number of ticks to settle before tick stops asking for repaints; after
    // that, one parameter change is enough to repaint.
    EXPECT_LT (repaints, 40) << "the spectrum settles, then nothing is drawn again";
    EXPECT_FALSE (scope.tick());
    setReal (processor, "osc1DcwDepth", 0.9f);
    EXPECT_TRUE (scope.tick());
}

TEST_F (ScopeFixture, SteadyPreviewStaysStillWhileSilenceArrivesAndWhileHidden)
{
    // The audio thread keeps writing silence into the scope buffer while no key is held.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Three silent 512-sample blocks at 48 kHz run before each tick.
    const auto silentTick = [&]
    {
        for (int b = 0; b < 3; ++b)
            processor.processBlock (buffer, midi);
        return scope.tick();
    };
    for (int i = 0; i < 60; ++i)
        silentTick();
    const auto preview = scope.getSamples();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (silentTick()) << "silence does not disturb a steady preview";
    // The samples still equal the preview captured before.
    EXPECT_EQ (scope.getSamples(), preview);

    scope.setShowingForTest (false);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE (silentTick()) << "a hidden scope draws nothing";
    scope.setShowingForTest (true);
    // Once shown again, the first tick repaints the kept preview unchanged.
    EXPECT_TRUE (silentTick()) << "shown again, it draws the preview at once";
    EXPECT_EQ (scope.getSamples(), preview);
}

TEST_F (ScopeFixture, HeldNoteGoesLiveAndReleaseTailReturnsToPreview)
{
    // Live: the processor renders a held note; the scope reads the engine's buffer.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Note 40 starts at velocity 100 on the first sample; later blocks carry no events, so the
    // note stays held.
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    processor.processBlock (buffer, midi);
    midi.clear();
    for (int i = 0; i < 8; ++i)
        processor.processBlock (buffer, midi);
    scope.tick();
    EXPECT_FALSE (scope.isPreviewActive());
    bench::savePng (bench::render (scope), "voice-scope-held-note");

    // A release tail counts as silence: back to the preview on the third tick.
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 0);
    processor.processBlock (buffer, midi);
    for (int i = 1; i <= 3; ++i)
    {
        scope.tick();
        // Ticks 1 and 2 still show the live view; only the third returns to the preview.
        EXPECT_EQ (scope.isPreviewActive(), i == 3) << i;
    }
}
