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
    constexpr int destinationLimit = 63;
    /** Ring moves smaller than this are not worth a repaint (about a third of a degree). */
    constexpr double ringRepaintStep = 1.0 / 1024.0;

    /** What every destination receives right now, read once per refresh rather than per knob. */
    struct DestinationReport
    {
        std::array<float, destinationLimit + 1> sum {};
        std::array<bool, destinationLimit + 1> routed {};
    };

    DestinationReport readDestinations (CorvaneAudioProcessor& processor)
    {
        auto& tree = processor.apvts;
        const auto& monitor = processor.engine.getModulationMonitor();
        DestinationReport report;

        for (int slot = 1; slot <= slotCount; ++slot)
        {
            if (choiceIndexOf (tree, modSourceParameterId (slot)) <= 0)
                continue;
            const auto output = monitor[(size_t) (dsp::modulationMonitorFirstSlotEntry + slot - 1)].load (std::memory_order_relaxed);
            for (int target = 1; target <= targetsPerSlot; ++target)
            {
                const auto d = choiceIndexOf (tree, modDestParameterId (slot, target));
                if (d < 1 || d > destinationLimit)
                    continue;
                report.sum[(size_t) d] += output;
                report.routed[(size_t) d] = report.routed[(size_t) d]
                                            || isAudibleDepth (realValueOf (tree, modDepthParameterId (slot, target)));
            }
        }

        for (int macro = 1; macro <= macroCount; ++macro)
        {
            const auto value = processor.getMacroValue (macro - 1);
            for (int target = 1; target <= targetsPerSlot; ++target)
            {
                const auto d = choiceIndexOf (tree, macroDestParameterId (macro, target));
                if (d < 1 || d > destinationLimit)
                    continue;
                const auto depth = realValueOf (tree, macroDepthParameterId (macro, target));
                if (isAudibleDepth (value))
                    report.sum[(size_t) d] += depth * value;
                report.routed[(size_t) d] = report.routed[(size_t) d] || isAudibleDepth (depth);
            }
        }
        return report;
    }
} // namespace

int countActiveRoutes (CorvaneAudioProcessor& processor)
{
    auto& tree = processor.apvts;
    int active = 0;
    for (int slot = 1; slot <= slotCount; ++slot)
    {
        if (choiceIndexOf (tree, modSourceParameterId (slot)) <= 0)
            continue;
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, modDestParameterId (slot, target)) >= 1
                && isAudibleDepth (realValueOf (tree, modDepthParameterId (slot, target))))
            {
                ++active;
                break;
            }
    }
    return active;
}

void refreshModulationRings (CorvaneAudioProcessor& processor, ControlRegistry& registry)
{
    pruneKnobRegistrations (registry);
    if (registry.knobs.empty())
        return;

    const auto report = readDestinations (processor);

    ControlRegistry::forEachLive (registry.knobs, [&report] (juce::Component& control, int d)
    {
        auto* knob = dynamic_cast<halvet::widgets::Knob*> (&control);
        if (knob == nullptr)
            return;

        const auto inRange = d >= 1 && d <= destinationLimit;
        const auto total = inRange ? report.sum[(size_t) d] : 0.0f;
        knob->setModulated (isAudibleDepth (total) || (inRange && report.routed[(size_t) d]));

        const auto ring = juce::jlimit (0.0, 1.0, (double) total * 0.5 + 0.5);
        const auto current = knob->getRingValue();
        // Small moves wait; coming to rest always lands exactly.
        if (std::abs (ring - current) >= ringRepaintStep || (ring == 0.5 && current != 0.5))
            knob->setRingValue (ring);
    });
}

void refreshModulationRings (CorvaneAudioProcessor& processor) { refreshModulationRings (processor, ControlRegistry::current()); }
} // namespace corvane::ui::matrix
