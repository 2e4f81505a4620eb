#pragma once

#include "dsp/ModulationMatrix.h"
#include "processor/MacroBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

class CorvaneAudioProcessor;

namespace corvane::ui::matrix
{
inline constexpr int slotCount = dsp::ModulationMatrix::numSlots;
inline constexpr int targetsPerSlot = dsp::targetsPerRow;
inline constexpr int macroCount = MacroBank::numMacros;
inline constexpr float newRouteDepth = 0.35f;

/** The one test of whether a depth makes a route count: the matrix, rings, tooltips and the active
    count all ask it. */
inline bool isAudibleDepth (float depth) noexcept { return std::abs (depth) >= 0.001f; }

juce::String modSourceParameterId (int slot);
juce::String modDepthParameterId (int slot, int target);
juce::String modDestParameterId (int slot, int target);
juce::String macroDestParameterId (int macro, int target);
juce::String macroDepthParameterId (int macro, int target);

/** The choice parameter's index, -1 when the id names no choice parameter. */
int choiceIndexOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
/** The parameter's real value (normalised value clamped and converted, not snapped); 0 when absent. */
float realValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id);
float realValueOf (CorvaneAudioProcessor& processor, const juce::String& id);
float realValueOf (const juce::RangedAudioParameter& parameter);

/** One gesture to the index; nothing when it is already there or the id is no choice. */
void setChoiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& id, int index);
/** Snapped, clamped and written in one gesture, even when unchanged. */
void setRealValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value);

/** First slot with a source whose targets reach destination; 0 when none. */
int findSlotForDestination (CorvaneAudioProcessor& processor, int destination);
/** The slot's first target on destination, whatever its source; 0 when none. */
int findTargetForDestination (CorvaneAudioProcessor& processor, int slot, int destination);
juce::RangedAudioParameter* depthParameterForDestination (CorvaneAudioProcessor& processor, int destination);
/** First slot of that source with a target on destination; 0 when none. */
int findRouteSlot (CorvaneAudioProcessor& processor, int source, int destination);
juce::RangedAudioParameter* routeDepthParameter (CorvaneAudioProcessor& processor, int slot, int destination);

/** Connects source to destination, reusing a slot of that source or taking the first empty one;
    false (and nothing written) when the matrix has no room. */
bool assignRoute (CorvaneAudioProcessor& processor, int source, int destination);
/** Empties every slot target on destination; sources and macro targets stay. */
void clearRoutesToDestination (CorvaneAudioProcessor& processor, int destination);

inline constexpr float newMacroTargetDepth = 0.5f;

/** Points a macro target at a destination (0 unassigns it); a target given a destination without
    a depth that counts gets 0.5. Each write is a gesture of its own, and nothing unchanged is written. */
void setMacroTargetDestination (CorvaneAudioProcessor& processor, int macro, int target, int destination);

/** A slot with a source reaches destination with a depth that counts, or a macro target does. */
bool hasAudibleRouteTo (CorvaneAudioProcessor& processor, int destination);
} // namespace corvane::ui::matrix
