#include "processor/CorvaneAudioProcessor.h"

namespace
{
constexpr int macroTargetCount = 8;

enum MacroGesture
{
    gestureBegin = 0,
    gestureDrag = 1,
    gestureEnd = 2
};

bool isMacroIndex (int index) noexcept { return juce::isPositiveAndBelow (index, CorvaneAudioProcessor::numMacros); }

juce::String macroTargetId (int index, int target, const char* suffix)
{
    return "macro" + juce::String (index + 1) + "Target" + juce::String (target + 1) + suffix;
}
} // namespace

std::array<corvane::MacroDefinition, CorvaneAudioProcessor::numMacros> CorvaneAudioProcessor::defaultMacroDefinitions()
{
    return { { { "GROW", "drive", 0.35f },
               { "MOTION", "oscDrift", 0.4f },
               { "WEIGHT", "filterCutoff", -0.4f },
               { "AIR", "noiseLevel", 0.55f } } };
}

float CorvaneAudioProcessor::getMacroValue (int index) const
{
    return isMacroIndex (index) ? macroDisplayValues[(size_t) index].load (std::memory_order_relaxed) : 0.0f;
}

void CorvaneAudioProcessor::setMacroValue (int index, float value, int gesture)
{
    if (! isMacroIndex (index))
        return;

    const auto clamped = juce::jlimit (0.0f, 1.0f, value);
    macroDisplayValues[(size_t) index].store (clamped, std::memory_order_relaxed);

    auto* parameter = macroValueParameter[(size_t) index];
    if (parameter == nullptr)
        return;

    // The value parameters span 0..1, so the value is its own normalised form.
    if (gesture == gestureBegin)
        parameter->beginChangeGesture();

    parameter->setValueNotifyingHost (clamped);

    if (gesture == gestureEnd)
        parameter->endChangeGesture();
}

void CorvaneAudioProcessor::randomiseMacro (int index, float amount)
{
    if (! isMacroIndex (index))
        return;

    const auto spread = juce::jlimit (0.0f, 1.0f, amount);
    const auto current = getMacroValue (index);
    const auto r = juce::Random::getSystemRandom().nextFloat();

    // A macro at rest is thrown somewhere in 0..amount; one already up moves by at most amount either way.
    const auto next = current <= 0.001f ? r * spread : juce::jlimit (0.0f, 1.0f, current + (2.0f * r - 1.0f) * spread);

    setMacroValue (index, current, gestureBegin);
    setMacroValue (index, next, gestureDrag);
    setMacroValue (index, next, gestureEnd);
    macrosChanged.sendChangeMessage();
}

void CorvaneAudioProcessor::randomiseAllMacros (float amount)
{
    for (int index = 0; index < numMacros; ++index)
        randomiseMacro (index, amount);

    macrosChanged.sendChangeMessage();
}

void CorvaneAudioProcessor::resetMacros()
{
    for (int index = 0; index < numMacros; ++index)
    {
        setMacroValue (index, getMacroValue (index), gestureBegin);
        setMacroValue (index, 0.0f, gestureDrag);
        setMacroValue (index, 0.0f, gestureEnd);
        macrosChanged.sendChangeMessage();
    }

    macrosChanged.sendChangeMessage();
}

juce::String CorvaneAudioProcessor::getMacroName (int index) const
{
    if (! isMacroIndex (index))
        return {};

    const juce::ScopedLock lock (macroLock);
    return macroDefinitions[(size_t) index].name;
}

void CorvaneAudioProcessor::setMacroName (int index, const juce::String& name)
{
    if (! isMacroIndex (index))
        return;

    {
        const juce::ScopedLock lock (macroLock);
        macroDefinitions[(size_t) index].name = name;
    }

    markEditedBesideParameters();
    macrosChanged.sendChangeMessage();
}

juce::String CorvaneAudioProcessor::getMacroDestination (int index) const
{
    if (! isMacroIndex (index))
        return {};

    const juce::ScopedLock lock (macroLock);
    return macroDefinitions[(size_t) index].destinationId;
}

corvane::MacroTarget CorvaneAudioProcessor::getMacroTarget (int index, int target) const
{
    MacroTarget result;
    if (! isMacroIndex (index) || ! juce::isPositiveAndBelow (target, macroTargetCount))
        return result;

    result.targetNumber = target + 1;

    if (auto* destination = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (macroTargetId (index, target, "Dest"))))
    {
        result.destinationIndex = destination->getIndex();
        result.assigned = result.destinationIndex > 0;
        if (result.assigned && result.destinationIndex < destination->choices.size())
            result.destinationName = destination->choices[result.destinationIndex];
    }

    if (result.destinationName.isEmpty())
        result.destinationName = "UNASSIGNED";

    if (auto* depth = apvts.getRawParameterValue (macroTargetId (index, target, "Depth")))
        result.depth = depth->load (std::memory_order_relaxed);

    return result;
}

std::array<corvane::MacroTarget, 8> CorvaneAudioProcessor::getMacroTargets (int index) const
{
    std::array<MacroTarget, macroTargetCount> targets;
    for (int target = 0; target < macroTargetCount; ++target)
        targets[(size_t) target] = getMacroTarget (index, target);
    return targets;
}

bool CorvaneAudioProcessor::isMacroAssigned (int index) const
{
    if (! isMacroIndex (index))
        return false;

    for (int target = 0; target < macroTargetCount; ++target)
        if (auto* destination = dynamic_cast<juce::AudioParameterChoice*> (apvts.getParameter (macroTargetId (index, target, "Dest"))))
            if (destination->getIndex() > 0)
                return true;

    return false;
}
