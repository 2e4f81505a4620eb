/*
 * Checks what a new CorvaneAudioProcessor reports to the plugin framework and which bus layouts it
 * accepts. outputLayout builds a layout with one output bus, plus one input bus only when an
 * enabled input set is given.
 */
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout outputLayout (juce::AudioChannelSet output, juce::AudioChannelSet input = {})
{
    Layout layout;
    // A default-constructed AudioChannelSet is disabled, so leaving out the input keeps inputBuses
    // empty.
    if (! input.isDisabled())
        layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
} // namespace

TEST (ProcessorLifecycle, FreshProcessorAnswersTheFramework)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Corvane");
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 8.0);
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 0);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Out");

    // Every new instance starts on the init sound, clean, with nothing to undo.
    EXPECT_EQ (processor.getPresetSource(), "factory:init_clean.xml");
    EXPECT_EQ (processor.getPresetName(), "init clean");
    EXPECT_FALSE (processor.presetDirty.load());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST (ProcessorLifecycle, BusLayouts)
{
    CorvaneAudioProcessor processor;
    // Stereo and mono outputs are accepted, even with a stereo input, while a 5.1 output is
    // refused.
    EXPECT_TRUE (processor.isBusesLayoutSupported (outputLayout (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (processor.isBusesLayoutSupported (outputLayout (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (processor.isBusesLayoutSupported (outputLayout (juce::AudioChannelSet::mono(),
                                                                     juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (processor.isBusesLayoutSupported (outputLayout (juce::AudioChannelSet::create5point1())));

    // A layout with no buses at all is refused.
    Layout empty;
    EXPECT_FALSE (processor.isBusesLayoutSupported (empty));
}
