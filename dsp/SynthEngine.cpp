/*
 * Passes note, controller and tempo input to the voice. After the voice renders, processOutput
 * runs the output effects, then feeds the result to the scope ring and a falling peak meter kept
 * in an atomic. prepare and reset clear the scope and drop the meter to -120 dB, so no stale level
 * or trace is shown.
 */
#include "dsp/SynthEngine.h"

namespace corvane::dsp
{
namespace
{
constexpr float silenceDb = -120.0f;
}

SynthEngine::SynthEngine (VoiceParameterSource& parameters, const MacroValueSource& macros)
    : params (parameters), voice (params, macros)
{
}

void SynthEngine::attachFxParameters() { fx.attachParameters (params); }

void SynthEngine::prepare (double sampleRate, int maxBlockSize)
{
    voice.prepare (sampleRate, maxBlockSize);
    fx.prepare (sampleRate);
    scope.reset();
    outputLevelDb.store (silenceDb, std::memory_order_relaxed);
}

void SynthEngine::reset()
{
    voice.reset();
    fx.reset();
    scope.reset();
    outputLevelDb.store (silenceDb, std::memory_order_relaxed);
}

int SynthEngine::getLatencySamples() const noexcept { return voice.getLatencySamples(); }

void SynthEngine::render (juce::AudioBuffer<float>& out, int startSample, int numSamples)
{
    voice.render (out, startSample, numSamples);
}

void SynthEngine::noteOn (int note, float velocity, bool legato) { voice.noteOn (note, velocity, legato); }
void SynthEngine::noteOff() { voice.noteOff(); }
int SynthEngine::getCurrentNote() const noexcept { return voice.getCurrentNote(); }

void SynthEngine::setModWheel (float value) noexcept { voice.setModWheel (juce::jlimit (0.0f, 1.0f, value)); }
void SynthEngine::setChannelPressure (float value) noexcept { voice.setChannelPressure (juce::jlimit (0.0f, 1.0f, value)); }

void SynthEngine::setPitchBend (int value14) noexcept
{
    // Centred on 8192 and scaled to +-2 semitones; the top end stops one step short of +2.
    const auto centred = juce::jlimit (-8192, 8191, value14 - 8192);
    // For example, 0 maps to -8192 and gives -2 semitones, and 8192 gives 0.
    voice.setPitchBendSemitones ((float) centred / 8192.0f * 2.0f);
}

void SynthEngine::setTempoBpm (float bpm) noexcept { voice.setTempoBpm (bpm); }

float SynthEngine::processOutput (juce::AudioBuffer<float>& out, double sampleRate)
{
    // The effects run first, so the scope and the meter see what leaves the chain.
    fx.updateParameters();
    fx.process (out);
    scope.push (out);
    updatePeakMeter (out, sampleRate);
    return getOutputLevelDb();
}

void SynthEngine::updatePeakMeter (const juce::AudioBuffer<float>& out, double sampleRate) noexcept
{
    const auto numSamples = out.getNumSamples();
    float peak = 0.0f;
    // A buffer flagged as cleared counts as silence without its samples being scanned.
    if (! out.hasBeenCleared())
        for (int channel = 0; channel < out.getNumChannels(); ++channel)
            peak = juce::jmax (peak, out.getMagnitude (channel, 0, numSamples));

    // A peak of 0 would make log10 diverge, so it and any level under -120 dB read as -120.
    const auto peakDb = peak > 0.0f ? juce::jmax (20.0f * std::log10 (peak), silenceDb) : silenceDb;
    // The meter falls 24 dB per second: a 512-sample block at 48 kHz lets it drop 0.256 dB, unless
    // the new peak is higher. With no valid rate it drops 1 dB per block.
    const auto fall = sampleRate > 0.0 ? (float) (numSamples * 24.0 / sampleRate) : 1.0f;
    const auto level = juce::jmax (getOutputLevelDb() - fall, peakDb, silenceDb);
    outputLevelDb.store (level, std::memory_order_relaxed);
}
} // namespace corvane::dsp
