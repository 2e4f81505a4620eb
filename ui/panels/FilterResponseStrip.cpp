/*
 * Draws an approximate filter response on a log-frequency, decibel plot, with a handle that drags
 * cutoff and resonance. The constructor looks up six parameters and subscribes only to those that
 * exist. A 15 Hz timer and the listener both call refresh, which rebuilds responsePath only when
 * some normalised value has moved since the last rebuild. resized recomputes the plot rectangle
 * and forces a rebuild. paint draws the grid, the labels from axisLabels, the cached path and the
 * handle. The mouse handlers hold one change gesture on cutoff and resonance for the length of a
 * drag, and the destructor closes it if a drag is still open.
 */
#include "ui/panels/FilterResponseStrip.h"

#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "widgets/SurfaceStylePainters.h"

#include <algorithm>
#include <limits>

namespace corvane::ui::widgets
{
namespace
{
    // The order must match the Watched enum, because params and lastValues are indexed by it.
    const char* const watchedIds[] = { "filterCutoff", "filterReso", "filterEnvAmount", "filterModel", "phaseMix", "phaseNotch" };
    // These are the log bounds of the 20 Hz..20 kHz axis, shared by the x mapping, the curve
    // sampling and the drag.
    const float logLow = std::log10 (20.0f), logHigh = std::log10 (20000.0f);
    constexpr int curvePoints = 96;
    constexpr float handleSize = 12.0f, grabRadius = 8.0f;
} // namespace

FilterResponseStrip::FilterResponseStrip (juce::AudioProcessorValueTreeState& tree) : parameters (tree)
{
    // -1 never equals a normalised value or the 0 used for missing parameters, so the first
    // refresh always counts as moved.
    lastValues.fill (-1.0f);
    juce::StringArray present;
    for (size_t i = 0; i < watchedCount; ++i)
        if ((params[i] = tree.getParameter (watchedIds[i])) != nullptr)
            present.add (watchedIds[i]);
    listener = halvet::widgets::AsyncParamListener::forComponent (tree, present, *this, [] (FilterResponseStrip& s) { s.refresh(); });
    setOpaque (false);
    setSize (580, 96);
    startTimerHz (15);
}

FilterResponseStrip::~FilterResponseStrip()
{
    stopTimer();
    // A drag still open at destruction has begun gestures that mouseUp never ended; closing them
    // here keeps each begin matched by an end.
    if (dragging)
        for (auto* p : { params[cutoff], params[reso] })
            if (p != nullptr)
                p->endChangeGesture();
}

float FilterResponseStrip::responseGain (float f, float cutoffHz, float r0, int m, float mix, float depth)
{
    // r is the frequency relative to the cutoff, with the cutoff floored at 1 Hz so the division
    // never hits zero.
    const auto r = f / juce::jmax (cutoffHz, 1.0f);
    if (m == 3)
    {
        // Three notches at half, at and at twice the cutoff, deeper and narrower with resonance.
        float h = 1.0f;
        for (float centre : { 0.5f, 1.0f, 2.0f })
        {
            const auto l = std::log (juce::jmax (r / centre, 0.0001f));
            // Each notch is a Gaussian in log-frequency with depth (0.65·r0 + 0.25)·mix·depth. At
            // r0 = 1 and mix = depth = 1, a notch multiplies the gain at its centre by 0.1, and
            // the notch narrows as r0 grows.
            h *= 1.0f - (r0 * 0.65f + 0.25f) * mix * depth * std::exp (-l * l * (r0 * 6.5f + 3.5f));
        }
        return h;
    }
    // Models 1 and 2 scale the resonant bump by 5 and 3.25; any other model that is not 3 scales
    // it by 4.
    const auto bump = m == 1 ? 5.0f : m == 2 ? 3.25f : 4.0f;
    const auto l = std::log (juce::jmax (r, 0.0001f));
    // A 1 / √(1 + r^8) roll-off plus a log-Gaussian bump at the cutoff. For example, at f = cutoff
    // with r0 = 0.5 and model 0 the gain is 0.707 + 0.5·4 ≈ 2.71.
    return 1.0f / std::sqrt (1.0f + std::pow (r, 8.0f)) + std::exp (-6.0f * l * l) * r0 * bump;
}

float FilterResponseStrip::frequencyToX (float hertz) const
{
    // The frequency is clamped to 20 Hz..20 kHz before the log mapping. 20 Hz lands on the left
    // edge, 20 kHz on the right edge, and 632 Hz about halfway.
    return (float) plot.getX() + (float) plot.getWidth() * (std::log10 (juce::jlimit (20.0f, 20000.0f, hertz)) - logLow) / (logHigh - logLow);
}

float FilterResponseStrip::gainToY (float gain) const
{
    // The gain is floored at 0.0001 (-80 dB). -36 dB maps to the bottom, +12 dB to the top, and 0
    // dB three quarters of the way up.
    const auto db = 20.0f * std::log10 (juce::jmax (gain, 0.0001f));
    const auto t = juce::jlimit (0.0f, 1.0f, (db + 36.0f) / 48.0f);
    return (float) plot.getY() + (float) plot.getHeight() - (float) plot.getHeight() * t;
}

float FilterResponseStrip::realValue (Watched which) const
{
    auto* p = params[(size_t) which];
    // Missing parameters read as 0.
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

juce::Point<float> FilterResponseStrip::cutoffHandlePosition() const
{
    if (params[cutoff] == nullptr || plot.isEmpty())
        return {};
    // The handle stays whole inside the plot, clear of the axis labels under it.
    const auto r = params[reso] != nullptr ? params[reso]->getValue() : 0.0f;
    const auto travel = juce::jmax (0.0f, (float) plot.getHeight() - handleSize);
    return { frequencyToX (realValue (cutoff)), (float) plot.getY() + handleSize / 2.0f + travel * (1.0f - r) };
}

void FilterResponseStrip::computeResponsePath (juce::Path& path, float cutoffHz, float r, int m, float mix, float depth) const
{
    path.clear();
    if (plot.isEmpty())
        return;
    for (int i = 0; i < curvePoints; ++i)
    {
        const auto f = std::pow (10.0f, logLow + ((float) i / (float) (curvePoints - 1)) * (logHigh - logLow));
        const juce::Point<float> point (frequencyToX (f), gainToY (responseGain (f, cutoffHz, r, m, mix, depth)));
        i == 0 ? path.startNewSubPath (point) : path.lineTo (point);
    }
}

bool FilterResponseStrip::refresh()
{
    std::array<float, watchedCount> values {};
    bool moved = false;
    for (size_t i = 0; i < watchedCount; ++i)
    {
        values[i] = params[i] != nullptr ? params[i]->getValue() : 0.0f;
        // Values are compared in normalised form with a 1e-5 tolerance.
        moved = moved || std::abs (values[i] - lastValues[i]) >= 1e-5f;
    }
    // An empty path forces a rebuild even when nothing moved.
    if (! moved && ! responsePath.isEmpty())
        return false;

    lastValues = values;
    // Without a cutoff there is no curve to draw; other missing values count as 0.
    if (! plot.isEmpty() && params[cutoff] != nullptr)
        computeResponsePath (responsePath, realValue (cutoff), realValue (reso), juce::roundToInt (realValue (model)),
                             realValue (phaseMix), realValue (phaseNotch));
    // Repaints whenever something moved, even if no path could be built.
    repaint();
    return true;
}

void FilterResponseStrip::resized()
{
    const auto w = getWidth(), h = getHeight();
    const auto inner = juce::jmax (0, h - 16);
    // Uses 8 px margins all round, plus another 16 px off the bottom for the axis labels. For
    // example, 580 × 96 gives a plot at (8, 8) of 564 × 64.
    plot = { 8, 8, juce::jmax (0, w - 16), inner - juce::jmin (inner, 16) };
    // Rebuilt at once, so a new size never shows a frame without the curve.
    responsePath.clear();
    refresh();
}

void FilterResponseStrip::mouseDown (const juce::MouseEvent& e)
{
    // Only a press within grabRadius (8 px) of the handle's centre starts a drag.
    if (params[cutoff] == nullptr || plot.isEmpty() || cutoffHandlePosition().getDistanceFrom (e.position) > grabRadius)
        return;
    dragging = true;
    dragStart = e.getPosition();
    for (auto* p : { params[cutoff], params[reso] })
        if (p != nullptr)
            p->beginChangeGesture();
}

void FilterResponseStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || plot.isEmpty())
        return;
    // Plot widths under 2 px divide by 1, which keeps u finite.
    const auto width = plot.getWidth() < 2 ? 1.0f : (float) plot.getWidth();
    const auto u = juce::jlimit (0.0f, 1.0f, (e.position.x - (float) plot.getX()) / width);
    // dragging is only set when the cutoff exists, which is what this unchecked dereference relies
    // on.
    auto& cutoffParam = *params[cutoff];
    const auto& range = cutoffParam.getNormalisableRange();
    // The position maps back through the same log scale as frequencyToX, then is clamped to the
    // cutoff parameter's own range.
    const auto hertz = juce::jlimit (range.start, range.end, std::pow (10.0f, logLow + u * (logHigh - logLow)));
    cutoffParam.setValueNotifyingHost (cutoffParam.convertTo0to1 (hertz));
    if (auto* resonance = params[reso])
    {
        // Inverts cutoffHandlePosition's height mapping; travel is floored at 1 so the division
        // never hits zero.
        const auto travel = juce::jmax (1.0f, (float) plot.getHeight() - handleSize);
        resonance->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, 1.0f - (e.position.y - (float) plot.getY() - handleSize / 2.0f) / travel));
    }
}

void FilterResponseStrip::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    for (auto* p : { params[cutoff], params[reso] })
        if (p != nullptr)
            p->endChangeGesture();
    dragging = false;
}

void FilterResponseStrip::paint (juce::Graphics& g)
{
    halvet::widgets::paintSurfaceStyle (g, getLocalBounds().toFloat(), halvet::theme::SurfaceRole::surfaceDisplayWell);
    if (plot.isEmpty())
        return;

    const auto top = (float) plot.getY(), bottom = (float) plot.getBottom();
    {
        // The grid is clipped to the plot, and leaving this scope restores the full clip for the
        // labels, curve and handle.
        juce::Graphics::ScopedSaveState clip (g);
        g.reduceClipRegion (plot);
        g.setColour (tokens::border::hair.withMultipliedAlpha (0.14f));
        for (float db : { -24.0f, -12.0f, 0.0f, 12.0f })
            g.fillRect ((float) plot.getX(), gainToY (std::pow (10.0f, db / 20.0f)), (float) plot.getWidth(), 1.0f);
        for (float decade : { 10.0f, 100.0f, 1000.0f, 10000.0f })
            for (int multiple = 1; multiple <= 9; ++multiple)
            {
                const auto f = decade * (float) multiple;
                if (f < 20.0f || f > 20000.0f)
                    continue;
                // Decade lines and the 20 Hz and 20 kHz ends are the strongest, multiples of 2 and
                // 5 are lighter, and the rest are faintest.
                const auto strong = multiple == 1 || f == 20.0f || f == 20000.0f;
                const auto alpha = strong ? 0.28f : (multiple == 2 || multiple == 5) ? 0.18f : 0.10f;
                g.setColour (tokens::border::hair.withMultipliedAlpha (alpha));
                // x is rounded to a whole pixel for the 1 px lines.
                g.fillRect ((float) juce::roundToInt (frequencyToX (f)), top, 1.0f, bottom - top);
            }
    }

    for (const auto& label : axisLabels())
        drawRoleText (g, FontRole::caption, label.text, label.box, tokens::text::tertiary, juce::Justification::centred);

    if (! responsePath.isEmpty())
    {
        g.setColour (tokens::accent::display);
        g.strokePath (responsePath, juce::PathStrokeType (1.5f));
    }
    if (params[cutoff] != nullptr)
    {
        const auto handleBox = juce::Rectangle<float> (handleSize, handleSize).withCentre (cutoffHandlePosition());
        g.setColour (tokens::accent::modRing);
        g.fillEllipse (handleBox);
        g.setColour (tokens::text::primary);
        g.drawEllipse (handleBox, 2.0f);
    }
}

std::vector<FilterResponseStrip::AxisLabel> FilterResponseStrip::axisLabels() const
{
    std::vector<AxisLabel> shown;
    if (plot.isEmpty())
        return shown;

    // In order of importance: the bottom end, the decades, the top end.
    const struct { float hertz; const char* text; } candidates[] = { { 20, "20" }, { 100, "100" }, { 1000, "1K" }, { 10000, "10K" }, { 20000, "20K" } };
    const auto font = fontForRole (FontRole::caption);
    constexpr float gap = 4.0f;
    // Labels sit in the band between the plot's bottom and 8 px above the component's bottom edge.
    const auto band = juce::Rectangle<float> ((float) plot.getX(), (float) plot.getBottom(), (float) plot.getWidth(),
                                              (float) juce::jmax (0, getHeight() - 8 - plot.getBottom()));
    for (const auto& candidate : candidates)
    {
        const auto width = std::ceil (font.getStringWidthFloat (candidate.text)) + 2.0f;
        // Centres are clamped so no label crosses the band's ends, which puts 20 Hz and 20 kHz
        // flush with the edges.
        const auto centre = juce::jlimit (band.getX() + width / 2.0f, band.getRight() - width / 2.0f, frequencyToX (candidate.hertz));
        const auto box = band.withWidth (width).withCentre ({ centre, band.getCentreY() });
        // A candidate is dropped if its box touches any label already kept, widened by 4 px on
        // each side. Earlier candidates therefore win.
        const auto crowds = std::any_of (shown.begin(), shown.end(),
                                         [&box] (const AxisLabel& other) { return other.box.expanded (gap, 0.0f).intersects (box); });
        if (! crowds)
            shown.push_back ({ candidate.text, box });
    }
    return shown;
}
} // namespace corvane::ui::widgets
