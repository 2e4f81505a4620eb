/*
 * Tone stage for a stereo pair: a tilt made of a low shelf at 200 Hz and a high shelf at 2500 Hz,
 * both moved by the same tilt in opposite directions, plus a notch whose cut grows with its depth.
 * The setters hand each value to setIfChanged and recompute coefficients only when it returns
 * true. prepare stores the sample rate in every section, clears their state and then recomputes
 * both filters. When both sides are enabled and have the same tilts() and notches() results,
 * processStereo runs left and right through the same chain of sections in two vector lanes;
 * otherwise each side processes its own block.
 */
#include "dsp/PostEq.h"

#include "dsp/ParameterBounds.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <limits>

namespace corvane::dsp
{
namespace
{
constexpr float lowShelfHz = 200.0f;
constexpr float highShelfHz = 2500.0f;
constexpr float notchQReciprocalHalf = 0.125f; // 1 / (2 Q) with Q = 4
// With depth 1 the notch centre sits at -18 dB, and the cut scales with depth: depth 0.5 gives -9
// dB.
constexpr float deepestNotchDb = 18.0f;

struct ShelfTerms
{
    double A, c, beta;
};

// Cookbook shelf terms with slope 1.
ShelfTerms shelfTerms (double gainDb, double frequency, double sampleRate)
{
    // A squared is the linear shelf gain, so +6 dB gives A ≈ 1.41; beta is the cookbook
    // 2·sqrt(A)·alpha term for slope 1, which reduces to sqrt(2A)·sin w.
    const auto A = std::pow (10.0, gainDb / 40.0);
    const auto w = 2.0 * (double) pi * frequency / sampleRate;
    return { A, std::cos (w), std::sqrt (2.0 * A) * std::sin (w) };
}

// Dividing by a0 lets the sections store only five coefficients, with a0 taken as 1.
void setCoefficients (BiquadSection& s, double b0, double b1, double b2, double a0, double a1, double a2)
{
    s.b0 = (float) (b0 / a0);
    s.b1 = (float) (b1 / a0);
    s.b2 = (float) (b2 / a0);
    s.a1 = (float) (a1 / a0);
    s.a2 = (float) (a2 / a0);
}

#if JUCE_USE_SSE_INTRINSICS
/**
    count sections in series over a left and a right run, the left in the first vector lane and the
    right in the second: each lane does exactly the arithmetic BiquadSection::process does. A sample
    that comes out broken (a non-finite value passes through every later section) sends the run back
    to the sections one side at a time, which clear where it broke.
*/
template <int count>
void processSectionsInLanes (BiquadSection* const* lefts, BiquadSection* const* rights, float* left, float* right, int n) noexcept
{
    // Runs of 64 samples keep the dry copies on the stack.
    constexpr int runLength = 64;
    struct Lanes
    {
        __m128 b0, b1, b2, a1, a2, x1, x2, y1, y2;
    };
    const auto pair = [] (float l, float r) { return _mm_setr_ps (l, r, 0.0f, 0.0f); };
    for (int done = 0; done < n; done += runLength)
    {
        const auto length = std::min (runLength, n - done);
        auto* l = left + done;
        auto* r = right + done;
        // The dry input is kept so that a run which breaks can be processed again from its start.
        std::array<float, runLength> dryLeft, dryRight;
        std::copy_n (l, length, dryLeft.data());
        std::copy_n (r, length, dryRight.data());

        // Filter state is loaded from the sections at the start of each run and written back only
        // at its end.
        std::array<Lanes, (size_t) count> lanes;
        for (int s = 0; s < count; ++s)
        {
            const auto& a = *lefts[s];
            const auto& b = *rights[s];
            lanes[(size_t) s] = { pair (a.b0, b.b0), pair (a.b1, b.b1), pair (a.b2, b.b2), pair (a.a1, b.a1), pair (a.a2, b.a2),
                         pair (a.x1, b.x1), pair (a.x2, b.x2), pair (a.y1, b.y1), pair (a.y2, b.y2) };
        }
        for (int i = 0; i < length; ++i)
        {
            // load_ss zeroes the upper lanes and the upper coefficients are zero, so lanes 2 and 3
            // stay at zero.
            auto x = _mm_unpacklo_ps (_mm_load_ss (l + i), _mm_load_ss (r + i));
            for (int s = 0; s < count; ++s)
            {
                auto& q = lanes[(size_t) s];
                const auto y = _mm_sub_ps (_mm_sub_ps (_mm_add_ps (_mm_add_ps (_mm_mul_ps (q.b0, x), _mm_mul_ps (q.b1, q.x1)),
                                                                   _mm_mul_ps (q.b2, q.x2)),
                                                        _mm_mul_ps (q.a1, q.y1)),
                                             _mm_mul_ps (q.a2, q.y2));
                q.x2 = q.x1;
                q.x1 = x;
                q.y2 = q.y1;
                q.y1 = y;
                x = y;
            }
            _mm_store_ss (l + i, x);
            // The shuffle moves lane 1 into lane 0 so that the right sample can be stored.
            _mm_store_ss (r + i, _mm_shuffle_ps (x, x, _MM_SHUFFLE (1, 1, 1, 1)));
        }

        // The lane state has not been written back yet, so after restoring the dry input the
        // per-section process calls start from the same state the run started from.
        if (! allWithin (l, r, length, std::numeric_limits<float>::max()))
        {
            std::copy_n (dryLeft.data(), length, l);
            std::copy_n (dryRight.data(), length, r);
            for (int i = 0; i < length; ++i)
            {
                for (int s = 0; s < count; ++s)
                    l[i] = lefts[s]->process (l[i]);
                for (int s = 0; s < count; ++s)
                    r[i] = rights[s]->process (r[i]);
            }
            continue;
        }
        for (int s = 0; s < count; ++s)
        {
            // Row k of lane holds one state variable; column 0 is the left side and column 1 the
            // right.
            alignas (16) float lane[4][4];
            const auto& q = lanes[(size_t) s];
            _mm_store_ps (lane[0], q.x1);
            _mm_store_ps (lane[1], q.x2);
            _mm_store_ps (lane[2], q.y1);
            _mm_store_ps (lane[3], q.y2);
            const auto keep = [&lane] (BiquadSection& section, int k)
            {
                section.x1 = lane[0][k];
                section.x2 = lane[1][k];
                section.y1 = lane[2][k];
                section.y2 = lane[3][k];
            };
            keep (*lefts[s], 0);
            keep (*rights[s], 1);
        }
    }
}
#endif
} // namespace

void PostEq::processStereo (PostEq& left, PostEq& right, float* leftSamples, float* rightSamples, int n) noexcept
{
   #if JUCE_USE_SSE_INTRINSICS
    // Both sides must build the same list of sections so that every lane index pairs a left
    // section with its matching right section.
    if (left.enabled && right.enabled && left.tilts() == right.tilts() && left.notches() == right.notches() && n > 0)
    {
        // The sections a side runs, in order; run one at a time over the block or all in series per
        // sample, each gives the same values.
        std::array<BiquadSection*, 3> lefts {}, rights {};
        // count ends between 0 and 3; at 0 the switch returns and the samples pass through
        // unchanged.
        int count = 0;
        if (left.tilts())
        {
            lefts[(size_t) count] = &left.lowShelf;
            rights[(size_t) count++] = &right.lowShelf;
            lefts[(size_t) count] = &left.highShelf;
            rights[(size_t) count++] = &right.highShelf;
        }
        if (left.notches())
        {
            lefts[(size_t) count] = &left.notch;
            rights[(size_t) count++] = &right.notch;
        }
        switch (count)
        {
            case 1: processSectionsInLanes<1> (lefts.data(), rights.data(), leftSamples, rightSamples, n); return;
            case 2: processSectionsInLanes<2> (lefts.data(), rights.data(), leftSamples, rightSamples, n); return;
            case 3: processSectionsInLanes<3> (lefts.data(), rights.data(), leftSamples, rightSamples, n); return;
            default: return;
        }
    }
   #endif
    left.process (leftSamples, n);
    right.process (rightSamples, n);
}

void PostEq::prepare (double sampleRate)
{
    // A sample rate of zero or below falls back to 44100 Hz.
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    for (auto* section : { &lowShelf, &highShelf, &notch })
    {
        section->sampleRate = rate;
        section->clear();
    }
    // Both filters' coefficients depend on the sample rate, so they are recomputed after it is
    // stored.
    updateTilt();
    updateNotch();
}

void PostEq::clear() noexcept
{
    lowShelf.clear();
    highShelf.clear();
    notch.clear();
}

void PostEq::updateTilt() noexcept
{
    {
        // A positive tilt cuts the lows...
        const auto fs = lowShelf.sampleRate;
        // The low shelf gets -tiltDb and the high shelf +tiltDb, so a tilt of 3 dB cuts the lows
        // by 3 and lifts the highs by 3. Each shelf's corner is capped at 0.45 fs; at a rate of
        // 4000 Hz the high shelf sits at 1800 Hz.
        const auto [A, c, beta] = shelfTerms (-tiltDb, std::min ((double) lowShelfHz, 0.45 * fs), fs);
        // p and m are shorthand for the cookbook (A+1) and (A-1)·cos w terms.
        const auto p = A + 1.0, m = (A - 1.0) * c;
        setCoefficients (lowShelf,
                         A * (p - m + beta), 2.0 * A * ((A - 1.0) - p * c), A * (p - m - beta),
                         p + m + beta, -2.0 * ((A - 1.0) + p * c), p + m - beta);
    }
    {
        // ...and lifts the highs by the same amount.
        const auto fs = highShelf.sampleRate;
        const auto [A, c, beta] = shelfTerms (tiltDb, std::min ((double) highShelfHz, 0.45 * fs), fs);
        const auto p = A + 1.0, m = (A - 1.0) * c;
        setCoefficients (highShelf,
                         A * (p + m + beta), -2.0 * A * ((A - 1.0) + p * c), A * (p + m - beta),
                         p - m + beta, 2.0 * ((A - 1.0) - p * c), p - m - beta);
    }
}

void PostEq::updateNotch() noexcept
{
    const auto fs = notch.sampleRate;
    // A depth of 0 gives A = 1, which makes the numerator equal the denominator and leaves the
    // signal flat.
    const auto A = std::pow (10.0, -deepestNotchDb * notchDepth / 40.0);
    // The ceiling of 0.45 fs can sit below the setter's 12000 Hz limit: at 22050 Hz the centre
    // goes no higher than 9922.5 Hz.
    const auto f = std::clamp ((double) notchHz, 10.0, 0.45 * fs);
    const auto w = 2.0 * (double) pi * f / fs;
    // alpha is sin w / (2Q) with Q = 4.
    const auto alpha = std::sin (w) * notchQReciprocalHalf;
    setCoefficients (notch, 1.0 + alpha * A, -2.0 * std::cos (w), 1.0 - alpha * A,
                     1.0 + alpha / A, -2.0 * std::cos (w), 1.0 - alpha / A);
}

void PostEq::setEnabled (bool shouldBeEnabled) noexcept
{
    // Clearing on disable means a later re-enable starts from zero state rather than from old
    // values.
    if (enabled && ! shouldBeEnabled)
        clear();
    enabled = shouldBeEnabled;
}

void PostEq::setTilt (float db) noexcept
{
    // The last argument passed to setIfChanged is the smallest change it treats as new.
    if (setIfChanged (tiltDb, db, Bounds::postEqTilt.low, Bounds::postEqTilt.high, 0.001f))
        updateTilt();
}

void PostEq::setNotchFrequency (float hz) noexcept
{
    if (setIfChanged (notchHz, hz, 50.0f, 12000.0f, 0.01f))
        updateNotch();
}

void PostEq::setNotchDepth (float depth) noexcept
{
    if (setIfChanged (notchDepth, depth, Bounds::postEqNotchDepth.low, Bounds::postEqNotchDepth.high, 0.001f))
        updateNotch();
}
} // namespace corvane::dsp
