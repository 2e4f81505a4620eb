#pragma once

#include "ui/matrix/ModulationRoutes.h"

#include <array>

class CorvaneAudioProcessor;

namespace corvane::ui
{
class ControlRegistry;
}

namespace corvane::ui::matrix
{
/** The routing parameters of one processor, looked up once by name: the editor's timer reads them
    all 20 times a second. Null where the processor lacks one. */
struct RouteParameters
{
    explicit RouteParameters (juce::AudioProcessorValueTreeState& tree);

    template <int Rows>
    struct Targets
    {
        std::array<std::array<juce::AudioParameterChoice*, (size_t) targetsPerSlot>, (size_t) Rows> dests {};
        std::array<std::array<juce::RangedAudioParameter*, (size_t) targetsPerSlot>, (size_t) Rows> depths {};
    };

    std::array<juce::AudioParameterChoice*, (size_t) slotCount> sources {};
    Targets<slotCount> slots;
    Targets<macroCount> macros;
};

/** Slots with a source and at least one destination reached with a depth that counts. */
int countActiveRoutes (CorvaneAudioProcessor& processor);
int countActiveRoutes (const RouteParameters& routes);

/** Sets every registered knob's ring from the live slot outputs and macro values, and its
    modulated mark; repaints only knobs whose ring moved visibly or whose mark changed. */
void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry);
void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry, const RouteParameters& routes);
void refreshModulationRings (CorvaneAudioProcessor& processor);
} // namespace corvane::ui::matrix
