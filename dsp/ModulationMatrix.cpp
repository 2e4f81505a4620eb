#include "dsp/ModulationMatrix.h"

#include "dsp/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace corvane::dsp
{
namespace
{
namespace D = ModDestination;

static_assert (ModSource::count == modSourceCount, "the matrix reads every source of the source list");
static_assert (D::count == modDestinationCount, "the matrix knows every destination of the destination list");

// What depth 1 and value 1 move each destination by, and the largest offset it can use either way
// (0 for off and the destinations without offsets).
constexpr auto destinationUnits = []
{
    std::array<float, D::count> units {};
    for (size_t d = 0; d < units.size(); ++d)
        units[d] = modDestinationTable[d].unit;
    return units;
}();

constexpr auto destinationLimits = []
{
    std::array<float, D::count> limits {};
    for (size_t d = 0; d < limits.size(); ++d)
        limits[d] = modDestinationTable[d].limit;
    return limits;
}();

bool isValidDestination (int destination) noexcept { return destination > D::off && destination < D::count; }

// Fine offsets land in the oscillator's semitone accumulator.
int accumulatorFor (int destination) noexcept
{
    if (destination == D::osc1Fine)
        return D::osc1Semi;
    if (destination == D::osc2Fine)
        return D::osc2Semi;
    return destination;
}

float readRaw (const std::atomic<float>* value) noexcept
{
    return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
}

float boundedDepth (float depth) noexcept
{
    return std::isfinite (depth) ? std::clamp (depth, -1.0f, 1.0f) : 0.0f;
}

// The lowest value of each source: -1 for the bipolar ones, 0 for the others.
constexpr auto lowestSourceValues = []
{
    std::array<float, ModSource::count> lowest {};
    for (int s = 0; s < ModSource::count; ++s)
        lowest[(size_t) s] = ModSource::isBipolar (s) ? -1.0f : 0.0f;
    return lowest;
}();

// A value that is not finite reads as 0, any other is held to its source's range.
float heldToRange (float value, float lowest) noexcept
{
    const auto held = std::min (std::max (value, lowest), 1.0f);
    return std::abs (value) <= std::numeric_limits<float>::max() ? held : 0.0f;
}

// The held value in the row's mode (scale and offset), then on its curve: squared (1) takes v to v |v|,
// keeping the sign, linear (0) leaves it. No branch, so a loop of these vectorises.
float shapeValue (float value, float lowest, float scale, float offset, float squared) noexcept
{
    const auto v = heldToRange (value, lowest) * scale + offset;
    return v * (squared * std::abs (v) + (1.0f - squared));
}

bool sameRow (const ModSlot& a, const ModSlot& b) noexcept
{
    const auto sameTarget = [] (const ModTarget& x, const ModTarget& y) { return x.destination == y.destination && x.depth == y.depth; };
    return a.source == b.source && a.mode == b.mode && a.curve == b.curve
           && std::equal (a.targets.begin(), a.targets.end(), b.targets.begin(), sameTarget);
}

// Velocity, key and note random change only with a note, macros only between chunks.
bool holdsStillWithinChunk (int source) noexcept
{
    return source == ModSource::velocity || source == ModSource::key || source == ModSource::noteRandom
           || (source >= ModSource::macro1 && source <= ModSource::macro4) || source <= ModSource::off
           || source >= ModSource::count;
}

// The outputs osc2 takes from osc1 when it follows.
constexpr std::pair<int, int> followedOutputs[] = {
    { D::osc2Dcw, D::osc1Dcw }, { D::osc2Pw, D::osc1Pw }, { D::osc2Level, D::osc1Level }, { D::osc2Semi, D::osc1Semi },
    { D::osc2DcwAttack, D::osc1DcwAttack }, { D::osc2DcwDecay, D::osc1DcwDecay },
    { D::osc2DcwSustain, D::osc1DcwSustain }, { D::osc2DcwRelease, D::osc1DcwRelease } };
} // namespace

//==============================================================================
bool ModulationAbsolutes::hasAbsoluteForm (int destination) noexcept
{
    return isValidDestination (destination) && modDestinationTable[(size_t) destination].absolute;
}

bool ModulationAbsolutes::set (int destination, float value) noexcept
{
    if (! hasAbsoluteForm (destination))
        return false;
    values[(size_t) destination] = std::clamp (value, 0.0f, 1.0f);
    return true;
}

//==============================================================================
float ModulationOffsets::unitOf (int destination) noexcept
{
    return isValidDestination (destination) ? destinationUnits[(size_t) destination] : 0.0f;
}

void ModulationOffsets::clear() noexcept
{
    sums.fill (0.0f);
    amplitude = 1.0f;
}

void ModulationOffsets::apply (int destination, float amount, float value) noexcept
{
    if (! isValidDestination (destination))
        return;
    if (destination == D::amp)
    {
        // Full depth follows the value (or its complement when the amount is negative); less depth
        // leans towards 1. A factor outside 0..1 would boost instead of shaping, so it stops there.
        const auto m = std::min (std::abs (amount), 1.0f);
        const auto factor = (1.0f - m) + m * (amount >= 0.0f ? value : 1.0f - value);
        amplitude *= std::clamp (factor, 0.0f, 1.0f);
        return;
    }
    sums[(size_t) accumulatorFor (destination)] += amount * unitOf (destination);
}

void ModulationOffsets::bound() noexcept
{
    // Branch-free over the whole table (limit 0 holds "off" and the destinations without offsets at 0).
    for (size_t d = 0; d < sums.size(); ++d)
        sums[d] = std::min (std::max (sums[d], -destinationLimits[d]), destinationLimits[d]);
}

//==============================================================================
void ModulationMatrix::bindParameters (const VoiceParameterSource& source)
{
    const auto bind = [&source] (const Identifier& id) { return source.getRawParameterValue (id.c_str()); };
    const auto bindTargets = [&bind] (RowParameters& row, const char* family, int number)
    {
        for (int j = 0; j < targetsPerRow; ++j)
        {
            row.destinations[(size_t) j] = bind (targetDestinationId (family, number, j + 1));
            row.depths[(size_t) j] = bind (targetDepthId (family, number, j + 1));
        }
    };

    for (int i = 0; i < numSlots; ++i)
    {
        auto& row = slotParameters[(size_t) i];
        row.source = bind (slotSourceId (i + 1));
        row.mode = bind (slotModeId (i + 1));
        row.curve = bind (slotCurveId (i + 1));
        bindTargets (row, "mod", i + 1);
    }
    for (int k = 0; k < numMacroRows; ++k)
        bindTargets (macroParameters[(size_t) k], "macro", k + 1);
    rawValuesKnown = false;
}

ModSlot ModulationMatrix::rowFromRawValues (const float* raw) noexcept
{
    ModSlot row;
    row.source = (int) raw[0];
    row.mode = (int) raw[1];
    row.curve = (int) raw[2];
    for (size_t j = 0; j < row.targets.size(); ++j)
    {
        row.targets[j].destination = (int) raw[3 + 2 * j];
        row.targets[j].depth = boundedDepth (raw[4 + 2 * j]);
    }
    return row;
}

void ModulationMatrix::readRawValues (const RowParameters& parameters, float* raw) noexcept
{
    raw[0] = readRaw (parameters.source);
    raw[1] = readRaw (parameters.mode);
    raw[2] = readRaw (parameters.curve);
    for (size_t j = 0; j < (size_t) targetsPerRow; ++j)
    {
        raw[3 + 2 * j] = readRaw (parameters.destinations[j]);
        raw[4 + 2 * j] = readRaw (parameters.depths[j]);
    }
}

void ModulationMatrix::updateSlots() noexcept
{
    // The rows are a plain function of the raw values: the same bits give the same rows.
    RawRowValues raw;
    for (size_t i = 0; i < (size_t) numSlots; ++i)
        readRawValues (slotParameters[i], raw.data() + i * rawValuesPerRow);
    for (size_t k = 0; k < (size_t) numMacroRows; ++k)
        readRawValues (macroParameters[k], raw.data() + (numSlots + k) * rawValuesPerRow);
    if (rawValuesKnown && std::memcmp (raw.data(), lastRawValues.data(), sizeof (raw)) == 0)
        return;
    lastRawValues = raw;
    rawValuesKnown = true;

    // Rows as they were keep their prepared form and lists: the next sample rebuilds their outputs.
    auto changed = false;
    const auto update = [&changed] (ModSlot& row, PreparedRow& prepared, const ModSlot& read)
    {
        if (sameRow (row, read))
            return;
        row = read;
        prepared = prepareRow (row);
        changed = true;
    };
    for (size_t i = 0; i < (size_t) numSlots; ++i)
        update (slots[i], preparedSlots[i], rowFromRawValues (raw.data() + i * rawValuesPerRow));
    for (size_t k = 0; k < (size_t) numMacroRows; ++k)
    {
        auto row = rowFromRawValues (raw.data() + (numSlots + k) * rawValuesPerRow);
        row.source = ModSource::macro1 + (int) k; // a macro row's source is its macro
        row.mode = MatrixMode::up;
        row.curve = MatrixCurve::linear;
        update (macroRows[k], preparedMacroRows[k], row);
    }
    if (changed)
        collectWrittenOutputs();
}

void ModulationMatrix::setSlot (int index, const ModSlot& slot) noexcept
{
    if (index < 0 || index >= numSlots)
        return;
    slots[(size_t) index] = slot;
    preparedSlots[(size_t) index] = prepareRow (slot);
    rawValuesKnown = false; // the next update reads the parameters over this row
    collectWrittenOutputs();
}

void ModulationMatrix::setMacroRow (int index, const ModSlot& row) noexcept
{
    if (index < 0 || index >= numMacroRows)
        return;
    macroRows[(size_t) index] = row;
    preparedMacroRows[(size_t) index] = prepareRow (row);
    rawValuesKnown = false; // the next update reads the parameters over this row
    collectWrittenOutputs();
}

void ModulationMatrix::collectWrittenOutputs() noexcept
{
    // Outputs of the old rows may still be set: clear them all once, as the lists are about to change.
    currentOffsets.clear();
    currentAbsolutes.clear();
    offsetsClear = absolutesClear = true;
    followed = false;

    std::array<bool, D::count> absoluteWritten {};
    const auto collect = [&] (const PreparedRow& row)
    {
        if (row.source == ModSource::off)
            return;
        for (size_t i = 0; i < (size_t) row.numOthers; ++i)
            if (row.others[i].kind == ActiveTarget::absolute)
                absoluteWritten[(size_t) row.others[i].destination] = true;
    };
    for (const auto& row : preparedSlots)
        collect (row);
    for (const auto& row : preparedMacroRows)
        collect (row);

    // Following copies osc1's outputs over osc2's.
    for (const auto& [osc2, osc1] : followedOutputs)
        absoluteWritten[(size_t) osc2] = absoluteWritten[(size_t) osc2] || absoluteWritten[(size_t) osc1];

    collectActiveRows();

    numWrittenAbsolutes = 0;
    for (size_t d = 0; d < absoluteWritten.size(); ++d)
        if (absoluteWritten[d])
            writtenAbsolutes[(size_t) numWrittenAbsolutes++] = (int) d;
}

void ModulationMatrix::collectActiveRows() noexcept
{
    numStillRows = numChangingRows = numTouchedAccumulators = numMovingAccumulators = 0;
    movableDestinations.fill (false);
    changingSourcesRead = false;
    std::array<bool, D::count> touched {}, touchedPerSample {};
    for (int index = 0; index < numSlots + numMacroRows; ++index)
    {
        const auto& row = preparedRow (index);
        if (row.source == ModSource::off || reachesNothing (row, index < numSlots))
            continue;
        for (size_t i = 0; i < (size_t) row.numOffsets; ++i)
            touched[(size_t) row.offsetAccumulators[i]] = true;

        // A row that sets absolutes stays in the per-sample pass, so the last row to set one still wins.
        const auto stands = holdsStillWithinChunk (row.source);
        if (stands && ! setsAbsolutes (row))
        {
            stillRows[(size_t) numStillRows++] = index;
        }
        else
        {
            changingRows[(size_t) numChangingRows++] = index;
            for (size_t i = 0; i < (size_t) row.numOffsets; ++i)
                touchedPerSample[(size_t) row.offsetAccumulators[i]] = true;
        }
        if (stands)
            continue; // its outputs stand still between chunks

        changingSourcesRead = true;
        for (size_t i = 0; i < (size_t) row.numOffsets; ++i)
            movableDestinations[(size_t) row.offsetAccumulators[i]] = true;
        for (size_t i = 0; i < (size_t) row.numOthers; ++i)
            movableDestinations[(size_t) row.others[i].destination] = true;
    }
    ownMovableDestinations = movableDestinations;
    for (const auto& [osc2, osc1] : followedOutputs)
        movableDestinations[(size_t) osc2] = movableDestinations[(size_t) osc2] || movableDestinations[(size_t) osc1];
    // Those the per-sample rows write come first.
    for (size_t d = 0; d < touched.size(); ++d)
        if (touchedPerSample[d])
            touchedAccumulators[(size_t) numTouchedAccumulators++] = (int) d;
    numMovingAccumulators = numTouchedAccumulators;
    for (size_t d = 0; d < touched.size(); ++d)
        if (touched[d] && ! touchedPerSample[d])
            touchedAccumulators[(size_t) numTouchedAccumulators++] = (int) d;
    stillOutputsStale = true;
    prepareSamplePass();
}

void ModulationMatrix::prepareSamplePass() noexcept
{
    auto& pass = samplePass;
    pass.sources.fill (ModSource::off);
    pass.lowest.fill (0.0f);
    pass.scales.fill (1.0f);
    pass.offsets.fill (0.0f);
    pass.squared.fill (0.0f);
    pass.values.fill (0.0f);
    pass.movesOffsets.fill (false);
    pass.sumsPerValue.fill (0.0f);
    pass.reach.fill (0.0f);
    pass.readsSource.fill (false);
    pass.numOthers = 0;
    pass.numLanes = 0;

    // Each accumulator's first term goes ahead; the others keep their order after them.
    std::array<bool, D::count> started {};
    std::array<SampleTerm, maxTargets> laterOffsets {};
    int numLaterOffsets = 0;
    pass.numFirstOffsets = 0;
    for (size_t k = 0; k < (size_t) numChangingRows; ++k)
    {
        const auto r = changingRows[k];
        const auto lane = (size_t) r;
        const auto& row = preparedRow (r);
        pass.numLanes = (r / 4 + 1) * 4; // whole groups of four, as the loops vectorise
        pass.sources[lane] = row.shape.index;
        pass.lowest[lane] = lowestSourceValues[(size_t) row.shape.index];
        pass.scales[lane] = row.shape.scale;
        pass.offsets[lane] = row.shape.offset;
        pass.squared[lane] = row.shape.squared;
        pass.movesOffsets[lane] = row.numOffsets > 0;
        pass.readsSource[(size_t) row.shape.index] = true;
        if (r < numSlots)
            pass.sumsPerValue[lane] = row.sumPerValue;
        for (size_t i = 0; i < (size_t) row.numOffsets; ++i)
        {
            const auto d = (size_t) row.offsetAccumulators[i];
            const SampleTerm term { r, (int) d, row.offsetsPerValue[i] };
            if (started[d])
                laterOffsets[(size_t) numLaterOffsets++] = term;
            else
                pass.offsetTerms[(size_t) pass.numFirstOffsets++] = term;
            started[d] = true;
            pass.reach[d] += std::abs (term.perValue);
        }
        for (size_t i = 0; i < (size_t) row.numOthers; ++i)
            pass.others[(size_t) pass.numOthers++] = { r, row.others[i] };
    }
    std::copy_n (laterOffsets.begin(), numLaterOffsets, pass.offsetTerms.begin() + pass.numFirstOffsets);
    pass.numOffsets = pass.numFirstOffsets + numLaterOffsets;

    std::array<bool, ModSource::count> read {};
    for (size_t k = 0; k < (size_t) numStillRows; ++k)
        read[(size_t) preparedRow (stillRows[k]).shape.index] = true;
    pass.numStillSources = 0;
    for (int s = ModSource::off + 1; s < ModSource::count; ++s)
        if (read[(size_t) s])
            pass.stillSources[(size_t) pass.numStillSources++] = s;
}

bool ModulationMatrix::reachesNothing (const PreparedRow& row, bool hasSlotSum) noexcept
{
    // A macro row without targets, say: evaluating it would change nothing, so it needs no source either.
    return row.numOffsets == 0 && row.numOthers == 0 && (! hasSlotSum || row.sumPerValue == 0.0f);
}

bool ModulationMatrix::setsAbsolutes (const PreparedRow& row) noexcept
{
    for (size_t i = 0; i < (size_t) row.numOthers; ++i)
        if (row.others[i].kind == ActiveTarget::absolute)
            return true;
    return false;
}

ModulationMatrix::PreparedRow ModulationMatrix::prepareRow (const ModSlot& row) noexcept
{
    PreparedRow prepared;
    prepared.source = row.source;

    // The mode's view of the source value as one scale and offset: bidir takes a unipolar value to
    // 2v - 1, the other modes take a bipolar one to 0.5v + 0.5. An unknown source reads as off, 0.
    const auto knownSource = row.source > ModSource::off && row.source < ModSource::count;
    auto& shape = prepared.shape;
    shape.index = knownSource ? row.source : ModSource::off;
    const auto bipolar = ModSource::isBipolar (row.source);
    if (row.mode == MatrixMode::bidir && ! bipolar)
    {
        shape.scale = 2.0f;
        shape.offset = -1.0f;
    }
    else if (row.mode != MatrixMode::bidir && bipolar)
    {
        shape.scale = 0.5f;
        shape.offset = 0.5f;
    }
    shape.squared = row.curve == MatrixCurve::exponential ? 1.0f : 0.0f;

    for (const auto& given : row.targets)
    {
        const ModTarget target { given.destination, boundedDepth (given.depth) };
        if (target.destination == D::off || target.depth == 0.0f)
            continue;

        const auto setsOutright = row.mode == MatrixMode::absolute;
        if (setsOutright && ModulationAbsolutes::hasAbsoluteForm (target.destination))
        {
            prepared.sumPerValue += 1.0f;
            prepared.others[(size_t) prepared.numOthers++] = { ActiveTarget::absolute, target.destination, 0.0f };
            continue;
        }

        // Everything else is an offset; in mode "abs" a destination without an absolute form also
        // counts the value itself into the slot sum.
        const auto amount = row.mode == MatrixMode::down ? -target.depth : target.depth;
        prepared.sumPerValue += amount + (setsOutright ? 1.0f : 0.0f);
        if (target.destination == D::amp)
        {
            prepared.others[(size_t) prepared.numOthers++] = { ActiveTarget::amplitude, D::amp, amount };
            continue;
        }
        if (ModulationOffsets::unitOf (target.destination) == 0.0f)
            continue; // macros and unknown destinations move nothing

        const auto index = (size_t) prepared.numOffsets++;
        prepared.offsetAccumulators[index] = accumulatorFor (target.destination);
        prepared.offsetsPerValue[index] = amount * ModulationOffsets::unitOf (target.destination);
    }
    return prepared;
}

void ModulationMatrix::reset() noexcept
{
    sourceValues.fill (0.0f);
    currentOffsets.clear();
    currentAbsolutes.clear();
    offsetsClear = absolutesClear = true;
    followed = false;
    slotSums.fill (0.0f);
    stillOutputs.slotSums.fill (0.0f);
    samplePass.values.fill (0.0f);
    stillOutputsStale = true;
}

float ModulationMatrix::shapedValue (const ValueShape& shape) const noexcept
{
    const auto s = (size_t) shape.index;
    return shapeValue (sourceValues[s], lowestSourceValues[s], shape.scale, shape.offset, shape.squared);
}

void ModulationMatrix::applyOther (const ActiveTarget& target, float value) noexcept
{
    if (target.kind == ActiveTarget::absolute)
    {
        absolutesClear = false;
        currentAbsolutes.set (target.destination, value);
    }
    else
    {
        currentOffsets.apply (D::amp, target.amountPerValue * value, value);
    }
}

void ModulationMatrix::evaluateRow (const PreparedRow& row, float* slotSum) noexcept
{
    if (row.source == ModSource::off)
        return;

    const auto v = shapedValue (row.shape);
    if (slotSum != nullptr)
        *slotSum += v * row.sumPerValue;

    // Offsets move nothing at value 0 (a macro at rest, a source at its floor).
    if (row.numOffsets > 0 && v != 0.0f)
    {
        offsetsClear = false;
        auto& sums = currentOffsets.sums;
        for (size_t i = 0; i < (size_t) row.numOffsets; ++i)
        {
            const auto d = row.offsetAccumulators[i];
            sums[(size_t) d] += row.offsetsPerValue[i] * v;
        }
    }

    for (size_t i = 0; i < (size_t) row.numOthers; ++i)
        applyOther (row.others[i], v);
}

template <size_t Lanes>
void ModulationMatrix::shapeLanes() noexcept
{
    // Lanes past the last moving row read source off and stay at 0.
    auto& pass = samplePass;
    std::array<float, Lanes> read;
    for (size_t k = 0; k < Lanes; ++k)
        read[k] = sourceValues[(size_t) pass.sources[k]];
    for (size_t k = 0; k < Lanes; ++k)
        pass.values[k] = shapeValue (read[k], pass.lowest[k], pass.scales[k], pass.offsets[k], pass.squared[k]);
}

void ModulationMatrix::evaluateMovingRows() noexcept
{
    // Every row takes a lane, so the reading and shaping run as short loops with no branch; lanes past
    // the last moving row stay at 0.
    auto& pass = samplePass;
    auto& values = pass.values;
    if (numChangingRows == 1)
    {
        // One moving row (an LFO on a few targets, say): its lane alone, the others stay at 0.
        const auto k = (size_t) changingRows[0];
        values[k] = shapeValue (sourceValues[(size_t) pass.sources[k]], pass.lowest[k], pass.scales[k], pass.offsets[k], pass.squared[k]);
    }
    else
    {
        // A known number of lanes lets each loop run unrolled.
        switch (pass.numLanes)
        {
            case 0:  break;
            case 4:  shapeLanes<4>(); break;
            case 8:  shapeLanes<8>(); break;
            default: shapeLanes<numRows>(); break;
        }
    }
    // The slot sums are formed only when read (slotSum): the monitor wants them once a chunk.

    // Four terms a turn, each exactly as one at a time.
    auto& sums = currentOffsets.sums;
    const auto firstTerm = [&] (size_t i)
    {
        const auto& term = pass.offsetTerms[i];
        sums[(size_t) term.output] = pass.stillSums[i] + term.perValue * values[(size_t) term.row];
    };
    const auto numFirst = (size_t) pass.numFirstOffsets;
    size_t t = 0;
    for (; t + 4 <= numFirst; t += 4)
    {
        firstTerm (t);
        firstTerm (t + 1);
        firstTerm (t + 2);
        firstTerm (t + 3);
    }
    for (; t < numFirst; ++t)
        firstTerm (t);
    for (auto i = (size_t) pass.numFirstOffsets; i < (size_t) pass.numOffsets; ++i)
    {
        const auto& term = pass.offsetTerms[i];
        sums[(size_t) term.output] += term.perValue * values[(size_t) term.row];
    }

    for (size_t i = 0; i < (size_t) pass.numOthers; ++i)
        applyOther (pass.others[i].target, values[(size_t) pass.others[i].row]);

    boundAccumulators (pass.bounded.data(), pass.numBounded);
}

bool ModulationMatrix::movingOffsetsRest() const noexcept
{
    for (size_t k = 0; k < samplePass.values.size(); ++k)
        if (samplePass.movesOffsets[k] && samplePass.values[k] != 0.0f)
            return false;
    return true;
}

void ModulationMatrix::applyFollow() noexcept
{
    auto& sums = currentOffsets.sums;
    auto& values = currentAbsolutes.values;
    for (const auto& [osc2, osc1] : followedOutputs)
    {
        sums[(size_t) osc2] = sums[(size_t) osc1];
        values[(size_t) osc2] = values[(size_t) osc1];
    }
}

void ModulationMatrix::setSources (const SourceValues& sources) noexcept
{
    // Held to their ranges only where read.
    sourceValues = sources;
    sourceValues[ModSource::off] = 0.0f;
    stillOutputsStale = stillOutputsStale || stillSourcesMoved();
}

void ModulationMatrix::evaluate (bool follow) noexcept
{
    // Rows whose sources stand still are summed once a chunk; each sample starts from their outputs
    // and adds the rows that move.
    if (stillOutputsStale)
        sumStillRows();
    startFromStillOutputs();
    evaluateMovingRows();

    // Outputs at rest need no copying (offsetsClear speaks for the still rows).
    followed = follow && ! (offsetsClear && absolutesClear && movingOffsetsRest());
    if (followed)
        applyFollow();
}

void ModulationMatrix::evaluateRow (int index) noexcept
{
    evaluateRow (preparedRow (index), index < numSlots ? &slotSums[(size_t) index] : nullptr);
}

void ModulationMatrix::sumStillRows() noexcept
{
    auto& sums = currentOffsets.sums;
    for (size_t i = 0; i < (size_t) numTouchedAccumulators; ++i)
        sums[(size_t) touchedAccumulators[i]] = 0.0f;
    currentOffsets.amplitude = 1.0f;
    slotSums.fill (0.0f);
    offsetsClear = true;
    for (size_t k = 0; k < (size_t) numStillRows; ++k)
        evaluateRow (stillRows[k]);

    // Sums no per-sample row adds to are final: bound them once, and they stay in place.
    boundAccumulators (touchedAccumulators.data() + numMovingAccumulators, numTouchedAccumulators - numMovingAccumulators);
    for (size_t i = 0; i < (size_t) numTouchedAccumulators; ++i)
    {
        const auto d = (size_t) touchedAccumulators[i];
        stillOutputs.sums[d] = sums[d];
    }
    stillOutputs.amplitude = currentOffsets.amplitude;
    stillOutputs.slotSums = slotSums;
    stillOutputs.offsetsClear = offsetsClear;
    stillOutputs.sources = sourceValues;
    stillOutputsStale = false;
    startSamplePassFromStillSums();
}

void ModulationMatrix::startSamplePassFromStillSums() noexcept
{
    auto& pass = samplePass;
    for (size_t i = 0; i < (size_t) pass.numFirstOffsets; ++i)
        pass.stillSums[i] = stillOutputs.sums[(size_t) pass.offsetTerms[i].output];

    pass.numBounded = 0;
    for (size_t i = 0; i < (size_t) numMovingAccumulators; ++i)
    {
        const auto d = (size_t) touchedAccumulators[i];
        // The margin stands well above what rounding can add to a sum of at most 97 terms.
        if (std::abs (stillOutputs.sums[d]) + pass.reach[d] >= destinationLimits[d] * 0.999f)
            pass.bounded[(size_t) pass.numBounded++] = (int) d;
    }
}

void ModulationMatrix::boundAccumulators (const int* accumulators, int count) noexcept
{
    auto& sums = currentOffsets.sums;
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        const auto d = (size_t) accumulators[i];
        sums[d] = std::min (std::max (sums[d], -destinationLimits[d]), destinationLimits[d]);
    }
}

bool ModulationMatrix::stillSourcesMoved() const noexcept
{
    // Callers outside the voice may move them between any two samples.
    const auto& pass = samplePass;
    for (size_t i = 0; i < (size_t) pass.numStillSources; ++i)
    {
        // Compared as given: a change that holding to the range hides only costs a needless sum.
        const auto s = (size_t) pass.stillSources[i];
        if (! (sourceValues[s] == stillOutputs.sources[s]))
            return true;
    }
    return false;
}

void ModulationMatrix::startFromStillOutputs() noexcept
{
    // Only what the rows can write (and following copied) left its rest value. The per-sample rows
    // start their sums anew; following may have overwritten still ones, which are put back.
    auto& sums = currentOffsets.sums;
    if (followed)
    {
        for (const auto& followedOutput : followedOutputs)
            sums[(size_t) followedOutput.first] = 0.0f;
        for (auto i = (size_t) numMovingAccumulators; i < (size_t) numTouchedAccumulators; ++i)
        {
            const auto d = (size_t) touchedAccumulators[i];
            sums[d] = stillOutputs.sums[d];
        }
    }
    followed = false;
    if (! absolutesClear)
        for (size_t i = 0; i < (size_t) numWrittenAbsolutes; ++i)
            currentAbsolutes.values[(size_t) writtenAbsolutes[i]] = -1.0f;
    currentOffsets.amplitude = stillOutputs.amplitude;
    offsetsClear = stillOutputs.offsetsClear;
    absolutesClear = true;
}

void ModulationMatrix::publish (ModulationMonitor& monitor) const noexcept
{
    for (size_t s = 0; s < sourceValues.size(); ++s)
        monitor[s].store (heldToRange (sourceValues[s], lowestSourceValues[s]), std::memory_order_relaxed);
    for (int i = 0; i < numSlots; ++i)
        monitor[(size_t) modulationMonitorFirstSlotEntry + (size_t) i].store (slotSum (i), std::memory_order_relaxed);
}
} // namespace corvane::dsp
