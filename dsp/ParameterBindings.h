#pragma once

#include "dsp/ParameterTable.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

namespace corvane::dsp
{
/** A parameter's row in the table, which is also its place among the bindings. */
struct ParameterRow
{
    int index;
};

/** A row as a compile-time constant, written `param<parameterIndex ("glideTime")>`. The identifier is looked
    up while building, so a misspelt one does not build. */
template <int Index>
inline constexpr ParameterRow param { Index };

/** One raw-value pointer per table row, bound once by identifier; null where the source lacks the parameter. */
class ParameterBindings
{
public:
    /** Not on the audio thread: each identifier is looked up in the source. */
    template <typename Source>
    void bind (const Source& source)
    {
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = source.getRawParameterValue (juce::String (parameterTable[i].id.c_str()));
    }

    const std::atomic<float>* operator[] (ParameterRow row) const noexcept { return values[(size_t) row.index]; }

    /** The raw value, or the fallback for a parameter the source lacks. */
    float read (ParameterRow row, float fallback) const noexcept
    {
        const auto* value = values[(size_t) row.index];
        return value != nullptr ? value->load (std::memory_order_relaxed) : fallback;
    }

private:
    std::array<std::atomic<float>*, parameterCount> values {};
};
} // namespace corvane::dsp
