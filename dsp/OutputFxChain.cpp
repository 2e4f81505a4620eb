/*
 * Takes a host buffer through delay, plate reverb, bit crusher, output gain and peak limiter, in
 * chunks of at most 128 samples, and runs a one-channel buffer as two equal sides that are folded
 * back afterwards. prepare must come first: it sizes the delay lines and sets every rate the
 * coefficients are built from. updateParameters copies the bound settings into the fields and
 * recomputes a coefficient only when the setting it depends on has moved. The delay works in runs
 * whose reads all come before their writes. Silence checks let the delay and the limiter do less
 * work while their state stays unchanged.
 */
#include "dsp/OutputFxChain.h"

#include "dsp/DspUtilities.h"
#include "dsp/ParameterBounds.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

namespace corvane::dsp
{
namespace
{
// Smallest change, in a setting's own units, that storeIfChanged and the delay targets treat as
// new.
constexpr float settingTolerance = 0.000001f;
// Sizes the delay lines: 1.5 s at 48 kHz is 72000 samples, plus 4, before rounding up to the line
// length.
constexpr double maxDelaySeconds = 1.5;
constexpr double maxPredelaySeconds = 0.2;
// At or below this the output gain is exact zero, so the lowest setting mutes instead of leaving a
// faint residue.
constexpr float silentOutputDb = -90.0f;

// One-pole coefficient that closes 1 - 1/e of the gap in releaseMs: 80 ms at 44100 Hz is 3528
// samples, giving about 0.0002834, the header's default. The max keeps a zero or negative time
// from dividing by zero.
float releaseCoefficientFor (float releaseMs, double sampleRate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / std::max (1.0, sampleRate * releaseMs * 0.001)));
}

// Non-finite values match only when exactly equal. Otherwise the match is relative, and a gap down
// to the smallest normal float always counts as equal.
bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// Callers use the result to recompute only the coefficients that depend on this setting.
bool storeIfChanged (float& target, float value, const FloatBounds& bounds) noexcept
{
    return setIfChanged (target, value, bounds.low, bounds.high, settingTolerance);
}
} // namespace

//==============================================================================
void BitCrusher::restart() noexcept
{
    heldLeft = heldRight = clockPhase = 0.0f;
    ditherMemoryLeft = ditherMemoryRight = 0.0f;
    holding = false;
    // The fixed seed makes jitter and dither repeat identically after each restart.
    randomState = seed;
}

float BitCrusher::nextUniform() noexcept
{
    randomState ^= randomState << 13;
    randomState ^= randomState >> 17;
    randomState ^= randomState << 5;
    // The low 24 bits fit a float's mantissa exactly, so the largest draw, (2^24 - 1) / 2^24,
    // stays below 1.
    return (float) (randomState & 0xFFFFFFu) / 16777216.0f;
}

void BitCrusher::setBits (float newBits) noexcept
{
    // Steps per unit are 2^(bits - 1): 12 bits gives 2048, so -1..1 spans 4096 steps. Fractional
    // bits give fractional counts, for example 4.5 bits gives about 11.31.
    if (storeIfChanged (bits, newBits, Bounds::crushBits))
        levels = std::pow (2.0f, bits - 1.0f);
}

float BitCrusher::quantise (float x, float& ditherMemory) noexcept
{
    // With under one step per unit every value would round to 0 anyway, and this also keeps the
    // divisions below away from zero.
    if (levels < 1.0f)
        return 0.0f;
    if (dither)
    {
        // Triangular dither within half a step, entering as the difference of successive values.
        const auto u1 = nextUniform();
        const auto u2 = nextUniform();
        // u1 + u2 - 1 is triangular over -1..1. At 2048 steps the dither stays within about
        // ±0.000244.
        const auto e = (u1 + u2 - 1.0f) * 0.5f / levels;
        x = x + e - ditherMemory;
        ditherMemory = e;
    }
    // Rounding to the grid: x = 0.3 with 8 steps gives round(2.4) / 8 = 0.25. The clamp holds the
    // result inside ±1 even when dither pushes past it.
    return std::clamp (std::round (x * levels) / levels, -1.0f, 1.0f);
}

void BitCrusher::process (float& left, float& right) noexcept
{
    // A disabled or fully dry crusher leaves the samples alone and does not advance its clock.
    if (! enabled || mix <= 0.0f)
        return;
    // The fraction of a held sample that each input sample covers: 22050 Hz at 44100 Hz is 0.5, so
    // a new value is held every second sample.
    auto step = (float) (rateHz / sampleRate);
    // Jitter scales the step by up to ±0.75 times the jitter, so at jitter 1 the factor lies
    // between 0.25 and 1.75.
    if (jitter > 0.0f)
        step *= 1.0f + 1.5f * jitter * (nextUniform() - 0.5f);
    clockPhase += step;
    // The !holding case captures on the first sample after a restart, so the output never starts
    // from zeroed held values.
    if (clockPhase >= 1.0f || ! holding)
    {
        // Keeps only the fraction of the phase. A step of 1 or more therefore still captures on
        // every sample.
        clockPhase -= std::floor (clockPhase);
        heldLeft = quantise (left, ditherMemoryLeft);
        heldRight = quantise (right, ditherMemoryRight);
        holding = true;
    }
    // A crossfade: mix 1 gives only the held values, 0.5 gives half of each.
    left += (heldLeft - left) * mix;
    right += (heldRight - right) * mix;
}

//==============================================================================
void OutputFxChain::attachParameters (const VoiceParameterSource& source)
{
    parameters.bind (source);
}

float OutputFxChain::raw (ParameterRow row, float fallback) const noexcept
{
    // A missing parameter or a broken value (a host may automate NaN) reads as the default.
    const auto current = parameters.read (row, fallback);
    return std::isfinite (current) ? current : fallback;
}

void OutputFxChain::prepare (double newSampleRate)
{
    // A non-positive rate falls back to 44100 Hz so the line length and coefficients stay finite.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;

    // The extra 4 samples leave headroom past the longest delay for the interpolation's second
    // point.
    const auto length = (size_t) nextPowerOfTwoAtLeast ((int) std::ceil (maxDelaySeconds * sampleRate) + 4);
    delayLeft.assign (length, 0.0f);
    delayRight.assign (length, 0.0f);
    // length - 1 works as a modulo mask only because the length is a power of two.
    delayMask = (int) length - 1;
    delayWriteIndex = 0;
    updateDelayCoefficients();
    resetDelay();

    reverb.prepare (newSampleRate);

    crusher.sampleRate = sampleRate;
    crusher.restart();

    limiterSampleRate = sampleRate;
    // Release is recomputed at the new rate from the stored milliseconds.
    releaseCoefficient = releaseCoefficientFor (releaseMs, limiterSampleRate);
    limiterGain = 1.0f;
}

void OutputFxChain::reset() noexcept
{
    // The delay times start at their present settings, as they would had nothing played before.
    updateParameters();
    // Reading the settings before resetDelay makes the smoothed times snap to the fresh targets,
    // not to stale ones.
    resetDelay();
    reverb.reset();
    crusher.restart();
    limiterGain = 1.0f;
}

void OutputFxChain::resetDelay() noexcept
{
    std::fill (delayLeft.begin(), delayLeft.end(), 0.0f);
    std::fill (delayRight.begin(), delayRight.end(), 0.0f);
    // Marks the lines silent so processDelay may skip them until input arrives.
    delaySilent = true;
    delayQuiet = {};
    delaySmoothedLeft = delayTargetLeft;
    delaySmoothedRight = delayTargetRight;
    toneStateLeft = toneStateRight = 0.0f;
    dcLastInputLeft = dcLastOutputLeft = dcLastInputRight = dcLastOutputRight = 0.0f;
    delayWriteIndex = 0;
}

void OutputFxChain::updateDelayCoefficients() noexcept
{
    if (sampleRate <= 0.0)
    {
        toneCoefficient = 0.5f;
        dcCoefficient = 0.99f;
        delaySmoothing = 0.001f;
        return;
    }
    // 30 ms at 44100 Hz is 1323 samples, a coefficient of about 0.000756.
    delaySmoothing = (float) (1.0 - std::exp (-1.0 / (0.03 * sampleRate)));                 // 30 ms glide
    // DC-blocker pole: about 0.983 at 44100 Hz.
    dcCoefficient = (float) std::exp (-2.0 * (double) pi * 120.0 / sampleRate);              // 120 Hz high-pass
    // One-pole low-pass for the repeats: 6000 Hz at 44100 Hz gives 1 - exp(-0.855), about 0.575.
    toneCoefficient = (float) (1.0 - std::exp (-2.0 * (double) pi * delayToneHz / sampleRate));
}

float OutputFxChain::readLine (const float* line, int writeIndex, float delaySamples) const noexcept
{
    // The line's length is a power of two, so the mask alone wraps a negative position too.
    const auto position = (float) writeIndex - delaySamples;
    const auto whole = floorToInt (position);
    const auto a = whole & delayMask;
    const auto b = (a + 1) & delayMask;
    // Linear interpolation. With writeIndex 10 and a delay of 3.25, the position is 6.75, so it
    // reads line[6] and line[7] with weight 0.75. With writeIndex 1 and a delay of 3.5, the
    // position -2.5 floors to -3, which masks to length - 3.
    return line[a] + (line[b] - line[a]) * (position - (float) whole);
}

//==============================================================================
void OutputFxChain::updateParameters() noexcept
{
    updateDelayParameters();
    updateReverbParameters();
    updateCrusherParameters();
    updateLimiterParameters();
}

void OutputFxChain::updateDelayParameters() noexcept
{
    // Switches are floats, on above 0.5.
    delayEnabled = raw (param<parameterIndex ("delayEnable")>, 0.0f) > 0.5f;
    pingPong = raw (param<parameterIndex ("delayPingPong")>, 0.0f) > 0.5f;

    // Two samples short of the line length keeps the interpolation behind the write head. Before
    // prepare the lines are empty, so longest goes negative, and the max keeps the clamp's range
    // valid.
    const auto longest = std::min (maxDelaySeconds, ((double) delayLeft.size() - 2.0) / sampleRate);
    const auto seconds = std::clamp ((double) read (param<parameterIndex ("delayTimeMs")>, Bounds::delayTimeMs) * 0.001, Bounds::delayTimeMs.low * 0.001, std::max (Bounds::delayTimeMs.low * 0.001, longest));
    const auto samples = (float) (seconds * sampleRate);
    for (auto* target : { &delayTargetLeft, &delayTargetRight })
        if (std::abs (samples - *target) >= settingTolerance)
            *target = samples;

    storeIfChanged (delayFeedback, read (param<parameterIndex ("delayFeedback")>, Bounds::delayFeedback), Bounds::delayFeedback);
    if (setIfChanged (delayToneHz, read (param<parameterIndex ("delayTone")>, Bounds::delayTone), Bounds::delayTone.low, Bounds::delayTone.high, 0.001f))
        updateDelayCoefficients();
    storeIfChanged (delayMix, read (param<parameterIndex ("delayMix")>, Bounds::delayMix), Bounds::delayMix);
}

void OutputFxChain::updateReverbParameters() noexcept
{
    reverb.enabled = raw (param<parameterIndex ("reverbEnable")>, 0.0f) > 0.5f;

    // The predelay gets the same two-sample margin and bound as the delay, then is truncated to
    // whole samples.
    const auto longest = std::min (maxPredelaySeconds, ((double) reverb.predelayCapacity() - 2.0) / reverb.sampleRate);
    const auto seconds = std::clamp ((double) read (param<parameterIndex ("reverbPredelayMs")>, Bounds::reverbPredelayMs) * 0.001, Bounds::reverbPredelayMs.low * 0.001, std::max (Bounds::reverbPredelayMs.low * 0.001, longest));
    reverb.predelaySamples = (int) (seconds * reverb.sampleRate);

    if (storeIfChanged (reverb.bandwidth, read (param<parameterIndex ("reverbBandwidth")>, Bounds::reverbBandwidth), Bounds::reverbBandwidth))
        reverb.updateBandwidthCoefficient();
    if (storeIfChanged (reverb.decay, read (param<parameterIndex ("reverbDecay")>, Bounds::reverbDecay), Bounds::reverbDecay))
        reverb.updateTankCoefficients();
    if (storeIfChanged (reverb.damping, read (param<parameterIndex ("reverbDamping")>, Bounds::reverbDamping), Bounds::reverbDamping))
        reverb.updateDampingCoefficient();
    storeIfChanged (reverb.mix, read (param<parameterIndex ("reverbMix")>, Bounds::reverbMix), Bounds::reverbMix);
}

void OutputFxChain::updateCrusherParameters() noexcept
{
    const auto enabled = raw (param<parameterIndex ("crushEnable")>, 0.0f) > 0.5f;
    // Compared before storing: a toggle restarts the crusher, so it resumes from the seed with
    // nothing held.
    if (enabled != crusher.enabled)
        crusher.restart();
    crusher.enabled = enabled;
    crusher.setBits (read (param<parameterIndex ("crushBits")>, Bounds::crushBits));
    storeIfChanged (crusher.rateHz, read (param<parameterIndex ("crushRateHz")>, Bounds::crushRateHz), Bounds::crushRateHz);
    storeIfChanged (crusher.jitter, read (param<parameterIndex ("crushJitter")>, Bounds::crushJitter), Bounds::crushJitter);
    crusher.dither = raw (param<parameterIndex ("crushDither")>, 0.0f) > 0.5f;
    storeIfChanged (crusher.mix, read (param<parameterIndex ("crushMix")>, Bounds::crushMix), Bounds::crushMix);
}

void OutputFxChain::updateLimiterParameters() noexcept
{
    // The limiter defaults to on when the parameter is missing or broken.
    limiterEnabled = raw (param<parameterIndex ("limiterEnable")>, 1.0f) > 0.5f;

    if (storeIfChanged (ceilingDb, read (param<parameterIndex ("limiterCeilingDb")>, Bounds::limiterCeilingDb), Bounds::limiterCeilingDb))
        ceilingGain = std::pow (10.0f, ceilingDb / 20.0f);

    if (storeIfChanged (releaseMs, read (param<parameterIndex ("limiterReleaseMs")>, Bounds::limiterReleaseMs), Bounds::limiterReleaseMs))
        releaseCoefficient = releaseCoefficientFor (releaseMs, limiterSampleRate);
}

//==============================================================================
void OutputFxChain::glideDelayTimes() noexcept
{
    delaySmoothedLeft += (delayTargetLeft - delaySmoothedLeft) * delaySmoothing;
    delaySmoothedRight += (delayTargetRight - delaySmoothedRight) * delaySmoothing;
}

void OutputFxChain::processDelay (float* left, float* right, int numSamples) noexcept
{
    constexpr auto threshold = PlateReverb::silenceThreshold;
    // A disabled delay counts as silent input because processDelayRun then feeds no dry signal
    // into the lines.
    const auto inputSilent = ! delayEnabled || allWithin (left, right, numSamples, threshold);
    // Skipping needs the lines silent too; otherwise the repeats must still ring out, even with
    // the delay switched off.
    if (skipSilentEffects && delaySilent && inputSilent)
    {
        skipSilentDelay (numSamples);
        if (delayEnabled)
            mixWithSilence (left, right, numSamples, delayMix); // silent lines read zero
        return;
    }

    if (delayLeft.empty())
    {
        // Not prepared: no lines, so the repeats are silence.
        if (delayEnabled)
            mixWithSilence (left, right, numSamples, delayMix);
        return;
    }
    // A short delay gives runs shorter than the chunk, so this loop repeats until every sample is
    // done.
    for (int done = 0; done < numSamples;)
        done += processDelayRun (left + done, right + done, numSamples - done);
    delaySilent = false;

    // Once nothing has entered for a line's length, look for repeats that have died away.
    if (delayQuiet.dueAfter (inputSilent, numSamples, (int) delayLeft.size()) && delayStateBelow (threshold))
    {
        // resetDelay would snap the glide and move the write head back to 0. Saving both keeps
        // time and position continuous while the faint tails are zeroed, so later blocks can skip.
        const auto glide = std::pair (delaySmoothedLeft, delaySmoothedRight);
        const auto writeIndex = delayWriteIndex;
        resetDelay();
        std::tie (delaySmoothedLeft, delaySmoothedRight) = glide;
        delayWriteIndex = writeIndex;
    }
}

bool OutputFxChain::delayStateBelow (float threshold) const noexcept
{
    // The filter states are checked as well, since anything left in them would feed back into the
    // lines.
    const float states[] = { toneStateLeft, toneStateRight, dcLastInputLeft, dcLastOutputLeft, dcLastInputRight, dcLastOutputRight };
    return allWithin (states, (int) std::size (states), threshold)
        && allWithin (delayLeft.data(), (int) delayLeft.size(), threshold)
        && allWithin (delayRight.data(), (int) delayRight.size(), threshold);
}

void OutputFxChain::skipSilentDelay (int numSamples) noexcept
{
    // The times go on gliding and the write position moving, as they would over silent lines.
    for (int i = 0; i < numSamples; ++i)
    {
        const auto before = std::pair (delaySmoothedLeft, delaySmoothedRight);
        glideDelayTimes();
        // Once a step leaves both floats unchanged, every later step would too, so the remaining
        // iterations can be dropped.
        if (before == std::pair (delaySmoothedLeft, delaySmoothedRight))
            break; // arrived: the glide would not move again
    }
    // The write head still advances by the whole block, wrapped by the mask.
    delayWriteIndex = (delayWriteIndex + numSamples) & delayMask;
}

int OutputFxChain::processDelayRun (float* left, float* right, int available) noexcept
{
    // The times glide first; the run then ends before a sample would read what an earlier one in it
    // wrote, so all its reads can come before its writes, and each stage can take the run in turn.
    Run timeLeft, timeRight;
    const auto count = std::min (available, chunkSize);
    for (size_t i = 0; i < (size_t) count; ++i)
    {
        glideDelayTimes();
        timeLeft[i] = delaySmoothedLeft;
        timeRight[i] = delaySmoothedRight;
    }
    int n = 1;
    // Example: with a delay of 10 samples the run stops at n = 8, and its last sample reads W - 3
    // and W - 2, both written before the run. n starts at 1, so each run takes at least one sample
    // and processDelay's loop always advances.
    while (n < count && std::min (timeLeft[(size_t) n], timeRight[(size_t) n]) >= (float) (n + 3))
        ++n;
    // The glide was advanced for count samples but only n are used. Rewinding to sample n - 1
    // keeps exactly one glide step per processed sample.
    delaySmoothedLeft = timeLeft[(size_t) n - 1];
    delaySmoothedRight = timeRight[(size_t) n - 1];

    Run readLeft, readRight, repeatLeft, repeatRight;
    for (int i = 0; i < n; ++i)
    {
        readLeft[(size_t) i] = readLine (delayLeft.data(), delayWriteIndex + i, timeLeft[(size_t) i]);
        readRight[(size_t) i] = readLine (delayRight.data(), delayWriteIndex + i, timeRight[(size_t) i]);
    }

    // Repeats lose their highs and their lowest lows, and saturate softly.
    const auto condition = [this, n] (const Run& read, float& tone, float& dcInput, float& dcOutput, Run& repeat)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            tone += (read[i] - tone) * toneCoefficient;
            // DC blocker: y = R·(x - previous x + previous y), applied after the tone low-pass.
            const auto y = dcCoefficient * (tone - dcInput + dcOutput);
            dcInput = tone;
            dcOutput = y;
            repeat[i] = y;
        }
        saturateRun (repeat.data(), n);
    };
    condition (readLeft, toneStateLeft, dcLastInputLeft, dcLastOutputLeft, repeatLeft);
    condition (readRight, toneStateRight, dcLastInputRight, dcLastOutputRight, repeatRight);

    auto writeIndex = delayWriteIndex;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        // With the delay off, no dry signal enters, so only the existing repeats recirculate and
        // die out.
        const auto dryLeft = delayEnabled ? left[i] : 0.0f;
        const auto dryRight = delayEnabled ? right[i] : 0.0f;
        // Ping-pong crosses the lines, so a left input's first repeat sounds on the right.
        const auto intoLeft = pingPong ? delayFeedback * repeatRight[i] + dryRight : delayFeedback * repeatLeft[i] + dryLeft;
        const auto intoRight = pingPong ? delayFeedback * repeatLeft[i] + dryLeft : delayFeedback * repeatRight[i] + dryRight;
        delayLeft[(size_t) writeIndex] = intoLeft;
        delayRight[(size_t) writeIndex] = intoRight;
        writeIndex = (writeIndex + 1) & delayMask;
    }
    delayWriteIndex = writeIndex;

    if (delayEnabled)
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            // The wet signal is the raw tap, not the filtered repeat: tone, DC blocking and
            // saturation shape only what is fed back.
            left[i] += (readLeft[i] - left[i]) * delayMix;
            right[i] += (readRight[i] - right[i]) * delayMix;
        }
    return n;
}

float OutputFxChain::outputGain() noexcept
{
    const auto db = read (param<parameterIndex ("outputGain")>, Bounds::outputGain);
    // The pow is recomputed only when the dB value moves. -6 dB gives 0.5011872, the cached
    // default.
    if (db != lastOutputGainDb)
    {
        lastOutputGainDb = db;
        const auto bounded = std::isfinite (db) ? std::min (db, Bounds::outputGain.high) : Bounds::outputGain.defaultValue;
        lastOutputGain = bounded > silentOutputDb ? std::pow (10.0f, bounded * 0.05f) : 0.0f;
    }
    return lastOutputGain;
}

void OutputFxChain::limit (float* left, float* right, int numSamples) noexcept
{
    // Under the ceiling every target is 1: the gain only releases, and at rest passes the samples unchanged.
    if (skipSilentEffects && allWithin (left, right, numSamples, ceilingGain))
    {
        if (limiterGain == 1.0f)
            return;
        // This is true when one release step no longer changes the float, so the gain would hold
        // there for the whole block.
        if (limiterGain + (1.0f - limiterGain) * releaseCoefficient == limiterGain)
        {
            // The release has come as near 1 as a float step allows and holds there: a plain gain.
            const auto gain = limiterGain;
            for (int i = 0; i < numSamples; ++i)
            {
                left[i] *= gain;
                right[i] *= gain;
            }
            return;
        }
        for (int i = 0; i < numSamples; ++i)
        {
            limiterGain += (1.0f - limiterGain) * releaseCoefficient;
            left[i] *= limiterGain;
            right[i] *= limiterGain;
        }
        return;
    }
    for (int i = 0; i < numSamples; ++i)
        limit (left[i], right[i]);
}

void OutputFxChain::limit (float& left, float& right) noexcept
{
    left = finiteOrZero (left);
    right = finiteOrZero (right);
    const auto peak = std::max (std::abs (left), std::abs (right));
    // Peak 1.2 with a ceiling of 0.966 gives a target of about 0.805. The peak > 0 test keeps the
    // division away from zero.
    const auto target = peak > ceilingGain && peak > 0.0f ? ceilingGain / peak : 1.0f;
    if (limiterGain > target)
        limiterGain = target; // no attack time: the peak is caught at once
    else
        limiterGain += (target - limiterGain) * releaseCoefficient;
    // The gain never ends above the target, so the clamp only catches rounding past the ceiling.
    left = std::clamp (limiterGain * left, -ceilingGain, ceilingGain);
    right = std::clamp (limiterGain * right, -ceilingGain, ceilingGain);
}

void OutputFxChain::processCrusher (float* left, float* right, int numSamples) noexcept
{
    if (! crusher.enabled || crusher.mix <= 0.0f)
        return;
    // A local copy keeps the clock, held values and generator in registers through the loop.
    auto local = crusher;
    for (int i = 0; i < numSamples; ++i)
        local.process (left[i], right[i]);
    crusher = local;
}

void OutputFxChain::applyOutputGain (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        // Read every sample; outputGain recomputes only when the value changes.
        const auto gain = outputGain();
        left[i] *= gain;
        right[i] *= gain;
    }
}

void OutputFxChain::processChunk (float* left, float* right, int numSamples) noexcept
{
    // Each stage takes the whole chunk in turn; none feeds back into an earlier one, so this is the
    // same as taking every sample through all of them.
    for (int i = 0; i < numSamples; ++i)
    {
        // A bad sample from upstream is dropped here, before it can reach any line or state.
        left[i] = finiteOrZero (left[i]);
        right[i] = finiteOrZero (right[i]);
    }
    processDelay (left, right, numSamples);
    // The flag chooses between the reverb's block path and its per-sample path.
    if (skipSilentEffects)
        reverb.processBlock (left, right, numSamples);
    else
        for (int i = 0; i < numSamples; ++i)
            reverb.process (left[i], right[i]);
    processCrusher (left, right, numSamples);
    applyOutputGain (left, right, numSamples);
    if (limiterEnabled)
        limit (left, right, numSamples);
}

void OutputFxChain::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    // A buffer with no channels is left untouched.
    if (numChannels < 1)
        return;
    auto* leftChannel = buffer.getWritePointer (0);
    auto* rightChannel = numChannels > 1 ? buffer.getWritePointer (1) : nullptr;

    // Chunks are capped at chunkSize because the runs and the mono scratch arrays hold that many
    // samples.
    for (int start = 0; start < buffer.getNumSamples(); start += chunkSize)
    {
        const auto length = std::min (chunkSize, buffer.getNumSamples() - start);
        if (rightChannel != nullptr)
        {
            processChunk (leftChannel + start, rightChannel + start, length);
            continue;
        }

        // A one-channel bus feeds the same signal to both sides and folds them back together.
        std::array<float, chunkSize> left, right;
        std::copy_n (leftChannel + start, length, left.begin());
        std::copy_n (leftChannel + start, length, right.begin());
        processChunk (left.data(), right.data(), length);
        for (int i = 0; i < length; ++i)
            leftChannel[start + i] = approximatelyEqual (left[(size_t) i], right[(size_t) i])
                                       ? left[(size_t) i]
                                       : (left[(size_t) i] + right[(size_t) i]) * 0.7071068f;
    }
}
} // namespace corvane::dsp
