/*
 * Draws the voice as a waveform trace over log-spaced spectrum bars. While a key is held and the
 * processor's scope buffer carries signal, it shows those samples with a gliding display gain.
 * After more than two silent reads while showing, it synthesises a preview from the oscillator
 * parameters for the selected OSC 1, OSC 2 or MIX view, starting at a rising zero crossing.
 * captureScope fills the samples; refreshPicture places the trigger, smooths the spectrum and
 * repaints only on change.
 */
#include "ui/panels/VoiceScope.h"

#include "dsp/PdWave.h"
#include "processor/CorvaneAudioProcessor.h"
#include "ui/ColourTokens.h"
#include "ui/FontRoles.h"
#include "widgets/SurfaceStylePainters.h"

namespace corvane::ui::widgets
{
namespace
{
    float rawValue (juce::AudioProcessorValueTreeState& tree, const char* id, float fallback)
    {
        if (auto* p = tree.getRawParameterValue (id))
            return p->load();
        return fallback;
    }

    int waveIndex (juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id));
        // Clamps into 0 to numWaveforms - 1 so the index can address the pdWaveGains table; a
        // missing choice gives wave 0.
        return choice != nullptr ? juce::jlimit (0, dsp::numWaveforms - 1, choice->getIndex()) : 0;
    }

    // Levels at or below -60 dB preview as silence.
    float levelGain (juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        const auto db = rawValue (tree, id, 0.0f);
        return db > -60.0f ? std::pow (10.0f, db / 20.0f) : 0.0f;
    }

    float peakOf (const float* data, int count)
    {
        float peak = 0.0f;
        for (int i = 0; i < count; ++i)
            peak = juce::jmax (peak, std::abs (data[i]));
        return peak;
    }
} // namespace

VoiceScope::VoiceScope (CorvaneAudioProcessor& owner) : processor (owner)
{
    for (int i = 0; i < size; ++i)
        window[(size_t) i] = 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (size - 1)));
    setSize (580, 204);
    startTimerHz (30);
}

VoiceScope::~VoiceScope() { stopTimer(); }

bool VoiceScope::captureScope()
{
    // The processor's reported count is clamped into 0 to size before it indexes the buffers.
    const auto count = juce::jlimit (0, size, processor.readScope (captured.data(), size));
    const auto peak = peakOf (captured.data(), count);
    const auto takeCaptured = [this, count] { std::copy (captured.begin(), captured.begin() + count, samples.begin()); };

    // Counts as live only with a held note and a captured peak above 0.0001. The tail past count
    // is zeroed so older samples do not show.
    if (processor.lastNote.load (std::memory_order_relaxed) >= 0 && count > 0 && peak > 0.0001f)
    {
        silentTicks = 0;
        previewActive = false;
        takeCaptured();
        std::fill (samples.begin() + count, samples.end(), 0.0f);
        return true;
    }

    ++silentTicks;
    // The preview waits for more than two silent reads in a row and is built only while showing.
    if (showing && silentTicks > 2)
    {
        // A preview whose inputs did not move is already in the samples: it is not synthesised again.
        const auto unchanged = previewActive && readPreviewInputs() == previewInputs;
        if (! unchanged)
            synthesisePreview();
        previewActive = true;
        // Returns whether the samples changed, so an unchanged preview costs no further work.
        return ! unchanged;
    }
    if (count > 0)
    {
        takeCaptured();
        // Wave indices are never negative, so this array never equals a fresh read and the next
        // preview is built anew.
        previewInputs.fill (-1.0f); // the preview no longer stands in the samples
    }
    return count > 0;
}

VoiceScope::PreviewInputs VoiceScope::readPreviewInputs() const
{
    auto& tree = processor.apvts;
    const auto wave1 = waveIndex (tree, "osc1Wave"), wave2 = waveIndex (tree, "osc2Wave");
    const auto* loudness = dsp::pdWaveGains();
    // The view is one of the inputs, so switching OSC 1, OSC 2 or MIX also counts as a change. A
    // 90 degree osc 2 offset becomes 0.25 of a cycle.
    return { (float) wave1,
             (float) wave2,
             juce::jlimit (0.0f, 1.0f, rawValue (tree, "osc1DcwDepth", 0.0f)),
             juce::jlimit (0.0f, 1.0f, rawValue (tree, "osc2DcwDepth", 0.0f)),
             levelGain (tree, "osc1Level") * loudness[wave1],
             levelGain (tree, "osc2Level") * loudness[wave2],
             rawValue (tree, "osc2PhaseOffset", 0.0f) / 360.0f,
             (float) view };
}

void VoiceScope::synthesisePreview()
{
    previewInputs = readPreviewInputs();
    const auto [w1, w2, dcw1, dcw2, gain1, gain2, offset, shownView] = previewInputs;
    const auto wave1 = (int) w1, wave2 = (int) w2;

    for (int i = 0; i < size; ++i)
    {
        // One cycle spans bins samples; taking the fractional part keeps each phase within 0 to 1.
        const auto phase = (float) i / (float) bins;
        const auto s1 = dsp::pdWaveSample (wave1, phase - std::floor (phase), dcw1, 16.0f) * gain1;
        const auto phase2 = phase + offset;
        const auto s2 = dsp::pdWaveSample (wave2, phase2 - std::floor (phase2), dcw2, 16.0f) * gain2;
        // View 0 draws osc 1, view 1 draws osc 2, and any other view draws the average of both.
        samples[(size_t) i] = shownView == 0.0f ? s1 : shownView == 1.0f ? s2 : (s1 + s2) * 0.5f;
    }
    triggerIndex = 0;
}

bool VoiceScope::tick()
{
    const auto samplesMoved = captureScope();
    if (! showing)
    {
        // Trace, gain and spectrum only feed the picture: they are worked out again once shown.
        paintedPreview = false;
        return false;
    }
    // A steady preview already drawn with a settled spectrum: nothing left to compute or draw.
    if (! samplesMoved && previewActive && paintedPreview && spectrumSettled)
        return false;
    return refreshPicture();
}

bool VoiceScope::refreshPicture()
{
    findTriggerOrFollowPeak (peakOf (samples.data(), size));
    updateSpectrum();
    if (! pictureChanged())
        return false;
    repaint();
    return true;
}

void VoiceScope::followVisibility()
{
    showing = isShowing();
    // Also in a window not yet on screen: the window's first paint is then current too.
    if (const auto* page = getParentComponent(); isVisible() && page != nullptr && page->isVisible())
        catchUp();
}

void VoiceScope::catchUp()
{
    captureScope();
    // Unless a held key was sounding just now, there is no silence to wait out: the preview stands at
    // once, and counts as settled so that the next silent read keeps it.
    const auto keyHeld = processor.lastNote.load (std::memory_order_relaxed) >= 0;
    if (silentTicks > 0 && (previewActive || ! keyHeld || silentTicks > 2))
    {
        // Raising the count to 3 makes the next silent captureScope take the preview branch at
        // once instead of waiting two more reads.
        silentTicks = juce::jmax (silentTicks, 3);
        synthesisePreview();
        previewActive = true;
    }
    refreshPicture();
}

bool VoiceScope::pictureChanged()
{
    // A live picture always counts as changed. A preview counts as changed until it has been
    // painted, its spectrum has settled and its samples match the last painted ones.
    const auto changed = ! previewActive || ! paintedPreview || ! spectrumSettled || samples != paintedSamples;
    paintedSamples = samples;
    paintedPreview = previewActive;
    return changed;
}

void VoiceScope::findTriggerOrFollowPeak (float peak)
{
    triggerIndex = 0;
    // The search needs a peak of about 0.0033 or more. It arms once a sample reaches -0.3 of the
    // peak, then triggers on the next sample at or above 0.
    if (previewActive && 0.3f * peak >= 0.001f)
    {
        bool armed = false;
        for (int i = 1; i < bins; ++i)
        {
            const auto s = samples[(size_t) i];
            if (s <= -0.3f * peak)
                armed = true;
            else if (armed && s >= 0.0f)
            {
                triggerIndex = i;
                envelope = peak;
                displayGain = 1.0f;
                return;
            }
        }
    }

    // A preview is drawn at full scale, with no gliding gain.
    if (previewActive)
    {
        envelope = peak;
        displayGain = 1.0f;
        return;
    }

    // Loud signals are drawn as they are, quiet ones raised up to four times with a gliding gain.
    envelope += (peak - envelope) * (peak > envelope ? 0.35f : 0.05f);
    const auto target = envelope < 0.001f ? 1.0f : juce::jlimit (1.0f, 4.0f, 0.85f / envelope);
    displayGain += (target - displayGain) * 0.2f;
}

void VoiceScope::updateSpectrum()
{
    // Clears the whole buffer, since only the first size entries receive windowed samples.
    std::fill (fftData.begin(), fftData.end(), 0.0f);
    for (int i = 0; i < size; ++i)
        fftData[(size_t) i] = samples[(size_t) i] * window[(size_t) i];
    fft.performFrequencyOnlyForwardTransform (fftData.data());
    float largestStep = 0.0f;
    for (int k = 0; k < bins; ++k)
    {
        // Each bin keeps 60% of its last value and takes 40% of the new magnitude, so changes ease
        // in over several calls.
        const auto next = 0.6f * spectrum[(size_t) k] + 0.4f * fftData[(size_t) k];
        largestStep = juce::jmax (largestStep, std::abs (next - spectrum[(size_t) k]));
        spectrum[(size_t) k] = next;
    }
    // Steps this small sit below the bars' -80 dB floor.
    spectrumSettled = largestStep < 0.01f;
}

juce::Rectangle<float> VoiceScope::innerArea() const
{
    return { 8.0f, 8.0f, (float) juce::jmax (0, getWidth() - 16), (float) juce::jmax (0, getHeight() - 16) };
}

juce::Rectangle<float> VoiceScope::selectorArea() const
{
    const auto inner = innerArea();
    // A 148 by 44 px selector, inset 4 px from the inner area's top right corner.
    return { inner.getRight() - 148.0f - 4.0f, inner.getY() + 4.0f, 148.0f, 44.0f };
}

// One bar per 4 px of inner width, at most maxBars; 400 px gives 100 bars if maxBars allows.
int VoiceScope::barCount() const { return juce::jmin (maxBars, (int) (innerArea().getWidth() * 0.25f)); }

void VoiceScope::mouseDown (const juce::MouseEvent& e)
{
    const auto s = selectorArea();
    const auto p = e.position;
    if (! (p.x >= s.getX() && p.x < s.getRight() && p.y >= s.getY() && p.y < s.getBottom()))
        return;

    // Each segmentWidth across the selector moves one view further, clamped to the three views.
    view = juce::jlimit (0, 2, (int) ((p.x - s.getX()) / segmentWidth));
    paintedPreview = false;
    if (processor.lastNote.load (std::memory_order_relaxed) < 0)
    {
        synthesisePreview();
        previewActive = true;
    }
    repaint();
}

void VoiceScope::visibilityChanged() { followVisibility(); }
void VoiceScope::parentHierarchyChanged() { followVisibility(); }

void VoiceScope::paint (juce::Graphics& g)
{
    background.paint (g, getLocalBounds(), halvet::theme::SurfaceRole::surfaceDisplayWell);
    const auto inner = innerArea();
    if (inner.isEmpty())
        return;

    // Whenever no preview stands, the scope draws in the accented style, with a LIVE badge and a
    // dimmed selector.
    const auto live = ! previewActive;
    if (const auto n = barCount(); n > 0)
    {
        const auto pitch = inner.getWidth() / (float) n;
        g.setColour (live ? tokens::accent::display.withMultipliedAlpha (0.24f) : tokens::text::tertiary.withMultipliedAlpha (0.16f));
        const auto lowLog = std::log10 (20.0f), highLog = std::log10 ((float) bins);
        for (int i = 0; i < n; ++i)
        {
            // Bars map logarithmically from bin 20 up to bin bins, clamped to a valid bin.
            const auto bin = juce::jlimit (1, bins - 1, (int) std::pow (10.0f, lowLog + (highLog - lowLog) * (float) i / (float) n));
            const auto level = 20.0f * std::log10 (juce::jmax (spectrum[(size_t) bin], 0.000001f) / (float) size);
            // Magnitude scaled by size becomes decibels. -80 dB and below draws nothing, 0 dB
            // fills the height, and -40 dB draws half.
            const auto f = juce::jlimit (0.0f, 1.0f, (level + 80.0f) / 80.0f);
            g.fillRect (inner.getX() + (float) i * pitch, inner.getBottom() - inner.getHeight() * f, pitch * 0.85f, inner.getHeight() * f);
        }
    }

    // Live traces draw all size samples from the start. A preview draws one cycle of bins samples
    // from the trigger index, clamping reads to the last sample.
    const auto points = live ? size : bins;
    const auto start = live ? 0 : triggerIndex;
    const auto divisor = (float) (points - 1);
    juce::Path trace;
    for (int k = 0; k < points; ++k)
    {
        const auto v = juce::jlimit (-1.0f, 1.0f, samples[(size_t) juce::jmin (size - 1, start + k)] * displayGain);
        const auto x = inner.getX() + ((float) k / divisor) * inner.getWidth();
        // Full scale reaches 45% of the height above or below the centre line.
        const auto y = inner.getY() + inner.getHeight() / 2.0f - inner.getHeight() * 0.45f * v;
        k == 0 ? trace.startNewSubPath (x, y) : trace.lineTo (x, y);
    }
    g.setColour (live ? tokens::accent::display : tokens::text::secondary.withMultipliedAlpha (0.72f));
    g.strokePath (trace, juce::PathStrokeType (1.5f));

    const auto dim = live ? 0.45f : 1.0f;
    const auto s = selectorArea();
    if (live)
    {
        const juce::Rectangle<float> badge (s.getX() - 38.0f - 8.0f, s.getY(), 38.0f, 44.0f);
        g.setColour (tokens::accent::live.withMultipliedAlpha (0.18f));
        g.fillRoundedRectangle (badge, 2.0f);
        g.setColour (tokens::accent::live.withMultipliedAlpha (0.55f));
        g.drawRoundedRectangle (badge.reduced (0.5f), 2.0f, 1.0f);
        drawRoleText (g, FontRole::label, "LIVE", badge, tokens::text::primary.withMultipliedAlpha (0.8f), juce::Justification::centred);
    }

    g.setColour (tokens::bg::surface2.withMultipliedAlpha (0.72f * dim));
    g.fillRoundedRectangle (s, 3.0f);
    g.setColour (tokens::border::hair.withMultipliedAlpha (dim));
    g.drawRoundedRectangle (s.reduced (0.5f), 3.0f, 1.0f);
    g.setColour (tokens::accent::selection.withMultipliedAlpha (0.24f * dim));
    g.fillRoundedRectangle (s.getX() + (float) view * segmentWidth + 1.0f, s.getY() + 1.0f, segmentWidth - 2.0f, 42.0f, 2.0f);
    g.setColour (tokens::border::hair.withMultipliedAlpha (0.65f * dim));
    for (int k = 1; k < 3; ++k)
        g.fillRect ((float) juce::roundToInt (s.getX() + (float) k * segmentWidth), s.getY() + 3.0f, 1.0f, 38.0f);

    static const char* const labels[] = { "OSC 1", "OSC 2", "MIX" };
    for (int k = 0; k < 3; ++k)
    {
        const juce::Rectangle<float> segment (s.getX() + (float) k * segmentWidth, s.getY(), segmentWidth, 44.0f);
        const auto colour = k == view ? tokens::text::primary : tokens::text::secondary;
        drawRoleText (g, FontRole::label, labels[k], segment, colour.withMultipliedAlpha (dim), juce::Justification::centred);
    }
}
} // namespace corvane::ui::widgets
