/*
 * Draws a scrolling preview of the first LFO from its parameters and lets one drag set both its
 * rate and its depth. A 30 Hz timer runs only while the strip is showing. Each tick calls advance,
 * which moves the phase at the LFO rate and repaints while the voice sounds; while the voice is
 * silent it repaints only when shape or depth has changed. paint samples lfoPreviewValue over two
 * cycles, starting at the current phase.
 */
#include "ui/panels/LfoPreviewStrip.h"

#include "dsp/LfoSyncDivisions.h"
#include "dsp/ParameterTable.h"
#include "ui/ColourTokens.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
namespace
{
    // Gives the parameter's real (denormalised) value, or the fallback when the parameter is
    // missing.
    float realOr (const juce::RangedAudioParameter* p, float fallback)
    {
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
    }
} // namespace

float lfoPreviewValue (int shape, float u)
{
    switch (shape)
    {
        // Triangle: 1 at the start of the cycle, 0 at a quarter, -1 at the half and back to 1 at
        // the end.
        case 1: return 4.0f * std::abs (std::fmod (u, 1.0f) - 0.5f) - 1.0f;
        // Square: 1 for the first half of each cycle and -1 for the second half.
        case 2: return std::fmod (u, 1.0f) < 0.5f ? 1.0f : -1.0f;
        case 3:
        {
            // Held level: the whole cycle number is mixed by xor-shifts and multiplies, so every
            // phase inside one cycle gives the same level. Going through int32 keeps negative
            // cycle numbers well defined.
            auto h = (std::uint32_t) (std::int32_t) std::floor (u);
            h = (h ^ (h >> 16)) * 2146121005u;
            h ^= h >> 15;
            h *= 2221713035u;
            h ^= h >> 16;
            // The low 16 bits map 0..65535 onto -1..1.
            return (float) (h & 0xFFFFu) / 32767.5f - 1.0f;
        }
        default: return std::sin (juce::MathConstants<float>::twoPi * u);
    }
}

LfoPreviewStrip::LfoPreviewStrip (juce::AudioProcessorValueTreeState& tree)
    : parameters (tree),
      rateParam (tree.getParameter ("lfo1Rate")),
      depthParam (tree.getParameter ("lfo1Depth")),
      shapeParam (tree.getParameter ("lfo1Shape")),
      syncParam (tree.getParameter ("lfo1Sync")),
      bpmParam (tree.getParameter ("lfoSyncBpm"))
{
    // Both drags read the same gesture: rate follows horizontal motion, and depth uses the drag's
    // default direction.
    rateDrag.parameter = rateParam;
    rateDrag.horizontal = true;
    rateDrag.setPixelsPerUnit (240.0);
    depthDrag.parameter = depthParam;
    depthDrag.setPixelsPerUnit (200.0);
    setSize (280, 96);
    // Starts the timer now if the strip is already showing.
    visibilityChanged();
}

LfoPreviewStrip::~LfoPreviewStrip() { stopTimer(); }

float LfoPreviewStrip::cyclesPerSecond() const
{
    // Uses the free rate unless the sync parameter exists and selects its "sync" entry.
    if (syncParam == nullptr || ! dsp::selectsEntry (realOr (syncParam, 0.0f), dsp::choiceIndex ("lfo1Sync", "sync")))
        return realOr (rateParam, 1.0f);

    // The preview follows the stored tempo only; a host tempo does not move it.
    const auto bpm = realOr (bpmParam, 120.0f);
    // Without a rate parameter the division falls back to half a beat, so 120 BPM gives 120 / 60 /
    // 0.5 = 4 cycles per second.
    if (rateParam == nullptr)
        return bpm / 60.0f / 0.5f;
    // The rate's normalised value picks the division. A division of zero or fewer beats stops the
    // wave instead of dividing by zero.
    const auto beats = dsp::lfoSyncDivisionAt (rateParam->getValue()).beats;
    return beats > 0.0f ? bpm / 60.0f / beats : 0.0f;
}

void LfoPreviewStrip::advance()
{
    const std::pair look { juce::roundToInt (realOr (shapeParam, 0.0f)), depthParam != nullptr ? depthParam->getValue() : 0.5f };
    // An unset callback counts as sounding.
    const auto sounding = ! isSounding || isSounding();
    if (! sounding && look == drawnLook)
        return; // nothing moves: no repaint
    if (sounding)
    {
        phase += cyclesPerSecond() / (float) ticksPerSecond;
        // Wraps at phaseWrap cycles to keep the float phase small. At 2 cycles per second each
        // tick adds 2 / 30 of a cycle.
        if (phase > phaseWrap)
            phase -= phaseWrap;
    }
    // drawnLook starts at {-1, -1}, so the first tick always repaints.
    drawnLook = look;
    repaint();
}

void LfoPreviewStrip::visibilityChanged()
{
    if (! isShowing())
        stopTimer();
    else if (! isTimerRunning())
        startTimerHz (ticksPerSecond);
}

void LfoPreviewStrip::mouseDown (const juce::MouseEvent& e)
{
    rateDrag.begin (e.getPosition());
    depthDrag.begin (e.getPosition());
}

void LfoPreviewStrip::mouseDrag (const juce::MouseEvent& e)
{
    rateDrag.drag (e.getPosition());
    depthDrag.drag (e.getPosition());
}

void LfoPreviewStrip::mouseUp (const juce::MouseEvent&)
{
    rateDrag.end();
    depthDrag.end();
}

void LfoPreviewStrip::paint (juce::Graphics& g)
{
    background.paint (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceDisplayWell);
    const auto plot = getLocalBounds().toFloat().reduced (8.0f);
    // A strip 16 px wide or narrower leaves no plot, because the reduction takes 8 px from each
    // side.
    if (plot.getWidth() <= 0.0f)
        return;

    const auto midY = plot.getCentreY();
    // At full depth the peaks reach 0.4 of the plot height from the midline. The default 96 px
    // height leaves an 80 px plot and 32 px peaks.
    const auto amplitude = 0.4f * plot.getHeight();
    g.setColour (tokens::border::hair.withMultipliedAlpha (0.18f));
    g.drawLine (plot.getX(), midY, plot.getRight(), midY, 1.0f);

    const auto shape = juce::roundToInt (realOr (shapeParam, 0.0f));
    const auto depth = depthParam != nullptr ? depthParam->getValue() : 0.5f;
    // No depth still shows a faint wave at a fixed scale, so the shape stays readable.
    const auto faint = depth < 0.02f;
    const auto scale = faint ? 0.22f : depth;
    juce::Path wave;
    for (int i = 0; i < 256; ++i)
    {
        const auto a = (float) i / 255.0f;
        // The 256 points span two cycles from the current phase, so features move left as the
        // phase grows.
        const juce::Point<float> point (plot.getX() + plot.getWidth() * a, midY - scale * lfoPreviewValue (shape, phase + 2.0f * a) * amplitude);
        i == 0 ? wave.startNewSubPath (point) : wave.lineTo (point);
    }
    g.setColour (faint ? tokens::text::secondary.withMultipliedAlpha (0.34f) : tokens::accent::display);
    g.strokePath (wave, juce::PathStrokeType (faint ? 1.0f : 1.5f));
}
} // namespace corvane::ui::widgets
