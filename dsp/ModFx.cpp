/*
 * A mono modulation effect: chorus and flanger read a linearly interpolated delay line, and the
 * phaser runs four first-order all-pass stages with feedback. The per-sample process takes each
 * input through enter (drops a bad input and lifts the tail peak), nextLfo, the mode's wet path
 * and leave (crossfades, and resets on a non-finite result). The block path does the phaser in
 * runs of up to phaserRunLength samples, with the LFO and stage coefficients worked out ahead of
 * the signal loop. processStereo can run two matching phasers in two SSE lanes and falls back to
 * running each side alone when a lane breaks. prepare must come first: before it the delay line is
 * empty and reads zero.
 */
#include "dsp/ModFx.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
namespace
{
// Longest delay the line can hold. At 44.1 kHz this rounds up to a 2048-sample buffer, well above
// the chorus's 26 ms peak.
constexpr double maxDelaySeconds = 0.04;
// Per-sample fall of the tail peak: it halves in about 138 samples.
constexpr float tailDecayPerSample = 0.995f;
constexpr float cornerRatios[] = { 0.5f, 0.85f, 1.2f, 1.6f }; // of the phaser's centre

} // namespace

//==============================================================================
float FractionalDelayLine::read (float delaySamples) const noexcept
{
    // Before prepare the buffer is empty, so the read is silent.
    if (buffer.empty())
        return 0.0f;
    const auto n = (int) buffer.size();
    const auto d = std::clamp (delaySamples, 0.0f, (float) (n - 1));
    // position may be negative. With writeIndex 3 and d 5.25 it is -2.25: whole is -3, the slot is
    // n - 3, and the result lies 0.75 of the way towards slot n - 2.
    const auto position = (float) writeIndex - d;
    const auto whole = std::floor (position);
    // C++ % keeps the sign of a negative whole, so n is added before masking. The mask works only
    // because the size is a power of two.
    const auto a = (((int) whole % n) + n) & mask;
    const auto b = (a + 1) & mask;
    return buffer[(size_t) a] + (buffer[(size_t) b] - buffer[(size_t) a]) * (position - whole);
}

void FractionalDelayLine::write (float value) noexcept
{
    if (buffer.empty())
        return;
    buffer[(size_t) writeIndex] = value;
    // Wraps to 0 past the end, again relying on the power-of-two size.
    writeIndex = (writeIndex + 1) & mask;
}

void FractionalDelayLine::clear() noexcept
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    writeIndex = 0;
}

//==============================================================================
void ModFx::prepare (double newSampleRate)
{
    // A non-positive rate falls back to 44.1 kHz, for the delay line as well.
    sampleRate = line.sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    // Four samples of margin beyond the longest delay. Rounding up to a power of two lets mask
    // stand in for a modulo.
    line.buffer.assign ((size_t) nextPowerOfTwoAtLeast ((int) std::ceil (maxDelaySeconds * sampleRate) + 4), 0.0f);
    line.mask = (int) line.buffer.size() - 1;
    line.writeIndex = 0;
    for (auto& stage : stages)
    {
        stage.sampleRate = sampleRate;
        stage.x1 = stage.y1 = 0.0f;
    }
    // One-pole lowpass coefficient for a 4 kHz corner, 1 - exp(-2 pi fc / fs): about 0.434 at 44.1
    // kHz.
    lowpassCoefficient = (float) (1.0 - std::exp (-2.0 * (double) pi * 4000.0 / sampleRate));
    piOverSampleRate = (float) ((double) pi / sampleRate);
    // Keeps every phaser corner below the Nyquist frequency.
    highestCorner = (float) (0.45 * sampleRate);
    reset();
}

void ModFx::reset() noexcept
{
    line.clear();
    for (auto& stage : stages)
        stage.x1 = stage.y1 = 0.0f;
    // Also rewinds the LFO, so the sweep starts again from lfoPhaseOffset.
    lfoPhase = phaserLastOutput = chorusLowpassState = tailLevel = 0.0f;
}

float ModFx::process (float x) noexcept
{
    // Dry passes untouched, but the tail keeps falling so the voice can see the ring-out end.
    if (! enabled || mix <= 0.0f)
    {
        tailLevel *= tailDecayPerSample;
        return x;
    }

    x = enter (x);
    const auto lfo = nextLfo();
    // 44.1 at 44.1 kHz, turning the millisecond delays below into samples.
    const auto samplesPerMs = 0.001f * (float) sampleRate;
    float wet = 0.0f;
    switch (mode)
    {
        case ModFxMode::chorus:
        {
            // 18 ms +- 8 ms, softened above 4 kHz; no feedback.
            const auto delayed = line.read ((depth * 8.0f * lfo + 18.0f) * samplesPerMs);
            line.write (x);
            chorusLowpassState += (delayed - chorusLowpassState) * lowpassCoefficient;
            wet = 0.85f * saturate (1.2f * chorusLowpassState);
            break;
        }
        case ModFxMode::flanger:
            // 4 ms +- 3.5 ms with saturated feedback.
            wet = line.read ((depth * 3.5f * lfo + 4.0f) * samplesPerMs);
            // The saturated feedback and the new input go into the line together, so the loop's
            // gain is bounded by saturate.
            line.write (saturate (wet * feedback) + x);
            break;
        case ModFxMode::phaser:
            wet = processPhaser (x, lfo);
            break;
        // An unknown mode leaves wet at 0, so the output becomes x scaled by 1 - mix.
        default:
            break;
    }

    float out;
    // leave's result is not needed here: on failure it has already reset and set out to 0.
    leave (x, wet, out);
    return out;
}

void ModFx::process (float* x, int n) noexcept
{
    if (! enabled || mix <= 0.0f)
    {
        // Only the tail moves, until it has decayed to nothing.
        auto tail = tailLevel;
        // Stops early once the tail reaches 0, so a silent effect costs nothing per sample.
        for (int i = 0; i < n && tail > 0.0f; ++i)
            tail *= tailDecayPerSample;
        tailLevel = tail;
        return;
    }
    // Chorus, flanger and unknown modes run sample by sample.
    if (mode != ModFxMode::phaser)
    {
        for (int i = 0; i < n; ++i)
            x[i] = process (x[i]);
        return;
    }
    for (int done = 0; done < n;)
        done += processPhaserRun (x + done, std::min (n - done, phaserRunLength));
}

float ModFx::enter (float x) noexcept
{
    x = finiteOrZero (x);
    // Peak follower: the old peak decays one step, then the input's magnitude can raise it.
    tailLevel = std::max (tailLevel * tailDecayPerSample, std::abs (x));
    return x;
}

float ModFx::nextLfo() noexcept
{
    const auto lfo = std::sin (lfoPhase + lfoPhaseOffset);
    // One subtraction is enough to wrap because setRate caps the rate at 8 Hz, keeping each step
    // far below 2 pi.
    lfoPhase += twoPi * rateHz / (float) sampleRate;
    if (lfoPhase >= twoPi)
        lfoPhase -= twoPi;
    return lfo;
}

bool ModFx::leave (float x, float wet, float& out) noexcept
{
    // Linear crossfade: mix 0 gives x, mix 1 gives wet.
    out = (wet - x) * mix + x;
    if (! std::isfinite (out))
    {
        // Clears every state, so a NaN cannot stay in the delay line or the feedback.
        reset();
        out = 0.0f;
        return false;
    }
    tailLevel = std::max (tailLevel, std::abs (out));
    return true;
}

float ModFx::phaserCentre (float lfo) const noexcept
{
    // About 867 Hz at rest, 250 Hz to 3 kHz at full depth.
    return expApprox (depth * 1.2450001f * lfo + 6.7650003f);
}

float ModFx::cornerCoefficient (float ratio, float centre) const noexcept
{
    // Corners are kept between 20 Hz and highestCorner.
    const auto f = std::min (std::max (ratio * centre, 20.0f), highestCorner);
    return allpassCoefficient (f, piOverSampleRate);
}

float ModFx::runPhaserStages (float x, const std::array<float, 4>& coefficients) noexcept
{
    // The previous output is fed back into the chain's input.
    auto in = feedback * phaserLastOutput + x;
    for (size_t i = 0; i < stages.size(); ++i)
    {
        auto& stage = stages[i];
        stage.coefficient = coefficients[i];
        const auto y = stage.x1 - stage.coefficient * in + stage.coefficient * stage.y1;
        stage.x1 = in;
        stage.y1 = y;
        in = y;
    }
    phaserLastOutput = in;
    // The all-pass chain is summed with the dry input, which makes notches where the chain's phase
    // shift reaches 180 degrees.
    return in + x;
}

float ModFx::processPhaser (float x, float lfo) noexcept
{
    // The four corners first, side by side in a loop the compiler vectorises, then the stages in series.
    const auto centre = phaserCentre (lfo);
    std::array<float, 4> coefficients;
    for (size_t k = 0; k < coefficients.size(); ++k)
        coefficients[k] = cornerCoefficient (cornerRatios[k], centre);
    return runPhaserStages (x, coefficients);
}

int ModFx::processPhaserRun (float* x, int n) noexcept
{
    // What moves the corners does not hang on the signal: it is worked out for the whole run first, in
    // loops the compiler vectorises across samples, and then the samples go through the stages.
    using Run = std::array<float, phaserRunLength>;
    // Sized for phaserRunLength, so n must not exceed it.
    Run lfo, centre;
    std::array<Run, 4> corners;
    const auto phaseStep = twoPi * rateHz / (float) sampleRate;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        lfo[i] = std::sin (lfoPhase + lfoPhaseOffset);
        lfoPhase += phaseStep;
        if (lfoPhase >= twoPi)
            lfoPhase -= twoPi;
    }
    for (size_t i = 0; i < (size_t) n; ++i)
        centre[i] = phaserCentre (lfo[i]);
    for (size_t k = 0; k < corners.size(); ++k)
    {
        const auto ratio = cornerRatios[k];
        for (size_t i = 0; i < (size_t) n; ++i)
            corners[k][i] = cornerCoefficient (ratio, centre[i]);
    }

    // The stages and the tail follower run in registers: as runPhaserStages, enter and leave would.
    std::array<float, 4> x1, y1;
    for (size_t k = 0; k < stages.size(); ++k)
    {
        x1[k] = stages[k].x1;
        y1[k] = stages[k].y1;
    }
    auto last = phaserLastOutput;
    auto tail = tailLevel;
    const auto loop = feedback, wetMix = mix;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const auto dry = finiteOrZero (x[i]);
        tail = std::max (tail * tailDecayPerSample, std::abs (dry));
        auto in = loop * last + dry;
        for (size_t k = 0; k < 4; ++k)
        {
            const auto c = corners[k][i];
            const auto y = x1[k] - c * in + c * y1[k];
            x1[k] = in;
            y1[k] = y;
            in = y;
        }
        last = in;
        // Written in leave's form, (wet - x) * mix + x with wet = in + dry, so the result matches
        // the per-sample path.
        const auto out = ((in + dry) - dry) * wetMix + dry;
        if (! std::isfinite (out))
        {
            reset();
            // reset clears the coefficients' owners too, so the broken sample's coefficients are
            // put back as runPhaserStages would leave them.
            for (size_t k = 0; k < stages.size(); ++k)
                stages[k].coefficient = corners[k][i];
            x[i] = 0.0f;
            return (int) i + 1; // the next run starts the LFO again
        }
        tail = std::max (tail, std::abs (out));
        x[i] = out;
    }
    for (size_t k = 0; k < stages.size(); ++k)
    {
        // The stages keep the last sample's coefficients, as the per-sample path would.
        stages[k].coefficient = corners[k][(size_t) n - 1];
        stages[k].x1 = x1[k];
        stages[k].y1 = y1[k];
    }
    phaserLastOutput = last;
    tailLevel = tail;
    return n;
}
} // namespace corvane::dsp

namespace corvane::dsp
{
bool ModFx::runsPhaserAlike (const ModFx& other) const noexcept
{
    const auto runsPhaser = [] (const ModFx& fx) { return fx.enabled && fx.mix > 0.0f && fx.mode == ModFxMode::phaser; };
    // Both sides' corners are worked out with the left's depth, piOverSampleRate and
    // highestCorner, so these must match. Rate and LFO offset may differ because each side's LFO
    // is run on its own.
    return runsPhaser (*this) && runsPhaser (other) && depth == other.depth && feedback == other.feedback && mix == other.mix
           && piOverSampleRate == other.piOverSampleRate && highestCorner == other.highestCorner;
}

void ModFx::processStereo (ModFx& left, ModFx& right, float* leftSamples, float* rightSamples, int n) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    if (left.runsPhaserAlike (right))
    {
        // Runs of phaserRunLength, the most the lane buffers hold.
        for (int done = 0; done < n; done += phaserRunLength)
            processPhaserRunsInLanes (left, right, leftSamples + done, rightSamples + done, std::min (n - done, phaserRunLength));
        return;
    }
   #endif
    left.process (leftSamples, n);
    right.process (rightSamples, n);
}

#if JUCE_USE_SSE_INTRINSICS
void ModFx::processPhaserRunsInLanes (ModFx& left, ModFx& right, float* l, float* r, int n) noexcept
{
    // processPhaserRun for both sides at once: each side's LFO and corners as it works them out, laid
    // side by side (sample i of side s at 2 i + s), then the stages, the mix and the tail follower with
    // the left in the first vector lane and the right in the second, lane for lane the same arithmetic.
    using Pairs = std::array<float, 2 * phaserRunLength>;
    const std::array<ModFx*, 2> sides { &left, &right };
    struct Held
    {
        float lfoPhase, last, tail;
        std::array<AllpassStage, 4> stages;
    };
    // A snapshot taken before the LFO loop moves the phases, so a broken run can start over from
    // here.
    const std::array<Held, 2> held { { { left.lfoPhase, left.phaserLastOutput, left.tailLevel, left.stages },
                                       { right.lfoPhase, right.phaserLastOutput, right.tailLevel, right.stages } } };
    // The inputs are kept because the loop below overwrites them in place.
    std::array<float, phaserRunLength> dryLeft, dryRight;
    std::copy_n (l, n, dryLeft.data());
    std::copy_n (r, n, dryRight.data());

    Pairs lfo, centre;
    std::array<Pairs, 4> corners;
    for (size_t s = 0; s < 2; ++s)
    {
        auto& fx = *sides[s];
        const auto phaseStep = twoPi * fx.rateHz / (float) fx.sampleRate;
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            lfo[2 * i + s] = std::sin (fx.lfoPhase + fx.lfoPhaseOffset);
            fx.lfoPhase += phaseStep;
            if (fx.lfoPhase >= twoPi)
                fx.lfoPhase -= twoPi;
        }
    }
    const auto m = (size_t) (2 * n);
    for (size_t j = 0; j < m; ++j)
        centre[j] = left.phaserCentre (lfo[j]);
    for (size_t k = 0; k < corners.size(); ++k)
    {
        const auto ratio = cornerRatios[k];
        for (size_t j = 0; j < m; ++j)
            corners[k][j] = left.cornerCoefficient (ratio, centre[j]);
    }

    // Lanes 2 and 3 stay at zero and are never stored.
    const auto pair = [] (float a, float b) { return _mm_setr_ps (a, b, 0.0f, 0.0f); };
    __m128 x1[4], y1[4];
    for (size_t k = 0; k < 4; ++k)
    {
        x1[k] = pair (left.stages[k].x1, right.stages[k].x1);
        y1[k] = pair (left.stages[k].y1, right.stages[k].y1);
    }
    auto last = pair (left.phaserLastOutput, right.phaserLastOutput);
    auto tail = pair (left.tailLevel, right.tailLevel);
    const auto loop = _mm_set1_ps (left.feedback), wetMix = _mm_set1_ps (left.mix), decay = _mm_set1_ps (tailDecayPerSample);
    const auto zero = _mm_setzero_ps();
    // All bits but the sign, so AND gives the absolute value.
    const auto magnitude = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    auto broken = zero;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        auto dry = _mm_unpacklo_ps (_mm_load_ss (l + i), _mm_load_ss (r + i));
        // dry - dry is 0 for a finite value and NaN otherwise. Only 0 compares equal, so the mask
        // zeroes infinities and NaNs.
        dry = _mm_and_ps (dry, _mm_cmpeq_ps (_mm_sub_ps (dry, dry), zero)); // finiteOrZero
        tail = _mm_max_ps (_mm_and_ps (dry, magnitude), _mm_mul_ps (tail, decay)); // std::max (tail * decay, |dry|)
        auto in = _mm_add_ps (_mm_mul_ps (loop, last), dry);
        for (size_t k = 0; k < 4; ++k)
        {
            // One 64-bit load brings sample i's left and right coefficients, adjacent in the pairs
            // layout, into lanes 0 and 1.
            const auto c = _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (corners[k].data() + 2 * i)));
            const auto y = _mm_add_ps (_mm_sub_ps (x1[k], _mm_mul_ps (c, in)), _mm_mul_ps (c, y1[k]));
            x1[k] = in;
            y1[k] = y;
            in = y;
        }
        last = in;
        const auto out = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (_mm_add_ps (in, dry), dry), wetMix), dry);
        // out - out is NaN exactly when out is not finite. broken collects this over the whole
        // run.
        const auto excess = _mm_sub_ps (out, out);
        broken = _mm_or_ps (broken, _mm_cmpunord_ps (excess, excess));
        tail = _mm_max_ps (_mm_and_ps (out, magnitude), tail); // std::max (tail, |out|)
        _mm_store_ss (l + i, out);
        _mm_store_ss (r + i, _mm_shuffle_ps (out, out, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    // Only lanes 0 and 1 carry signal.
    if ((_mm_movemask_ps (broken) & 3) != 0)
    {
        // A side broke: both go again from the run's start, one at a time, which resets where it broke.
        std::copy_n (dryLeft.data(), n, l);
        // Each side restarts from its snapshot through processPhaserRun, which resets at the
        // sample where it breaks and then carries on.
        std::copy_n (dryRight.data(), n, r);
        std::array<float*, 2> samples { l, r };
        for (size_t s = 0; s < 2; ++s)
        {
            auto& fx = *sides[s];
            fx.lfoPhase = held[s].lfoPhase;
            fx.phaserLastOutput = held[s].last;
            fx.tailLevel = held[s].tail;
            fx.stages = held[s].stages;
            for (int done = 0; done < n;)
                done += fx.processPhaserRun (samples[s] + done, n - done);
        }
        return;
    }

    // _mm_store_ps needs 16-byte alignment.
    alignas (16) float lanes[4];
    const auto keep = [&lanes, &sides] (__m128 v, float ModFx::*member)
    {
        _mm_store_ps (lanes, v);
        sides[0]->*member = lanes[0];
        sides[1]->*member = lanes[1];
    };
    keep (last, &ModFx::phaserLastOutput);
    keep (tail, &ModFx::tailLevel);
    for (size_t k = 0; k < 4; ++k)
        for (size_t s = 0; s < 2; ++s)
        {
            auto& stage = sides[s]->stages[k];
            // Side s's coefficient for the last sample sits at 2 (n - 1) + s in the pairs layout.
            stage.coefficient = corners[k][(size_t) (2 * (n - 1)) + s];
            _mm_store_ps (lanes, x1[k]);
            stage.x1 = lanes[s];
            _mm_store_ps (lanes, y1[k]);
            stage.y1 = lanes[s];
        }
}
#endif
} // namespace corvane::dsp
