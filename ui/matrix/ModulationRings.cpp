/*
 * Drives the modulation rings of the registered knobs. RouteParameters looks up the routing
 * parameters by name once, and each refresh then builds one DestinationReport from the engine's
 * live slot outputs and the macro values. Each live knob's ring position and modulated mark are
 * then set from the report entry of its destination. countActiveRoutes reads the same cached
 * parameters.
 */
#include "ui/matrix/ModulationRings.h"

#include "processor/CorvaneAudioProcessor.h"
#include "ui/ControlRegistry.h"
#include "ui/matrix/KnobWiring.h"
#include "ui/matrix/ModulationRoutes.h"

#include <array>

namespace corvane::ui::matrix
{
namespace
{
    // The report arrays hold destinationLimit + 1 entries and are indexed by destination directly,
    // leaving index 0 unused; destinations outside 1..63 are ignored.
    constexpr int destinationLimit = 63;
    /** Ring moves smaller than this are not worth a repaint (about a third of a degree). */
    constexpr double ringRepaintStep = 1.0 / 1024.0;

    /** What every destination receives right now, read once per refresh rather than per knob. */
    struct DestinationReport
    {
        // sum adds up each slot's live output and each macro's depth times its value; routed
        // records whether any route to the destination has an audible depth.
        std::array<float, destinationLimit + 1> sum {};
        std::array<bool, destinationLimit + 1> routed {};
    };

    // A missing or non-choice parameter gives -1 and so counts as neither a source nor a
    // destination.
    int indexOf (const juce::AudioParameterChoice* choice) { return choice != nullptr ? choice->getIndex() : -1; }
    float realOf (const juce::RangedAudioParameter* parameter) { return parameter != nullptr ? realValueOf (*parameter) : 0.0f; }

    DestinationReport readDestinations (CorvaneAudioProcessor& processor, const RouteParameters& routes)
    {
        const auto& monitor = processor.engine.getModulationMonitor();
        DestinationReport report;

        for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
        {
            if (indexOf (routes.sources[slot]) <= 0)
                continue;
            // A relaxed load is enough here, because only this one value is read, with no ordering
            // against other data.
            const auto output = monitor[(size_t) dsp::modulationMonitorFirstSlotEntry + slot].load (std::memory_order_relaxed);
            for (size_t target = 0; target < (size_t) targetsPerSlot; ++target)
            {
                const auto d = indexOf (routes.slots.dests[slot][target]);
                if (d < 1 || d > destinationLimit)
                    continue;
                // The slot's output is added unscaled, once for each of its targets that names d.
                report.sum[(size_t) d] += output;
                report.routed[(size_t) d] = report.routed[(size_t) d] || isAudibleDepth (realOf (routes.slots.depths[slot][target]));
            }
        }

        for (size_t macro = 0; macro < (size_t) macroCount; ++macro)
        {
            const auto value = processor.getMacroValue ((int) macro);
            for (size_t target = 0; target < (size_t) targetsPerSlot; ++target)
            {
                const auto d = indexOf (routes.macros.dests[macro][target]);
                if (d < 1 || d > destinationLimit)
                    continue;
                const auto depth = realOf (routes.macros.depths[macro][target]);
                // A macro sitting at an inaudible value adds nothing to the sum, but an audible
                // depth still marks its destination as routed.
                if (isAudibleDepth (value))
                    report.sum[(size_t) d] += depth * value;
                report.routed[(size_t) d] = report.routed[(size_t) d] || isAudibleDepth (depth);
            }
        }
        return report;
    }

    template <int Rows>
    void lookUpTargets (juce::AudioProcessorValueTreeState& tree, RouteParameters::Targets<Rows>& targets,
                        juce::String (*destId) (int, int), juce::String (*depthId) (int, int))
    {
        for (int row = 1; row <= Rows; ++row)
            for (int target = 1; target <= targetsPerSlot; ++target)
            {
                // dynamic_cast gives null both for a missing parameter and for one that is not a
                // choice.
                targets.dests[(size_t) (row - 1)][(size_t) (target - 1)] = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (destId (row, target)));
                targets.depths[(size_t) (row - 1)][(size_t) (target - 1)] = tree.getParameter (depthId (row, target));
            }
    }
} // namespace

RouteParameters::RouteParameters (juce::AudioProcessorValueTreeState& tree)
{
    for (int slot = 1; slot <= slotCount; ++slot)
        sources[(size_t) (slot - 1)] = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (modSourceParameterId (slot)));
    lookUpTargets (tree, slots, modDestParameterId, modDepthParameterId);
    lookUpTargets (tree, macros, macroDestParameterId, macroDepthParameterId);
}

int countActiveRoutes (CorvaneAudioProcessor& processor) { return countActiveRoutes (RouteParameters (processor.apvts)); }

int countActiveRoutes (const RouteParameters& routes)
{
    int active = 0;
    for (size_t slot = 0; slot < (size_t) slotCount; ++slot)
    {
        if (indexOf (routes.sources[slot]) <= 0)
            continue;
        for (size_t target = 0; target < (size_t) targetsPerSlot; ++target)
            if (indexOf (routes.slots.dests[slot][target]) >= 1 && isAudibleDepth (realOf (routes.slots.depths[slot][target])))
            {
                // The break counts a slot once, even when several of its targets qualify.
                ++active;
                break;
            }
    }
    return active;
}

void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry)
{
    // Pruning first means that dead registrations alone do not cost a RouteParameters lookup.
    pruneKnobRegistrations (registry);
    if (! registry.knobs.empty())
        refreshModulationRings (processor, registry, RouteParameters (processor.apvts));
}

void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry, const RouteParameters& routes)
{
    // Pruned again because this overload can be called on its own.
    pruneKnobRegistrations (registry);
    if (registry.knobs.empty())
        return;

    const auto report = readDestinations (processor, routes);

    ControlRegistry::forEachLive (registry.knobs, [&report] (juce::Component& control, int d)
    {
        auto* knob = dynamic_cast<halvet::widgets::Knob*> (&control);
        if (knob == nullptr)
            return;

        const auto inRange = d >= 1 && d <= destinationLimit;
        const auto total = inRange ? report.sum[(size_t) d] : 0.0f;
        knob->setModulated (isAudibleDepth (total) || (inRange && report.routed[(size_t) d]));

        // A total in -1..1 maps onto 0..1, e.g. 0.3 gives 0.65, and a total of -2.4 clamps to 0.
        const auto ring = juce::jlimit (0.0, 1.0, (double) total * 0.5 + 0.5);
        // Going back to rest is set exactly even when the move is below the step, e.g. from 0.5002
        // to 0.5.
        const auto current = knob->getRingValue();
        // Small moves wait; coming to rest always lands exactly.
        if (std::abs (ring - current) >= ringRepaintStep || (ring == 0.5 && current != 0.5))
            knob->setRingValue (ring);
    });
}

void refreshModulationRings (CorvaneAudioProcessor& processor) { refreshModulationRings (processor, ControlRegistry::current()); }
} // namespace corvane::ui::matrix
