#include "dsp/MultibandDrive.h"

#include "dsp/DspUtilities.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvane::dsp
{
namespace
{
constexpr float settingTolerance = 0.000001f;

inline float section (float x, float b0, float b1, float b2, float a1, float a2, BandSplitter::State& s) noexcept
{
    const auto y = b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2;
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

// One section over a run, its state held in registers meanwhile; in may be out.
void runSection (const float* in, float* out, int n, float b0, float b1, float b2, float a1, float a2,
                 BandSplitter::State& state) noexcept
{
    auto s = state;
    for (int i = 0; i < n; ++i)
        out[i] = section (in[i], b0, b1, b2, a1, a2, s);
    state = s;
}

#if JUCE_USE_SSE_INTRINSICS
/**
    A split's sections side by side in vector lanes, each lane the arithmetic section does: lane 0 the
    first low-pass section and lane 1 the sum's all-pass over x (into high), lane 2 (with alongside)
    the crossover's all-pass over alongside in place, and lane 3 the second low-pass section over lane
    0's output one sample behind (into low); its last sample follows on its own.
*/
template <bool withAlongside>
void splitSectionsInLanes (BandSplitter& splitter, const float* x, float* low, float* high, float* alongside, int n) noexcept
{
    if (n < 1)
        return;
    auto& first = splitter.lowStates[0];
    auto& second = splitter.lowStates[1];
    auto& sum = splitter.sumState;
    auto& ap = splitter.allpassState;
    const auto a1 = splitter.a1, a2 = splitter.a2;
    const auto lowB0 = splitter.lowB0, lowB1 = splitter.lowB1, lowB2 = splitter.lowB2;
    const auto b0 = _mm_setr_ps (lowB0, a2, a2, lowB0), b1 = _mm_setr_ps (lowB1, a1, a1, lowB1);
    const auto b2 = _mm_setr_ps (lowB2, 1.0f, 1.0f, lowB2);
    const auto f1 = _mm_set1_ps (a1), f2 = _mm_set1_ps (a2);
    auto x1 = _mm_setr_ps (first.x1, sum.x1, ap.x1, second.x1), x2 = _mm_setr_ps (first.x2, sum.x2, ap.x2, second.x2);
    auto y1 = _mm_setr_ps (first.y1, sum.y1, ap.y1, second.y1), y2 = _mm_setr_ps (first.y2, sum.y2, ap.y2, second.y2);
    alignas (16) float lanes[4][4];
    const auto step = [&] (__m128 in)
    {
        const auto y = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (b0, in), _mm_mul_ps (b1, x1)), _mm_mul_ps (b2, x2)),
                                               _mm_mul_ps (f1, y1)),
                                    _mm_mul_ps (f2, y2));
        x2 = x1;
        x1 = in;
        y2 = y1;
        y1 = y;
        return y;
    };
    auto firstOut = 0.0f; // lane 0's last output, lane 3's next input
    for (int i = 0; i < n; ++i)
    {
        const auto y = step (_mm_setr_ps (x[i], x[i], withAlongside ? alongside[i] : 0.0f, firstOut));
        _mm_store_ps (lanes[0], y);
        if (i == 0)
        {
            // Lane 3 had no input yet: it takes back the state it started from.
            _mm_store_ps (lanes[0], x1);
            _mm_store_ps (lanes[1], x2);
            _mm_store_ps (lanes[2], y1);
            _mm_store_ps (lanes[3], y2);
            lanes[0][3] = second.x1;
            lanes[1][3] = second.x2;
            lanes[2][3] = second.y1;
            lanes[3][3] = second.y2;
            x1 = _mm_load_ps (lanes[0]);
            x2 = _mm_load_ps (lanes[1]);
            y1 = _mm_load_ps (lanes[2]);
            y2 = _mm_load_ps (lanes[3]);
            _mm_store_ps (lanes[0], y);
        }
        else
        {
            low[i - 1] = lanes[0][3];
        }
        firstOut = lanes[0][0];
        high[i] = lanes[0][1];
        if (withAlongside)
            alongside[i] = lanes[0][2];
    }
    _mm_store_ps (lanes[0], x1);
    _mm_store_ps (lanes[1], x2);
    _mm_store_ps (lanes[2], y1);
    _mm_store_ps (lanes[3], y2);
    first = { lanes[0][0], lanes[1][0], lanes[2][0], lanes[3][0] };
    sum = { lanes[0][1], lanes[1][1], lanes[2][1], lanes[3][1] };
    if (withAlongside)
        ap = { lanes[0][2], lanes[1][2], lanes[2][2], lanes[3][2] };
    second = { lanes[0][3], lanes[1][3], lanes[2][3], lanes[3][3] };
    low[n - 1] = section (firstOut, lowB0, lowB1, lowB2, a1, a2, second);
}
#endif

void applyCrossover (BandSplitter& splitter, float requestedHz) noexcept
{
    const auto f = std::clamp (requestedHz, 20.0f, (float) (0.45 * splitter.sampleRate));
    if (std::abs (f - splitter.frequencyHz) >= 0.01f)
    {
        splitter.frequencyHz = f;
        splitter.updateCoefficients();
    }
}
} // namespace

//==============================================================================
void BandSplitter::clear() noexcept
{
    lowStates = {};
    highStates = {};
    allpassState = {};
    sumState = {};
}

void BandSplitter::updateCoefficients() noexcept
{
    // Cookbook Butterworth sections, Q = 1/sqrt 2.
    const auto w = 2.0 * (double) pi * frequencyHz / sampleRate;
    const auto c = std::cos (w);
    const auto alpha = std::sin (w) / 1.4142135623730951;
    const auto n = 1.0 / (1.0 + alpha);
    a1 = (float) (-2.0 * c * n);
    a2 = (float) ((1.0 - alpha) * n);
    lowB0 = lowB2 = (float) ((1.0 - c) * 0.5 * n);
    lowB1 = (float) ((1.0 - c) * n);
    highB0 = highB2 = (float) ((1.0 + c) * 0.5 * n);
    highB1 = (float) (-(1.0 + c) * n);
}

void BandSplitter::split (float x, float& low, float& high) noexcept
{
    low = section (section (x, lowB0, lowB1, lowB2, a1, a2, lowStates[0]), lowB0, lowB1, lowB2, a1, a2, lowStates[1]);
    high = section (section (x, highB0, highB1, highB2, a1, a2, highStates[0]), highB0, highB1, highB2, a1, a2, highStates[1]);
}

void BandSplitter::splitThroughAllpass (float x, float& low, float& high) noexcept
{
    low = section (section (x, lowB0, lowB1, lowB2, a1, a2, lowStates[0]), lowB0, lowB1, lowB2, a1, a2, lowStates[1]);
    high = allpass (x, sumState) - low;
}

float BandSplitter::allpass (float x) noexcept { return allpass (x, allpassState); }

void BandSplitter::splitThroughAllpass (const float* x, float* low, float* high, int n) noexcept
{
    // Section by section: each keeps its own state, so the order across sections does not matter.
   #if JUCE_USE_SSE_INTRINSICS
    splitSectionsInLanes<false> (*this, x, low, high, nullptr, n);
   #else
    runSection (x, low, n, lowB0, lowB1, lowB2, a1, a2, lowStates[0]);
    runSection (x, high, n, a2, a1, 1.0f, a1, a2, sumState);
    runSection (low, low, n, lowB0, lowB1, lowB2, a1, a2, lowStates[1]);
   #endif
    for (int i = 0; i < n; ++i)
        high[i] -= low[i];
}

void BandSplitter::splitThroughAllpass (const float* x, float* low, float* high, float* alongside, int n) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    splitSectionsInLanes<true> (*this, x, low, high, alongside, n);
    for (int i = 0; i < n; ++i)
        high[i] -= low[i];
   #else
    splitThroughAllpass (x, low, high, n);
    allpass (alongside, n);
   #endif
}

void BandSplitter::allpass (float* x, int n) noexcept
{
    runSection (x, x, n, a2, a1, 1.0f, a1, a2, allpassState);
}

float BandSplitter::allpass (float x, State& state) const noexcept
{
    // The two fourth-order halves sum to a second-order all-pass with the sections' own poles.
    return section (x, a2, a1, 1.0f, a1, a2, state);
}

//==============================================================================
void MultibandDrive::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    for (auto* splitter : { &lowSplit, &highSplit })
    {
        splitter->sampleRate = sampleRate;
        splitter->clear();
        splitter->updateCoefficients();
    }
    for (auto& band : bands)
        band.prepare (sampleRate);
    reset();
}

void MultibandDrive::reset() noexcept
{
    lowSplit.clear();
    highSplit.clear();
    for (auto& band : bands)
        band.reset();
}

void MultibandDrive::setEnabled (bool shouldBeEnabled) noexcept
{
    if (enabled && ! shouldBeEnabled)
        reset();
    enabled = shouldBeEnabled;
}

void MultibandDrive::setMix (float newMix) noexcept
{
    setIfChanged (mix, newMix, 0.0f, 1.0f, settingTolerance);
}

void MultibandDrive::setLowCrossover (float hz) noexcept
{
    setIfChanged (lowCrossHz, hz, 20.0f, 2000.0f, settingTolerance);
    applyCrossover (lowSplit, lowCrossHz);
}

void MultibandDrive::setHighCrossover (float hz) noexcept
{
    setIfChanged (highCrossHz, hz, 200.0f, 20000.0f, settingTolerance);
    applyCrossover (highSplit, highCrossHz);
}

void MultibandDrive::setBandAmounts (float lowDb, float midDb, float highDb) noexcept
{
    // Pushed every sample: three plain comparisons when nothing moved.
    if (lowDb == lowAmountDb && midDb == midAmountDb && highDb == highAmountDb)
        return;
    const BandAmounts amounts { 0, lowDb, midDb, highDb };
    for (size_t band = 0; band < bands.size(); ++band)
        setBandAmount (band, amounts);
}

void MultibandDrive::setBandAmount (size_t band, const BandAmounts& amounts) noexcept
{
    auto& stored = amountOf (band);
    if (setIfChanged (stored, amountOf (band, amounts), 0.0f, 24.0f, settingTolerance))
        bands[band].setDriveDb (stored);
}

float& MultibandDrive::amountOf (size_t band) noexcept
{
    return band == 0 ? lowAmountDb : (band == 1 ? midAmountDb : highAmountDb);
}

float MultibandDrive::amountOf (size_t band, const BandAmounts& amounts) noexcept
{
    return band == 0 ? amounts.lowDb : (band == 1 ? amounts.midDb : amounts.highDb);
}

int MultibandDrive::resolveBandMode (int bandMode, int followedCurve) noexcept
{
    switch (bandMode)
    {
        case BandDriveMode::soft:  return DriveMode::soft;
        case BandDriveMode::diode: return DriveMode::diode;
        case BandDriveMode::fold:  return DriveMode::fold;
        default:                   return followedCurve;
    }
}

void MultibandDrive::setBandModes (int low, int mid, int high, int followedCurve) noexcept
{
    int* stored[] = { &lowMode, &midMode, &highMode };
    const int requested[] = { low, mid, high };
    for (size_t i = 0; i < bands.size(); ++i)
    {
        const auto curve = resolveBandMode (requested[i], followedCurve);
        if (curve != *stored[i])
        {
            *stored[i] = curve;
            bands[i].requestMode (curve);
        }
    }
}

void MultibandDrive::snapBandModes (int low, int mid, int high, int followedCurve) noexcept
{
    setBandModes (low, mid, high, followedCurve);
    const int curves[] = { lowMode, midMode, highMode };
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i].snapToMode (curves[i]);
}

float MultibandDrive::process (float x) noexcept
{
    if (! enabled || mix <= 0.0f)
        return x;

    float low, rest, mid, high;
    lowSplit.splitThroughAllpass (x, low, rest);
    highSplit.splitThroughAllpass (rest, mid, high);
    // The low band never meets the high crossover, so it takes that crossover's phase here to sum flat.
    low = highSplit.allpass (low);

    const auto y = bands[0].process (low) + bands[1].process (mid) + bands[2].process (high);
    // The undriven bands add up to the input through both crossovers' all-passes: the dry signal in
    // the bands' phase, so a partial mix blends in step instead of notching.
    const auto dry = low + mid + high;
    const auto out = dry + (y - dry) * mix;
    if (! std::isfinite (out))
    {
        reset();
        return 0.0f;
    }
    return out;
}

void MultibandDrive::process (float* samples, int n, const BandAmounts* changes, int numChanges) noexcept
{
    if (! enabled || mix <= 0.0f)
    {
        // The samples pass untouched; the bands still take their amounts.
        for (int j = 0; j < numChanges; ++j)
            setBandAmounts (changes[j].lowDb, changes[j].midDb, changes[j].highDb);
        return;
    }
    if (n < shortestRun)
    {
        // Too short to pay for the block form's set-up.
        processSampleBySample (samples, n, changes, numChanges, 0);
        return;
    }
    auto next = 0;
    for (int done = 0; done < n; done += runLength)
    {
        const auto length = std::min (runLength, n - done);
        auto end = next;
        while (end < numChanges && changes[end].from < done + length)
            ++end;
        processRun (samples + done, length, changes + next, end - next, done);
        next = end;
    }
    for (; next < numChanges; ++next) // any that name the sample after the block
        setBandAmounts (changes[next].lowDb, changes[next].midDb, changes[next].highDb);
}

void MultibandDrive::processSampleBySample (float* x, int n, const BandAmounts* changes, int numChanges, int first) noexcept
{
    auto next = 0;
    for (int i = 0; i < n; ++i)
    {
        for (; next < numChanges && changes[next].from - first <= i; ++next)
            setBandAmounts (changes[next].lowDb, changes[next].midDb, changes[next].highDb);
        x[i] = process (x[i]);
    }
    for (; next < numChanges; ++next)
        setBandAmounts (changes[next].lowDb, changes[next].midDb, changes[next].highDb);
}

void MultibandDrive::processRun (float* x, int n, const BandAmounts* changes, int numChanges, int first) noexcept
{
    // Stage by stage over the run; each band takes its amount changes where they fall, which is all
    // that the other stages would notice of them. A sample that comes out broken resets the block part
    // way through the run: then the run is done again sample by sample from where it started.
    const auto start = *this;
    using Run = std::array<float, runLength>;
    Run low, rest, mid, high, dry;
    lowSplit.splitThroughAllpass (x, low.data(), rest.data(), n);
    highSplit.splitThroughAllpass (rest.data(), mid.data(), high.data(), low.data(), n);
    for (size_t i = 0; i < (size_t) n; ++i)
        dry[i] = low[i] + mid[i] + high[i];

    const std::array<float*, 3> bandSamples { low.data(), mid.data(), high.data() };
    for (size_t band = 0; band < bands.size(); ++band)
    {
        // A band runs on unbroken past the changes that leave its own drive where it is.
        auto& shaper = bands[band];
        auto done = 0;
        for (int j = 0; j < numChanges; ++j)
        {
            auto& stored = amountOf (band);
            if (! setIfChanged (stored, amountOf (band, changes[j]), 0.0f, 24.0f, settingTolerance) || ! shaper.driveMovesTo (stored))
                continue;
            const auto until = std::min (changes[j].from - first, n);
            shaper.process (bandSamples[band] + done, until - done);
            done = until;
            shaper.setDriveDb (stored);
        }
        shaper.process (bandSamples[band] + done, n - done);
    }
    auto& out = rest; // free again
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const auto y = low[i] + mid[i] + high[i];
        out[i] = dry[i] + (y - dry[i]) * mix;
    }
    if (allWithin (out.data(), n, std::numeric_limits<float>::max())) // all finite
    {
        std::copy_n (out.begin(), n, x);
        return;
    }

    *this = start;
    processSampleBySample (x, n, changes, numChanges, first);
}
} // namespace corvane::dsp
