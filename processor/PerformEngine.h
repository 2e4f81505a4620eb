#pragma once

#include "processor/ProcessorTypes.h"

#include <array>

namespace corvane
{
/** The arpeggiator and phrase sequencer: pattern, perform settings and run state. */
struct PerformEngine
{
    static constexpr int maxSteps = 128;

    struct NoteEvent
    {
        bool isNoteOff = false;
        int sampleOffset = 0;
        int note = 0;
        float velocity = 0.0f;
    };

    std::array<PatternStep, maxSteps> steps {};
    int stepCount = 16;
    double sampleRate = 44100.0;
    bool phrasePlaying = false;
};
} // namespace corvane
