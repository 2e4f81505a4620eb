/*
 * Names, reads and writes the routing parameters and answers route questions for the editor.
 * Parameter IDs come from tables built once, and lookups go through the processor's value tree by
 * those IDs. Writes are each wrapped in a begin/end gesture, and the route operations skip values
 * the parameter already holds. Slots, macros and targets are numbered from 1, and a choice index
 * of 0 means no source or no destination.
 */
#include "ui/matrix/ModulationRoutes.h"

#include "processor/CorvaneAudioProcessor.h"

#include <array>

namespace corvane::ui::matrix
{
namespace
{
    juce::AudioProcessorValueTreeState& treeOf (CorvaneAudioProcessor& processor) { return processor.apvts; }

    // The host receives one complete gesture per write; the normalised value is clamped to 0..1
    // first.
    void writeInOneGesture (juce::RangedAudioParameter& parameter, float normalised)
    {
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
        parameter.endChangeGesture();
    }

    // Returns a 1-based target, or 0 when none matches; with destination 0 it finds the first free
    // target.
    int firstTargetWithDest (juce::AudioProcessorValueTreeState& tree, int slot, int destination)
    {
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, modDestParameterId (slot, target)) == destination)
                return target;
        return 0;
    }
} // namespace

namespace
{
    juce::String targetId (const char* prefix, int row, int target, const char* suffix)
    {
        // E.g. "mod", 2, 3, "Depth" gives "mod2Target3Depth".
        return prefix + juce::String (row) + "Target" + juce::String (target) + suffix;
    }

    /** The route identifiers, built once: the editor's timers look them up many times a second. */
    template <int Rows>
    class TargetIdTable
    {
    public:
        // The prefix and suffix pointers are kept for the out-of-range fallback, so they must
        // outlive the table; the tables below pass string literals.
        TargetIdTable (const char* prefixToUse, const char* suffixToUse) : prefix (prefixToUse), suffix (suffixToUse)
        {
            for (int row = 1; row <= Rows; ++row)
                for (int target = 1; target <= targetsPerSlot; ++target)
                    ids[(size_t) (row - 1)][(size_t) (target - 1)] = targetId (prefix, row, target, suffix);
        }

        juce::String operator() (int row, int target) const
        {
            // An out-of-range row or target is built on demand, so it follows the same naming
            // pattern as the cached IDs.
            if (row < 1 || row > Rows || target < 1 || target > targetsPerSlot)
                return targetId (prefix, row, target, suffix);
            return ids[(size_t) (row - 1)][(size_t) (target - 1)];
        }

    private:
        const char* prefix;
        const char* suffix;
        std::array<std::array<juce::String, (size_t) targetsPerSlot>, (size_t) Rows> ids;
    };
} // namespace

juce::String modSourceParameterId (int slot)
{
    // Built once on the first call; static local initialisation runs only once even if threads
    // race on it.
    static const auto ids = []
    {
        std::array<juce::String, (size_t) slotCount> built;
        for (int s = 1; s <= slotCount; ++s)
            built[(size_t) (s - 1)] = "mod" + juce::String (s) + "Source";
        return built;
    }();
    if (slot < 1 || slot > slotCount)
        return "mod" + juce::String (slot) + "Source";
    return ids[(size_t) (slot - 1)];
}

namespace
{
    struct TargetIdTables
    {
        TargetIdTable<slotCount> modDepth { "mod", "Depth" }, modDest { "mod", "Dest" };
        TargetIdTable<macroCount> macroDest { "macro", "Dest" }, macroDepth { "macro", "Depth" };
    };

    const TargetIdTables& targetIds()
    {
        // All four tables are created together on first use and then shared by the ID functions
        // below.
        static const TargetIdTables tables;
        return tables;
    }
} // namespace

juce::String modDepthParameterId (int slot, int target) { return targetIds().modDepth (slot, target); }
juce::String modDestParameterId (int slot, int target) { return targetIds().modDest (slot, target); }
juce::String macroDestParameterId (int macro, int target) { return targetIds().macroDest (macro, target); }
juce::String macroDepthParameterId (int macro, int target) { return targetIds().macroDepth (macro, target); }

// Gives -1 for a missing or non-choice parameter, so callers that test for > 0 treat it as unset.
int choiceIndexOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        return choice->getIndex();
    return -1;
}

float realValueOf (const juce::RangedAudioParameter& parameter)
{
    // The normalised value is clamped before it is converted, so the result stays inside the
    // range.
    return parameter.getNormalisableRange().convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter.getValue()));
}

float realValueOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    if (const auto* parameter = tree.getParameter (id))
        return realValueOf (*parameter);
    // A missing parameter reads as 0, which callers take as no depth.
    return 0.0f;
}

float realValueOf (CorvaneAudioProcessor& processor, const juce::String& id) { return realValueOf (treeOf (processor), id); }

void setChoiceIndex (juce::AudioProcessorValueTreeState& tree, const juce::String& id, int index)
{
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id));
    // Fewer than two choices would divide by zero below, and an unchanged index needs no write.
    if (choice == nullptr || choice->choices.size() < 2 || choice->getIndex() == index)
        return;
    // Index over the last index, e.g. index 3 of 5 choices gives 3 / 4 = 0.75.
    writeInOneGesture (*choice, (float) index / (float) (choice->choices.size() - 1));
}

namespace
{
    /** The value made legal by the range, normalised. */
    float legalNormalised (const juce::RangedAudioParameter& parameter, float value)
    {
        const auto& range = parameter.getNormalisableRange();
        // Snaps to the range's interval, clamps to its ends, then normalises.
        const auto legal = juce::jlimit (range.start, range.end, range.snapToLegalValue (value));
        return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (legal));
    }

    /** What the route operations write: nothing when the parameter already holds the value. */
    void changeRealValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
    {
        // Unlike setRealValue, this writes only on a change, sparing the host a redundant gesture.
        if (auto* parameter = tree.getParameter (id))
            if (const auto normalised = legalNormalised (*parameter, value); parameter->getValue() != normalised)
                writeInOneGesture (*parameter, normalised);
    }
} // namespace

void setRealValue (juce::AudioProcessorValueTreeState& tree, const juce::String& id, float value)
{
    if (auto* parameter = tree.getParameter (id))
        writeInOneGesture (*parameter, legalNormalised (*parameter, value));
}

// Returns the first slot with a source that has any target on the destination, whatever its depth;
// 0 when there is none.
int findSlotForDestination (CorvaneAudioProcessor& processor, int destination)
{
    auto& tree = treeOf (processor);
    for (int slot = 1; slot <= slotCount; ++slot)
        if (choiceIndexOf (tree, modSourceParameterId (slot)) > 0 && firstTargetWithDest (tree, slot, destination) > 0)
            return slot;
    return 0;
}

int findTargetForDestination (CorvaneAudioProcessor& processor, int slot, int destination)
{
    return firstTargetWithDest (treeOf (processor), slot, destination);
}

juce::RangedAudioParameter* depthParameterForDestination (CorvaneAudioProcessor& processor, int destination)
{
    const auto slot = findSlotForDestination (processor, destination);
    return slot > 0 ? routeDepthParameter (processor, slot, destination) : nullptr;
}

// Same search, restricted to slots whose source equals the given one.
int findRouteSlot (CorvaneAudioProcessor& processor, int source, int destination)
{
    auto& tree = treeOf (processor);
    for (int slot = 1; slot <= slotCount; ++slot)
        if (choiceIndexOf (tree, modSourceParameterId (slot)) == source && firstTargetWithDest (tree, slot, destination) > 0)
            return slot;
    return 0;
}

juce::RangedAudioParameter* routeDepthParameter (CorvaneAudioProcessor& processor, int slot, int destination)
{
    if (slot <= 0)
        return nullptr;
    const auto target = findTargetForDestination (processor, slot, destination);
    return target > 0 ? processor.apvts.getParameter (modDepthParameterId (slot, target)) : nullptr;
}

// Tries in order: a slot of this source already aimed at the destination, which is revived if
// silent; a free target in a slot of this source; the first slot with no source. Returns false
// only when all three fail. E.g. if slot 2 holds source 5 with targets 1 and 2 in use, dropping
// source 5 on destination 9 sets target 3 of slot 2.
bool assignRoute (CorvaneAudioProcessor& processor, int source, int destination)
{
    auto& tree = treeOf (processor);

    for (int slot = 1; slot <= slotCount; ++slot)
    {
        if (choiceIndexOf (tree, modSourceParameterId (slot)) != source)
            continue;

        if (const auto target = firstTargetWithDest (tree, slot, destination); target > 0)
        {
            // A route without depth is revived; one with depth, of either sign, is left as it is.
            const auto depthId = modDepthParameterId (slot, target);
            if (! isAudibleDepth (realValueOf (tree, depthId)))
                changeRealValue (tree, depthId, newRouteDepth);
            return true;
        }

        if (const auto free = firstTargetWithDest (tree, slot, 0); free > 0)
        {
            setChoiceIndex (tree, modDestParameterId (slot, free), destination);
            changeRealValue (tree, modDepthParameterId (slot, free), newRouteDepth);
            return true;
        }
    }

    for (int slot = 1; slot <= slotCount; ++slot)
    {
        if (choiceIndexOf (tree, modSourceParameterId (slot)) != 0)
            continue;

        setChoiceIndex (tree, modSourceParameterId (slot), source);
        // A newly claimed slot always routes through target 1, and its other targets are left
        // untouched.
        setChoiceIndex (tree, modDestParameterId (slot, 1), destination);
        changeRealValue (tree, modDepthParameterId (slot, 1), newRouteDepth);
        return true;
    }
    return false;
}

void clearRoutesToDestination (CorvaneAudioProcessor& processor, int destination)
{
    auto& tree = treeOf (processor);
    // Every slot is cleared whatever its source, and each depth is zeroed along with its
    // destination; macro routes are left alone.
    for (int slot = 1; slot <= slotCount; ++slot)
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, modDestParameterId (slot, target)) == destination)
            {
                setChoiceIndex (tree, modDestParameterId (slot, target), 0);
                changeRealValue (tree, modDepthParameterId (slot, target), 0.0f);
            }
}

void setMacroTargetDestination (CorvaneAudioProcessor& processor, int macro, int target, int destination)
{
    auto& tree = treeOf (processor);
    const auto depthId = macroDepthParameterId (macro, target);
    // A macro or target with no such parameter is skipped entirely.
    if (tree.getParameter (macroDestParameterId (macro, target)) == nullptr)
        return;

    setChoiceIndex (tree, macroDestParameterId (macro, target), destination);
    // Choosing destination 0 clears the target but keeps its depth; a new destination whose depth
    // is silent gets newMacroTargetDepth.
    if (destination > 0 && ! isAudibleDepth (realValueOf (tree, depthId)))
        changeRealValue (tree, depthId, newMacroTargetDepth);
}

bool hasAudibleRouteTo (CorvaneAudioProcessor& processor, int destination)
{
    auto& tree = treeOf (processor);
    for (int slot = 1; slot <= slotCount; ++slot)
    {
        if (choiceIndexOf (tree, modSourceParameterId (slot)) <= 0)
            continue;
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, modDestParameterId (slot, target)) == destination
                && isAudibleDepth (realValueOf (tree, modDepthParameterId (slot, target))))
                return true;
    }
    // Macro routes count without any source check, and the macro's current value plays no part.
    for (int macro = 1; macro <= macroCount; ++macro)
        for (int target = 1; target <= targetsPerSlot; ++target)
            if (choiceIndexOf (tree, macroDestParameterId (macro, target)) == destination
                && isAudibleDepth (realValueOf (tree, macroDepthParameterId (macro, target))))
                return true;
    return false;
}
} // namespace corvane::ui::matrix
