#pragma once

#include <array>
#include <cmath>

namespace corvane::dsp
{
// The kinds of facts the parameter table (dsp/ParameterTable.h) holds, for headers that need the types
// without the table.

enum class ParameterKind
{
    continuous, // a float over a range
    choice,     // an index into a list of entries
    toggle      // off or on
};

/** What a float's value is, which decides its unit label and how hosts show it. */
enum class Unit
{
    plain,        // "0.50"
    count,        // "3": a whole number without a unit
    percent,      // "50%": a 0..1 fraction shown in hundredths, labelled "%"
    decibels,     // "-0.30 dB", "-12.0 dB"
    hertz,        // "63.5 Hz", "440 Hz", "1.00 kHz", "20.0 kHz"
    milliseconds, // "5.0 ms", "250 ms": the value is in milliseconds
    seconds,      // "5.0 ms", "1.50 s": the value is in seconds
    semitones,    // "-7", labelled "st"
    cents,        // "12.0 ct"
    degrees       // "-90 deg"
};

/** A float parameter's identifier, range, scale, step and default, as the parameter table holds
    them: what the layout builds the parameter from and what the engine clamps to. */
struct FloatBounds
{
    enum class Scale
    {
        linear,
        geometric // equal ratios per equal travel: frequencies, rates and times
    };

    const char* id;
    float low;
    float high;
    float defaultValue;
    Scale scale = Scale::linear;
    float step = 0.0f; // 0: continuous

    constexpr float clamp (float value) const noexcept { return value < low ? low : (high < value ? high : value); }

    /** The value at a proportion (held to 0..1) of the travel along the range's scale: where a
        modulation's absolute value lands. A geometric range needs a start above 0. */
    float atProportion (float proportion) const noexcept
    {
        const auto p = proportion < 0.0f ? 0.0f : (1.0f < proportion ? 1.0f : proportion);
        if (scale == Scale::geometric)
            return std::exp (std::log (low) + (std::log (high) - std::log (low)) * p);
        return p * (high - low) + low;
    }
};

/** An envelope's four stages: times, sustain level, time. */
struct EnvelopeBounds
{
    FloatBounds attack, decay, sustain, release;
};

/** The suffixes of an envelope's four stages' identifiers: "ampAttack" .. "ampRelease". */
inline constexpr std::array<const char*, 4> envelopeStageSuffixes { "Attack", "Decay", "Sustain", "Release" };
} // namespace corvane::dsp
