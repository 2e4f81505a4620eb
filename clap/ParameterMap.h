#pragma once

#include "clap/ClapAbi.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace corvane::clap
{
/** The processor's parameters as a CLAP host sees them: stable ids, infos and plain values.

    A parameter's id is a hash of its identifier string, so it survives reordering and new
    parameters. Look-ups by id are a binary search over a table built once, safe on the audio
    thread. Plain values are the parameter's own range (choice index, 0/1 for a switch). */
class ParameterMap
{
public:
    struct Entry
    {
        Id id = invalidId;
        int index = -1; // position in the processor's parameter list, -1 for the bypass
        juce::RangedAudioParameter* parameter = nullptr;
        std::uint32_t flags = 0;
        juce::String module;
    };

    /** `bypass`, when given, is the adaptor's own switch: it follows the processor's parameters, flagged
        so that hosts join their bypass button to it. */
    explicit ParameterMap (juce::AudioProcessor& processor, juce::RangedAudioParameter* bypass = nullptr);

    int size() const noexcept { return (int) entries.size(); }
    const Entry* entryAt (int position) const noexcept;
    const Entry* find (Id id) const noexcept;
    const Entry* findByIndex (int parameterIndex) const noexcept;

    bool fillInfo (int position, ParamInfo& info) const;

    static double plainValue (const Entry&, float normalised);
    /** Normalised value for a plain value, clamped to the range; false for a value that is not finite. */
    static bool normalisedFor (const Entry&, double plain, float& normalised);

    /** The id a parameter identifier gets before any collision is resolved. */
    static Id hashIdentifier (const juce::String& identifier) noexcept;

private:
    void add (juce::RangedAudioParameter& parameter, int index, std::uint32_t flags, const juce::String& module);

    std::vector<Entry> entries;          // processor order, then the bypass
    std::vector<std::pair<Id, int>> byId; // sorted by id, second is the position in entries
    std::vector<int> positionOfIndex;     // processor index to position, -1 for none
};
} // namespace corvane::clap
