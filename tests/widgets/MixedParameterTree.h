/*
 * Builds a processor from choice, on/off and float parameters, and registers the processor as its
 * own listener. Tests can then read how many gesture begins, gesture ends and value changes
 * reached host-side listeners. The listener is added in the constructor and removed in the
 * destructor, so the registration lasts exactly as long as the object.
 */
#pragma once

#include "ParameterTreeProcessor.h"

namespace bench
{

/** A processor whose tree holds a few choice, on/off and float parameters, and counts the
    gestures and value changes the host would see. */
struct MixedParameterTree : ParameterTreeProcessor, private juce::AudioProcessorListener
{
    MixedParameterTree() : ParameterTreeProcessor (mixedLayout())
    {
        addListener (this);
    }
    ~MixedParameterTree() override { removeListener (this); }

    // Static, so other fixtures can build a processor from this layout without the counters. The
    // defaults are "off", "a", crush enabled, delay disabled and level 0.5.
    static juce::AudioProcessorValueTreeState::ParameterLayout mixedLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "crushDither", 1 }, "Crush dither",
                                                             juce::StringArray { "off", "tpdf", "noise shaped" }, 0));
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "fiveWay", 1 }, "Five way",
                                                             juce::StringArray { "a", "b", "c", "d", "e" }, 0));
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "crushEnable", 1 }, "Crush enable", true));
        l.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "delayEnable", 1 }, "Delay enable", false));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "level", 1 }, "Level", 0.0f, 1.0f, 0.5f));
        return l;
    }

    // Meant for "crushDither" and "fiveWay". The cast and the dereference both need the id to name
    // a choice parameter.
    juce::AudioParameterChoice& choice (const char* id) { return *dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)); }

    // These only ever grow, so tests compare them before and after an action.
    int gestureStarts = 0, gestureEnds = 0, valueChanges = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++valueChanges; }
    // Processor-wide change notices are not counted.
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureStarts; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

};

} // namespace bench
