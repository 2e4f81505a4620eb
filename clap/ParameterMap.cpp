/*
 * Builds the host's view of the processor's ranged parameters, plus an optional bypass switch
 * appended last. Each entry's id comes from an FNV-1a hash of its identifier and is moved to the
 * next free id on a collision. Three tables share the entries: the entries themselves in processor
 * order, byId sorted for binary search, and positionOfIndex mapping processor indices to
 * positions. Value conversions clamp into the parameter's range.
 */
#include "clap/ParameterMap.h"

#include "clap/ClapText.h"

#include <algorithm>
#include <cmath>

namespace corvane::clap
{
namespace
{
    /** "osc1DcwDepth" -> "osc1": the identifier's leading lower-case word names its module. */
    juce::String moduleFromIdentifier (const juce::String& identifier)
    {
        // Scans to the first upper-case character: in "osc1DcwDepth" the D sits at index 4, giving
        // "osc1". An identifier with no capitals yields itself, and one starting with a capital
        // yields an empty string.
        auto end = 0;
        while (end < identifier.length() && ! juce::CharacterFunctions::isUpperCase (identifier[end]))
            ++end;
        return identifier.substring (0, end);
    }

    // Joins the non-empty names of the parameter's groups with "/". The result is empty when no
    // named group holds the parameter, and the constructor then falls back to the identifier.
    juce::String moduleFromGroups (const juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
    {
        juce::StringArray names;
        for (auto* group : processor.getParameterTree().getGroupsForParameter (parameter))
            if (group->getName().isNotEmpty())
                names.add (group->getName());
        return names.joinIntoString ("/");
    }

    std::uint32_t flagsFor (const juce::RangedAudioParameter& parameter)
    {
        std::uint32_t flags = 0;
        if (parameter.isAutomatable())
            flags |= paramFlag::isAutomatable;

        // Choices and booleans are both stepped and enumerated; a parameter that is only discrete
        // is stepped.
        const auto isEnumerated = parameter.isBoolean() || dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr;
        if (isEnumerated || parameter.isDiscrete())
            flags |= paramFlag::isStepped;
        if (isEnumerated)
            flags |= paramFlag::isEnum;
        return flags;
    }
} // namespace

ParameterMap::ParameterMap (juce::AudioProcessor& processor, juce::RangedAudioParameter* bypass)
{
    const auto& parameters = processor.getParameters();
    entries.reserve ((size_t) parameters.size() + 1);
    // Non-ranged parameters keep -1 here, so findByIndex returns null for them.
    positionOfIndex.assign ((size_t) parameters.size(), -1);

    for (int index = 0; index < parameters.size(); ++index)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        if (ranged == nullptr)
            continue;

        auto module = moduleFromGroups (processor, ranged);
        if (module.isEmpty())
            module = moduleFromIdentifier (ranged->getParameterID());
        // The position is recorded before add appends, so it equals the new entry's place in
        // entries.
        positionOfIndex[(size_t) index] = (int) entries.size();
        add (*ranged, index, flagsFor (*ranged), module);
    }
    // The bypass gets index -1 and no slot in positionOfIndex, so findByIndex never reaches it.
    if (bypass != nullptr)
        add (*bypass, -1, flagsFor (*bypass) | paramFlag::isBypass, moduleFromIdentifier (bypass->getParameterID()));

    byId.reserve (entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        byId.emplace_back (entries[i].id, (int) i);
    // Ids are unique after add, so the position never decides the order.
    std::sort (byId.begin(), byId.end());
}

void ParameterMap::add (juce::RangedAudioParameter& parameter, int index, std::uint32_t flags, const juce::String& module)
{
    Entry entry;
    entry.index = index;
    entry.parameter = &parameter;
    entry.flags = flags;
    entry.module = module;

    // Resolve the (unlikely) collision deterministically: the later parameter steps on.
    auto id = hashIdentifier (parameter.getParameterID());
    // A linear scan over the entries, which makes construction quadratic in the parameter count.
    const auto taken = [this] (Id candidate)
    {
        return std::any_of (entries.begin(), entries.end(), [candidate] (const Entry& e) { return e.id == candidate; });
    };
    // Probes upward one id at a time within 31 bits; 0x7fffffff wraps to 0.
    while (id == invalidId || taken (id))
        id = (id + 1) & 0x7fffffffu;
    entry.id = id;
    entries.push_back (std::move (entry));
}

Id ParameterMap::hashIdentifier (const juce::String& identifier) noexcept
{
    // FNV-1a over the UTF-8 bytes, kept to 31 bits so that it never meets the invalid id.
    std::uint32_t hash = 2166136261u;
    for (const auto* p = identifier.toRawUTF8(); *p != 0; ++p)
    {
        hash ^= static_cast<unsigned char> (*p);
        hash *= 16777619u;
    }
    return hash & 0x7fffffffu;
}

const ParameterMap::Entry* ParameterMap::entryAt (int position) const noexcept
{
    return juce::isPositiveAndBelow (position, size()) ? &entries[(size_t) position] : nullptr;
}

const ParameterMap::Entry* ParameterMap::find (Id id) const noexcept
{
    // Positions are never negative, so (id, -1) sorts before any entry with that id, and
    // lower_bound lands on it when it exists.
    const auto it = std::lower_bound (byId.begin(), byId.end(), std::make_pair (id, -1));
    return it != byId.end() && it->first == id ? &entries[(size_t) it->second] : nullptr;
}

const ParameterMap::Entry* ParameterMap::findByIndex (int parameterIndex) const noexcept
{
    if (! juce::isPositiveAndBelow (parameterIndex, (int) positionOfIndex.size()))
        return nullptr;
    return entryAt (positionOfIndex[(size_t) parameterIndex]);
}

bool ParameterMap::fillInfo (int position, ParamInfo& info) const
{
    const auto* entry = entryAt (position);
    if (entry == nullptr)
        return false;

    const auto& parameter = *entry->parameter;
    const auto& range = parameter.getNormalisableRange();
    info.id = entry->id;
    info.flags = entry->flags;
    info.cookie = nullptr;
    // Asks for at most nameSize - 1 characters of the name.
    copyUtf8 (parameter.getName ((int) nameSize - 1), info.name, nameSize);
    copyUtf8 (entry->module, info.module, pathSize);
    info.minValue = range.start;
    info.maxValue = range.end;
    // The default is stored normalised, so it is converted to the plain range the host sees.
    info.defaultValue = plainValue (*entry, parameter.getDefaultValue());
    return true;
}

double ParameterMap::plainValue (const Entry& entry, float normalised)
{
    // Clamping first maps out-of-range inputs to the range ends.
    return entry.parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
}

bool ParameterMap::normalisedFor (const Entry& entry, double plain, float& normalised)
{
    if (! std::isfinite (plain))
        return false;

    const auto& range = entry.parameter->getNormalisableRange();
    // Example: for a range of 0..10, a plain value of 12 clamps to 10 and normalises to 1.0. The
    // second clamp keeps the converted value within 0..1.
    const auto clamped = juce::jlimit ((double) range.start, (double) range.end, plain);
    normalised = juce::jlimit (0.0f, 1.0f, entry.parameter->convertTo0to1 ((float) clamped));
    return true;
}
} // namespace corvane::clap
