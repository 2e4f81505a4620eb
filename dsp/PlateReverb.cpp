#include "dsp/PlateReverb.h"

#include "dsp/CycleTrig.h"
#include "dsp/DspUtilities.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace corvane::dsp
{
namespace
{
constexpr int diffuserLengths[] = { 142, 107, 379, 277 };
constexpr float diffuserCoefficients[] = { 0.75f, 0.75f, 0.625f, 0.625f };

struct TankLengths
{
    int firstAllpass, firstDelay, secondAllpass, secondDelay;
};
constexpr TankLengths tankLengths[] = { { 672, 4453, 1800, 3720 }, { 908, 4217, 2656, 3163 } };

// The output taps at the reference rate, in the order they are summed: which half, which of its lines
// and with which sign. The left side listens mostly to the second half, the right to the first.
enum class TappedLine { firstDelay, secondAllpass, secondDelay };
struct OutputTap
{
    size_t half;
    TappedLine line;
    float sign;
    int position;
};
constexpr OutputTap leftTaps[] = { { 1, TappedLine::firstDelay, 1.0f, 266 }, { 1, TappedLine::firstDelay, 1.0f, 2974 },
                                   { 1, TappedLine::secondAllpass, -1.0f, 1913 }, { 1, TappedLine::secondDelay, 1.0f, 1996 },
                                   { 0, TappedLine::firstDelay, -1.0f, 1990 }, { 0, TappedLine::secondAllpass, -1.0f, 187 },
                                   { 0, TappedLine::secondDelay, -1.0f, 1066 } };
constexpr OutputTap rightTaps[] = { { 0, TappedLine::firstDelay, 1.0f, 353 }, { 0, TappedLine::firstDelay, 1.0f, 3627 },
                                    { 0, TappedLine::secondAllpass, -1.0f, 1228 }, { 0, TappedLine::secondDelay, 1.0f, 2673 },
                                    { 1, TappedLine::firstDelay, -1.0f, 2111 }, { 1, TappedLine::secondAllpass, -1.0f, 335 },
                                    { 1, TappedLine::secondDelay, -1.0f, 121 } };
constexpr size_t tapsPerSide = std::size (leftTaps);

/** A tapped line as its samples, wrap mask and write position. */
struct LineView
{
    const std::vector<float>& buffer;
    int mask;
    int writeIndex;
};

/** Calls visit (at, samples, length) for each contiguous piece of the n positions of a ring from first on. */
template <typename Sample, typename Visit>
void forEachPiece (Sample* ring, int mask, int first, int n, Visit&& visit) noexcept
{
    auto start = first & mask;
    for (int at = 0; at < n;)
    {
        const auto length = std::min (n - at, mask + 1 - start);
        visit (at, ring + start, length);
        at += length;
        start = 0;
    }
}

void readRing (const std::vector<float>& ring, int mask, int first, float* out, int n) noexcept
{
    forEachPiece (ring.data(), mask, first, n, [out] (int at, const float* samples, int length) { std::copy_n (samples, length, out + at); });
}

void writeRing (std::vector<float>& ring, int mask, int first, const float* in, int n) noexcept
{
    forEachPiece (ring.data(), mask, first, n, [in] (int at, float* samples, int length) { std::copy_n (in + at, length, samples); });
}

LineView viewOf (const TankHalf& half, TappedLine line) noexcept
{
    switch (line)
    {
        case TappedLine::firstDelay: return { half.firstDelay.buffer, half.firstDelay.mask, half.firstDelay.writeIndex };
        case TappedLine::secondAllpass: return { half.secondAllpass.buffer, half.secondAllpass.mask, half.secondAllpass.writeIndex };
        case TappedLine::secondDelay: break;
    }
    return { half.secondDelay.buffer, half.secondDelay.mask, half.secondDelay.writeIndex };
}

constexpr float modulationDepthSamples = 8.0f;
constexpr float outputTapGain = 0.6f;
constexpr float firstAllpassCoefficient = -0.7f;

int scaledLength (int referenceLength, float scale) noexcept
{
    return std::max (1, (int) std::lround ((float) referenceLength * scale));
}

template <typename Line>
void allocate (Line& line, int length, int headroom)
{
    line.buffer.assign ((size_t) nextPowerOfTwoAtLeast (length + headroom), 0.0f);
    line.mask = (int) line.buffer.size() - 1;
    line.delay = length;
    line.writeIndex = 0;
}

template <typename Line>
float readTap (const Line& line, int n) noexcept
{
    return line.buffer.empty() ? 0.0f : line.buffer[(size_t) ((line.writeIndex - n) & line.mask)];
}

/** The all-pass over a run whose delayed samples were all read before it; `delayed` then holds what the line
    stores. The coefficient comes in as a value, apart from the samples, so the loop vectorises. */
void allpassOverDelayedRun (float* x, float* delayed, size_t n, float c) noexcept
{
    for (size_t i = 0; i < n; ++i)
    {
        const auto v = x[i] - c * delayed[i];
        x[i] = c * v + delayed[i];
        delayed[i] = v;
    }
}
} // namespace

//==============================================================================
void AllpassLine::processAllpass (float* x, int n) noexcept
{
    if (buffer.empty())
        return;
    if (delay >= n && n <= PlateReverb::longestRun)
    {
        // The whole run reads what was written before it: read it all, then work, then write it all.
        std::array<float, PlateReverb::longestRun> delayed;
        readRing (buffer, mask, writeIndex - delay, delayed.data(), n);
        allpassOverDelayedRun (x, delayed.data(), (size_t) n, coefficient);
        writeRing (buffer, mask, writeIndex, delayed.data(), n);
        writeIndex = (writeIndex + n) & mask;
        return;
    }
    auto* line = buffer.data();
    const auto c = coefficient;
    auto w = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        const auto e = line[(w - delay) & mask];
        const auto v = x[i] - c * e;
        line[w] = v;
        w = (w + 1) & mask;
        x[i] = c * v + e;
    }
    writeIndex = w;
}

void AllpassLine::processDelay (float* x, int n) noexcept
{
    if (buffer.empty())
    {
        std::fill_n (x, n, 0.0f);
        return;
    }
    if (delay > n && n <= PlateReverb::longestRun)
    {
        // Every sample of the run comes out of what was written before it.
        std::array<float, PlateReverb::longestRun> delayed;
        readRing (buffer, mask, writeIndex + 1 - delay, delayed.data(), n);
        writeRing (buffer, mask, writeIndex, x, n);
        std::copy_n (delayed.data(), n, x);
        writeIndex = (writeIndex + n) & mask;
        return;
    }
    auto* line = buffer.data();
    auto w = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        line[w] = x[i];
        w = (w + 1) & mask;
        x[i] = line[(w - delay) & mask];
    }
    writeIndex = w;
}

float AllpassLine::delayedAhead (int ahead) const noexcept { return readTap (*this, delay - 1 - ahead); }

float AllpassLine::tap (int n) const noexcept { return readTap (*this, n); }

void AllpassLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

void ModulatedAllpass::process (float* x, const float* modulation, int n) noexcept
{
    if (buffer.empty())
        return;
    if (n <= PlateReverb::longestRun && readsStayBehindRun (modulation, n))
    {
        // Every read lies behind the run's writes: read the run first, and then each sample's all-pass
        // stands on its own.
        std::array<float, PlateReverb::longestRun> delayed;
        readModulated (modulation, delayed.data(), n);
        allpassOverDelayedRun (x, delayed.data(), (size_t) n, coefficient);
        writeRing (buffer, mask, writeIndex, delayed.data(), n);
        writeIndex = (writeIndex + n) & mask;
        return;
    }
    auto* line = buffer.data();
    const auto c = coefficient;
    auto w = writeIndex;
    for (int i = 0; i < n; ++i)
    {
        const auto delayed = readAt (w, modulation[i]);
        const auto v = x[i] - c * delayed;
        line[w] = v;
        w = (w + 1) & mask;
        x[i] = c * v + delayed;
    }
    writeIndex = w;
}

bool ModulatedAllpass::readsStayBehindRun (const float* modulation, int n) const noexcept
{
    // Sample i reads at i - delay - modulation[i] and one after, counted from the run's first write:
    // that must lie before every write of the run, and not so far back that it wraps round onto them.
    const auto limit = std::min (delay - n - 2, (int) buffer.size() - delay - 3);
    return limit >= 0 && allWithin (modulation, n, (float) limit);
}

float ModulatedAllpass::readAt (int w, float modulationSamples) const noexcept
{
    const auto* line = buffer.data();
    const auto position = (float) w - ((float) delay + modulationSamples);
    const auto whole = floorToInt (position);
    const auto a = whole & mask;
    return line[a] + (line[(a + 1) & mask] - line[a]) * (position - (float) whole);
}

void ModulatedAllpass::readModulated (const float* modulation, float* out, int n) const noexcept
{
    // readAt over the run: where to read, worked out for every sample in a loop the compiler
    // vectorises, then the reads.
    std::array<int, PlateReverb::longestRun> at;
    std::array<float, PlateReverb::longestRun> fraction;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const auto position = (float) ((writeIndex + (int) i) & mask) - ((float) delay + modulation[i]);
        const auto whole = floorToInt (position);
        at[i] = whole & mask;
        fraction[i] = position - (float) whole;
    }
    const auto* line = buffer.data();
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const auto a = at[i];
        out[i] = line[a] + (line[(a + 1) & mask] - line[a]) * fraction[i];
    }
}

float ModulatedAllpass::tap (int n) const noexcept { return readTap (*this, n); }

void ModulatedAllpass::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

//==============================================================================
PlateReverb::PlateReverb()
{
    for (size_t i = 0; i < diffusers.size(); ++i)
        diffusers[i].coefficient = diffuserCoefficients[i];
    updateTankCoefficients(); // the tank starts where the decay rule puts it
    updateRateConstants();
}

void PlateReverb::updateRateConstants() noexcept
{
    lfoIncrement = twoPi / (float) sampleRate;
    modulationDepth = modulationDepthSamples * scale;
}

void PlateReverb::updateRunLength() noexcept
{
    // Within a run each sample's feedback is read ahead from what the last lines already hold, so a run
    // may not outlast the shorter of them; nor may a later write in a run land where an earlier
    // sample's output tap reads.
    auto length = longestRun;
    for (const auto& half : tank)
        length = std::min (length, half.secondDelay.delay);
    for (size_t k = 0; k < tapsPerSide; ++k)
    {
        length = std::min (length, (int) viewOf (tank[leftTaps[k].half], leftTaps[k].line).buffer.size() - tapOffsets[k]);
        length = std::min (length, (int) viewOf (tank[rightTaps[k].half], rightTaps[k].line).buffer.size() - tapOffsets[tapsPerSide + k]);
    }
    runLength = std::max (1, length);
}

void PlateReverb::updateTankCoefficients() noexcept
{
    for (auto& half : tank)
    {
        half.firstAllpass.coefficient = firstAllpassCoefficient;
        half.secondAllpass.coefficient = std::clamp (0.5f * decay + 0.25f, 0.25f, 0.5f);
    }
}

void PlateReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    scale = (float) (sampleRate / referenceRate);

    predelay.assign ((size_t) nextPowerOfTwoAtLeast ((int) (4.0 + 0.2 * sampleRate)), 0.0f);
    predelayMask = (int) predelay.size() - 1;

    for (size_t i = 0; i < diffusers.size(); ++i)
    {
        allocate (diffusers[i], scaledLength (diffuserLengths[i], scale), 4);
        diffusers[i].coefficient = diffuserCoefficients[i];
    }
    for (size_t h = 0; h < tank.size(); ++h)
    {
        auto& half = tank[h];
        allocate (half.firstAllpass, scaledLength (tankLengths[h].firstAllpass, scale), 4);
        allocate (half.firstDelay, scaledLength (tankLengths[h].firstDelay, scale), 4);
        // Room for the modulation swing, which grows with the rate.
        const auto swing = std::max (32, (int) std::ceil (modulationDepthSamples * scale) + 2);
        allocate (half.secondAllpass, scaledLength (tankLengths[h].secondAllpass, scale), swing);
        allocate (half.secondDelay, scaledLength (tankLengths[h].secondDelay, scale), 4);
    }
    for (size_t k = 0; k < tapsPerSide; ++k)
    {
        tapOffsets[k] = scaledLength (leftTaps[k].position, scale);
        tapOffsets[tapsPerSide + k] = scaledLength (rightTaps[k].position, scale);
    }

    updateRunLength();
    updateRateConstants();
    updateBandwidthCoefficient();
    updateDampingCoefficient();
    reset();
}

void PlateReverb::reset() noexcept
{
    clearLinesAndStates();
    predelayWriteIndex = 0;
    for (auto& diffuser : diffusers)
        diffuser.writeIndex = 0;
    for (auto& half : tank)
        half.firstAllpass.writeIndex = half.firstDelay.writeIndex = half.secondAllpass.writeIndex = half.secondDelay.writeIndex = 0;
    lfoPhase = 0.0f;
}

void PlateReverb::clearLinesAndStates() noexcept
{
    const auto clear = [] (std::vector<float>& buffer) { std::fill (buffer.begin(), buffer.end(), 0.0f); };
    clear (predelay);
    for (auto& diffuser : diffusers)
        clear (diffuser.buffer);
    for (auto& half : tank)
    {
        clear (half.firstAllpass.buffer);
        clear (half.firstDelay.buffer);
        clear (half.secondAllpass.buffer);
        clear (half.secondDelay.buffer);
        half.dampingState = 0.0f;
    }
    inputLowpassState = feedbackIntoA = feedbackIntoB = 0.0f;
    silent = true;
    quiet = {};
}

bool PlateReverb::linesBelow (float threshold) const noexcept
{
    const auto below = [threshold] (const std::vector<float>& buffer)
    { return allWithin (buffer.data(), (int) buffer.size(), threshold); };
    if (! below (predelay) || ! allWithin (&inputLowpassState, 1, threshold))
        return false;
    for (const auto& diffuser : diffusers)
        if (! below (diffuser.buffer))
            return false;
    for (const auto& half : tank)
        if (! below (half.firstAllpass.buffer) || ! below (half.firstDelay.buffer) || ! below (half.secondAllpass.buffer)
            || ! below (half.secondDelay.buffer) || ! allWithin (&half.dampingState, 1, threshold))
            return false;
    return true;
}

void PlateReverb::skipSilentSamples (int numSamples) noexcept
{
    // Silent lines read the same wherever they are written, but the positions and the modulator move
    // on exactly as they would have, so a later sound meets the tank in the same state.
    for (int i = 0; i < numSamples; ++i)
    {
        lfoPhase += lfoIncrement;
        if (lfoPhase >= twoPi)
            lfoPhase -= twoPi;
    }
    const auto advance = [numSamples] (auto& line) { line.writeIndex = (line.writeIndex + numSamples) & line.mask; };
    predelayWriteIndex = (predelayWriteIndex + numSamples) & predelayMask;
    for (auto& diffuser : diffusers)
        advance (diffuser);
    for (auto& half : tank)
    {
        advance (half.firstAllpass);
        advance (half.firstDelay);
        advance (half.secondAllpass);
        advance (half.secondDelay);
    }
}

void PlateReverb::processBlock (float* left, float* right, int numSamples) noexcept
{
    const auto inputSilent = ! enabled || allWithin (left, right, numSamples, silenceThreshold);
    if (silent && inputSilent)
    {
        skipSilentSamples (numSamples);
        if (enabled)
            mixWithSilence (left, right, numSamples, mix); // the silent tank's taps are zero
        return;
    }

    processRuns (left, right, numSamples);
    silent = false;

    // Once the input has been quiet for a pre-delay's length, look for a tank that has died away.
    if (quiet.dueAfter (inputSilent, numSamples, (int) predelay.size()) && linesBelow (silenceThreshold))
        clearLinesAndStates();
}

void PlateReverb::process (float& left, float& right) noexcept
{
    silent = false;
    quiet = {};
    processRuns (&left, &right, 1);
}

void PlateReverb::processRuns (float* left, float* right, int numSamples) noexcept
{
    if (predelay.empty())
    {
        // Not prepared: no lines, so nothing but silence to mix in.
        skipSilentSamples (numSamples);
        if (enabled)
            mixWithSilence (left, right, numSamples, mix);
        return;
    }
    for (int start = 0; start < numSamples; start += runLength)
        processRun (left + start, right + start, std::min (runLength, numSamples - start));
}

void PlateReverb::processRun (float* left, float* right, int n) noexcept
{
    // Each stage takes the whole run in turn, which is the same as taking every sample through the tank:
    // the run length keeps the one loop that closes within a run, the halves' feedback, readable ahead.
    Run diffused, modulationA, modulationB, feedbackA, feedbackB, outputA, outputB;
    diffuseInput (left, right, diffused, n);
    moveModulator (modulationA, modulationB, n);
    feedbackDuringRun (tank[1], feedbackIntoA, feedbackA, n);
    feedbackDuringRun (tank[0], feedbackIntoB, feedbackB, n);
    runTankHalf (tank[0], feedbackA, diffused, modulationA, outputA, n);
    runTankHalf (tank[1], feedbackB, diffused, modulationB, outputB, n);
    feedbackIntoB = outputA[(size_t) n - 1] * decay;
    feedbackIntoA = outputB[(size_t) n - 1] * decay;

    // A runaway value cannot be heard twice: the run passes dry and the tank starts again from silence.
    constexpr auto largest = std::numeric_limits<float>::max();
    if (! std::isfinite (feedbackIntoA) || ! std::isfinite (feedbackIntoB) || ! std::isfinite (inputLowpassState)
        || ! allWithin (feedbackA.data(), feedbackB.data(), n, largest))
    {
        reset();
        return;
    }
    if (enabled)
        mixOutputTaps (left, right, n);
}

void PlateReverb::diffuseInput (const float* left, const float* right, Run& diffused, int n) noexcept
{
    runPredelay (left, right, diffused, n);

    auto state = inputLowpassState;
    for (int i = 0; i < n; ++i)
    {
        state += (diffused[(size_t) i] - state) * bandwidthCoefficient;
        diffused[(size_t) i] = state;
    }
    inputLowpassState = state;

    for (auto& diffuser : diffusers)
        diffuser.processAllpass (diffused.data(), n);
}

void PlateReverb::runPredelay (const float* left, const float* right, Run& delayed, int n) noexcept
{
    Run input;
    for (size_t i = 0; i < (size_t) n; ++i)
        input[i] = enabled ? finiteOrZero ((left[i] + right[i]) * 0.5f) : 0.0f;
    if (predelaySamples >= 0 && predelaySamples <= (int) predelay.size() - n)
    {
        // Each sample is written before it is read, and no write of the run reaches back to a position
        // an earlier sample still has to read: so the run is written whole, then read whole.
        writeRing (predelay, predelayMask, predelayWriteIndex, input.data(), n);
        readRing (predelay, predelayMask, predelayWriteIndex - predelaySamples, delayed.data(), n);
        predelayWriteIndex = (predelayWriteIndex + n) & predelayMask;
        return;
    }
    auto w = predelayWriteIndex;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        predelay[(size_t) w] = input[i];
        delayed[i] = predelay[(size_t) ((w - predelaySamples) & predelayMask)];
        w = (w + 1) & predelayMask;
    }
    predelayWriteIndex = w;
}

void PlateReverb::moveModulator (Run& modulationA, Run& modulationB, int n) noexcept
{
    // The phase is kept in radians, as it always moved; the sines come after, in a loop of their own.
    Run phases;
    auto phase = lfoPhase;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        phase += lfoIncrement;
        if (phase >= twoPi)
            phase -= twoPi;
        phases[i] = phase;
    }
    lfoPhase = phase;

    constexpr auto cyclesPerRadian = 1.0f / twoPi;
    const auto depth = modulationDepth;
    for (size_t i = 0; i < (size_t) n; ++i)
        modulationA[i] = sineOfCycles (phases[i] * cyclesPerRadian) * depth;
    for (size_t i = 0; i < (size_t) n; ++i)
        modulationB[i] = sineOfCycles ((phases[i] + 2.094f) * cyclesPerRadian) * depth;
}

void PlateReverb::feedbackDuringRun (const TankHalf& from, float stored, Run& feedback, int n) const noexcept
{
    // Sample i takes what the other half gives out at sample i - 1: what its last line holds from
    // delayedAhead (0) on, one piece of the ring.
    feedback[0] = stored;
    const auto& line = from.secondDelay;
    if (line.buffer.empty())
    {
        for (int i = 1; i < n; ++i)
            feedback[(size_t) i] = line.delayedAhead (i - 1) * decay;
        return;
    }
    readRing (line.buffer, line.mask, line.writeIndex + 1 - line.delay, feedback.data() + 1, n - 1);
    for (int i = 1; i < n; ++i)
        feedback[(size_t) i] *= decay;
}

void PlateReverb::runTankHalf (TankHalf& half, const Run& feedback, const Run& diffused, const Run& modulation, Run& output, int n) noexcept
{
    for (size_t i = 0; i < (size_t) n; ++i)
        output[i] = decay * feedback[i] + diffused[i];
    half.firstAllpass.processAllpass (output.data(), n);
    half.firstDelay.processDelay (output.data(), n);

    auto state = half.dampingState;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        state += (output[i] - state) * dampingCoefficient;
        output[i] = state * decay;
    }
    half.dampingState = state;

    half.secondAllpass.process (output.data(), modulation.data(), n);
    half.secondDelay.processDelay (output.data(), n);
}

void PlateReverb::mixOutputTaps (float* left, float* right, int n) const noexcept
{
    const auto mixSide = [this, n] (float* side, const OutputTap* taps, const int* offsets)
    {
        Run sum {};
        for (size_t k = 0; k < tapsPerSide; ++k)
        {
            // The lines have moved on by the whole run: sample i's tap lies n - 1 - i further back.
            const auto line = viewOf (tank[taps[k].half], taps[k].line);
            const auto sign = taps[k].sign;
            forEachPiece (line.buffer.data(), line.mask, line.writeIndex - offsets[k] - (n - 1), n, [&sum, sign] (int at, const float* samples, int length)
            {
                for (int i = 0; i < length; ++i)
                    sum[(size_t) (at + i)] += sign * samples[i];
            });
        }
        for (int i = 0; i < n; ++i)
            side[i] += (outputTapGain * sum[(size_t) i] - side[i]) * mix;
    };
    mixSide (left, leftTaps, tapOffsets.data());
    mixSide (right, rightTaps, tapOffsets.data() + tapsPerSide);
}
} // namespace corvane::dsp
