#pragma once

#include "dsp/DspUtilities.h"
#include "dsp/ParameterBindings.h"
#include "dsp/ParameterTypes.h"
#include "dsp/PlateReverb.h"
#include "dsp/VoiceParameterSource.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace corvane::dsp
{
/** Sample-rate reduction with clock jitter and optional triangular dither, then requantisation. */
struct BitCrusher
{
    double sampleRate = 44100.0;
    bool enabled = false;
    bool dither = false;
    float bits = 12.0f;
    float levels = 2048.0f; // quantisation steps per unit, 2^(bits - 1)
    float rateHz = 22050.0f;
    float jitter = 0.0f;
    float mix = 1.0f;
    float heldLeft = 0.0f, heldRight = 0.0f;
    float clockPhase = 0.0f;
    float ditherMemoryLeft = 0.0f, ditherMemoryRight = 0.0f;
    bool holding = false;
    std::uint32_t randomState = seed;

    static constexpr std::uint32_t seed = 0xC0FFEE;

    /** Stores the word length (4..16, fractions allowed) and its step count. */
    void setBits (float newBits) noexcept;
    /** Clears the held values, clock and dither memories and reseeds the generator. */
    void restart() noexcept;
    /** The next xorshift32 draw, as its low 24 bits over 2^24 (0..1). */
    float nextUniform() noexcept;
    float quantise (float x, float& ditherMemory) noexcept;
    void process (float& left, float& right) noexcept;
};

/**
    The engine's output stage, at the host rate: stereo or ping-pong delay, plate reverb, bit crusher,
    output gain and a peak limiter, in that order. Settings are read once per block from the parameter
    tree's raw values, the output gain every sample. An effect that holds and receives only silence is
    skipped, with the same result.
*/
struct OutputFxChain
{
    double sampleRate = 44100.0;
    std::vector<float> delayLeft, delayRight;
    int delayWriteIndex = 0;
    int delayMask = 0;
    bool delayEnabled = false;
    bool pingPong = false;
    float delayMix = 0.3f;
    float delayFeedback = 0.4f;
    float delaySmoothedLeft = 0.0f, delaySmoothedRight = 0.0f;
    float delayTargetLeft = 0.0f, delayTargetRight = 0.0f;
    float delaySmoothing = 0.001f;
    float delayToneHz = 6000.0f;
    float toneCoefficient = 0.5f;
    float dcCoefficient = 0.99f;
    float toneStateLeft = 0.0f, toneStateRight = 0.0f;
    float dcLastInputLeft = 0.0f, dcLastOutputLeft = 0.0f, dcLastInputRight = 0.0f, dcLastOutputRight = 0.0f;
    PlateReverb reverb;
    BitCrusher crusher;
    double limiterSampleRate = 44100.0;
    bool limiterEnabled = true;
    float ceilingDb = -0.3f;
    float ceilingGain = 0.96605f;
    float releaseMs = 80.0f;
    float releaseCoefficient = 0.0002834f;
    float limiterGain = 1.0f;
    ParameterBindings parameters;
    /** Effects that hold and receive only silence are skipped; off only to check them against the plain path. */
    bool skipSilentEffects = true;

    void attachParameters (const VoiceParameterSource& source);
    void prepare (double sampleRate);
    void reset() noexcept;
    void resetDelay() noexcept;
    void updateDelayCoefficients() noexcept;
    void updateParameters() noexcept;
    void process (juce::AudioBuffer<float>& buffer) noexcept;
    /** True while both delay lines and their filters hold exact zero. */
    bool isDelaySilent() const noexcept { return delaySilent; }

private:
    static constexpr int chunkSize = 128;
    float raw (ParameterRow row, float fallback) const noexcept;
    /** The parameter's value, or its default when it is missing or broken. */
    float read (ParameterRow row, const FloatBounds& bounds) const noexcept { return raw (row, bounds.defaultValue); }
    void updateDelayParameters() noexcept;
    void updateReverbParameters() noexcept;
    void updateCrusherParameters() noexcept;
    void updateLimiterParameters() noexcept;
    void processChunk (float* left, float* right, int numSamples) noexcept;
    void processDelay (float* left, float* right, int numSamples) noexcept;
    using Run = std::array<float, chunkSize>;
    /** Takes as much of the given samples through the delay as one run may, and says how many that was. */
    int processDelayRun (float* left, float* right, int available) noexcept;
    float readLine (const float* line, int writeIndex, float delaySamples) const noexcept;
    void glideDelayTimes() noexcept;
    void skipSilentDelay (int numSamples) noexcept;
    bool delayStateBelow (float threshold) const noexcept;
    void processCrusher (float* left, float* right, int numSamples) noexcept;
    void applyOutputGain (float* left, float* right, int numSamples) noexcept;
    float outputGain() noexcept;
    void limit (float* left, float* right, int numSamples) noexcept;
    void limit (float& left, float& right) noexcept;

    bool delaySilent = true;
    QuietCounter delayQuiet;

    float lastOutputGainDb = -6.0f;
    float lastOutputGain = 0.5011872f;
};
} // namespace corvane::dsp
