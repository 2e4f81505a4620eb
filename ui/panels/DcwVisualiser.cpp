/*
 * Draws one cycle of an oscillator's wave twice, flat and with its current DCW depth, and lets a
 * vertical drag edit that depth. A 30 Hz timer calls rebuildCurves, which fills two fixed-size
 * buffers from dsp::pdWaveSample only when the wave index or the depth has moved. paint strokes
 * both buffers through buildCurvePath. The mouse handlers open and close a user edit around each
 * drag.
 */
#include "ui/panels/DcwVisualiser.h"

#include "dsp/PdWave.h"
#include "ui/panels/UserEdits.h"
#include "ui/ColourTokens.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
// Spaces the points evenly across the width: with 128 values, point i sits at i/127 of the width,
// so the last one lands on the right edge. Values outside low to high are clamped to the bottom or
// top.
void buildCurvePath (juce::Path& path, juce::Rectangle<float> area, const float* values, size_t count, float low, float high)
{
    path.clear();
    // Writing the check as not low < high also rejects a NaN bound.
    if (area.isEmpty() || values == nullptr || count < 2 || ! (low < high))
        return;

    for (size_t i = 0; i < count; ++i)
    {
        const auto x = area.getX() + area.getWidth() * (float) i / (float) (count - 1);
        const auto y = area.getBottom() - area.getHeight() * (juce::jlimit (low, high, values[i]) - low) / (high - low);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
}

DcwVisualiser::DcwVisualiser (juce::AudioProcessorValueTreeState& tree, int oscillator)
    : parameters (tree),
      oscIndex (oscillator),
      dcwParam (tree.getParameter ("osc" + juce::String (oscillator) + "DcwDepth")),
      waveParam (dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("osc" + juce::String (oscillator) + "Wave"))),
      flatCurve ((size_t) curvePoints, 0.0f),
      dcwCurve ((size_t) curvePoints, 0.0f)
{
    // The drag writes the depth parameter directly.
    drag.parameter = dcwParam;
    drag.setPixelsPerUnit (150.0);
    setOpaque (false);
    setSize (96, 96);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    // The curves are built once before the timer starts, so the first paint already has curves
    // when both parameters exist.
    rebuildCurves();
    startTimerHz (30);
}

DcwVisualiser::~DcwVisualiser() { stopTimer(); }

bool DcwVisualiser::rebuildCurves()
{
    if (waveParam == nullptr || dcwParam == nullptr)
        return false;

    const auto wave = waveParam->getIndex();
    const auto dcw = dcwParam->convertFrom0to1 (dcwParam->getValue());
    // The first call always rebuilds, because lastWave starts at -1. After that, a depth change
    // under 0.005 with the same wave is ignored.
    if (wave == lastWave && std::abs (dcw - lastDcw) < repaintThreshold)
        return false;

    lastWave = wave;
    lastDcw = dcw;
    // Clamped so an out-of-range index never reaches the wave function; lastWave keeps the
    // unclamped index for the change test.
    const auto w = juce::jlimit (0, dsp::numWaveforms - 1, wave);
    for (int i = 0; i < curvePoints; ++i)
    {
        // Phase runs from 0 up to 127/128, so the cycle's starting point is not repeated at its
        // end.
        const auto phase = (float) i / (float) curvePoints;
        flatCurve[(size_t) i] = dsp::pdWaveSample (w, phase, 0.0f, 16.0f);
        dcwCurve[(size_t) i] = dsp::pdWaveSample (w, phase, dcw, 16.0f);
    }
    repaint();
    return true;
}

void DcwVisualiser::mouseDown (const juce::MouseEvent& e)
{
    // The edit opens only when no drag is already running and closes only while one is, which
    // keeps begin and end paired.
    if (dcwParam != nullptr && ! drag.dragging)
        userEdits::begin (parameters, dcwParam->paramID);
    drag.begin (e.getPosition());
}

void DcwVisualiser::mouseDrag (const juce::MouseEvent& e) { drag.drag (e.getPosition()); }

void DcwVisualiser::mouseUp (const juce::MouseEvent&)
{
    if (dcwParam != nullptr && drag.dragging)
        userEdits::end (parameters, dcwParam->paramID);
    drag.end();
}

void DcwVisualiser::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds().toFloat(), halvet::theme::SurfaceRole::surfaceDisplayWell);

    const auto plot = getLocalBounds().toFloat().reduced (4.0f);
    if (plot.getWidth() < 4.0f || plot.getHeight() < 4.0f)
        return;

    g.setColour (tokens::border::hair);
    g.drawLine (plot.getX(), plot.getCentreY(), plot.getRight(), plot.getCentreY(), 1.0f);

    // lastWave stays -1 until a rebuild has succeeded, so with a parameter missing only the well
    // and the centre line are drawn.
    if (lastWave < 0)
        return;

    // -1..1 fills the middle 85 % of the plot
    constexpr float range = 1.0f / 0.85f;
    // One path serves both curves; buildCurvePath clears it before adding points.
    juce::Path path;
    buildCurvePath (path, plot, flatCurve.data(), flatCurve.size(), -range, range);
    g.setColour (tokens::text::tertiary.withMultipliedAlpha (0.72f));
    g.strokePath (path, juce::PathStrokeType (1.0f));
    buildCurvePath (path, plot, dcwCurve.data(), dcwCurve.size(), -range, range);
    g.setColour (tokens::accent::display);
    g.strokePath (path, juce::PathStrokeType (1.5f));
}
} // namespace corvane::ui::widgets
