/*
 * Builds and tears down the processor. The constructor caches every parameter with its raw value
 * pointer, binds engine and perform parameters, sizes the MIDI-learn slots and dirty-tracking
 * listeners from that cache, loads the init preset and starts a 30 Hz timer that reports learned
 * controller changes. prepareToPlay readies both engines and silences everything, while reset only
 * raises a flag for the audio thread.
 */
#include "processor/CorvaneAudioProcessor.h"

#include "processor/EditorFactory.h"
#include "processor/ParameterLayout.h"
#include "processor/StateIO.h"

CorvaneAudioProcessor::CorvaneAudioProcessor()
    : juce::AudioProcessor (createBusesProperties()),
      apvts (*this, &undoManager, "PARAMS", corvane::createParameterLayout()),
      engine (engineParameters, *this)
{
    cacheParameters();
    engine.attachFxParameters();
    // The oversampler's latency does not depend on the rate: hosts that ask before the first
    // prepare already get the right figure.
    setLatencySamples (engine.getLatencySamples());

    bindPerformParameters();

    // Sized from the cached list, so cacheParameters must run first; there is one value and one
    // flag per parameter index, the same index indexOfParameter returns.
    const auto numParameters = parameters.size();
    pendingLearnValue = std::make_unique<std::atomic<float>[]> (numParameters);
    pendingLearnFlag = std::make_unique<std::atomic<std::uint8_t>[]> (numParameters);
    for (size_t i = 0; i < numParameters; ++i)
    {
        pendingLearnValue[i].store (0.0f, std::memory_order_relaxed);
        pendingLearnFlag[i].store (0, std::memory_order_relaxed);
    }

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            apvts.addParameterListener (parameter->getParameterID(), &dirtyTracker);

    loadInitPreset();

    startTimerHz (30);
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
    // The timer is stopped before the listeners go, so no learned-change report runs during
    // teardown.
    stopTimer();
    for (auto* parameter : parameters)
        if (parameter != nullptr)
            apvts.removeParameterListener (parameter->getParameterID(), &dirtyTracker);
}

juce::AudioProcessor::BusesProperties CorvaneAudioProcessor::createBusesProperties()
{
    return BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo(), true);
}

void CorvaneAudioProcessor::cacheParameters()
{
    const auto& all = getParameters();
    parameters.reserve ((size_t) all.size());
    rawValues.reserve ((size_t) all.size());

    for (auto* parameter : all)
    {
        // A parameter that is not ranged keeps a null slot in both vectors, so their indices still
        // match getParameters().
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        parameters.push_back (ranged);
        rawValues.push_back (ranged != nullptr ? apvts.getRawParameterValue (ranged->getParameterID()) : nullptr);
    }

    lfoSyncBpmValue = apvts.getRawParameterValue ("lfoSyncBpm");
    macroBank.bind (apvts);
}

// Linear search over the cached parameters; -1 when no ranged parameter has the identifier.
int CorvaneAudioProcessor::indexOfParameter (const juce::String& identifier) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameters[i]->getParameterID() == identifier)
            return (int) i;
    return -1;
}

//==================================================================================================
void CorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    setLatencySamples (engine.getLatencySamples());
    perform.prepare (sampleRate);
    // Everything is already silenced here, so a reset requested before prepare is cleared instead
    // of being run again on the first block.
    stopSounding();
    soundResetRequested.store (false);
    // Silent now, so the first block starts at its own gain: full when heard, none when bypassed.
    outputFadeFromFirstBlock = true;
}

void CorvaneAudioProcessor::reset()
{
    // Hosts call this from whichever thread they like: the audio thread takes it at its next block.
    soundResetRequested.store (true, std::memory_order_release);
}

void CorvaneAudioProcessor::stopSounding()
{
    engine.reset();
    clearNoteState();
}

void CorvaneAudioProcessor::clearNoteState()
{
    heldNotes.clear();
    publishHeldNotes();
    keysOwnVoice = false;
    perform.resetRunState();
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    // Only a stereo or mono main output is accepted.
    return main == juce::AudioChannelSet::stereo() || main == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor() { return corvane::createProcessorEditor (*this); }

//==================================================================================================
void CorvaneAudioProcessor::timerCallback() { reportLearnedParameterChanges(); }

void CorvaneAudioProcessor::markEditedBesideParameters()
{
    presetDirty.store (true);
    updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true));
}

void CorvaneAudioProcessor::DirtyTracker::parameterChanged (const juce::String&, float)
{
    // Parameter writes made while suppressDirtyTracking is set leave the preset clean.
    if (! processor.suppressDirtyTracking.load (std::memory_order_relaxed))
        processor.presetDirty.store (true, std::memory_order_relaxed);
}

//==================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneAudioProcessor(); }
