/*
 * Counts the modulation matrix slots that actually route something by reading raw parameter values
 * from the processor's parameter tree. The ids are built as "mod<slot>Source" and
 * "mod<slot>Target<n>Dest"/"Depth", with 1-based slots and targets. A missing parameter reads as
 * 0, which makes that slot or target inactive. For example, slot 3 with source 2 and target 5 at
 * dest 4, depth −0.2 counts once.
 */
#include "ui/ModulationRoutes.h"

#include "processor/CorvaneAudioProcessor.h"

#include <cmath>

namespace corvane::ui::matrix
{
namespace
{
constexpr int slotCount = 8, targetsPerSlot = 8;

float rawValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float missing)
{
    auto* raw = parameters.getRawParameterValue (id);
    // A relaxed load suffices because the count only reads values for display and orders nothing
    // else.
    return raw != nullptr ? raw->load (std::memory_order_relaxed) : missing;
}

bool slotIsActive (juce::AudioProcessorValueTreeState& parameters, int slot)
{
    const auto prefix = "mod" + juce::String (slot);
    if (rawValue (parameters, prefix + "Source", 0.0f) <= 0.0f)
        return false;
    for (int target = 1; target <= targetsPerSlot; ++target)
    {
        const auto targetPrefix = prefix + "Target" + juce::String (target);
        // A destination below 1 means no target. Depth counts in either sign.
        if (rawValue (parameters, targetPrefix + "Dest", 0.0f) >= 1.0f
            && std::abs (rawValue (parameters, targetPrefix + "Depth", 0.0f)) > 0.001f)
            return true;
    }
    return false;
}
} // namespace

int countActiveRoutes (CorvaneAudioProcessor& processor)
{
    int active = 0;
    for (int slot = 1; slot <= slotCount; ++slot)
        active += slotIsActive (processor.apvts, slot) ? 1 : 0;
    return active;
}
} // namespace corvane::ui::matrix
