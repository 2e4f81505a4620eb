/*
 * Forwards the processor's macro calls to its MacroBank. It sends a change message to the macros'
 * listeners after randomise, reset and rename. A rename also marks the state as edited beside the
 * parameters.
 */
#include "processor/CorvaneAudioProcessor.h"
#include "processor/StateIO.h"

// The macros' operations are the bank's; the processor adds what the editor and the host must hear.

std::array<corvane::MacroDefinition, CorvaneAudioProcessor::numMacros> CorvaneAudioProcessor::defaultMacroDefinitions()
{
    return corvane::MacroBank::defaultDefinitions();
}

float CorvaneAudioProcessor::getMacroValue (int index) const { return macroBank.getValue (index); }

void CorvaneAudioProcessor::setMacroValue (int index, float value, int gesture) { macroBank.setValue (index, value, gesture); }

void CorvaneAudioProcessor::randomiseMacro (int index, float amount)
{
    // Only a valid index sends a message, since randomise returns false for any other.
    if (macroBank.randomise (index, amount))
        macrosChanged.sendChangeMessage();
}

void CorvaneAudioProcessor::randomiseAllMacros (float amount)
{
    macroBank.randomiseAll (amount);
    // Sent without a check, because randomiseAll walks only valid indices.
    macrosChanged.sendChangeMessage();
}

void CorvaneAudioProcessor::resetMacros()
{
    macroBank.resetValues();
    macrosChanged.sendChangeMessage();
}

juce::String CorvaneAudioProcessor::getMacroName (int index) const { return macroBank.getName (index); }

void CorvaneAudioProcessor::setMacroName (int index, const juce::String& name)
{
    // The name passes through withinTypedNameLength before it is stored. An index outside the bank
    // stops here, with nothing marked and no message sent.
    if (! macroBank.setName (index, corvane::presets::withinTypedNameLength (name)))
        return;

    markEditedBesideParameters();
    macrosChanged.sendChangeMessage();
}

juce::String CorvaneAudioProcessor::getMacroDestination (int index) const { return macroBank.getDestination (index); }

corvane::MacroTarget CorvaneAudioProcessor::getMacroTarget (int index, int target) const { return macroBank.getTarget (index, target); }

std::array<corvane::MacroTarget, corvane::MacroBank::numTargets> CorvaneAudioProcessor::getMacroTargets (int index) const { return macroBank.getTargets (index); }

bool CorvaneAudioProcessor::isMacroAssigned (int index) const { return macroBank.isAssigned (index); }
