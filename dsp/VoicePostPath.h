#pragma once

#include "dsp/DcBlocker.h"
#include "dsp/Memo.h"
#include "dsp/ModFx.h"
#include "dsp/PostEq.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

namespace corvane::dsp
{
/**
    The voice after down-sampling, at the base rate: the amp gain with the note's fade-in over the voice
    and its post-routed noise, the modulation effect, the post equaliser, the 10 Hz DC blockers and the
    mono-low stereo stage, which adds into the output.

    Speed-ups, each equal to the plain form beside it: the effect, equaliser and DC blockers run a stage
    at a time over the chunk in their block forms (none feeds back into an earlier one and their settings
    hold for it) rather than a sample at a time through all three; a resting mono-low works its
    coefficient out once. Settings pushes that repeat the last ones are skipped in either form.
*/
struct VoicePostPath
{
    void prepare (double baseRate, int fadeInSamples);
    /** Clears the effects, the mono-low filter and any fade-in. */
    void reset() noexcept;
    /** Clears the effects' states (the mono-low filter and the fade-in run on). */
    void clearEffects() noexcept;
    /** Runs a sample at a time through the effects, and works the mono-low coefficient out every sample. */
    void usePlainForms (bool shouldUse) noexcept { plain = shouldUse; }

    /** The switches the chunk's pushes go with, read once per chunk. */
    void setSwitches (bool modulationEffectOn, int modulationEffectMode, bool postEqOn) noexcept;
    void pushModulationEffectSettings (float rate, float depth, float feedback, float mix) noexcept;
    void pushPostEqSettings (float tilt, float notchHz, float notchDepth) noexcept;

    /** A note from silence rises over the fade-in. */
    void startFadeIn() noexcept { fadeInCount = fadeInLength; }
    /** Whether either side's modulation effect still rings. */
    bool rings() const noexcept { return modulationEffects[0].tailLevel > 1e-5f || modulationEffects[1].tailLevel > 1e-5f; }

    /** In place over the voice's n down-sampled samples: (voice + post noise) x amp gain x fade-in. */
    void applyAmpGain (float* left, float* right, const float* ampGain, const float* noiseLeft, const float* noiseRight, int n) noexcept;
    /** In place: the modulation effect, the equaliser and the DC blockers over samples from..from+length-1. */
    void runEffects (float* left, float* right, int from, int length) noexcept;
    /** The mono-low stereo stage, following its two smoothers a sample at a time, added into out from start
        (a mono out gets the mid signal at equal power). */
    void addToOutput (juce::AudioBuffer<float>& out, int start, const float* left, const float* right, int n,
                      juce::SmoothedValue<float>& monoLowEnable, juce::SmoothedValue<float>& monoLowFrequency) noexcept;

    int getFadeInLength() const noexcept { return fadeInLength; }

    std::array<ModFx, 2> modulationEffects {};
    std::array<PostEq, 2> postEqualisers {};
    std::array<DcBlocker, 2> dcBlockers {};

private:
    float monoLowCoefficient (float frequency) noexcept;

    double sampleRate = 44100.0;
    bool plain = false;
    bool modulationEffectOn = false, postEqOn = false;
    int modulationEffectMode = 0;
    PushedSettings<6> pushedModulationEffectSettings;
    PushedSettings<4> pushedPostEqSettings;
    int fadeInLength = 1, fadeInCount = 0;
    float monoLowSideLast = 0, monoLowOutputLast = 0;
    Memo monoLowCoefficientMemo;
};
} // namespace corvane::dsp
