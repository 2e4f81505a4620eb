#include "processor/CorvaneAudioProcessor.h"

#include "dsp/ParameterBounds.h"

#include <array>

namespace
{
/** Reads a raw parameter value, or the fallback when the parameter does not exist. */
float readOr (const std::atomic<float>* raw, float fallback) noexcept
{
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : fallback;
}
} // namespace

void CorvaneAudioProcessor::bindPerformParameters()
{
    static constexpr std::array<const char*, numPerformValues> ids {
#define CORVANE_PERFORM_IDENTIFIER(name) #name,
        CORVANE_PERFORM_PARAMETERS (CORVANE_PERFORM_IDENTIFIER)
#undef CORVANE_PERFORM_IDENTIFIER
    };
    static_assert (corvane::dsp::holdsEveryParameter (ids), "the perform engine reads a parameter the table does not hold");

    for (size_t i = 0; i < performValues.size(); ++i)
        performValues[i] = apvts.getRawParameterValue (ids[i]);

    legatoValue = apvts.getRawParameterValue ("legato");
}

void CorvaneAudioProcessor::updatePerformParameters()
{
    const auto value = [this] (PerformValueIndex index, float fallback) { return readOr (performValues[(size_t) index], fallback); };
    const auto whole = [&value] (PerformValueIndex index, int fallback) { return (int) value (index, (float) fallback); };

    PerformEngine::Settings settings;
    settings.performMode = whole (performModeValue, 0);
    settings.holdReleaseMode = whole (holdReleaseModeValue, 0);
    settings.seqRetrigger = value (seqRetriggerValue, 0.0f) > 0.5f;
    // Stepped values: to a whole number first, then into the range.
    const auto wholeWithin = [&whole] (PerformValueIndex index, const corvane::dsp::FloatBounds& b)
    { return juce::jlimit ((int) b.low, (int) b.high, whole (index, (int) b.defaultValue)); };
    const auto within = [&value] (PerformValueIndex index, const corvane::dsp::FloatBounds& b)
    { return b.clamp (value (index, b.defaultValue)); };
    const auto entryOf = [&whole] (PerformValueIndex index, const corvane::dsp::ParameterInfo& choice)
    { return juce::jlimit (0, choice.choices.count - 1, whole (index, choice.defaultIndex())); };
    constexpr auto& patternDivision = corvane::dsp::parameterNamed ("patternSyncDiv");
    constexpr auto& arpDivision = corvane::dsp::parameterNamed ("arpRate");


    settings.patternRoot = wholeWithin (patternRootValue, corvane::dsp::Bounds::patternRoot);
    settings.patternSyncDiv = entryOf (patternSyncDivValue, patternDivision);
    settings.arpRate = entryOf (arpRateValue, arpDivision);
    settings.arpMode = whole (arpModeValue, 0);
    settings.arpOctaves = wholeWithin (arpOctavesValue, corvane::dsp::Bounds::arpOctaves);
    settings.arpGate = within (arpGateValue, corvane::dsp::Bounds::arpGate);
    settings.arpSwing = within (arpSwingValue, corvane::dsp::Bounds::arpSwing);
    settings.keyRoot = (whole (keyRootValue, 0) % 12 + 12) % 12;
    settings.scaleMask = PerformEngine::scaleMaskForIndex (whole (keyScaleValue, 0));
    perform.setSettings (settings);
}

//==================================================================================================
int CorvaneAudioProcessor::getStepCount() const { return pattern.getStepCount(); }

void CorvaneAudioProcessor::setStepCount (int count)
{
    pattern.setStepCount (count);
    markEditedBesideParameters();
}

int CorvaneAudioProcessor::getStepNote (int index) const { return pattern.getStep (index).note; }
int CorvaneAudioProcessor::getStepFlags (int index) const { return pattern.getStep (index).flags; }
float CorvaneAudioProcessor::getStepVelocity (int index) const { return pattern.getStep (index).velocity; }

void CorvaneAudioProcessor::setStep (int index, int note, bool tie, bool accent, float velocity)
{
    pattern.setStep (index, { note, (accent ? 2 : 0) + (tie ? 1 : 0), velocity });
    markEditedBesideParameters();
}

void CorvaneAudioProcessor::clearPattern()
{
    pattern.clear();
    markEditedBesideParameters();
}

int CorvaneAudioProcessor::getCurrentStep() const { return perform.getCurrentStep(); }
int CorvaneAudioProcessor::getSoundingPatternNote() const { return perform.getShownNote(); }
bool CorvaneAudioProcessor::isPhrasePlaying() const { return perform.isPhrasePlaying(); }
void CorvaneAudioProcessor::setPhrasePlaying (bool shouldPlay) { perform.setPhrasePlaying (shouldPlay); }
int CorvaneAudioProcessor::scaleMask (int scaleIndex) { return PerformEngine::scaleMaskForIndex (scaleIndex); }
