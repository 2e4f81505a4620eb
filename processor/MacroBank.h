#pragma once

#include "dsp/ModulationIds.h"
#include "processor/ProcessorTypes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

namespace corvane
{
/** The four macros: their names and destinations (saved beside the parameters), the value each shows,
    and what their value parameters and target routes in the parameter tree say. The shown value
    follows the value parameter: the audio thread refreshes it once per block, a move from the editor
    sets it at once. */
class MacroBank
{
public:
    static constexpr int numMacros = dsp::numMacroRows;
    static constexpr int numTargets = dsp::targetsPerRow;

    /** How a value move from the editor stands in its gesture. */
    enum Gesture
    {
        gestureBegin = 0,
        gestureDrag = 1,
        gestureEnd = 2
    };

    MacroBank();

    static std::array<MacroDefinition, numMacros> defaultDefinitions();
    static bool isMacroIndex (int index) noexcept { return juce::isPositiveAndBelow (index, numMacros); }

    /** Finds the value parameters ("macro1Value" ...) and target routes in the tree, which outlives the bank. */
    void bind (juce::AudioProcessorValueTreeState& parameterTree);

    //==============================================================================================
    // Values. Any thread reads; only the message thread moves them.
    float getValue (int index) const noexcept
    {
        return isMacroIndex (index) ? shownValues[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
    }

    /** Moves the value parameter (its 0..1 range is its own normalised form), telling the host. */
    void setValue (int index, float value, int gesture);
    /** A macro at rest lands somewhere in 0..amount; one already up moves by at most amount either way.
        False for an index outside the bank. */
    bool randomise (int index, float amount);
    void randomiseAll (float amount);
    /** Every macro back to 0, each as a gesture of its own. */
    void resetValues();

    /** Audio thread, once per block: the shown values follow the value parameters. */
    void refreshValues() noexcept;
    /** After a preset load: every macro shows 0 (the load wrote 0 into the value parameters). */
    void clearValues() noexcept;
    /** After a state restore: every macro shows its value parameter's value. */
    void restoreValuesFromParameters();
    /** Writes 0 into the tree's entries for the value parameters, so a preset starts with its macros at 0. */
    void resetValuesInTree (juce::ValueTree& tree) const;

    //==============================================================================================
    // Definitions: message thread
    juce::String getName (int index) const;
    /** False for an index outside the bank. */
    bool setName (int index, const juce::String& name);
    juce::String getDestination (int index) const;

    /** Replaces any "MACROS" child of the tree with the bank's definitions. */
    void writeToState (juce::ValueTree& tree) const;
    /** Takes the definitions from the tree's "MACROS" child; what it leaves out gets the default. */
    void readFromState (const juce::ValueTree& tree);

    //==============================================================================================
    // Target routes, as the parameter tree holds them
    MacroTarget getTarget (int index, int target) const;
    std::array<MacroTarget, numTargets> getTargets (int index) const;
    bool isAssigned (int index) const;

private:
    const juce::AudioProcessorValueTreeState* parameters = nullptr;
    std::array<std::atomic<float>*, numMacros> valueRaw {};
    std::array<juce::RangedAudioParameter*, numMacros> valueParameter {};

    std::array<std::atomic<float>, numMacros> shownValues {};
    std::array<std::atomic<bool>, numMacros> forceRefresh {};

    juce::CriticalSection definitionLock;
    std::array<MacroDefinition, numMacros> definitions;
};
} // namespace corvane
