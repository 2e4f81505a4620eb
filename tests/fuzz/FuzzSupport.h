#pragma once

// What every libFuzzer target here shares: the framework started once and never torn down (libFuzzer
// leaves through exit(), where the framework's shutdown would race the static destructors), a quiet
// log, one instrument for the targets that need parameter ranges, and a check that stops the run
// with the broken promise in its output.

#include "processor/CorvaneAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <set>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace fuzz
{
/** Inputs larger than this are skipped: it is just past the longest text any reader takes (a chunk's
    8 MB with its framing), so bigger ones only slow the run. */
constexpr std::size_t maxInputBytes = (8 << 20) + 64;

inline void startFramework()
{
    struct SilentLogger final : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };
    static auto* framework = new juce::ScopedJuceInitialiser_GUI();
    static auto* logger = new SilentLogger();
    juce::ignoreUnused (framework);
    juce::Logger::setCurrentLogger (logger);
}

inline CorvaneAudioProcessor& instrument()
{
    startFramework();
    static auto* processor = new CorvaneAudioProcessor();
    return *processor;
}

/** A file for the targets whose reader takes a path: in memory where the system offers it, in a folder
    of its own per run (workers run side by side), removed when the run ends. */
inline juce::File scratchFile (const juce::String& name)
{
    // Never destroyed, so that the removal at exit still finds it.
    static const juce::File* folder = []
    {
        const juce::File shm ("/dev/shm");
        const auto base = shm.isDirectory() ? shm : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto* made = new juce::File (base.getChildFile ("corvane-fuzz-" + juce::Uuid().toString()));
        made->createDirectory();
        std::atexit ([] { folder->deleteRecursively(); });
        return made;
    }();
    return folder->getChildFile (name);
}

/** What a target does first: skips inputs too big to be worth reading, else starts the framework. */
inline bool startInput (std::size_t size)
{
    if (size > maxInputBytes)
        return false;
    startFramework();
    return true;
}

/** startInput for the readers that take a path, with the input written to `file`. */
inline bool startInputAsFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    if (! startInput (size))
        return false;
    if (! file.replaceWithData (data, size))
    {
        std::fprintf (stderr, "the input could not be written to %s\n", file.getFullPathName().toRawUTF8());
        std::abort();
    }
    return true;
}

/** The first byte of a chunk target's input: the rest is a whole chunk, or the text of one. */
enum Form : std::uint8_t { wholeChunk = 0, chunkText = 1 };

/** The text in the framework's chunk form for XML: a magic number, the length, the text and a zero. */
inline juce::MemoryBlock framedAsChunk (const void* text, std::size_t size)
{
    juce::MemoryOutputStream chunk;
    chunk.writeInt (0x21324356);
    chunk.writeInt ((int) size + 1);
    chunk.write (text, size);
    chunk.writeByte (0);
    return chunk.getMemoryBlock();
}

/** Stops the run when a reader breaks what it promises; libFuzzer keeps the input that did it. */
inline void require (bool promiseHolds, const char* promise)
{
    if (promiseHolds)
        return;
    std::fprintf (stderr, "broken promise: %s\n", promise);
    std::abort();
}

/** Compared in the value's own type: a float limit widened to double would sit beside, not on, the float. */
template <typename Number>
bool isFiniteIn (Number value, Number low, Number high)
{
    return std::isfinite (value) && value >= low && value <= high;
}
} // namespace fuzz

namespace fuzz
{
/** What a sanitised tree promises: one child per parameter identifier, and every value the instrument
    reads from it finite and inside its parameter's range (within the float tolerance the sanitiser keeps).
    Gives the identifiers it lists. */
inline std::set<juce::String> requireSanitisedParameters (const juce::ValueTree& tree,
                                                          const juce::AudioProcessorValueTreeState& state)
{
    std::set<juce::String> seen;
    for (const auto& child : tree)
    {
        if (! child.hasProperty ("id"))
            continue;
        const auto id = child["id"].toString();
        require (seen.insert (id).second, "one child per parameter identifier");

        auto* parameter = state.getParameter (id);
        if (parameter == nullptr || ! child.hasProperty ("value"))
            continue;
        const auto& range = parameter->getNormalisableRange();
        const auto tolerance = std::numeric_limits<float>::epsilon() * juce::jmax (std::abs (range.start), std::abs (range.end));
        require (isFiniteIn (static_cast<float> (child["value"]), range.start - tolerance, range.end + tolerance),
                 "parameter values finite and in range");
    }
    return seen;
}

/** Sanitising twice changes nothing the first pass did not: a reload of a saved tree is stable. */
inline void requireSanitisingIsStable (const juce::ValueTree& sanitised, CorvaneAudioProcessor& processor)
{
    auto again = sanitised.createCopy();
    processor.sanitiseState (again);
    require (again.isEquivalentTo (sanitised), "sanitising a sanitised tree changes nothing");
}
} // namespace fuzz
