#include "dsp/VoicePostPath.h"

namespace corvane::dsp
{
namespace
{
constexpr float dcCutoffHz = 10.0f;
constexpr float rightModulationEffectPhase = 0.5f * pi;
} // namespace

void VoicePostPath::prepare (double baseRate, int fadeInSamples)
{
    // Prepared, the effects start from their first settings, as a new voice's do: a setting that the last
    // session left within a setter's tolerance of the next one would otherwise stand.
    modulationEffects = {};
    postEqualisers = {};

    sampleRate = baseRate;
    for (size_t side = 0; side < 2; ++side)
    {
        modulationEffects[side].prepare (baseRate);
        postEqualisers[side].prepare (baseRate);
        dcBlockers[side].sampleRate = baseRate;
        dcBlockers[side].setCutoff (dcCutoffHz);
        dcBlockers[side].clear();
    }
    pushedModulationEffectSettings.forget();
    pushedPostEqSettings.forget();

    // The two sides' effect LFOs run a quarter turn apart for width.
    modulationEffects[0].lfoPhaseOffset = 0.0f;
    modulationEffects[1].lfoPhaseOffset = rightModulationEffectPhase;

    fadeInLength = fadeInSamples;
    fadeInCount = 0;
    monoLowSideLast = monoLowOutputLast = 0.0f;
    monoLowCoefficientMemo = {};
}

void VoicePostPath::reset() noexcept
{
    clearEffects();
    monoLowSideLast = monoLowOutputLast = 0.0f;
    fadeInCount = 0;
}

void VoicePostPath::clearEffects() noexcept
{
    for (auto& blocker : dcBlockers)
        blocker.clear();
    for (auto& effect : modulationEffects)
        effect.reset();
    for (auto& equaliser : postEqualisers)
        equaliser.clear();
    pushedModulationEffectSettings.forget();
    pushedPostEqSettings.forget();
}

void VoicePostPath::setSwitches (bool modulationEffectIsOn, int modulationEffectModeIndex, bool postEqIsOn) noexcept
{
    modulationEffectOn = modulationEffectIsOn;
    modulationEffectMode = modulationEffectModeIndex;
    postEqOn = postEqIsOn;
}

// The pushes run every sample of a tail and once a chunk otherwise: values that stood still since the
// last push are skipped here, in one comparison, rather than by every block's setters on both sides.

void VoicePostPath::pushModulationEffectSettings (float rate, float depth, float feedback, float mix) noexcept
{
    const auto on = modulationEffectOn;
    if (! pushedModulationEffectSettings.changed ({ on ? 1.0f : 0.0f, (float) modulationEffectMode, rate, depth, feedback, mix }))
        return;
    auto& [left, right] = modulationEffects;
    left.setEnabled (on);
    right.setEnabled (on);
    if (! on)
        return;
    // Both sides only ever take the same settings, so the right copies what the left kept.
    left.setMode (modulationEffectMode);
    left.setRate (rate);
    left.setDepth (depth);
    left.setFeedback (feedback);
    left.setMix (mix);
    right.copySettingsFrom (left);
}

void VoicePostPath::pushPostEqSettings (float tilt, float notchHz, float notchDepth) noexcept
{
    const auto on = postEqOn;
    if (! pushedPostEqSettings.changed ({ on ? 1.0f : 0.0f, tilt, notchHz, notchDepth }))
        return;
    for (auto& equaliser : postEqualisers)
    {
        equaliser.setEnabled (on);
        if (! on)
            continue;
        equaliser.setTilt (tilt);
        equaliser.setNotchFrequency (notchHz);
        equaliser.setNotchDepth (notchDepth);
    }
}

//==================================================================================================
void VoicePostPath::applyAmpGain (float* left, float* right, const float* ampGain, const float* noiseLeft, const float* noiseRight, int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        auto g = ampGain[i];
        if (fadeInCount > 0)
        {
            const auto t = 1.0f - (float) fadeInCount / (float) fadeInLength;
            g *= (3.0f - 2.0f * t) * t * t;
            --fadeInCount;
        }
        left[i] = (noiseLeft[i] + left[i]) * g;
        right[i] = (noiseRight[i] + right[i]) * g;
    }
}

void VoicePostPath::runEffects (float* left, float* right, int from, int length) noexcept
{
    if (plain)
    {
        for (int i = from; i < from + length; ++i)
        {
            left[i] = dcBlockers[0].process (postEqualisers[0].process (modulationEffects[0].process (left[i])));
            right[i] = dcBlockers[1].process (postEqualisers[1].process (modulationEffects[1].process (right[i])));
        }
        return;
    }
    // Each side goes through the effect, equaliser and DC blocker a stage at a time: none feeds back
    // into an earlier one, and their settings hold for the run.
    ModFx::processStereo (modulationEffects[0], modulationEffects[1], left + from, right + from, length);
    PostEq::processStereo (postEqualisers[0], postEqualisers[1], left + from, right + from, length);
    dcBlockers[0].process (left + from, length);
    dcBlockers[1].process (right + from, length);
}

float VoicePostPath::monoLowCoefficient (float frequency) noexcept
{
    const auto fs = (float) sampleRate;
    return monoLowCoefficientMemo (frequency, [fs] (float f)
    {
        const auto cutoff = juce::jlimit (0.0f, fs > 0.0f ? 0.45f * fs : 20000.0f, f);
        return fs > 0.0f ? std::exp (-6.2831855f * cutoff / fs) : 0.0f;
    });
}

void VoicePostPath::addToOutput (juce::AudioBuffer<float>& out, int start, const float* voiceLeft, const float* voiceRight, int n,
                                 juce::SmoothedValue<float>& monoLowEnable, juce::SmoothedValue<float>& monoLowFrequency) noexcept
{
    auto* left = out.getWritePointer (0, start);
    auto* right = out.getNumChannels() >= 2 ? out.getWritePointer (1, start) : nullptr;

    // Smoothers at rest give their target every sample: then the coefficient is worked out once.
    const auto rests = ! plain && ! monoLowEnable.isSmoothing() && ! monoLowFrequency.isSmoothing();
    const auto restingEnable = monoLowEnable.getTargetValue();
    const auto restingCoefficient = rests ? monoLowCoefficient (monoLowFrequency.getTargetValue()) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const auto l = voiceLeft[i];
        const auto r = voiceRight[i];

        // Mono-low: the side signal loses everything below the mono-low frequency.
        const auto e = rests ? restingEnable : monoLowEnable.getNextValue();
        const auto c = rests ? restingCoefficient : monoLowCoefficient (monoLowFrequency.getNextValue());
        const auto side = (l - r) * 0.5f;
        const auto highPassed = c * (monoLowOutputLast + side - monoLowSideLast);
        monoLowSideLast = side;
        monoLowOutputLast = highPassed;
        const auto mid = (l + r) * 0.5f;
        const auto s = side + (highPassed - side) * e;

        if (right != nullptr)
        {
            left[i] += mid + s;
            right[i] += mid - s;
        }
        else
        {
            left[i] += mid * 1.4142136f;
        }
    }
}
} // namespace corvane::dsp
