/*
 * Draws and edits an ADSR envelope. EnvelopeGeometry turns the four normalised values into five
 * curve points. AdsrRow polls its four parameters on a 20 Hz timer into shownValues and draws the
 * curve with handles from them. It turns handle drags into host change gestures, while its knobs
 * are bound through slider attachments. AdsrEnvelopeEditor stacks two AdsrRows on the same
 * parameter ids: a graph-only row on top, and a knob-only row below with an optional accessory at
 * its left.
 */
#include "ui/panels/AdsrEnvelopeEditor.h"

#include "ui/ColourTokens.h"
#include "ui/TimeText.h"
#include "ui/panels/UserEdits.h"
#include "ui/ValueFormatters.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
namespace
{
    // Drawn until the first tick has read the parameters.
    constexpr std::array<float, 4> standInValues { 0.1f, 0.1f, 0.7f, 0.2f };
    // Hit radius in pixels, which is also the starting best distance in handleAt.
    constexpr float handleReach = 12.0f;
} // namespace

// Formats the time with one decimal through formatTimeText.
juce::String formatEnvelopeTime (double seconds) { return formatTimeText (seconds, 1, {}); }

EnvelopeGeometry::EnvelopeGeometry (juce::Rectangle<float> g, const std::array<float, 4>& v)
{
    const auto [a, d, s, r] = v;
    const auto total = a + d + 1.0f + r;
    const auto x1 = g.getX() + g.getWidth() * a / total;
    const auto x2 = x1 + g.getWidth() * d / total;
    const auto x3 = x2 + g.getWidth() / total;
    const auto x4 = x3 + g.getWidth() * r / total;
    // A sustain of 1 puts the plateau at the top edge, and 0 puts it on the bottom.
    const auto ys = g.getY() + (1.0f - s) * g.getHeight();
    points = { juce::Point<float> (g.getX(), g.getBottom()), { x1, g.getY() }, { x2, ys }, { x3, ys }, { x4, g.getBottom() } };
}

int EnvelopeGeometry::handleAt (juce::Point<float> position) const
{
    // Point 0, the curve's start, is not a handle, so the search starts at 1 and 0 means nothing
    // was hit.
    int best = 0;
    float bestDistance = handleReach;
    for (int handle = 1; handle <= 4; ++handle)
    {
        const auto distance = points[(size_t) handle].getDistanceFrom (position);
        // The best == 0 test accepts a handle exactly 12 px away, which distance < bestDistance
        // alone would reject.
        if (distance <= handleReach && (best == 0 || distance < bestDistance))
        {
            best = handle;
            bestDistance = distance;
        }
    }
    return best;
}

//==================================================================================================
AdsrRow::AdsrRow (juce::AudioProcessorValueTreeState& tree, const juce::String& attackId, const juce::String& decayId,
                  const juce::String& sustainId, const juce::String& releaseId)
    : parameters (tree)
{
    const juce::String ids[] = { attackId, decayId, sustainId, releaseId };
    const char* const tooltips[] = { "Attack time", "Decay time", "Sustain level", "Release time" };
    for (size_t i = 0; i < 4; ++i)
    {
        // An unknown id yields null; that knob then stays unattached and the row reads that value
        // as 0.
        params[i] = tree.getParameter (ids[i]);
        knobs[i] = std::make_unique<halvet::widgets::Knob> (0, false, false);
        knobs[i]->setCaption (captions[(int) i]);
        knobs[i]->setTooltip (tooltips[i]);
        if (params[i] != nullptr)
            attachments[i] = std::make_unique<juce::SliderParameterAttachment> (*params[i], *knobs[i], tree.undoManager);
    }
    knobRow = std::make_unique<halvet::widgets::KnobRow> (0);
    knobRow->setSpacing (1);
    knobRow->setItems ({ knobs[0].get(), knobs[1].get(), knobs[2].get(), knobs[3].get() });
    addAndMakeVisible (*knobRow);
    setSize (280, 141);
    // Each tick calls refreshShownValues, which is the only place shownValues is updated from the
    // parameters.
    startTimerHz (20);
}

AdsrRow::~AdsrRow()
{
    // The timer is stopped first so that no tick runs during teardown. endDrag closes any gesture
    // left open by an unfinished drag.
    stopTimer();
    endDrag();
}

void AdsrRow::setCaptions (const juce::StringArray& newCaptions)
{
    captions = newCaptions;
    for (size_t i = 0; i < 4; ++i)
        knobs[i]->setCaption (captions[(int) i]);
    repaint();
}

void AdsrRow::setGraphOnly (bool shouldBeGraphOnly)
{
    // The invariant is that graphOnly implies showGraph. The early return happens only when the
    // state already matches and keeps that rule.
    if (graphOnly == shouldBeGraphOnly && (! shouldBeGraphOnly || showGraph))
        return;
    graphOnly = shouldBeGraphOnly;
    showGraph = showGraph || graphOnly;
    resized();
    repaint();
}

void AdsrRow::setShowGraph (bool shouldShowGraph)
{
    if (showGraph == shouldShowGraph && (shouldShowGraph || ! graphOnly))
        return;
    showGraph = shouldShowGraph;
    // Hiding the graph also clears graph-only, which keeps graphOnly implying showGraph.
    graphOnly = graphOnly && showGraph;
    resized();
    repaint();
}

void AdsrRow::setGraphHeightRange (int minHeight, int maxHeight)
{
    // The minimum is at least 16 and never above the maximum. For example, (80, 40) gives 40 and
    // 40, and (4, 10) gives 16 and 16.
    minGraphHeight = juce::jmax (juce::jmin (minHeight, maxHeight), 16);
    maxGraphHeight = juce::jmax (minGraphHeight, maxHeight);
    resized();
    repaint();
}

// The graph needs 120 px beyond its minimum height; with the default 48 that is 168 px.
bool AdsrRow::graphShownAt (int height) const { return showGraph && height >= minGraphHeight + 120; }

juce::Rectangle<float> AdsrRow::graphArea() const
{
    const auto w = (float) juce::jmax (0, getWidth() - 16);
    const auto h = getHeight();
    // Three cases produce a graph. Graph-only fills the row inside 8 px margins. Under 44 px the
    // row gets a squashed graph with 4 px top and bottom margins. A tall row gets a clamped
    // height. Anything else returns an empty rectangle, so no graph is drawn and clicks are
    // ignored.
    if (graphOnly)
        return { 8.0f, 8.0f, w, (float) juce::jmax (0, h - 16) };
    if (h < 44)
        return { 8.0f, 4.0f, w, (float) juce::jmax (0, h - 8) };
    if (graphShownAt (h))
        return { 8.0f, 8.0f, w, (float) juce::jlimit (minGraphHeight, maxGraphHeight, h - 16 - 104) };
    return {};
}

std::array<float, 4> AdsrRow::drawnValues() const
{
    auto values = shownValues;
    for (size_t i = 0; i < 4; ++i)
        if (values[i] < 0.0f)
            values[i] = standInValues[i];
    return values;
}

bool AdsrRow::refreshShownValues()
{
    bool changed = false;
    for (size_t i = 0; i < 4; ++i)
    {
        const auto value = params[i] != nullptr ? params[i]->getValue() : 0.0f;
        // The tolerance avoids repaints from float noise. The first tick always counts as a change
        // because every value starts at -1.
        if (std::abs (value - shownValues[i]) > 1e-5f)
        {
            shownValues[i] = value;
            changed = true;
        }
    }
    if (changed)
        repaint (0, 0, getWidth(), maxGraphHeight + 8);
    return changed;
}

int AdsrRow::parametersOfHandle (int handle)
{
    switch (handle)
    {
        case 1: return 0b0001;
        // The decay corner moves decay and sustain, which are bits 1 and 2.
        case 2: return 0b0110;
        case 3: return 0b0100;
        case 4: return 0b1000;
        default: return 0;
    }
}

void AdsrRow::forEachParameterOfHandle (int handle, const std::function<void (juce::RangedAudioParameter&)>& action)
{
    const auto mask = parametersOfHandle (handle);
    for (size_t i = 0; i < 4; ++i)
        if ((mask & (1 << i)) != 0 && params[i] != nullptr)
            action (*params[i]);
}

void AdsrRow::mouseDown (const juce::MouseEvent& e)
{
    // The drag state is reset first, so a click off any handle leaves mouseDrag doing nothing.
    dragHandle = 0;
    const auto area = graphArea();
    if (area.isEmpty())
        return;

    dragHandle = EnvelopeGeometry (area, drawnValues()).handleAt (e.position);
    if (dragHandle == 0)
        return;

    dragStart = e.position;
    for (size_t i = 0; i < 4; ++i)
        dragStartValues[i] = shownValues[i] >= 0.0f ? shownValues[i] : (params[i] != nullptr ? params[i]->getValue() : 0.0f);
    forEachParameterOfHandle (dragHandle, [this] (juce::RangedAudioParameter& p)
    {
        // Each moved parameter is opened with userEdits::begin and then a host gesture; endDrag
        // closes them in the reverse order.
        userEdits::begin (parameters, p.paramID);
        p.beginChangeGesture();
    });
}

void AdsrRow::mouseDrag (const juce::MouseEvent& e)
{
    const auto area = graphArea();
    if (dragHandle == 0 || area.isEmpty())
        return;

    // The deltas are normalised, so dragging across the full graph changes a value by 1.0. For
    // example, a 50 px drag on a 200 px wide graph adds 0.25. jmax guards against a zero size, and
    // y is flipped so that dragging up raises the value.
    const auto dx = (e.position.x - dragStart.x) / juce::jmax (1.0f, area.getWidth());
    const auto dy = (dragStart.y - e.position.y) / juce::jmax (1.0f, area.getHeight());
    // Values are clamped to 0..1 and written relative to the start of the drag, so rounding does
    // not build up.
    const auto set = [this] (size_t index, float value)
    {
        if (params[index] != nullptr)
            params[index]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, value));
    };
    switch (dragHandle)
    {
        case 1: set (0, dragStartValues[0] + dx); break;
        case 2: set (1, dragStartValues[1] + dx); set (2, dragStartValues[2] + dy); break;
        case 3: set (2, dragStartValues[2] + dy); break;
        case 4: set (3, dragStartValues[3] + dx); break;
        default: break;
    }
}

void AdsrRow::mouseUp (const juce::MouseEvent&) { endDrag(); }

void AdsrRow::endDrag()
{
    // With dragHandle 0 the mask is empty, so a second call touches no parameter.
    forEachParameterOfHandle (dragHandle, [this] (juce::RangedAudioParameter& p)
    {
        p.endChangeGesture();
        userEdits::end (parameters, p.paramID);
    });
    dragHandle = 0;
}

void AdsrRow::paint (juce::Graphics& g)
{
    // The display well is painted only when the row can show a graph.
    if (graphOnly || showGraph)
        halvet::widgets::paintSurfaceStyle (g, getLocalBounds().toFloat(), halvet::theme::SurfaceRole::surfaceDisplayWell);

    const auto h = getHeight();
    // The curve is drawn only for a squashed row or when the graph is shown.
    if (! (h < 44 || (showGraph && (graphOnly || graphShownAt (h)))))
        return;

    const auto area = graphArea();
    if (area.isEmpty())
        return;
    const EnvelopeGeometry geometry (area, drawnValues());
    juce::Path curve;
    curve.startNewSubPath (geometry.points[0]);
    for (size_t i = 1; i < geometry.points.size(); ++i)
        curve.lineTo (geometry.points[i]);
    g.setColour (tokens::accent::display);
    g.strokePath (curve, juce::PathStrokeType (1.5f));
    g.setColour (tokens::accent::modRing);
    // The dots skip point 0, which matches the four draggable handles.
    for (size_t i = 1; i < geometry.points.size(); ++i)
        g.fillEllipse (juce::Rectangle<float> (8.0f, 8.0f).withCentre (geometry.points[i]));
}

void AdsrRow::resized()
{
    const auto w = getWidth(), h = getHeight();
    // A graph-only row or one under 44 px has no knobs, and they are given empty bounds.
    if (graphOnly || h < 44)
    {
        knobRow->setVisible (false);
        knobRow->setBounds ({});
        return;
    }
    knobRow->setVisible (true);

    int top = 0, width = juce::jmax (0, w - 16), height = h;
    const auto withGraph = graphShownAt (h);
    if (withGraph)
    {
        top = 8;
        height = h - 16;
        // For example, with h = 200: height is 184, gh is 72, the knobs start at 8 + 72 + 8 = 88
        // with 104 px left, and they get the 96 px cap.
        const auto gh = juce::jlimit (minGraphHeight, maxGraphHeight, height - 104);
        if (width > 0 && height > 0 && gh > 0)
        {
            const auto taken = juce::jmin (height, gh);
            top += taken;
            height -= taken;
            if (height > 8)
            {
                top += 8;
                height -= 8;
            }
        }
    }
    knobRow->setSpacing (withGraph ? 6 : 1);
    knobRow->setBounds (8, top, width, juce::jmax (0, juce::jmin (height, 96)));
}

//==================================================================================================
AdsrEnvelopeEditor::AdsrEnvelopeEditor (juce::AudioProcessorValueTreeState& tree, const juce::String& attackId,
                                        const juce::String& decayId, const juce::String& sustainId, const juce::String& releaseId)
{
    // Both rows bind to the same parameter ids, and each polls and attaches on its own. The top
    // row draws only the graph, and the lower row shows only the knobs.
    graphRow = std::make_unique<AdsrRow> (tree, attackId, decayId, sustainId, releaseId);
    graphRow->setGraphOnly (true);
    graphRow->setGraphHeightRange (minGraphHeight, maxGraphHeight);
    knobRow = std::make_unique<AdsrRow> (tree, attackId, decayId, sustainId, releaseId);
    knobRow->setShowGraph (false);
    knobRow->setCaptions ({ "A", "D", "S", "R" });
    addAndMakeVisible (*graphRow);
    addAndMakeVisible (*knobRow);
    setDefaultAdsrFormatters();
}

AdsrEnvelopeEditor::~AdsrEnvelopeEditor()
{
    // The accessory is not owned; it is detached here so the component does not keep a pointer to
    // a parent that is going away.
    if (accessory != nullptr)
        removeChildComponent (accessory);
}

// The caller keeps ownership and must keep the accessory alive while it is set.
void AdsrEnvelopeEditor::setAccessory (juce::Component* newAccessory)
{
    if (newAccessory == accessory)
        return;
    if (accessory != nullptr)
        removeChildComponent (accessory);
    accessory = newAccessory;
    if (accessory != nullptr)
        addAndMakeVisible (*accessory);
    resized();
}

void AdsrEnvelopeEditor::setGraphHeight (int minHeight, int maxHeight)
{
    // The editor allows 0, but the graph row still raises its own minimum to 16.
    minGraphHeight = juce::jmax (minHeight, 0);
    maxGraphHeight = juce::jmax (minGraphHeight, maxHeight);
    graphRow->setGraphHeightRange (minGraphHeight, maxGraphHeight);
    resized();
}

void AdsrEnvelopeEditor::setDefaultAdsrFormatters()
{
    attackKnob()->setValueFormatter (formatEnvelopeTime);
    decayKnob()->setValueFormatter (formatEnvelopeTime);
    sustainKnob()->setValueFormatter (formatPercent);
    releaseKnob()->setValueFormatter (formatEnvelopeTime);
}

void AdsrEnvelopeEditor::resized()
{
    const auto w = getWidth(), h = getHeight();
    if (w <= 0 || h <= 0)
        return;

    // The space left after up to 96 px for the knobs and the gap. For example, h = 300 gives 196,
    // so gh = 196. When spare falls below the minimum, the graph keeps its minimum height and the
    // knobs shrink.
    const auto spare = juce::jmax (h - juce::jmin (h, 96) - gap, 0);
    const auto gh = spare >= minGraphHeight ? juce::jmin (maxGraphHeight, spare) : minGraphHeight;
    auto rest = getLocalBounds();
    if (gh > 0)
    {
        graphRow->setBounds (rest.removeFromTop (juce::jmin (h, gh)));
        if (rest.getHeight() > gap)
            rest.removeFromTop (gap);
    }
    else
        graphRow->setBounds ({});

    if (accessory != nullptr)
    {
        // The accessory gets a column up to 44 px wide, centred vertically at up to 96 px tall.
        auto slot = rest.removeFromLeft (juce::jmin (w, 44));
        accessory->setBounds (slot.withSizeKeepingCentre (slot.getWidth(), juce::jmin (rest.getHeight(), 96)));
        rest.removeFromLeft (juce::jmin (gap, rest.getWidth()));
    }
    knobRow->setBounds (rest);
}
} // namespace corvane::ui::widgets
