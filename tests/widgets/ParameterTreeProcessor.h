#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace bench
{

/** The smallest processor that carries a parameter tree: one float parameter (0..1) per id. */
struct ParameterTreeProcessor : juce::AudioProcessor
{
    explicit ParameterTreeProcessor (std::initializer_list<const char*> ids)
        : tree (*this, nullptr, "PARAMS", layout (ids))
    {
    }

    explicit ParameterTreeProcessor (juce::AudioProcessorValueTreeState::ParameterLayout parameters)
        : tree (*this, nullptr, "PARAMS", std::move (parameters))
    {
    }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout (std::initializer_list<const char*> ids)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        for (auto id : ids)
            l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, id, 0.0f, 1.0f, 0.0f));
        return l;
    }

    void set (const char* id, float value) { tree.getParameter (id)->setValueNotifyingHost (value); }

    const juce::String getName() const override { return "tree"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState tree;
};

} // namespace bench
