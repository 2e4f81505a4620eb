#pragma once

#include "dsp/MacroValueSource.h"
#include "dsp/OutputFxChain.h"
#include "dsp/ScopeRing.h"
#include "dsp/Voice.h"
#include "dsp/VoiceParameterSource.h"

namespace corvane::dsp
{
/** The whole sound engine as the processor sees it: voice, output chain, scope and meter. */
class SynthEngine
{
public:
    /** Both sources must outlive the engine. */
    SynthEngine (VoiceParameterSource& parameters, const MacroValueSource& macros);

    void attachFxParameters();
    void prepare (double sampleRate, int maxBlockSize);
    void reset();
    int getLatencySamples() const noexcept;

    void render (juce::AudioBuffer<float>& out, int startSample, int numSamples);
    void noteOn (int note, float velocity, bool legato);
    void noteOff();
    int getCurrentNote() const noexcept;

    void setModWheel (float value) noexcept;
    void setChannelPressure (float value) noexcept;
    void setPitchBend (int value14) noexcept;
    void setTempoBpm (float bpm) noexcept;

    /** Runs the output chain, feeds the scope and the meter; returns the new output level in dB. */
    float processOutput (juce::AudioBuffer<float>& out, double sampleRate);

    float getOutputLevelDb() const noexcept { return outputLevelDb.load (std::memory_order_relaxed); }
    const ModulationMonitor& getModulationMonitor() const noexcept { return voice.getModulationMonitor(); }
    int readScope (float* dest, int maxSamples) noexcept { return scope.read (dest, maxSamples); }

    /** The voice, for read-outs in tests and tools. */
    const Voice& getVoice() const noexcept { return voice; }

private:
    void updatePeakMeter (const juce::AudioBuffer<float>& out, double sampleRate) noexcept;

    VoiceParameterSource& params;
    Voice voice;
    OutputFxChain fx;
    ScopeRing scope;
    std::atomic<float> outputLevelDb { -120.0f };
};
} // namespace corvane::dsp
