/*
 * Holds the macros' definitions under a lock and their shown values in atomics. It reaches the
 * macro value parameters and target routes through the parameter tree that bind hands it. The
 * editor moves values through setValue, which notifies the host inside begin/end gestures. The
 * audio thread's refreshValues then copies each parameter's current value into the shown value.
 * Definitions are written to and read from a macros child of the saved state, with defaults
 * filling any gap, while target routes are read from each macro's Dest and Depth parameters by
 * generated ids.
 */
#include "processor/MacroBank.h"

#include "processor/StateIO.h"

#include <cmath>

namespace corvane
{
namespace
{
namespace ids = presets::ids;

// A parameter value closer than this to the shown value is not stored, unless a forced refresh is
// pending.
constexpr float changeThreshold = 0.000001f;

// Ids are 1-based while indices are 0-based: index 0 gives "macro1Value".
juce::String valueId (int index) { return "macro" + juce::String (index + 1) + "Value"; }

// Index 1, target 2 and suffix "Dest" give "macro2Target3Dest".
juce::String targetId (int index, int target, const char* suffix)
{
    return "macro" + juce::String (index + 1) + "Target" + juce::String (target + 1) + suffix;
}
} // namespace

MacroBank::MacroBank()
{
    const juce::ScopedLock lock (definitionLock);
    definitions = defaultDefinitions();
}

std::array<MacroDefinition, MacroBank::numMacros> MacroBank::defaultDefinitions()
{
    return { { { "GROW", "drive", 0.35f },
               { "MOTION", "oscDrift", 0.4f },
               { "WEIGHT", "filterCutoff", -0.4f },
               { "AIR", "noiseLevel", 0.55f } } };
}

void MacroBank::bind (juce::AudioProcessorValueTreeState& parameterTree)
{
    parameters = &parameterTree;
    for (int k = 0; k < numMacros; ++k)
    {
        const auto id = valueId (k);
        // The tree gives null for an id it lacks, so every reader checks each pointer before use.
        valueRaw[(size_t) k] = parameterTree.getRawParameterValue (id);
        valueParameter[(size_t) k] = parameterTree.getParameter (id);
    }
}

//==================================================================================================
void MacroBank::setValue (int index, float value, int gesture)
{
    if (! isMacroIndex (index))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, value);
    // The shown value changes at once, before the parameter or any block's refresh, and it changes
    // even when no parameter is bound.
    shownValues[(size_t) index].store (clamped, std::memory_order_relaxed);

    auto* parameter = valueParameter[(size_t) index];
    if (parameter == nullptr)
        return;

    // Begin and end wrap the write so a whole drag reaches the host as one gesture; gestureDrag
    // writes with neither.
    if (gesture == gestureBegin)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (clamped);

    if (gesture == gestureEnd)
        parameter->endChangeGesture();
}

bool MacroBank::randomise (int index, float amount)
{
    if (! isMacroIndex (index))
        return false;

    const auto spread = juce::jlimit (0.0f, 1.0f, amount);
    const auto current = getValue (index);
    const auto r = juce::Random::getSystemRandom().nextFloat();
    // A macro at or under 0.001 counts as at rest and lands in 0..spread. Otherwise r maps to
    // -1..1 and the move is clamped: current 0.5, spread 0.2 and r 0.75 give 0.5 + 0.5 * 0.2 =
    // 0.6.
    const auto next = current <= 0.001f ? r * spread : juce::jlimit (0.0f, 1.0f, current + (2.0f * r - 1.0f) * spread);

    // Three calls make one host gesture: the begin call writes the current value, then the new
    // value is written and the gesture closed.
    setValue (index, current, gestureBegin);
    setValue (index, next, gestureDrag);
    setValue (index, next, gestureEnd);
    return true;
}

void MacroBank::randomiseAll (float amount)
{
    for (int index = 0; index < numMacros; ++index)
        randomise (index, amount);
}

void MacroBank::resetValues()
{
    for (int index = 0; index < numMacros; ++index)
    {
        setValue (index, getValue (index), gestureBegin);
        setValue (index, 0.0f, gestureDrag);
        setValue (index, 0.0f, gestureEnd);
    }
}

void MacroBank::refreshValues() noexcept
{
    for (size_t k = 0; k < (size_t) numMacros; ++k)
    {
        // The raw value goes first: a learned controller writes it before the parameter object hears of it.
        auto* parameter = valueParameter[k];
        auto* raw = valueRaw[k];
        float source = 0.0f;
        if (parameter != nullptr && raw != nullptr)
            source = parameter->convertTo0to1 (raw->load (std::memory_order_relaxed));
        else if (parameter != nullptr)
            source = parameter->getValue();
        else if (raw != nullptr)
            source = raw->load (std::memory_order_relaxed);
        else
            continue;

        // The raw-only path gives the stored value unconverted; the clamp keeps it within 0..1
        // either way.
        const auto value = juce::jlimit (0.0f, 1.0f, source);
        // Exchange clears the flag as it reads it, so a forced store happens on one block only,
        // even when the value sits within the threshold.
        const auto forced = forceRefresh[k].exchange (false);
        if (forced || std::abs (value - shownValues[k].load (std::memory_order_relaxed)) > changeThreshold)
            shownValues[k].store (value, std::memory_order_relaxed);
    }
}

void MacroBank::clearValues() noexcept
{
    for (size_t k = 0; k < (size_t) numMacros; ++k)
    {
        shownValues[k].store (0.0f, std::memory_order_relaxed);
        forceRefresh[k] = false;
    }
}

void MacroBank::restoreValuesFromParameters()
{
    for (size_t k = 0; k < (size_t) numMacros; ++k)
    {
        auto value = 0.0f;
        if (valueParameter[k] != nullptr)
            value = valueParameter[k]->getValue();
        else if (valueRaw[k] != nullptr)
            value = valueRaw[k]->load();

        value = juce::jlimit (0.0f, 1.0f, presets::finiteOr (value, 0.0f));
        shownValues[k].store (value, std::memory_order_relaxed);
        // Only a macro restored above 0 forces its next refresh.
        forceRefresh[k] = value > 0.0f;
    }
}

// Writing 0 into the tree before it replaces the state lets the parameters, the tree and the host all
// take the same value, so a save right after the load stores it too.
void MacroBank::resetValuesInTree (juce::ValueTree& tree) const
{
    // Each value parameter is matched to the tree children whose id property equals its parameter
    // ID, and receives the real value that position 0 converts to.
    for (const auto* parameter : valueParameter)
        if (parameter != nullptr)
            for (auto child : tree)
                if (child[ids::id].toString() == parameter->getParameterID())
                    child.setProperty (ids::value, parameter->convertFrom0to1 (0.0f), nullptr);
}

//==================================================================================================
juce::String MacroBank::getName (int index) const
{
    if (! isMacroIndex (index))
        return {};

    const juce::ScopedLock lock (definitionLock);
    return definitions[(size_t) index].name;
}

bool MacroBank::setName (int index, const juce::String& name)
{
    if (! isMacroIndex (index))
        return false;

    const juce::ScopedLock lock (definitionLock);
    definitions[(size_t) index].name = name;
    return true;
}

juce::String MacroBank::getDestination (int index) const
{
    if (! isMacroIndex (index))
        return {};

    const juce::ScopedLock lock (definitionLock);
    return definitions[(size_t) index].destinationId;
}

void MacroBank::writeToState (juce::ValueTree& tree) const
{
    presets::removeAllChildrenOfType (tree, ids::macros);

    juce::ValueTree macros (ids::macros);
    {
        const juce::ScopedLock lock (definitionLock);
        for (int k = 0; k < numMacros; ++k)
        {
            const auto& definition = definitions[(size_t) k];
            // Each entry carries its index, so readFromState places it by index rather than by
            // child order.
            macros.appendChild (juce::ValueTree (ids::macro, { { ids::index, k },
                                                               { ids::name, definition.name },
                                                               { ids::dest, definition.destinationId },
                                                               { ids::depth, (double) definition.depth } }),
                                nullptr);
        }
    }
    tree.appendChild (macros, nullptr);
}

void MacroBank::readFromState (const juce::ValueTree& tree)
{
    // Starting from the defaults means a macro missing from the state keeps its default, not the
    // current definition.
    auto read = defaultDefinitions();

    for (const auto& macro : tree.getChildWithName (ids::macros))
    {
        if (! macro.hasType (ids::macro))
            continue;
        // A child without an index reads as -1 and is skipped; a later child with the same index
        // overwrites an earlier one.
        const int index = macro.getProperty (ids::index, -1);
        if (index < 0 || index >= numMacros)
            continue;

        auto& definition = read[(size_t) index];
        definition.name = macro.getProperty (ids::name, definition.name).toString();
        definition.destinationId = macro.getProperty (ids::dest, definition.destinationId).toString();
        // Depth is kept within -1..1, with the default's depth given to finiteOr as its fallback.
        definition.depth = juce::jlimit (-1.0f, 1.0f, presets::finiteOr (macro[ids::depth], definition.depth));
    }

    // The lock is held only for the final copy, never while the tree is parsed.
    const juce::ScopedLock lock (definitionLock);
    for (size_t k = 0; k < read.size(); ++k)
        definitions[k] = std::move (read[k]);
}

//==================================================================================================
MacroTarget MacroBank::getTarget (int index, int target) const
{
    MacroTarget result;
    // Without a bound tree, or for an index or target out of range, a default MacroTarget is
    // returned.
    if (parameters == nullptr || ! isMacroIndex (index) || ! juce::isPositiveAndBelow (target, numTargets))
        return result;

    result.targetNumber = target + 1;

    if (auto* destination = dynamic_cast<juce::AudioParameterChoice*> (parameters->getParameter (targetId (index, target, "Dest"))))
    {
        result.destinationIndex = destination->getIndex();
        // Choice 0 means unassigned. A name is looked up only for an index inside the choice list;
        // otherwise it stays empty and becomes UNASSIGNED below.
        result.assigned = result.destinationIndex > 0;
        if (result.assigned && result.destinationIndex < destination->choices.size())
            result.destinationName = destination->choices[result.destinationIndex];
    }

    if (result.destinationName.isEmpty())
        result.destinationName = "UNASSIGNED";

    // Depth is read as the raw value, in the parameter's real units.
    if (auto* depth = parameters->getRawParameterValue (targetId (index, target, "Depth")))
        result.depth = depth->load (std::memory_order_relaxed);

    return result;
}

std::array<MacroTarget, MacroBank::numTargets> MacroBank::getTargets (int index) const
{
    std::array<MacroTarget, numTargets> targets;
    for (int target = 0; target < numTargets; ++target)
        targets[(size_t) target] = getTarget (index, target);
    return targets;
}

bool MacroBank::isAssigned (int index) const
{
    if (parameters == nullptr || ! isMacroIndex (index))
        return false;

    // Returns true as soon as any target's Dest choice is above 0; a Dest parameter that is not a
    // choice is passed over.
    for (int target = 0; target < numTargets; ++target)
        if (auto* destination = dynamic_cast<juce::AudioParameterChoice*> (parameters->getParameter (targetId (index, target, "Dest"))))
            if (destination->getIndex() > 0)
                return true;

    return false;
}
} // namespace corvane
