#pragma once

#include <array>

namespace corvane::dsp
{
/** The four filter models of the voice, in parameter order. */
namespace FilterModel
{
enum : int { ladder = 0, diode = 1, state = 2, phase = 3, count = 4 };
}

/** Four zero-delay-feedback one-pole stages in series; g and k are the shared tuning and feedback. */
struct FilterCascade
{
    double sampleRate = 44100.0;
    float g = 0.0f;
    float k = 0.0f;
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;

    /** Sets g with its stage gain g / (1 + g) and 1 / (1 + g), worked out here once rather than per sample. */
    void setTuning (float newG) noexcept;
    /** Takes g and its derived terms from another cascade, with no division. */
    void copyTuning (const FilterCascade& other) noexcept;

    /** Runs u through the four stages and returns the fourth stage's output. */
    float run (float u) noexcept;
    /** The part of the fourth stage's output that does not depend on the new input. */
    float feedbackEstimate() const noexcept;
    void clear() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

private:
    float stageGain = 0.0f, stageGainSquared = 0.0f, stageGainCubed = 0.0f;
    float inverseOnePlusG = 1.0f;
};

/** Six first-order all-passes spaced 2/5 octave apart around the cutoff, with feedback. */
struct PhaseNetwork
{
    double sampleRate = 44100.0;
    float cutoffHz = 1000.0f;
    float feedback = 0.0f;
    float mix = 0.5f;
    float depth = 1.0f;
    float spreadOctaves = 0.0f;
    float lastOutput = 0.0f;
    std::array<float, 6> coefficients {};
    std::array<float, 6> states {};

    void updateCoefficients() noexcept;
    float process (float x) noexcept;
    void clear() noexcept;
};

/**
    The voice's resonant filter: ladder, diode, state and phase models side by side, one sounding at a
    time, with a 5 ms equal-power crossfade when the model changes. A model that is not sounding keeps
    its state frozen; one that comes in takes up the outgoing one's state where both are cascades.
*/
struct VoiceFilter
{
    int model = FilterModel::ladder;
    int previousModel = FilterModel::ladder;
    FilterCascade ladder;
    FilterCascade diode;
    float lowCutState = 0.0f;
    float lowCutCoefficient = 0.0f;
    FilterCascade state;
    PhaseNetwork phase;
    int fadeLength = 1;
    int fadeRemaining = 0;
    bool pendingChange = false;
    int pendingModel = FilterModel::ladder;
    float cutoffHz = 20000.0f;
    float resonance = 0.0f;

    void prepare (double sampleRate) noexcept;
    /** Clears the running state of every model (settings stay). */
    void clear() noexcept;

    void setCutoff (float hz) noexcept;
    /** Takes the cutoff, and its tangent, from a filter prepared at the same rate: the voice's filters
        share one cutoff, so one of them works the tangent out for all. */
    void followCutoff (const VoiceFilter& leader) noexcept;
    void setResonance (float r) noexcept;
    /** Moves the phase models' corners; only recomputes when it moved by 1e-5 octave or more. */
    void setPhaseSpread (float octaves) noexcept;

    /** Fades to model m; a request during a fade waits for it to end (the latest one wins). */
    void requestModel (int m) noexcept;
    /** Cancels any fade and pending request: the requested model sounds at once. */
    void snapToModel (int m) noexcept;

    float process (float x) noexcept { return fadeRemaining <= 0 ? processModel (model, x) : processFading (x); }
    /** n samples in place, each exactly as process would give it; a steady cascade model keeps its
        state in registers for the block. */
    void process (float* x, int n) noexcept;
    float processModel (int modelIndex, float x) noexcept;

private:
    void setTunings (float g) noexcept;
    FilterCascade* cascadeOf (int modelIndex) noexcept;
    /** Starts the incoming model from the sound the outgoing one holds, not from what it held when it was
        last heard, which may be a different note, patch or level altogether. */
    void settleIncoming (int incoming, int outgoing) noexcept;
    /** One sample of the crossfade between the outgoing and the incoming model. */
    float processFading (float x) noexcept;
    bool phaseSounds() const noexcept;
    template <typename Step>
    void runSteady (FilterCascade& cascade, float* x, int n, Step&& step) noexcept;
    void refreshPhaseIfStale() noexcept;
    bool phaseCoefficientsStale = false;
    float piOverSampleRate = 3.14159265f / 44100.0f; // the rate's terms, worked out once in prepare
    float highestCutoffHz = 0.45f * 44100.0f;
};
} // namespace corvane::dsp
