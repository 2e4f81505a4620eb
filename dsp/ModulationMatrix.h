#pragma once

#include "dsp/ModulationIds.h"
#include "dsp/ModulationMonitor.h"
#include "dsp/VoiceParameterSource.h"

#include <array>

namespace corvane::dsp
{
namespace MatrixMode
{
enum : int { up = 0, down = 1, bidir = 2, absolute = 3 };
}

namespace MatrixCurve
{
enum : int { linear = 0, exponential = 1 };
}

struct ModTarget
{
    int destination = ModDestination::off;
    float depth = 0.0f;
};

/** One matrix row: a source, its shaping, and eight targets. */
struct ModSlot
{
    int source = ModSource::off;
    std::array<ModTarget, targetsPerRow> targets {};
    int mode = MatrixMode::up;
    int curve = MatrixCurve::linear;
};

/** Values set outright (mode "abs"), 0..1 each; -1 means not set. */
struct ModulationAbsolutes
{
    std::array<float, ModDestination::count> values;

    ModulationAbsolutes() noexcept { clear(); }
    void clear() noexcept { values.fill (-1.0f); }
    /** Stores clamp(value, 0, 1) and returns true where the destination has an absolute form. */
    bool set (int destination, float value) noexcept;
    bool isSet (int destination) const noexcept { return values[(size_t) destination] >= 0.0f; }
    float get (int destination) const noexcept { return values[(size_t) destination]; }

    static bool hasAbsoluteForm (int destination) noexcept;
};

/**
    Offsets in each destination's own unit (semitones, dB, Hz, octaves of time...) and the amplitude
    multiplier. The semitone and fine destinations of an oscillator share one accumulator, read through
    osc1Semi and osc2Semi.
*/
struct ModulationOffsets
{
    std::array<float, ModDestination::count> sums {};
    float amplitude = 1.0f;

    void clear() noexcept;
    void apply (int destination, float amount, float value) noexcept;
    float get (int destination) const noexcept { return sums[(size_t) destination]; }
    /** Keeps every sum within what its destination can take, so no stack of targets can overflow it. */
    void bound() noexcept;

    static float unitOf (int destination) noexcept;
};

/**
    The voice's modulation matrix: eight user slots and four macro rows turn the 17 source values into
    offsets and absolute values for the destinations, once per base-rate sample.
*/
class ModulationMatrix
{
public:
    using SourceValues = std::array<float, ModSource::count>;
    static constexpr int numSlots = numMatrixSlots;
    static constexpr int numMacroRows = corvane::dsp::numMacroRows;

    /** Looks up the slot and macro-target parameters; a missing one reads as 0. */
    void bindParameters (const VoiceParameterSource& source);
    /** Refills the slots and macro rows from the bound parameters (chunk starts only). */
    void updateSlots() noexcept;
    /** Clears the outputs (offsets, absolutes, slot sums) and the published values. */
    void reset() noexcept;

    /** Sets one user slot (0..7) or macro row (0..3); the per-sample form is worked out here, not per sample. */
    void setSlot (int index, const ModSlot& slot) noexcept;
    void setMacroRow (int index, const ModSlot& row) noexcept;
    const ModSlot& getSlot (int index) const noexcept { return slots[(size_t) index]; }
    const ModSlot& getMacroRow (int index) const noexcept { return macroRows[(size_t) index]; }

    /** One sample: follow makes osc2 take osc1's offsets and absolutes. */
    void evaluate (const SourceValues& sources, bool follow) noexcept
    {
        setSources (sources);
        evaluate (follow);
    }
    /** Takes all source values for the next evaluation. */
    void setSources (const SourceValues& sources) noexcept;
    /** Takes one source value that can change from one sample to the next (see readsChangingSources):
        a per-sample caller sets only these between evaluations after setting all once. */
    void setChangingSource (int source, float value) noexcept { sourceValues[(size_t) source] = value; }
    /** One sample from the source values set last. */
    void evaluate (bool follow) noexcept;
    /** Whether a row evaluated every sample reads the source: the others need no fresh value until
        the monitor is published. */
    bool readsPerSample (int source) const noexcept { return samplePass.readsSource[(size_t) source]; }
    void publish (ModulationMonitor& monitor) const noexcept;

    /** Whether a row that reads a changing source reaches the destination (as an offset, an absolute
        or the amplitude), so its output can move within a chunk. With following on, osc2's outputs
        count osc1's too. */
    bool movesWithinChunk (int destination) const noexcept { return movableDestinations[(size_t) destination]; }
    /** The same without following: whether a row of its own moves the destination. */
    bool movesWithinChunkUnfollowed (int destination) const noexcept { return ownMovableDestinations[(size_t) destination]; }
    /** Whether a row that reaches anything reads a source that can change from one sample to the next
        (wheel, pressure, LFO, envelopes, smooth random, beat phase); the others hold still between chunks. */
    bool readsChangingSources() const noexcept { return changingSourcesRead; }

    const ModulationOffsets& offsets() const noexcept { return currentOffsets; }
    const ModulationAbsolutes& absolutes() const noexcept { return currentAbsolutes; }
    /** The slot's sum at the last evaluation, formed when read: the still rows' part plus its own moving part. */
    float slotSum (int slotIndex) const noexcept
    {
        const auto s = (size_t) slotIndex;
        return stillOutputs.slotSums[s] + samplePass.values[s] * samplePass.sumsPerValue[s];
    }

private:
    struct RowParameters
    {
        std::atomic<float>* source = nullptr;
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* curve = nullptr;
        std::array<std::atomic<float>*, targetsPerRow> destinations {};
        std::array<std::atomic<float>*, targetsPerRow> depths {};
    };

    /** A target that moves an amplitude or sets an absolute value, as the evaluation needs it. */
    struct ActiveTarget
    {
        enum Kind { amplitude, absolute };
        Kind kind = amplitude;
        int destination = 0;
        float amountPerValue = 0.0f; // depth, negated in mode "down"
    };

    /** How a row reads its source: the value held to its range, then (value * scale + offset), squared
        with its sign kept on the exponential curve. */
    struct ValueShape
    {
        int index = 0; // the source value read, 0 (always 0) for off and unknown sources
        float scale = 1.0f;
        float offset = 0.0f;
        float squared = 0.0f; // 1 on the exponential curve, 0 on the linear one
    };

    /**
        A row reduced to its active targets; its slot sum is the shaped value times sumPerValue. Offsets,
        the common case, sit apart in plain arrays (accumulator and offset per unit of value) so their
        loop has no branch; each group keeps the row's target order.
    */
    struct PreparedRow
    {
        int source = 0;
        ValueShape shape;
        float sumPerValue = 0.0f;
        int numOffsets = 0;
        std::array<int, targetsPerRow> offsetAccumulators {};
        std::array<float, targetsPerRow> offsetsPerValue {};
        int numOthers = 0;
        std::array<ActiveTarget, targetsPerRow> others {};
    };

    static constexpr int numRows = numSlots + numMacroRows;
    static constexpr int maxTargets = numRows * targetsPerRow;

    /** One output fed by a row evaluated every sample: output += perValue x the row's value. */
    struct SampleTerm
    {
        int row = 0;
        int output = 0;
        float perValue = 0.0f;
    };

    /** An amplitude or absolute target of a row evaluated every sample, in the rows' order. */
    struct SampleOther
    {
        int row = 0;
        ActiveTarget target;
    };

    /**
        The rows evaluated every sample, laid out once a chunk in plain arrays by row (slots 0..7, then
        the macro rows) so their values and slot sums take one short loop each. A row not evaluated
        every sample reads source off, so its value is 0 and it feeds nothing.
    */
    struct SamplePass
    {
        int numLanes = 0; // up to the last moving row, in whole groups of four
        std::array<int, numRows> sources {};
        std::array<float, numRows> lowest {}, scales {}, offsets {}, squared {}; // squared: 1 or 0
        std::array<float, numRows> values {};
        std::array<bool, numRows> movesOffsets {};
        std::array<float, numSlots> sumsPerValue {};
        // The first term of each accumulator starts it from its still sum (stillSums, by term), so none
        // needs restoring; the others follow in the rows' order.
        int numFirstOffsets = 0, numOffsets = 0;
        std::array<SampleTerm, maxTargets> offsetTerms {};
        std::array<float, maxTargets> stillSums {};
        int numOthers = 0;
        std::array<SampleOther, maxTargets> others {};
        // The most each accumulator can move within a chunk (values stay within -1..1).
        std::array<float, ModDestination::count> reach {};
        // The accumulators that could pass their limits on top of the still sums: only they are bounded.
        int numBounded = 0;
        std::array<int, ModDestination::count> bounded {};
        // The sources the still rows read: when one moves, they are summed again.
        int numStillSources = 0;
        std::array<int, ModSource::count> stillSources {};
        std::array<bool, ModSource::count> readsSource {};
    };

    /** A row from its raw values, as readRawValues lays them out. */
    static ModSlot rowFromRawValues (const float* raw) noexcept;
    static PreparedRow prepareRow (const ModSlot& row) noexcept;
    float shapedValue (const ValueShape& shape) const noexcept;
    void evaluateRow (const PreparedRow& row, float* slotSum) noexcept;
    /** Row 0..7 is a slot (with a slot sum), 8..11 a macro row. */
    void evaluateRow (int index) noexcept;
    void sumStillRows() noexcept;
    void evaluateMovingRows() noexcept;
    /** Reads and shapes the first Lanes rows of the per-sample pass. */
    template <size_t Lanes>
    void shapeLanes() noexcept;
    /** Takes the still sums the per-sample rows start from, and lists the accumulators they could
        push past their limits. */
    void startSamplePassFromStillSums() noexcept;
    bool movingOffsetsRest() const noexcept;
    bool stillSourcesMoved() const noexcept;
    /** Keeps the sums of the listed accumulators within their destinations' limits. */
    void boundAccumulators (const int* accumulators, int count) noexcept;
    void applyOther (const ActiveTarget& target, float value) noexcept;
    void startFromStillOutputs() noexcept;
    static bool setsAbsolutes (const PreparedRow& row) noexcept;
    /** No output, and no slot sum (or none but 0): such a row is left out of both passes. */
    static bool reachesNothing (const PreparedRow& row, bool hasSlotSum) noexcept;
    void applyFollow() noexcept;
    /** Lists the absolutes the prepared rows can set (clearing all outputs once). */
    void collectWrittenOutputs() noexcept;
    /** Lists the rows with a source, what they can move and whether they read changing sources. */
    void collectActiveRows() noexcept;
    /** Flattens the rows evaluated every sample into the per-sample pass. */
    void prepareSamplePass() noexcept;
    const PreparedRow& preparedRow (int index) const noexcept
    {
        return index < numSlots ? preparedSlots[(size_t) index] : preparedMacroRows[(size_t) (index - numSlots)];
    }

    std::array<ModSlot, numSlots> slots {};
    std::array<ModSlot, numMacroRows> macroRows {};
    std::array<PreparedRow, numSlots> preparedSlots {};
    std::array<PreparedRow, numMacroRows> preparedMacroRows {};
    std::array<RowParameters, numSlots> slotParameters {};
    std::array<RowParameters, numMacroRows> macroParameters {};
    // The raw values the rows were last read from, bit for bit: while none moves, the rows stand.
    static constexpr size_t rawValuesPerRow = 3 + 2 * targetsPerRow;
    using RawRowValues = std::array<float, (size_t) numRows * rawValuesPerRow>;
    RawRowValues lastRawValues {};
    bool rawValuesKnown = false;
    static void readRawValues (const RowParameters& parameters, float* raw) noexcept;
    SourceValues sourceValues {}; // as given, but for off at 0: each read holds a value to its range
    ModulationOffsets currentOffsets;
    ModulationAbsolutes currentAbsolutes;
    std::array<float, numSlots> slotSums {};
    // Whether the sums are all at 0, and no absolute is set: outputs at rest need no clearing or bounding.
    bool offsetsClear = true, absolutesClear = true;
    bool followed = false; // the last sample copied osc1's outputs over osc2's
    // The accumulators any row can write, once each: only they need bounding, and clearing. The first
    // numMovingAccumulators are written by rows evaluated every sample.
    int numTouchedAccumulators = 0, numMovingAccumulators = 0;
    std::array<int, ModDestination::count> touchedAccumulators {};
    // What the rows can set outright, and following copies: only these absolutes ever need clearing.
    int numWrittenAbsolutes = 0;
    std::array<int, ModDestination::count> writtenAbsolutes {};
    // The rows with a source, by index (slots 0..7, then the macro rows): those that stand still within
    // a chunk (and set no absolutes) and those evaluated every sample.
    int numStillRows = 0, numChangingRows = 0;
    std::array<int, numRows> stillRows {}, changingRows {};
    SamplePass samplePass;
    struct StillOutputs
    {
        std::array<float, ModDestination::count> sums {};
        float amplitude = 1.0f;
        std::array<float, numSlots> slotSums {};
        bool offsetsClear = true;
        SourceValues sources {}; // what they were summed for
    };
    StillOutputs stillOutputs;
    bool stillOutputsStale = true;
    std::array<bool, ModDestination::count> movableDestinations {}, ownMovableDestinations {};
    bool changingSourcesRead = false;
};
} // namespace corvane::dsp
