#include "dsp/PlateReverb.h"

#include "dsp/DspUtilities.h"

#include <algorithm>
#include <cmath>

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

// Output tap positions at the reference rate, in the order they are summed (see process).
constexpr int tapPositions[] = { 266, 2974, 1913, 1996, 1990, 187, 1066,     // left
                                 353, 3627, 1228, 2673, 2111, 335, 121 };    // right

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
} // namespace

//==============================================================================
float AllpassLine::processAllpass (float x) noexcept
{
    if (buffer.empty())
        return x;
    const auto e = buffer[(size_t) ((writeIndex - delay) & mask)];
    const auto v = x - coefficient * e;
    buffer[(size_t) writeIndex] = v;
    writeIndex = (writeIndex + 1) & mask;
    return coefficient * v + e;
}

float AllpassLine::processDelay (float x) noexcept
{
    if (buffer.empty())
        return 0.0f;
    buffer[(size_t) writeIndex] = x;
    writeIndex = (writeIndex + 1) & mask;
    return buffer[(size_t) ((writeIndex - delay) & mask)];
}

float AllpassLine::tap (int n) const noexcept { return readTap (*this, n); }

void AllpassLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

float ModulatedAllpass::process (float x, float modulation) noexcept
{
    if (buffer.empty())
        return x;
    const auto position = (float) writeIndex - ((float) delay + modulation);
    const auto whole = floorToInt (position);
    const auto a = whole & mask;
    const auto delayed = buffer[(size_t) a] + (buffer[(size_t) ((a + 1) & mask)] - buffer[(size_t) a]) * (position - (float) whole);
    const auto v = x - coefficient * delayed;
    buffer[(size_t) writeIndex] = v;
    writeIndex = (writeIndex + 1) & mask;
    return coefficient * v + delayed;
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
    for (size_t i = 0; i < tapOffsets.size(); ++i)
        tapOffsets[i] = scaledLength (tapPositions[i], scale);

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

    for (int i = 0; i < numSamples; ++i)
        step (left[i], right[i]);
    silent = false;

    // Once the input has been quiet for a pre-delay's length, look for a tank that has died away.
    if (quiet.dueAfter (inputSilent, numSamples, (int) predelay.size()) && linesBelow (silenceThreshold))
        clearLinesAndStates();
}

void PlateReverb::process (float& left, float& right) noexcept
{
    silent = false;
    quiet = {};
    step (left, right);
}

void PlateReverb::step (float& left, float& right) noexcept
{
    float delayed = 0.0f;
    if (! predelay.empty())
    {
        predelay[(size_t) predelayWriteIndex] = enabled ? finiteOrZero ((left + right) * 0.5f) : 0.0f;
        delayed = predelay[(size_t) ((predelayWriteIndex - predelaySamples) & predelayMask)];
        predelayWriteIndex = (predelayWriteIndex + 1) & predelayMask;
    }

    inputLowpassState += (delayed - inputLowpassState) * bandwidthCoefficient;
    auto diffused = inputLowpassState;
    for (auto& diffuser : diffusers)
        diffused = diffuser.processAllpass (diffused);

    lfoPhase += lfoIncrement;
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;
    const float modulation[] = { std::sin (lfoPhase) * modulationDepth, std::sin (lfoPhase + 2.094f) * modulationDepth };
    const float feedbackInto[] = { feedbackIntoA, feedbackIntoB };

    float halfOutputs[2];
    for (size_t h = 0; h < tank.size(); ++h)
    {
        auto& half = tank[h];
        const auto a = half.firstAllpass.processAllpass (decay * feedbackInto[h] + diffused);
        const auto b = half.firstDelay.processDelay (a);
        half.dampingState += (b - half.dampingState) * dampingCoefficient;
        const auto c = half.secondAllpass.process (half.dampingState * decay, modulation[h]);
        halfOutputs[h] = half.secondDelay.processDelay (c);
    }
    feedbackIntoB = halfOutputs[0] * decay;
    feedbackIntoA = halfOutputs[1] * decay;

    // A runaway value cannot be heard twice: start the tank again from silence.
    if (! std::isfinite (feedbackIntoA) || ! std::isfinite (feedbackIntoB) || ! std::isfinite (inputLowpassState))
    {
        reset();
        return;
    }

    const auto& A = tank[0];
    const auto& B = tank[1];
    const auto* t = tapOffsets.data();
    const auto yL = outputTapGain * (B.firstDelay.tap (t[0]) + B.firstDelay.tap (t[1]) - B.secondAllpass.tap (t[2])
                                     + B.secondDelay.tap (t[3]) - A.firstDelay.tap (t[4])
                                     - A.secondAllpass.tap (t[5]) - A.secondDelay.tap (t[6]));
    const auto yR = outputTapGain * (A.firstDelay.tap (t[7]) + A.firstDelay.tap (t[8]) - A.secondAllpass.tap (t[9])
                                     + A.secondDelay.tap (t[10]) - B.firstDelay.tap (t[11])
                                     - B.secondAllpass.tap (t[12]) - B.secondDelay.tap (t[13]));
    if (enabled)
    {
        left += (yL - left) * mix;
        right += (yR - right) * mix;
    }
}
} // namespace corvane::dsp
