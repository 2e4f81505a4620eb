#include "dsp/DspUtilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace corvane::dsp
{
namespace
{
struct ApproximationCase
{
    const char* name;
    float (*approximation) (float);
    double (*exact) (double);
    float from, to;
    double tolerance;
    bool relative;
};

double exactAllpassAt48k (double f)
{
    const auto t = std::tan (3.141592653589793 * f / 48000.0);
    return (1.0 - t) / (1.0 + t);
}

double exactTanh (double x) { return std::tanh (x); }
double exactExp (double x) { return std::exp (x); }
double exactTan (double x) { return std::tan (x); }

// The worst error over a dense sweep of each function's working range, against the double-precision form.
TEST (FastMaths, StaysWithinItsDocumentedErrorOverItsRange)
{
    const ApproximationCase cases[] = {
        { "exp", expApprox, exactExp, -80.0f, 80.0f, 2e-7, true },
        { "tan within a quarter turn", tanWithinQuarterTurn, exactTan, -0.785398f, 0.785398f, 5e-7, true },
        { "prewarping tan", prewarpTan, exactTan, 0.0f, 1.4137167f, 5e-7, true }, // up to 0.45 of the rate
        { "all-pass coefficient", [] (float f) { return allpassCoefficient (f, pi / 48000.0f); }, exactAllpassAt48k,
          20.0f, 21600.0f, 3e-7, false }, // no worse than (1 - t) / (1 + t) in floats
        { "saturate", saturate, exactTanh, -12.0f, 12.0f, 2e-7, false },
    };
    constexpr int points = 200001;
    for (const auto& c : cases)
    {
        double worst = 0.0;
        for (int i = 0; i < points; ++i)
        {
            const auto x = c.from + (c.to - c.from) * (float) i / (float) (points - 1);
            const auto exact = c.exact ((double) x);
            const auto error = std::abs ((double) c.approximation (x) - exact);
            worst = std::max (worst, c.relative ? error / std::abs (exact == 0.0 ? 1.0 : exact) : error);
        }
        EXPECT_LT (worst, c.tolerance) << c.name;
    }
}

TEST (FastMaths, KeepsNotANumberAndTheSaturatorsRails)
{
    EXPECT_TRUE (std::isnan (expApprox (std::nanf (""))));
    EXPECT_TRUE (std::isnan (saturate (std::nanf (""))));
    EXPECT_EQ (saturate (50.0f), 1.0f);
    EXPECT_EQ (saturate (-50.0f), -1.0f);
    EXPECT_EQ (saturate (0.0f), 0.0f);
    EXPECT_EQ (prewarpTan (0.0f), 0.0f);
}
TEST (FastMaths, SaturatedRunEqualsTheSaturatorBitForBit)
{
    // The run form bounds its arguments at +-9 before the formula: around and beyond those rails, at
    // signed zeros, tiny and broken values it must give what the saturator gives, value for value.
    std::vector<float> x { 0.0f, -0.0f, 1.0e-30f, -1.0e-40f, 9.0f, -9.0f, std::nextafter (9.0f, 10.0f),
                           std::nextafter (-9.0f, -10.0f), 8.9999f, -8.9999f, 40.0f, -1.0e30f, INFINITY, -INFINITY,
                           std::nanf ("") };
    for (int i = -2000; i <= 2000; ++i)
        x.push_back (0.0063f * (float) i);
    auto run = x;
    saturateRun (run.data(), (int) run.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        const auto expected = saturate (x[i]);
        ASSERT_EQ (std::memcmp (&expected, &run[i], sizeof (float)), 0) << "at " << x[i];
    }
}

// Settings come from hosts; one NaN must leave the last good value in place, and the clamp still holds.
TEST (Settings, ChangeOnlyForRealFiniteChanges)
{
    struct Case { float start, requested, expected; bool changed; };
    for (const auto& c : { Case { 0.5f, std::nanf (""), 0.5f, false }, Case { 0.5f, INFINITY, 1.0f, true },
                           Case { 0.5f, 0.5000001f, 0.5f, false }, Case { 0.5f, 0.7f, 0.7f, true },
                           Case { 0.5f, -3.0f, 0.0f, true } })
    {
        auto target = c.start;
        EXPECT_EQ (setIfChanged (target, c.requested, 0.0f, 1.0f, 1.0e-6f), c.changed) << c.requested;
        EXPECT_EQ (target, c.expected) << c.requested;
    }
}
} // namespace
} // namespace corvane::dsp
