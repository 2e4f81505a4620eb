/*
 * Runs one of four filter models per sample and crossfades when the model changes: ladder, diode
 * and state are four-stage zero-delay-feedback cascades, and phase is an all-pass chain. The
 * cutoff and resonance setters turn their values into a shared tuning g and per-model feedback
 * amounts. The three cascades take g from the ladder, so one tangent serves them all. Phase
 * coefficients are marked stale on every change and recomputed only while that model is heard.
 * prepare must run first, since it fixes the rate terms, the cutoff ceiling and the fade length
 * that the setters and process rely on.
 */
#include "dsp/VoiceFilter.h"

#include "dsp/DspUtilities.h"

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
namespace
{
// Floor for every cutoff and phase corner; with the ceiling at 0.45 of the rate, cutoffs at 44100
// Hz fall within 20 to 19845 Hz.
constexpr float lowestCutoffHz = 20.0f;
constexpr float lowCutRadiansPerSecond = 188.49556f; // 2 pi 30 Hz
// pow (4, 0.2) is 2 to the 0.4, so five steps of it span two octaves, from half the cutoff to
// twice it.
const float twoFifthsOctave = std::pow (4.0f, 0.2f);   // the phase model's corner spacing

float clampCutoff (float hz, double sampleRate) noexcept
{
    return std::min (std::max (hz, lowestCutoffHz), (float) (0.45 * sampleRate));
}

float prewarpedTuning (float hz, float piOverSampleRate) noexcept
{
    return prewarpTan (hz * piOverSampleRate);
}

// Zero-delay-feedback one-pole stage: returns y and advances s.
inline float stage (float u, float& s, float G) noexcept
{
    // The output is G u + (1 - G) s and the new state is 2y minus the old s; e.g. u = 1, s = 0, G
    // = 0.5 gives y = 0.5 and leaves s = 1.
    const auto v = (u - s) * G;
    const auto y = v + s;
    s = y + v;
    return y;
}

// Without resonance the feedback term is zero: its saturation is not worth computing.
inline float ladderStep (FilterCascade& c, float x) noexcept
{
    // With resonance the input is raised by 1 + k/2, and the saturated estimate of the fourth
    // output, scaled by k, is subtracted before the cascade runs.
    return c.run (c.k == 0.0f ? x : (1.0f + c.k * 0.5f) * x - c.k * saturate (c.feedbackEstimate()));
}

// Feedback comes from the fourth stage's state s4 rather than from the estimate, and the cascade's
// output is scaled by 0.85.
inline float stateStep (FilterCascade& c, float x) noexcept { return 0.85f * c.run (c.k == 0.0f ? x : x - c.k * saturate (c.s4)); }

// The diode's negative side saturates earlier.
inline float diodeSaturation (float s) noexcept
{
    // Negative values are divided by 0.85 before saturate and multiplied by 0.85 after it;
    // positive values pass to saturate unchanged.
    return s >= 0.0f ? saturate (s) : 0.85f * saturate (s / 0.85f);
}
} // namespace

//==============================================================================
void FilterCascade::setTuning (float newG) noexcept
{
    // Every derived term follows g, so it must go through here whenever g changes; e.g. g = 1
    // gives stage gain 0.5, square 0.25, cube 0.125 and 1/(1 + g) = 0.5.
    g = newG;
    inverseOnePlusG = 1.0f / (1.0f + g);
    stageGain = g / (1.0f + g);
    stageGainSquared = stageGain * stageGain;
    stageGainCubed = stageGainSquared * stageGain;
}

void FilterCascade::copyTuning (const FilterCascade& other) noexcept
{
    // k and s1 to s4 stay with this cascade; only the tuning is shared.
    g = other.g;
    stageGain = other.stageGain;
    stageGainSquared = other.stageGainSquared;
    stageGainCubed = other.stageGainCubed;
    inverseOnePlusG = other.inverseOnePlusG;
}

float FilterCascade::run (float u) noexcept
{
    const auto G = stageGain;
    // Each stage's output feeds the next, and all four states advance once per call.
    return stage (stage (stage (stage (u, s1, G), s2, G), s3, G), s4, G);
}

// Each stage gives G u + (1 - G) s with 1 - G = 1/(1 + g), so the fourth output is G to the fourth
// times u plus exactly this sum, and the feedback can be solved before u is known.
float FilterCascade::feedbackEstimate() const noexcept
{
    // The powers of G are kept with the tuning: G * G * G and G * G as products, so the same values.
    return (stageGainCubed * s1 + stageGainSquared * s2 + stageGain * s3 + s4) * inverseOnePlusG;
}

//==============================================================================
void PhaseNetwork::updateCoefficients() noexcept
{
    // a is the spread as a frequency ratio: a spread of 1 doubles every corner and -1 halves them.
    const auto a = spreadOctaves == 0.0f ? 1.0f : std::pow (2.0f, spreadOctaves);
    // e.g. cutoff 1000 Hz with no spread gives six corners from 500 Hz up to 2000 Hz.
    const auto low = 0.5f * cutoffHz * a;
    // The ratio below is exactly 4 unless the lowest corner is under 1 Hz.
    const auto base = low >= 1.0f ? twoFifthsOctave : std::pow (2.0f * cutoffHz * a / std::max (1.0f, low), 0.2f);
    const auto highest = (float) (0.45 * sampleRate);

    const auto piOverRate = (float) ((double) pi / sampleRate);
    // The corners first, each the last one times the spacing; then their coefficients side by side, in
    // a loop the compiler vectorises.
    decltype (coefficients) corners;
    auto corner = low;
    for (auto& c : corners)
    {
        // Each corner is clamped on its own, so corners near either end can pile onto 20 Hz or
        // 0.45 of the rate while the rest keep their spacing.
        c = std::min (std::max (corner, lowestCutoffHz), highest);
        corner *= base;
    }
    for (size_t i = 0; i < coefficients.size(); ++i)
        coefficients[i] = allpassCoefficient (corners[i], piOverRate);
}

float PhaseNetwork::process (float x) noexcept
{
    // The previous sample's network output, scaled by feedback, is subtracted before the first
    // all-pass.
    auto in = x - feedback * lastOutput;
    for (size_t i = 0; i < coefficients.size(); ++i)
    {
        // One first-order all-pass per corner, its state keeping in + c o for the next sample.
        const auto o = states[i] - coefficients[i] * in;
        states[i] = in + coefficients[i] * o;
        in = o;
    }
    lastOutput = in;
    // With depth 1 and mix 0.5 the result is the average of x and the network output.
    return x + (in - x) * depth * mix;
}

void PhaseNetwork::clear() noexcept
{
    // Coefficients are kept; only the running state is zeroed.
    lastOutput = 0.0f;
    states.fill (0.0f);
}

//==============================================================================
void VoiceFilter::prepare (double sampleRate) noexcept
{
    // updateCoefficients below reads phase.sampleRate, so the rates must be set first.
    ladder.sampleRate = diode.sampleRate = state.sampleRate = phase.sampleRate = sampleRate;
    clear();
    piOverSampleRate = (float) ((double) pi / sampleRate);
    // An oversized request clamps to the ceiling, which setCutoff then reuses without working it
    // out again.
    highestCutoffHz = clampCutoff (1.0e9f, sampleRate);
    // Uses the stored cutoff, so a value set before prepare takes effect at the new rate.
    const auto fc = clampCutoff (cutoffHz, sampleRate);
    setTunings (prewarpedTuning (fc, piOverSampleRate));
    // About 0.00427 at 44100 Hz; it would pass 1 only below about 188 Hz.
    lowCutCoefficient = std::clamp ((float) (lowCutRadiansPerSecond / sampleRate), 0.0f, 1.0f);
    phase.cutoffHz = fc;
    phase.updateCoefficients();
    phaseCoefficientsStale = false;

    const auto r = resonance;
    // setResonance skips values within 1e-6 of the stored one, and -1 lies outside its 0 to 1
    // range, so the k values are always rewritten.
    resonance = -1.0f; // force the feedback amounts to be recomputed
    setResonance (r);

    // Zeroing these drops any crossfade or queued request in flight.
    fadeLength = fiveMillisecondFade (sampleRate);
    fadeRemaining = 0;
    pendingChange = false;
}

void VoiceFilter::clear() noexcept
{
    ladder.clear();
    diode.clear();
    state.clear();
    lowCutState = 0.0f;
    phase.clear();
}

void VoiceFilter::setCutoff (float hz) noexcept
{
    // The comparison uses the unclamped stored value, so repeated requests beyond the ceiling do
    // nothing.
    if (std::abs (cutoffHz - hz) < 0.001f || ! std::isfinite (hz))
        return;
    cutoffHz = hz;

    const auto fc = std::min (std::max (hz, lowestCutoffHz), highestCutoffHz);
    setTunings (prewarpedTuning (fc, piOverSampleRate));
    phase.cutoffHz = fc;
    phaseCoefficientsStale = true;
    refreshPhaseIfStale();
}

void VoiceFilter::followCutoff (const VoiceFilter& leader) noexcept
{
    // Comparing g as well catches a leader whose tuning changed without its cutoff changing, as
    // prepare can do.
    if (cutoffHz == leader.cutoffHz && ladder.g == leader.ladder.g)
        return;
    cutoffHz = leader.cutoffHz;
    ladder.copyTuning (leader.ladder);
    // All three take the leader's ladder tuning, since setTunings keeps diode and state equal to
    // it.
    diode.copyTuning (leader.ladder);
    state.copyTuning (leader.ladder);
    phase.cutoffHz = leader.phase.cutoffHz;
    phaseCoefficientsStale = true;
    refreshPhaseIfStale();
}

// The three cascades run at one rate, so one tangent and one set of its terms serve them all.
void VoiceFilter::setTunings (float g) noexcept
{
    ladder.setTuning (g);
    diode.copyTuning (ladder);
    state.copyTuning (ladder);
}

void VoiceFilter::setResonance (float r) noexcept
{
    // NaN becomes 0.
    r = std::isnan (r) ? 0.0f : std::clamp (r, 0.0f, 1.0f);
    if (std::abs (r - resonance) < 0.000001f)
        return;
    resonance = r;
    // e.g. r = 0.5 gives ladder k 1.975, diode k 2.1, state k 0.475 and phase feedback 0.475.
    ladder.k = 3.95f * r;
    diode.k = 4.2f * r;
    state.k = 0.95f * r;
    phase.feedback = 0.95f * r;
}

void VoiceFilter::setPhaseSpread (float octaves) noexcept
{
    if (std::abs (octaves - phase.spreadOctaves) < 0.00001f)
        return;
    phase.spreadOctaves = octaves;
    phaseCoefficientsStale = true;
    refreshPhaseIfStale();
}

bool VoiceFilter::phaseSounds() const noexcept
{
    // True while phase is the current model or is still fading out as the previous one.
    return model == FilterModel::phase || (fadeRemaining > 0 && previousModel == FilterModel::phase);
}

// The six tangents are only worth computing while the phase model is heard.
void VoiceFilter::refreshPhaseIfStale() noexcept
{
    // The stale flag survives while phase is silent, and every model switch calls this again, so
    // the coefficients are fresh before phase is heard.
    if (phaseCoefficientsStale && phaseSounds())
    {
        phase.updateCoefficients();
        phaseCoefficientsStale = false;
    }
}

void VoiceFilter::requestModel (int m) noexcept
{
    // Asking for the current model also cancels a queued one, so the fade in progress ends on it.
    if (m == model)
    {
        pendingChange = false;
        return;
    }
    if (fadeRemaining < 1)
    {
        // Called before model changes, so the current model counts as the outgoing one.
        settleIncoming (m, model);
        previousModel = model;
        // The fade starts at full outgoing, and processFading counts it down.
        fadeRemaining = fadeLength;
        model = m;
        refreshPhaseIfStale();
    }
    else
    {
        // A later request overwrites this one.
        pendingModel = m;
        pendingChange = true;
    }
}

void VoiceFilter::snapToModel (int m) noexcept
{
    // Set directly: a request made during a fade would only be queued and then dropped here.
    if (m != model)
        settleIncoming (m, model);
    // previousModel matches too, so phaseSounds reflects only m.
    model = previousModel = m;
    fadeRemaining = 0;
    pendingChange = false;
    refreshPhaseIfStale();
}

float VoiceFilter::processFading (float x) noexcept
{
    // e.g. with fadeLength 4 the angle takes 0, pi/8, pi/4 and 3pi/8; the next sample then goes
    // through processModel alone.
    const auto angle = (1.0f - (float) fadeRemaining / (float) fadeLength) * pi * 0.5f;
    // Both models run every sample of the fade, so both states keep moving.
    const auto incoming = processModel (model, x);
    const auto outgoing = processModel (previousModel, x);

    // If a request is queued when the fade ends, a new fade starts at once from the model that
    // just came in.
    if (--fadeRemaining == 0 && pendingChange)
    {
        if (pendingModel != model)
            settleIncoming (pendingModel, model);
        previousModel = model;
        model = pendingModel;
        fadeRemaining = fadeLength;
        pendingChange = false;
        refreshPhaseIfStale();
    }
    // Equal power: cos squared plus sin squared is 1 at every angle.
    return outgoing * std::cos (angle) + incoming * std::sin (angle);
}

template <typename Step>
void VoiceFilter::runSteady (FilterCascade& cascade, float* x, int n, Step&& step) noexcept
{
    // Works on a copy, which is written back at the end or before clear and process run.
    auto local = cascade;
    for (int i = 0; i < n; ++i)
    {
        const auto y = step (local, x[i]);
        if (! std::isfinite (y))
        {
            // As processModel: every model starts again from silence, and the rest of the block goes
            // through it a sample at a time.
            cascade = local;
            clear();
            x[i] = 0.0f;
            for (int j = i + 1; j < n; ++j)
                x[j] = process (x[j]);
            return;
        }
        x[i] = y;
    }
    cascade = local;
}

void VoiceFilter::process (float* x, int n) noexcept
{
    // Diode also updates lowCutState and phase is not a cascade, so only a steady ladder or state
    // goes through runSteady.
    if (fadeRemaining > 0 || model == FilterModel::phase || model == FilterModel::diode)
    {
        for (int i = 0; i < n; ++i)
            x[i] = process (x[i]);
        return;
    }
    // An unknown model index falls to processModel's default, which returns x.
    if (model == FilterModel::ladder)
        runSteady (ladder, x, n, ladderStep);
    else if (model == FilterModel::state)
        runSteady (state, x, n, stateStep);
    else
        for (int i = 0; i < n; ++i)
            x[i] = processModel (model, x[i]);
}

FilterCascade* VoiceFilter::cascadeOf (int modelIndex) noexcept
{
    switch (modelIndex)
    {
        case FilterModel::ladder: return &ladder;
        case FilterModel::diode:  return &diode;
        case FilterModel::state:  return &state;
        // Phase and unknown indices have no cascade.
        default:                  return nullptr;
    }
}

void VoiceFilter::settleIncoming (int incoming, int outgoing) noexcept
{
    // Phase and the diode's low-cut follower start from zero whenever they come in.
    if (incoming == FilterModel::phase)
        phase.clear();
    if (incoming == FilterModel::diode)
        lowCutState = 0.0f;

    auto* to = cascadeOf (incoming);
    if (to == nullptr)
        return;
    // Cascade to cascade copies only the four states: g is already shared, and k stays the
    // incoming model's own.
    if (const auto* from = cascadeOf (outgoing))
    {
        to->s1 = from->s1;
        to->s2 = from->s2;
        to->s3 = from->s3;
        to->s4 = from->s4;
    }
    else
    {
        // Coming from phase, the cascade starts from silence.
        to->clear();
    }
}

float VoiceFilter::processModel (int modelIndex, float x) noexcept
{
    float y = x;
    switch (modelIndex)
    {
        case FilterModel::ladder:
            y = ladderStep (ladder, x);
            break;
        case FilterModel::diode:
        {
            // The feedback goes through diodeSaturation's uneven curve, which k = 0 skips.
            const auto u = diode.k == 0.0f ? x : x - diode.k * diodeSaturation (diode.feedbackEstimate());
            const auto y4 = diode.run (u);
            // A one-pole follower of y4; subtracting 0.6 of it from y4 takes away part of the low
            // end.
            lowCutState += (y4 - lowCutState) * lowCutCoefficient;
            y = (y4 - 0.6f * lowCutState) * 0.95f;
            break;
        }
        case FilterModel::state:
            y = stateStep (state, x);
            break;
        case FilterModel::phase:
            y = phase.process (x);
            break;
        default:
            // Unknown indices return x unchanged and skip the finite check.
            return x;
    }

    // One bad sample must not leave the filter stuck: start that model again from silence.
    if (! std::isfinite (y))
    {
        // clear resets all four models, not only the one that failed.
        clear();
        return 0.0f;
    }
    return y;
}
} // namespace corvane::dsp
