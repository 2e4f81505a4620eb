/*
 * Connects the processor's perform parameters to the PerformEngine and passes step-pattern edits
 * and playback queries on to the pattern and the engine. bindPerformParameters has to run before
 * updatePerformParameters. updatePerformParameters reads each perform value, clamps it into its
 * bounds and hands the engine one complete Settings. Every pattern edit ends with
 * markEditedBesideParameters, while the getters change nothing.
 */
#include "processor/CorvaneAudioProcessor.h"

#include "dsp/ParameterBounds.h"

#include <array>

void CorvaneAudioProcessor::bindPerformParameters()
{
    performValues.bind (apvts);

    legatoValue = apvts.getRawParameterValue ("legato");
}

void CorvaneAudioProcessor::updatePerformParameters()
{
    using corvane::dsp::param;
    using corvane::dsp::parameterIndex;

    const auto value = [this] (corvane::dsp::ParameterRow row, float fallback) { return performValues.read (row, fallback); };
    // The cast to int truncates toward zero, so 2.9 becomes 2 and -0.5 becomes 0, before any
    // clamping.
    const auto whole = [&value] (corvane::dsp::ParameterRow row, int fallback) { return (int) value (row, (float) fallback); };

    PerformEngine::Settings settings;
    settings.performMode = whole (param<parameterIndex ("performMode")>, 0);
    settings.holdReleaseMode = whole (param<parameterIndex ("holdReleaseMode")>, 0);
    settings.seqRetrigger = value (param<parameterIndex ("seqRetrigger")>, 0.0f) > 0.5f;
    // Stepped values: to a whole number first, then into the range.
    const auto wholeWithin = [&whole] (corvane::dsp::ParameterRow row, const corvane::dsp::FloatBounds& b)
    { return juce::jlimit ((int) b.low, (int) b.high, whole (row, (int) b.defaultValue)); };
    const auto within = [&value] (corvane::dsp::ParameterRow row, const corvane::dsp::FloatBounds& b)
    { return b.clamp (value (row, b.defaultValue)); };
    const auto entryOf = [&whole] (corvane::dsp::ParameterRow row, const corvane::dsp::ParameterInfo& choice)
    { return juce::jlimit (0, choice.choices.count - 1, whole (row, choice.defaultIndex())); };
    constexpr auto& patternDivision = corvane::dsp::parameterNamed ("patternSyncDiv");
    constexpr auto& arpDivision = corvane::dsp::parameterNamed ("arpRate");


    settings.patternRoot = wholeWithin (param<parameterIndex ("patternRoot")>, corvane::dsp::Bounds::patternRoot);
    settings.patternSyncDiv = entryOf (param<parameterIndex ("patternSyncDiv")>, patternDivision);
    settings.arpRate = entryOf (param<parameterIndex ("arpRate")>, arpDivision);
    settings.arpMode = whole (param<parameterIndex ("arpMode")>, 0);
    settings.arpOctaves = wholeWithin (param<parameterIndex ("arpOctaves")>, corvane::dsp::Bounds::arpOctaves);
    settings.arpGate = within (param<parameterIndex ("arpGate")>, corvane::dsp::Bounds::arpGate);
    settings.arpSwing = within (param<parameterIndex ("arpSwing")>, corvane::dsp::Bounds::arpSwing);
    // Wraps any whole value into 0..11: -1 becomes 11 and 14 becomes 2.
    settings.keyRoot = (whole (param<parameterIndex ("keyRoot")>, 0) % 12 + 12) % 12;
    // An out-of-range scale index falls back inside scaleMaskForIndex to the engine's chromatic
    // mask.
    settings.scaleMask = PerformEngine::scaleMaskForIndex (whole (param<parameterIndex ("keyScale")>, 0));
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
    // The flag values match what PerformEngine reads: 1 marks a tie and 2 an accent, so a tied and
    // accented step stores 3.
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
// Uses the same table as the engine, so the editor and playback agree on every scale index,
// including out-of-range ones.
int CorvaneAudioProcessor::scaleMask (int scaleIndex) { return PerformEngine::scaleMaskForIndex (scaleIndex); }
