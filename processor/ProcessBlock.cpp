/*
 * Renders each audio block. renderBlock clears the buffer, applies any pending reset, drains
 * editor events, refreshes macros, reads tempo and transport, updates the perform settings and
 * takes the voice from held keys when a pattern engages. It then asks the perform engine for this
 * block's generated notes and passes them, with the host MIDI, to the split renderer. processBlock
 * and processBlockBypassed both render in full and differ only in the output fade target, which is
 * ramped over 5 ms.
 */
#include "processor/CorvaneAudioProcessor.h"

#include "processor/EventSplitRender.h"
#include "processor/LoadEstimate.h"

#include <cmath>
#include <utility>

namespace
{
constexpr float fallbackTempo = 120.0f;
constexpr double bypassFadeSeconds = 0.005;
// The clamp applies only to the sync parameter. A usable host tempo replaces it unclamped.
constexpr float minimumSyncTempo = 40.0f, maximumSyncTempo = 240.0f;

// Checked after the conversion to float, so a tiny positive tempo that rounds to zero counts as none too.
bool isUsableHostTempo (float bpm) noexcept { return std::isfinite (bpm) && bpm > 0.0f; }
} // namespace

/** Lets the block renderer drive the engine and the MIDI dispatch. */
struct CorvaneAudioProcessor::BlockRenderTarget
{
    CorvaneAudioProcessor& processor;
    juce::AudioBuffer<float>& buffer;

    void render (int startSample, int numSamples) { processor.engine.render (buffer, startSample, numSamples); }
    void handleMidi (const juce::MidiMessage& message) { processor.handleMidiMessage (message); }

    // A generated velocity of 0 still sounds at 0.05. noteOff takes no note, so it releases
    // whatever the voice plays.
    void applyGenerated (const PerformEngine::NoteEvent& event)
    {
        if (event.isNoteOff)
            processor.engine.noteOff();
        else
            processor.engine.noteOn (juce::jlimit (0, 127, event.note), juce::jlimit (0.05f, 1.0f, event.velocity), false);
    }
};

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
    fadeOutputTowards (1.0f, buffer);
}

void CorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
    fadeOutputTowards (0.0f, buffer);
}

void CorvaneAudioProcessor::fadeOutputTowards (float target, juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (numSamples < 1)
        return;
    // While outputFadeFromFirstBlock is set, the first block jumps straight to the target without
    // a ramp.
    if (std::exchange (outputFadeFromFirstBlock, false))
        outputFade = target;
    if (outputFade == target)
    {
        if (target == 0.0f)
            buffer.clear();
        return;
    }

    // Worked example at 48000 Hz: 240 fade samples, so step is 1/240. Fading from 1 to 0 in a
    // 128-sample block ends at about 0.467, and the next block needs only its remaining 112 or so
    // samples to land exactly on 0.
    const auto step = (float) (1.0 / juce::jmax (1.0, getSampleRate() * bypassFadeSeconds));
    const auto stepsLeft = (int) std::ceil (std::abs (target - outputFade) / step);
    const auto length = juce::jmin (numSamples, stepsLeft);
    const auto end = length == stepsLeft ? target : outputFade + (target > outputFade ? step : -step) * (float) length;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        buffer.applyGainRamp (channel, 0, length, outputFade, end);
        // When fading out, the samples after the ramp are cleared, so bypassed output stays
        // silent.
        if (target == 0.0f)
            buffer.clear (channel, length, numSamples - length);
    }
    outputFade = end;
}

void CorvaneAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    const auto startTicks = juce::Time::getHighResolutionTicks();
    const auto numSamples = buffer.getNumSamples();

    // Anything the host left in the buffer is discarded before rendering.
    buffer.clear();

    // Both requests are taken together: one left pending would cut the next note short.
    const auto loaded = resetRequested.exchange (false);
    const auto stopped = soundResetRequested.exchange (false);
    // When both requests are pending, only resetPerformState runs, though the stop request is
    // still consumed.
    if (loaded)
        resetPerformState();
    else if (stopped)
        stopSounding();

    drainUiEvents();
    macroBank.refreshValues();
    // Transport and settings are set before perform.process, so this block's notes use this
    // block's tempo and mode.
    updateTempoAndTransport();
    updatePerformParameters();
    handOverVoiceToPattern();

    PerformEngine::EventBlock generated {};
    const auto numGenerated = perform.process (numSamples, heldNotes.data(), heldNotes.size(), generated);

    BlockRenderTarget target { *this, buffer };
    corvane::renderSplitAtEvents (target, numSamples, generated.data(), numGenerated, midi);

    engine.processOutput (buffer, getSampleRate());
    updateCpuLoad (startTicks, numSamples);
}

// Tempo comes from a usable host tempo, else the sync parameter clamped to 40..240, else 120. A
// host reporting 0 leaves the parameter's tempo in place. ppq stays -1 when the host gives no
// position.
void CorvaneAudioProcessor::updateTempoAndTransport()
{
    auto tempo = lfoSyncBpmValue != nullptr
                     ? juce::jlimit (minimumSyncTempo, maximumSyncTempo, lfoSyncBpmValue->load (std::memory_order_relaxed))
                     : fallbackTempo;
    auto ppq = -1.0;
    auto playing = false;

    if (auto* host = getPlayHead())
    {
        if (const auto position = host->getPosition())
        {
            // A host that reports a tempo of zero, below zero or not a number has given none.
            if (const auto bpm = position->getBpm(); bpm.hasValue() && isUsableHostTempo ((float) *bpm))
                tempo = (float) *bpm;
            if (const auto quarterNotes = position->getPpqPosition())
                ppq = *quarterNotes;
            playing = position->getIsPlaying();
        }
    }

    publishedTempo.store (tempo, std::memory_order_relaxed);
    engine.setTempoBpm (tempo);
    perform.setTransport (tempo, ppq, playing);
}

void CorvaneAudioProcessor::handOverVoiceToPattern()
{
    // A key that still sounds when the sequencer or arpeggiator takes over would never hear its release.
    if (keysOwnVoice && isPatternEngaged())
    {
        // keysOwnVoice is cleared so the release is sent only once per takeover.
        engine.noteOff();
        keysOwnVoice = false;
    }
}

void CorvaneAudioProcessor::updateCpuLoad (std::int64_t startTicks, int numSamples)
{
    // The time measured covers renderBlock only; the output fade that follows is not included.
    const auto elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
    const auto previous = cpuLoadPercent.load (std::memory_order_relaxed);
    cpuLoadPercent.store (corvane::smoothLoadEstimate (previous, elapsed, numSamples, getSampleRate()), std::memory_order_relaxed);
}
