/*
 * Implements one phase-distortion oscillator channel and the faster paths that run several
 * channels at once. Each wave is evaluated through a table of function pointers indexed by wave
 * and by whether it morphs, with a scalar table and a four-lane table. Edges are smoothed with
 * polyBLEP residuals, and this includes the step that hard sync causes. A restart crossfades from
 * the old voice over a few milliseconds. Each channel's output runs one sample behind through
 * heldOutput, so a correction can still reach the sample before a step; the skip paths defer that
 * held sample's value until evaluateSkippedSample works it out.
 */
#include "dsp/PdOscillator.h"
#include "dsp/DspUtilities.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace corvane::dsp
{
namespace
{
constexpr int pwmWave = (int) Waveform::pwm;
// Length of the restart crossfade: at 48 kHz, prepare turns this into 240 samples.
constexpr float restartFadeSeconds = 0.005f;

// Fractional part, which also folds negative values up: -0.25 gives 0.75 and 1.0 gives 0.
float wrapUnit (float v) noexcept { return v - std::floor (v); }

/** Moves the half-cycle point of a phase to the pulse width. */
template <typename T>
T warpToWidth (T atPhase, float width) noexcept
{
    // A width of 0.5 is the identity, so the divisions are skipped. The divisions need a width
    // strictly between 0 and 1.
    if (width == 0.5f)
        return atPhase;
    // With width 0.25, phase 0.125 maps to 0.25, phase 0.25 maps to 0.5, and phase 0.625 maps to
    // 0.375 * 0.5 / 0.75 + 0.5 = 0.75. The select works per lane, so the same code serves
    // FloatLanes.
    return select (atPhase < T (width), atPhase * 0.5f / width, (atPhase - width) * 0.5f / (1.0f - width) + 0.5f);
}

/** Each wave morphs towards the next one; respulse, the last, towards saw. */
constexpr Waveform morphTarget (Waveform w) noexcept
{
    // Order follows the Waveform enum. The last index goes back to saw rather than past the end.
    return (int) w + 1 < numWaveforms ? (Waveform) ((int) w + 1) : Waveform::saw;
}
} // namespace

// Residual that turns a naive step of 2 (from -1 to +1) at phase 0 into a band-limited one. t is
// the phase in cycles and dt is the increment per sample. At t = 0 it gives -1, rising to 0 at t =
// dt. At t = 1 it gives +1, falling to 0 at t = 1 - dt.
float polyBlep (float t, float dt) noexcept
{
    // A stopped channel has no edges to smooth.
    if (dt <= 0.0f)
        return 0.0f;
    // When dt is 0.5 or more the two regions overlap, and this one wins.
    if (t < dt)
    {
        const auto u = t / dt;
        return 2.0f * u - u * u - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const auto u = (t - 1.0f) / dt;
        return u * u + 2.0f * u + 1.0f;
    }
    return 0.0f;
}

// Lane version of the scalar residual with the same priority of cases. It works out both forms in
// every lane and then selects.
FloatLanes polyBlep (FloatLanes t, FloatLanes dt) noexcept
{
    // Most samples lie clear of both edges in every lane: their residual is 0 without working it out.
    const auto zero = FloatLanes (0.0f);
    if (! anyLane ((t < dt) | (t > 1.0f - dt)))
        return zero;
    // Lanes with dt of 0 divide by zero here. The outer select replaces those results with 0.
    const auto u = t / dt;
    const auto v = (t - 1.0f) / dt;
    const auto justAfter = 2.0f * u - u * u - 1.0f;
    const auto justBefore = v * v + 2.0f * v + 1.0f;
    return select (dt <= zero, zero, select (t < dt, justAfter, select (t > 1.0f - dt, justBefore, zero)));
}

// Must run before the first tick. It sets the rates that turn frequencies into per-sample
// increments and the crossfade length, then clears all state.
void PdOscillator::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    // A rate of 0 or less leaves the inverse at 0, so increments stay 0 and the phase never moves.
    inverseSampleRate = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    if (newSampleRate > 0.0)
        dcwEnvelope.setSampleRate (newSampleRate);
    // Rounded to the nearest sample (44100 * 0.005 = 220.5 gives 221). It is at least 1, because
    // the restart fade divides by it.
    fadeLength = juce::jmax (1, (int) (newSampleRate * restartFadeSeconds + 0.5));
    reset();
}

void PdOscillator::reset() noexcept
{
    phase = increment = 0.0f;
    wrapped = false;
    wrapFraction = heldOutput = lastDcw = 0.0f;
    heldSkipped = false;
    hasOutputAhead = false;
    fadeRemaining = 0;
    fadePhase = fadeDcw = fadeIncrement = 0.0f;
    // The per-sample settings go back to a new channel's too: a restart fades from them.
    frequencyHz = 0.0f;
    dcwDepth = 1.0f;
    pulseWidth = WaveSettings{}.pulseWidth;
    morphAmount = WaveSettings{}.morph;
    fadeWave = {};
    dcwEnvelope.reset();
}

// Freezes the current phase, DCW, increment and wave settings as the old voice, which fades out
// over fadeLength samples. It then jumps to the new phase. A restart during a fade starts over
// from the channel's current voice, not from the blended sound.
void PdOscillator::restartAt (float newPhase) noexcept
{
    fadePhase = phase;
    fadeDcw = lastDcw;
    fadeIncrement = increment;
    fadeWave = currentSettings();
    fadeRemaining = fadeLength;
    // Any value lands in 0..1: 1.25 becomes 0.25.
    phase = wrapUnit (newPhase);
}

// Pulse that is +1 below the width and -1 above it, for one float or for four lanes. Only blepMode
// 1 smooths the edges. The restart fade passes 0 and hears the naive wave.
template <typename T>
T PdOscillator::pulseIn (T atPhase, T dt, float width, float gain, int blepMode) noexcept
{
    const auto naive = select (atPhase < T (width), T (1.0f), T (-1.0f));
    if (blepMode != 1)
        return naive * gain;

    // Rising edge at phase 0, falling edge at the width; each is a step of 2, smoothed by one residual.
    // The -(1 - 2 width) term is the wave's own DC offset, which the voice's DC blockers remove.
    auto fallPhase = atPhase - width;
    // Distance since the falling edge, wrapped into 0..1: with width 0.75, phase 0.1 gives -0.65
    // and then 0.35.
    fallPhase = select (fallPhase < T (0.0f), fallPhase + 1.0f, fallPhase);
    return (naive - (1.0f - 2.0f * width) + polyBlep (atPhase, dt) - polyBlep (fallPhase, dt)) * gain;
}

// Scalar evaluation by a runtime wave index. The pulse uses the unwarped phase and |increment| as
// its BLEP width; the other waves read the phase warped to the pulse width.
float PdOscillator::waveValue (int waveIndex, float atPhase, float dcw, float width, float gain, int blepMode) const noexcept
{
    if (waveIndex == pwmWave)
        return pulseIn (atPhase, std::abs (increment), width, gain, blepMode);
    return pdWaveSample (waveIndex, warpToWidth (atPhase, width), dcw, engineResonance) * gain;
}

// Shared core of the scalar and lane shapers. The terms are prepared for waveShape only, and the
// morph target works out its own. The first wave uses the settings' gain and the target uses its
// entry in gains. Morph 0.25 gives a + 0.25 * (b - a).
template <Waveform waveShape, bool morphs, typename T>
T PdOscillator::shapeFromTerms (const PdWaveTermsOf<T>& terms, const float* gains, T atPhase, T dcw, T dt, float gain, float width, float morph, int blepMode) noexcept
{
    if constexpr (waveShape == Waveform::pwm)
    {
        return pulseIn (atPhase, dt, width, gain, blepMode);
    }
    else
    {
        // Both waves of a morph read the same warped phase, and the same resonance where they agree.
        const auto warped = warpToWidth (atPhase, width);
        const auto a = pdWaveValue<waveShape> (terms, warped) * gain;
        if constexpr (! morphs)
        {
            return a;
        }
        else
        {
            constexpr auto next = morphTarget (waveShape);
            const auto nextGain = gains[(int) next];
            T b;
            // A pulse target reads the unwarped phase, as waveValue does.
            if constexpr (next == Waveform::pwm)
                b = pulseIn (atPhase, dt, width, nextGain, blepMode);
            else
                b = pdWaveValue<next> (pdWaveTerms<next> (dcw, engineResonance), warped) * nextGain;
            return a + (b - a) * morph;
        }
    }
}

// Scalar table entry. The int parameter is unused because the wave is a template argument, and the
// BLEP width comes from this channel's current increment.
template <Waveform waveShape, bool morphs>
float PdOscillator::shapeOf (const PdOscillator& osc, int, float atPhase, float dcw, float gain, float width, float morph, int blepMode) noexcept
{
    const auto dt = std::abs (osc.increment);
    // The pulse needs no phase-distortion terms, so an empty set is passed.
    if constexpr (waveShape == Waveform::pwm)
        return shapeFromTerms<waveShape, morphs> (PdWaveTerms {}, osc.waveGains, atPhase, dcw, dt, gain, width, morph, blepMode);
    else
        return shapeFromTerms<waveShape, morphs> (osc.termsOf<waveShape> (dcw), osc.waveGains, atPhase, dcw, dt, gain, width, morph, blepMode);
}

// Lane table entry. It takes no channel, so per-lane state comes in through dt and dcw, and gains
// are passed explicitly.
template <Waveform waveShape, bool morphs>
FloatLanes PdOscillator::shapeLanesOf (const float* gains, FloatLanes atPhase, FloatLanes dcw, FloatLanes dt, float gain, float width, float morph,
                                       int blepMode) noexcept
{
    return shapeFromTerms<waveShape, morphs> (pdWaveTerms<waveShape> (dcw, engineResonance), gains, atPhase, dcw, dt, gain, width, morph, blepMode);
}

// Runtime-indexed form of the shapers. A morph of 0 or less skips the second wave. Unlike the
// table, a pwm wave here does morph into its successor.
float PdOscillator::shapeOfUnknownWave (const PdOscillator& osc, int waveIndex, float atPhase, float dcw, float gain, float width, float morph, int blepMode) noexcept
{
    const auto a = osc.waveValue (waveIndex, atPhase, dcw, width, gain, blepMode);
    if (morph <= 0.0f)
        return a;

    // The last index wraps to 0.
    const auto next = waveIndex + 1 < numWaveforms ? waveIndex + 1 : 0;
    const auto b = osc.waveValue (next, atPhase, dcw, width, osc.waveGains[next], blepMode);
    return a + (b - a) * morph;
}

// One row per Waveform in enum order, because lookups index rows by (int) wave. Column 0 is
// unmorphed and column 1 morphed. The pwm row holds the unmorphed shaper in both columns, so a
// pulse never morphs through these tables.
#define CORVANE_SHAPER_TABLE(shaper)                                                   \
    {                                                                                  \
        { &shaper<Waveform::saw, false>, &shaper<Waveform::saw, true> },               \
        { &shaper<Waveform::square, false>, &shaper<Waveform::square, true> },         \
        { &shaper<Waveform::pulse, false>, &shaper<Waveform::pulse, true> },           \
        { &shaper<Waveform::sinepulse, false>, &shaper<Waveform::sinepulse, true> },   \
        { &shaper<Waveform::halfsine, false>, &shaper<Waveform::halfsine, true> },     \
        { &shaper<Waveform::ressaw, false>, &shaper<Waveform::ressaw, true> },         \
        { &shaper<Waveform::restriangle, false>, &shaper<Waveform::restriangle, true> }, \
        { &shaper<Waveform::restrapezoid, false>, &shaper<Waveform::restrapezoid, true> }, \
        { &shaper<Waveform::pwm, false>, &shaper<Waveform::pwm, false> },              \
        { &shaper<Waveform::respulse, false>, &shaper<Waveform::respulse, true> },     \
    }
const PdOscillator::Shaper PdOscillator::shapers[numWaveforms][2] = CORVANE_SHAPER_TABLE (shapeOf);
const PdOscillator::LaneShaper PdOscillator::laneShapers[numWaveforms][2] = CORVANE_SHAPER_TABLE (shapeLanesOf);
#undef CORVANE_SHAPER_TABLE

float PdOscillator::shape (float atPhase, float dcw, const WaveSettings& settings, int blepMode) const noexcept
{
    const auto shaper = shaperFor (settings.wave, settings.morph);
    return shaper (*this, settings.wave, atPhase, dcw, settings.gain, settings.pulseWidth, settings.morph, blepMode);
}

// Hard sync. wrapFraction is the share of the source's last interval before its wrap, so this
// channel restarts at the part of its own increment that followed. With s = 0.25 and increment
// 0.02, phase and stepTime both become 0.015. jump is the wave's change across the reset at the
// last DCW. syncSource must be set.
void PdOscillator::syncToSource (float& jump, float& stepTime) noexcept
{
    const auto s = juce::jlimit (0.0f, 1.0f, syncSource->wrapFraction);
    const auto before = shapeNow (phase, lastDcw);
    stepTime = (1.0f - s) * std::abs (increment); // time since the source's wrap, in cycles of this channel
    // A falling increment wraps upward: -0.015 becomes 0.985.
    phase = wrapUnit ((1.0f - s) * increment);
    jump = shapeNow (phase, lastDcw) - before;
}

// Spreads a step of jump across this sample and the held one. The residual is scaled by jump / 2
// because polyBlep is sized for a step of 2. The held sample lies dt before this one: its time
// since the step, stepTime - dt, is negative, so adding 1 places it in polyBlep's before-the-edge
// region.
float PdOscillator::smoothSyncStep (float out, float jump, float stepTime, float dt) noexcept
{
    // The sync step lies stepTime before this sample and less than one sample after the held one.
    if (std::abs (jump) > 1e-9f)
    {
        out += 0.5f * jump * polyBlep (stepTime, dt);
        heldOutput += 0.5f * jump * polyBlep (stepTime + 1.0f - dt, dt);
    }
    return out;
}

// Smoothstep crossfade from the old voice to out. With fadeLength 240: 240 remaining gives all
// old, 120 gives r = 0.5, and 1 gives almost all new. The old voice advances by the increment
// frozen at the restart. It needs fadeRemaining above 0; at 0, a would exceed 1.
float PdOscillator::applyRestartFade (float out) noexcept
{
    const auto old = shape (fadePhase, fadeDcw, fadeWave, 0);
    fadePhase = wrapUnit (fadePhase + fadeIncrement);
    const auto a = 1.0f - (float) fadeRemaining / (float) fadeLength;
    const auto r = a * a * (3.0f - 2.0f * a);
    --fadeRemaining;
    return (1.0f - r) * old + r * out;
}

// Works out the sample that skipTickWave or skip deferred, from the phase and DCW of the tick that
// produced it.
void PdOscillator::evaluateSkippedSample() noexcept
{
    heldOutput = shapeNow (skippedPhase, lastDcw);
    heldSkipped = false;
}

// Shapes four lanes with one set of wave settings. It returns false, leaving out untouched, for a
// wave outside the tables.
bool PdOscillator::shapeLanes (FloatLanes phases, FloatLanes dcws, FloatLanes dts, const WaveSettings& settings, int blepMode, FloatLanes& out) const noexcept
{
    if (settings.wave < 0 || settings.wave >= numWaveforms)
        return false;
    const auto shaper = laneShapers[settings.wave][settings.morph <= 0.0f ? 0 : 1];
    out = shaper (waveGains, phases, dcws, dts, settings.gain, settings.pulseWidth, settings.morph, blepMode);
    return true;
}

// Lanes can carry the restart fade only if neither channel fades, or if both have at least the two
// samples fadePairTwice consumes. Both channels must also share identical in-range fade settings,
// because the lanes are shaped with the left channel's.
bool PdOscillator::fadesInLanes (const PdOscillator& left, const PdOscillator& right) noexcept
{
    if (left.fadeRemaining == 0 && right.fadeRemaining == 0)
        return true;
    const auto& a = left.fadeWave;
    const auto& b = right.fadeWave;
    return left.fadeRemaining >= 2 && right.fadeRemaining >= 2 && a.wave >= 0 && a.wave < numWaveforms && a.wave == b.wave && a.gain == b.gain
           && a.pulseWidth == b.pulseWidth && a.morph == b.morph;
}

// Lanes hold left and right at the first step, then at the second. The old voice is shaped with
// blepMode 0 and dt 0. Its weights use remaining counts r and r - 1: with 240 samples of 240, the
// first step is all old and the second takes 1/240 of the new.
FloatLanes PdOscillator::fadePairTwice (PdOscillator& left, PdOscillator& right, FloatLanes values) noexcept
{
    // The old voice plays on from where the restart left it, without band-limited edges.
    const auto fadeIncrement = FloatLanes::of (left.fadeIncrement, right.fadeIncrement, left.fadeIncrement, right.fadeIncrement);
    const auto firstPhase = FloatLanes::of (left.fadePhase, right.fadePhase, left.fadePhase, right.fadePhase);
    const auto secondPhase = firstPhase + fadeIncrement;
    // Phase is wrapped between the steps, so the second step reads a value in 0..1.
    const auto wrappedSecond = secondPhase - floorOf (secondPhase);
    const auto afterSecond = wrappedSecond + fadeIncrement;
    const auto nextPhase = afterSecond - floorOf (afterSecond);
    FloatLanes old;
    left.shapeLanes (lowHalves (firstPhase, wrappedSecond), FloatLanes::of (left.fadeDcw, right.fadeDcw, left.fadeDcw, right.fadeDcw),
                     FloatLanes (0.0f), left.fadeWave, 0, old);

    const auto remaining = FloatLanes::of ((float) left.fadeRemaining, (float) right.fadeRemaining, (float) (left.fadeRemaining - 1),
                                           (float) (right.fadeRemaining - 1));
    const auto length = FloatLanes::of ((float) left.fadeLength, (float) right.fadeLength, (float) left.fadeLength, (float) right.fadeLength);
    const auto a = 1.0f - remaining / length;
    const auto r = a * a * (3.0f - 2.0f * a);
    // Stores the old voice's phase after both steps, matching two calls of applyRestartFade.
    left.fadePhase = nextPhase.lane (0);
    right.fadePhase = nextPhase.lane (1);
    left.fadeRemaining -= 2;
    right.fadeRemaining -= 2;
    return (1.0f - r) * old + r * values;
}

// Shapes both channels of a pair at both steps in one lane call, using the left channel's settings
// for all four lanes. If that call refuses the wave, each value is worked out with the scalar
// shapeNow.
inline void PdOscillator::shapeTwice (const Pair& pair, const TickStart (&starts)[2][2], float (&values)[2][2]) noexcept
{
    const auto& l = starts[0];
    const auto& r = starts[1];
    FloatLanes shaped;
    if (pair.left->shapeLanes (FloatLanes::of (l[0].phase, r[0].phase, l[1].phase, r[1].phase), FloatLanes::of (l[0].dcw, r[0].dcw, l[1].dcw, r[1].dcw),
                               FloatLanes::of (l[0].dt, r[0].dt, l[1].dt, r[1].dt), pair.left->currentSettings(), 1, shaped))
    {
        values[0][0] = shaped.lane (0);
        values[1][0] = shaped.lane (1);
        values[0][1] = shaped.lane (2);
        values[1][1] = shaped.lane (3);
        return;
    }
    for (int side = 0; side < 2; ++side)
        for (int step = 0; step < 2; ++step)
            values[side][step] = (side == 0 ? pair.left : pair.right)->shapeNow (starts[side][step].phase, starts[side][step].dcw);
}

namespace
{
/** Calls f with each index 0..n-1 as a compile-time constant: a loop the compiler lays out flat. */
template <typename F, size_t... index>
[[gnu::always_inline]] inline void forEachIndex (F&& f, std::index_sequence<index...>) noexcept
{
    (f (std::integral_constant<size_t, index> {}), ...);
}
} // namespace

// Two samples for each pair. Steps run outermost, so every pair finishes step 0 before any starts
// step 1. Pairs that qualify for lanes do only their phase, sync and DCW work in the loop. Their
// waves are then shaped together in a second pass, and the other pairs tick fully in the loop.
template <size_t numPairs>
void PdOscillator::tickPairsTwice (const Pair (&pairs)[numPairs], float (&out)[numPairs][2][2]) noexcept
{
    // A synced channel reads whether its partner wrapped in the same step, so the steps keep their order.
    bool inLanes[numPairs];
    // Decided once, before either step.
    for (size_t p = 0; p < numPairs; ++p)
        inLanes[p] = pairsInLanes (pairs[p]);
    TickStart starts[numPairs][2][2];
    const auto pairIndices = std::make_index_sequence<numPairs> {};
    forEachIndex ([&] (auto step) CORVANE_INLINE_LAMBDA
    {
        forEachIndex ([&] (auto p) CORVANE_INLINE_LAMBDA
        {
            auto& left = *pairs[p].left;
            auto& right = *pairs[p].right;
            if (inLanes[p])
            {
                // None of the phase, sync and DCW work needs a wave value: the waves can wait.
                starts[p][0][step] = left.startTick (true);
                // Each channel's start is recorded before its phase moves, so the deferred shaping
                // sees that step's own phase.
                left.advancePhase();
                starts[p][1][step] = right.startTick (true);
                right.advancePhase();
            }
            else
            {
                out[p][0][step] = left.tick (pairs[p].audible);
                // The right channel is not ticked at all: it takes the left's output.
                if (pairs[p].rightCopiesLeft)
                {
                    right.wrapped = left.wrapped; // its sync partner still reads when it wrapped
                    right.wrapFraction = left.wrapFraction;
                    out[p][1][step] = out[p][0][step];
                }
                else
                {
                    out[p][1][step] = right.tick (pairs[p].audible);
                }
            }
        }, pairIndices);
    }, std::make_index_sequence<2> {});

    forEachIndex ([&] (auto p) CORVANE_INLINE_LAMBDA
    {
        if (! inLanes[p])
            return;
        float values[2][2];
        shapeTwice (pairs[p], starts[p], values);
        forEachIndex ([&] (auto step) CORVANE_INLINE_LAMBDA
        {
            // Step 0 is finished before step 1 for each channel, so the one-sample output lag
            // stays in order.
            out[p][0][step] = pairs[p].left->handOver (pairs[p].left->finishOutput (values[0][step], starts[p][0][step]));
            out[p][1][step] = pairs[p].right->handOver (pairs[p].right->finishOutput (values[1][step], starts[p][1][step]));
        }, std::make_index_sequence<2> {});
    }, pairIndices);
}
// The voice ticks its two oscillators' pairs; out of line, so the per-sample path stays compact.
template void PdOscillator::tickPairsTwice<2> (const Pair (&)[2], float (&)[2][2][2]) noexcept;

// Two pairs over two steps in four lanes. It returns false before changing anything unless no lane
// syncs, none has a pending skipped sample, every wave is in range, the fades fit in lanes, and no
// phase wraps in either step.
bool PdOscillator::tickFourInLanes (const Pair (&pairs)[2], float (&out)[2][2][2]) noexcept
{
    PdOscillator* const channels[] { pairs[0].left, pairs[0].right, pairs[1].left, pairs[1].right };
    for (auto* c : channels)
    {
        // A sync source among the four does not wrap in these steps; one that wrapped before may have.
        const auto syncs = c->syncEnabled && c->syncSource != nullptr && c->syncSource->wrapped;
        // A pending skipped sample must go through evaluateSkippedSample, which this path does not
        // do.
        if (syncs || c->heldSkipped || c->wave < 0 || c->wave >= numWaveforms)
            return false;
    }
    for (const auto& pair : pairs)
        if (! fadesInLanes (*pair.left, *pair.right))
            return false;
    const auto gather = [&channels] (float PdOscillator::*field)
    { return FloatLanes::of (channels[0]->*field, channels[1]->*field, channels[2]->*field, channels[3]->*field); };

    const auto increment = gather (&PdOscillator::frequencyHz) * gather (&PdOscillator::inverseSampleRate);
    const auto phase0 = gather (&PdOscillator::phase);
    const auto phase1 = phase0 + increment;
    const auto phase2 = phase1 + increment;
    const auto one = FloatLanes (1.0f), zero = FloatLanes (0.0f);
    // A wrap needs the per-channel wrap fraction and sync handling. With phase 0.98 and increment
    // 0.015, phase2 is 0.995 + 0.015 = 1.01, so this returns false.
    if (anyLane ((phase1 >= one) | (phase1 < zero) | (phase2 >= one) | (phase2 < zero)))
        return false;

    // Nothing can leave the fast path from here on.
    const auto dt = absOf (increment);
    // dt 0.01 gives a limit of 0.4, and any dt of 1/60 or more gives 0.
    const auto dcwLimit = clampOf (1.0f - 60.0f * dt, zero, one); // high notes lose their distortion
    const auto depth = gather (&PdOscillator::dcwDepth);
    // Advances every channel's envelope once per call, so the two calls give the two steps in
    // order.
    const auto dcwAtNextStep = [&]
    {
        float envelope[4];
        for (size_t c = 0; c < 4; ++c)
            envelope[c] = channels[c]->dcwEnvelope.getNextSample();
        return minOf (dcwLimit, clampOf (FloatLanes::of (envelope[0], envelope[1], envelope[2], envelope[3]) * depth, zero, one));
    };
    const auto dcw0 = dcwAtNextStep();
    const auto dcw1 = dcwAtNextStep();

    // Each pair's lanes: left and right at the first step, then at the second.
    FloatLanes shaped[2];
    // Channels 0 and 1 (pair 0) fill the low halves of the four-channel vectors, and pair 1 the
    // high halves. Each pair is shaped with its left channel's settings.
    pairs[0].left->shapeLanes (lowHalves (phase0, phase1), lowHalves (dcw0, dcw1), lowHalves (dt, dt), pairs[0].left->currentSettings(), 1, shaped[0]);
    pairs[1].left->shapeLanes (highHalves (phase0, phase1), highHalves (dcw0, dcw1), highHalves (dt, dt), pairs[1].left->currentSettings(), 1, shaped[1]);
    // fadesInLanes has ensured that when the left channel fades, the right has at least two
    // samples of fade too.
    for (size_t p = 0; p < 2; ++p)
        if (pairs[p].left->fadeRemaining > 0)
            shaped[p] = fadePairTwice (*pairs[p].left, *pairs[p].right, shaped[p]);

    float increments[4], phases[4], dcws[4];
    storeLanes (increments, increment);
    storeLanes (phases, phase2);
    storeLanes (dcws, dcw1);
    for (size_t c = 0; c < 4; ++c)
    {
        auto& channel = *channels[c];
        float values[4];
        storeLanes (values, shaped[c / 2]);
        // The outputs run a sample behind: the first step hands over the held sample.
        out[c / 2][c % 2][0] = channel.heldOutput;
        out[c / 2][c % 2][1] = values[c % 2];
        channel.heldOutput = values[2 + c % 2];
        channel.increment = increments[c];
        channel.phase = phases[c];
        channel.lastDcw = dcws[c];
        // No lane wrapped, as checked above.
        channel.wrapped = false;
        channel.wrapFraction = 0.0f;
    }
    return true;
}

// One tick without shaping. It records the phase so evaluateSkippedSample can produce the value
// later, keeps the fade and the phase moving, and hands over 0 in place of a shaped sample.
float PdOscillator::skipTickWave() noexcept
{
    heldSkipped = true;
    skippedPhase = phase;
    if (fadeRemaining > 0)
        skipFadeStep();
    advancePhase();
    return handOver (0.0f);
}

// Advances the old voice without evaluating it. It expects fadeRemaining above 0.
void PdOscillator::skipFadeStep() noexcept
{
    fadePhase = wrapUnit (fadePhase + fadeIncrement);
    --fadeRemaining;
}

void PdOscillator::wrapPhase (float previous) noexcept
{
    // Share of the interval that lay before the wrap (a falling phase wraps at 0).
    if (increment > 0.0f)
        wrapFraction = juce::jlimit (0.0f, 1.0f, 1.0f - (phase - 1.0f) / increment);
    else if (increment < 0.0f)
        wrapFraction = juce::jlimit (0.0f, 1.0f, previous / -increment);
    else
        wrapFraction = 0.0f;
    phase = wrapUnit (phase);
}

void PdOscillator::skip (float* out, int n) noexcept
{
    // For n below 1, nothing is written and no state changes.
    if (n < 1)
        return;
    increment = frequencyHz * inverseSampleRate;
    auto envelope = 0.0f;
    auto p = phase, previous = phase;
    for (int i = 0; i < n; ++i)
    {
        envelope = dcwEnvelope.getNextSample();
        if (fadeRemaining > 0)
            skipFadeStep();
        previous = p;
        p += increment;
        if (p >= 1.0f || p < 0.0f)
            p = wrapUnit (p);
    }
    out[0] = heldOutput;
    std::fill (out + 1, out + n, 0.0f);
    heldOutput = 0.0f;
    heldSkipped = true;
    skippedPhase = previous;

    // The last tick's DCW, wrap and wrap fraction.
    const auto dt = std::abs (increment);
    lastDcw = std::min (std::clamp (1.0f - 60.0f * dt, 0.0f, 1.0f), std::clamp (envelope * dcwDepth, 0.0f, 1.0f));
    // The last step is redone from its start, so wrapPhase can measure its wrap fraction.
    phase = previous + increment;
    wrapped = phase >= 1.0f || phase < 0.0f;
    if (wrapped)
        wrapPhase (previous);
    else
        wrapFraction = 0.0f;
}

// True only when every compared piece of state is exactly equal. Floats are compared with ==, so
// the slightest drift counts as a difference. The fade's phase, DCW, increment and settings count
// only while a fade is still running.
bool PdOscillator::runsInStepWith (const PdOscillator& other) const noexcept
{
    const auto sameWave = [] (const WaveSettings& a, const WaveSettings& b)
    { return a.wave == b.wave && a.gain == b.gain && a.pulseWidth == b.pulseWidth && a.morph == b.morph; };
    return phase == other.phase && frequencyHz == other.frequencyHz && increment == other.increment
           && wrapped == other.wrapped && wrapFraction == other.wrapFraction && heldOutput == other.heldOutput
           && heldSkipped == other.heldSkipped && skippedPhase == other.skippedPhase && lastDcw == other.lastDcw
           && fadeRemaining == other.fadeRemaining
           && (fadeRemaining == 0 // a finished restart fade leaves nothing that is still heard
               || (fadePhase == other.fadePhase && fadeDcw == other.fadeDcw && fadeIncrement == other.fadeIncrement
                   && sameWave (fadeWave, other.fadeWave)))
           && sameWave (currentSettings(), other.currentSettings()) && dcwDepth == other.dcwDepth
           && syncEnabled == other.syncEnabled;
}
} // namespace corvane::dsp
