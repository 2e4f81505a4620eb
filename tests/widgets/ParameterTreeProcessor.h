/*
 * Gives tests a processor that owns an AudioProcessorValueTreeState. The tree is built either from
 * a list of ids, each becoming a 0..1 float parameter with default 0, or from a given layout.
 * set() changes a parameter the way a host does, notifying the parameter's listeners.
 */
#pragma once

#include "tests/support/QuietProcessor.h"

namespace bench
{

/** The smallest processor that carries a parameter tree: one float parameter (0..1) per id. */
struct ParameterTreeProcessor : testsupport::QuietProcessor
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

    // The id must name a parameter of the tree. The value is normalised to 0..1.
    void set (const char* id, float value) { tree.getParameter (id)->setValueNotifyingHost (value); }

    // Built in the constructors with this processor as owner, no undo manager and the state type
    // "PARAMS".
    juce::AudioProcessorValueTreeState tree;
};

} // namespace bench
