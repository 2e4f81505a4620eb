#include "dsp/DriveShaper.h"

#include "dsp/DspUtilities.h"

#include <algorithm>
#include <cmath>

namespace corvane::dsp
{
namespace
{
constexpr float maxDriveDb = 24.0f;
constexpr float fadeSlewLimit = 0.3f;

// ln cosh v = |v| + log1p(e^(-2|v|)) - ln 2, written so that it cannot overflow. Only the small
// logarithmic tail needs real work; it is read from a cubic Hermite table, accurate to about 1e-9,
// and beyond |v| = 9 it is below float resolution.
class LogCoshTailTable
{
public:
    LogCoshTailTable()
    {
        const auto value = [] (double a) { return std::log1p (std::exp (-2.0 * a)); };
        const auto slope = [] (double a) { return -2.0 / (1.0 + std::exp (2.0 * a)) * step; };
        for (size_t i = 0; i < intervals; ++i)
        {
            // The Hermite cubic between two knots, kept as its Horner coefficients.
            const auto a0 = (double) i * step, a1 = (double) (i + 1) * step;
            const auto v0 = value (a0), v1 = value (a1), m0 = slope (a0), m1 = slope (a1);
            cubics[i] = { v0, m0, 3.0 * (v1 - v0) - 2.0 * m0 - m1, 2.0 * (v0 - v1) + m0 + m1 };
        }
    }

    double operator() (double v) const noexcept
    {
        const auto position = std::abs (v) * (1.0 / step);
        if (position >= (double) intervals)
            return 0.0;
        const auto i = (int) position;
        const auto t = position - (double) i;
        const auto& c = cubics[(size_t) i];
        return ((c[3] * t + c[2]) * t + c[1]) * t + c[0];
    }

private:
    static constexpr size_t intervals = 1024;
    static constexpr double step = 9.0 / intervals;
    std::array<std::array<double, 4>, intervals> cubics {};
};

const LogCoshTailTable logCoshTail;

// 10^y for 0 <= y < 1 (the make-up's exponents), worked out in double and rounded once: within a unit in
// the last place of std::pow (10.0f, y), the same float for all but about one input in two thousand, at
// less than half its cost. 2^t = 2^k e^u with |u| <= ln 2 / 2, where the Taylor series to u^9 is good to
// 1e-11.
float tenToThePower (float y) noexcept
{
    const auto t = (double) y * 3.32192809488736234787;
    const auto k = (int) (t + 0.5);
    const auto u = (t - (double) k) * 0.69314718055994530942;
    const auto p = 1.0 + u * (1.0 + u * (1.0 / 2 + u * (1.0 / 6 + u * (1.0 / 24 + u * (1.0 / 120 + u * (1.0 / 720
                   + u * (1.0 / 5040 + u * (1.0 / 40320 + u * (1.0 / 362880)))))))));
    constexpr double powersOfTwo[] = { 1.0, 2.0, 4.0, 8.0 };
    return (float) (p * powersOfTwo[k]);
}
} // namespace

void DriveShaper::prepare (double sampleRate) noexcept
{
    fadeLength = fiveMillisecondFade (sampleRate);
}

void DriveShaper::reset() noexcept
{
    lastInput = lastOutput = 0.0f;
    fadeRemaining = 0;
    pendingChange = false;
    setWeightsToMode();
}

bool DriveShaper::driveMovesTo (float db) const noexcept
{
    auto trial = driveDb;
    return setIfChanged (trial, std::isfinite (db) ? db : 0.0f, 0.0f, maxDriveDb, 0.001f);
}

void DriveShaper::setDriveDb (float db) noexcept
{
    if (setIfChanged (driveDb, std::isfinite (db) ? db : 0.0f, 0.0f, maxDriveDb, 0.001f))
    {
        gain = std::pow (10.0f, driveDb / 20.0f);
        inverseGain = 1.0f / gain;
    }
}

void DriveShaper::followDriveDb (float db, const DriveShaper& leader, float leaderDbBefore) noexcept
{
    // The gain is a function of the stored drive alone, so equal drives before mean equal settings after.
    if (driveDb != leaderDbBefore)
    {
        setDriveDb (db);
        return;
    }
    driveDb = leader.driveDb;
    gain = leader.gain;
    inverseGain = leader.inverseGain;
}

void DriveShaper::setWeightsToMode() noexcept
{
    weights.fill (0.0f);
    if (mode >= 0 && mode < DriveMode::count)
        weights[(size_t) mode] = 1.0f;
}

void DriveShaper::requestMode (int m) noexcept
{
    if (m == mode)
    {
        pendingChange = false;
        return;
    }
    if (fadeRemaining < 1)
    {
        setWeightsToMode();
        mode = m;
        fadeRemaining = fadeLength;
    }
    else
    {
        pendingMode = m;
        pendingChange = true;
    }
}

void DriveShaper::snapToMode (int m) noexcept
{
    // Set directly: a request made during a fade would only be queued and then dropped here.
    mode = m;
    setWeightsToMode();
    fadeRemaining = 0;
    pendingChange = false;
}

inline float DriveShaper::soft (float x) const noexcept
{
    const auto u = (double) gain * x;
    const auto p = (double) gain * lastInput;
    if (std::abs (u - p) < 0.001)
        return saturate ((float) u) * inverseGain;
    // (F(u) - F(p)) / (u - p) with F = ln cosh; the constant ln 2 cancels.
    const auto tailOfP = softTail.recall (p, logCoshTail);
    const auto tailOfU = softTail.remember (u, logCoshTail (u));
    const auto difference = (std::abs (u) - std::abs (p)) + (tailOfU - tailOfP);
    return (float) (difference / ((double) gain * (u - p)));
}

float DriveShaper::diodeClip (float x) const noexcept
{
    // Solves y + 0.1 (e^(y/Vt) - 0.7 e^(-y/Vt)) = v with Vt = 26 mV; two Newton steps from y = v.
    constexpr float inverseThermalVoltage = 38.461536f;
    const auto v = 0.5f * gain * x;
    auto y = v;
    for (int step = 0; step < 2; ++step)
    {
        const auto e = std::exp (std::clamp (inverseThermalVoltage * y, -30.0f, 30.0f));
        const auto d = 0.7f / e;
        y -= ((e - d) * 0.1f + (y - v)) / ((d + e) * 3.8461537f + 1.0f);
    }
    return (2.0f / std::max (gain, 1.0f)) * y * 0.9f;
}

float DriveShaper::fold (float x) const noexcept
{
    const auto foldGain = (double) (gain - 1.0f) * 6.0 + 1.0;
    const auto u = foldGain * x;
    const auto p = foldGain * lastInput;
    if (std::abs (u - p) < 0.0001)
        return (float) (0.7 * std::sin (u));
    const auto cosineOfP = foldCosine.recall (p, [] (double v) { return std::cos (v); });
    const auto cosineOfU = foldCosine.remember (u, std::cos (u));
    return (float) (0.7 * (cosineOfP - cosineOfU) / (u - p));
}

float DriveShaper::shape (int curve, float x) const noexcept
{
    if (gain <= passThroughGain)
        return x;
    if (curve == DriveMode::soft) // the common curve is tested first
        return soft (x);
    if (curve == DriveMode::diode)
        return diodeClip (x);
    return curve == DriveMode::fold ? fold (x) : x;
}

float DriveShaper::processShaping (float x) noexcept
{
    if (fadeRemaining > 0)
        return processFading (x);

    const auto y = shape (mode, x);
    lastOutput = y;
    lastInput = x;
    return y;
}

void DriveShaper::process (float* x, int n) noexcept
{
    if (n < 1)
        return;
    if (fadeRemaining > 0 || (mode != DriveMode::soft && gain > passThroughGain))
    {
        for (int i = 0; i < n; ++i)
            x[i] = process (x[i]);
        return;
    }
    for (int i = 0; i < n; ++i)
        x[i] = finiteOrZero (x[i]);
    if (gain > passThroughGain)
    {
        processSoftRun (x, n);
        return;
    }
    lastInput = lastOutput = x[n - 1];
}

void DriveShaper::processMixed (float* x, int n, float outGain, float mix) noexcept
{
    if (n < 1)
        return;
    if (! passesThrough())
    {
        for (int i = 0; i < n; ++i)
        {
            const auto y = x[i];
            x[i] = y + (process (y) * outGain - y) * mix;
        }
        return;
    }
    // No drive: the curve gives each input back (a broken one as silence), so this is plain arithmetic.
    const auto last = finiteOrZero (x[n - 1]);
    for (int i = 0; i < n; ++i)
    {
        const auto y = x[i];
        x[i] = y + (finiteOrZero (y) * outGain - y) * mix;
    }
    lastInput = lastOutput = last;
}

void DriveShaper::processSoftRun (float* x, int n) noexcept
{
    for (int done = 0; done < n; done += softRunLength)
        processSoftPiece (x + done, std::min (softRunLength, n - done));
    lastOutput = x[n - 1];
}

void DriveShaper::processSoftPiece (float* x, int n) noexcept
{
    // As soft() sample by sample, with the running values held in registers over the run: each
    // sample's previous driven input is the last one's. The samples that barely move take the plain
    // curve, gathered up and worked out together at the end.
    const auto g = (double) gain;
    auto last = lastInput;
    auto p = g * last;
    auto memo = softTail;
    std::array<float, softRunLength> plainArguments;
    std::array<int, softRunLength> plainAt;
    auto plainCount = 0;
    for (int i = 0; i < n; ++i)
    {
        const auto input = x[i];
        const auto u = g * input;
        if (std::abs (u - p) < 0.001)
        {
            plainAt[(size_t) plainCount] = i;
            plainArguments[(size_t) plainCount++] = (float) u;
        }
        else
        {
            const auto tailOfP = memo.recall (p, logCoshTail);
            const auto tailOfU = memo.remember (u, logCoshTail (u));
            const auto difference = (std::abs (u) - std::abs (p)) + (tailOfU - tailOfP);
            x[i] = (float) (difference / (g * (u - p)));
        }
        last = input;
        p = u;
    }
    softTail = memo;
    lastInput = last;

    saturateRun (plainArguments.data(), plainCount);
    const auto inverse = inverseGain;
    for (size_t k = 0; k < (size_t) plainCount; ++k)
        x[plainAt[k]] = plainArguments[k] * inverse;
}

// Kept out of line so the steady path above stays small.
float DriveShaper::processFading (float x) noexcept
{
    const auto incoming = shape (mode, x);
    float outgoing = 0.0f;
    for (int c = 0; c < DriveMode::count; ++c)
        if (weights[(size_t) c] > 0.0f)
            outgoing += weights[(size_t) c] * shape (c, x);

    const auto a = 1.0f - (float) fadeRemaining / (float) fadeLength;
    auto y = (1.0f - a) * outgoing + a * incoming;
    y = std::clamp (y, lastOutput - fadeSlewLimit, lastOutput + fadeSlewLimit);
    lastInput = x;
    lastOutput = y;

    if (--fadeRemaining == 0 && pendingChange)
    {
        pendingChange = false;
        if (pendingMode != mode)
        {
            setWeightsToMode();
            mode = pendingMode;
            fadeRemaining = fadeLength;
        }
    }
    return y;
}

float DriveShaper::autoMakeupGain (int curve, float driveDb) noexcept
{
    if (! (driveDb > 0.01f))
        return 1.0f;
    const auto perDb = curve == DriveMode::diode ? 0.55f : (curve == DriveMode::fold ? 0.4f : 0.5f);
    // Asked every sample while the drive moves. It only scales the shaper's output, so a float step
    // away from the general power now and then is far below hearing; the drive's own gain, which feeds
    // the curves, keeps std::pow.
    return tenToThePower (perDb * std::min (driveDb, maxDriveDb) / 20.0f);
}
} // namespace corvane::dsp
