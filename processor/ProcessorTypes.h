#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace corvane
{
/** One entry of the editor-to-audio event ring. */
struct UiEvent
{
    enum Kind : std::uint8_t
    {
        noteOn = 0,
        noteOff,
        directNoteOn,
        releaseAll,
        pitchBend,
        modWheel,
        pressure,
        panic
    };

    std::uint8_t kind = panic;
    int note = 0;
    float value = 0.0f;
};

/** One key of the held-note stack. */
struct HeldNote
{
    int note = -1;
    float velocity = 0.0f;
};

/** A macro's name, destination parameter identifier and depth. */
struct MacroDefinition
{
    juce::String name;
    juce::String destinationId;
    float depth = 0.0f;
};

/** One resolved target of a macro. */
struct MacroTarget
{
    int targetNumber = 0;
    int destinationIndex = 0;
    juce::String destinationName;
    float depth = 0.0f;
    bool assigned = false;
};

/** One step of the 128-step phrase. flags = accent x 2 + tie. */
struct PatternStep
{
    int note = -1;
    int flags = 0;
    float velocity = 0.72f;
};
} // namespace corvane
