#include "processor/CorvaneAudioProcessor.h"

#include "processor/ParameterLayout.h"
#include "processor/StateIO.h"
#include "ui/Editor.h"

namespace
{
constexpr const char* performValueIds[] = { "keyRoot",        "keyScale",    "performMode", "holdReleaseMode",
                                            "seqRetrigger",   "patternRoot", "patternSyncDiv", "arpMode",
                                            "arpRate",        "arpOctaves",  "arpGate",     "arpSwing" };
} // namespace

CorvaneAudioProcessor::CorvaneAudioProcessor()
    : juce::AudioProcessor (createBusesProperties()),
      apvts (*this, &undoManager, "PARAMS", corvane::createParameterLayout()),
      engine (apvts, *this)
{
    midiLearnMap.fill (-1);
    cacheParameters();
    engine.attachFxParameters (apvts);

    for (size_t i = 0; i < performValues.size(); ++i)
        performValues[i] = apvts.getRawParameterValue (performValueIds[i]);

    const auto numParameters = parameters.size();
    pendingLearnValue = std::make_unique<float[]> (numParameters);
    pendingLearnFlag = std::make_unique<std::atomic<std::uint8_t>[]> (numParameters);
    for (size_t i = 0; i < numParameters; ++i)
    {
        pendingLearnValue[i] = 0.0f;
        pendingLearnFlag[i].store (0, std::memory_order_relaxed);
    }

    for (auto* parameter : parameters)
        if (parameter != nullptr)
            apvts.addParameterListener (parameter->getParameterID(), &dirtyTracker);

    {
        const juce::ScopedLock lock (macroLock);
        macroDefinitions = corvane::presets::defaultMacroDefinitions();
    }
    loadInitPreset();

    startTimerHz (30);
}

CorvaneAudioProcessor::~CorvaneAudioProcessor()
{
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
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        parameters.push_back (ranged);
        rawValues.push_back (ranged != nullptr ? apvts.getRawParameterValue (ranged->getParameterID()) : nullptr);
    }

    lfoSyncBpmValue = apvts.getRawParameterValue ("lfoSyncBpm");
    for (int k = 0; k < numMacros; ++k)
    {
        const auto id = "macro" + juce::String (k + 1) + "Value";
        macroValueRaw[(size_t) k] = apvts.getRawParameterValue (id);
        macroValueParameter[(size_t) k] = apvts.getParameter (id);
    }
}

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
    engine.reset();
    setLatencySamples (engine.getLatencySamples());

    heldNoteCount = 0;
    for (auto& word : heldMask)
        word.store (0, std::memory_order_relaxed);
    lastNote.store (-1, std::memory_order_relaxed);

    perform.sampleRate = juce::jmax (sampleRate, 1.0);
}

void CorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;
    juce::ignoreUnused (midi);

    buffer.clear();
    engine.render (buffer, 0, buffer.getNumSamples());
    engine.processOutput (buffer, getSampleRate());
}

bool CorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::stereo() || main == juce::AudioChannelSet::mono();
}

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor() { return new corvane::ui::Editor (*this); }

//==================================================================================================
void CorvaneAudioProcessor::timerCallback()
{
    if (pendingLearnValue == nullptr || pendingLearnFlag == nullptr)
        return;

    for (size_t i = 0; i < parameters.size(); ++i)
        if (pendingLearnFlag[i].exchange (0) != 0 && parameters[i] != nullptr)
            parameters[i]->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, pendingLearnValue[i]));
}

void CorvaneAudioProcessor::DirtyTracker::parameterChanged (const juce::String&, float)
{
    if (! processor.suppressDirtyTracking.load (std::memory_order_relaxed))
        processor.presetDirty.store (true, std::memory_order_relaxed);
}

//==================================================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new CorvaneAudioProcessor(); }
