#include "dsp/CycleTrig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using corvane::dsp::cosineOfCycles;
using corvane::dsp::sineOfCycles;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** Largest error of both functions against double-precision cos and sin at the given cycles. */
template <typename Cycles>
double worstError (int count, Cycles&& cyclesAt)
{
    double worst = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto c = cyclesAt (i);
        worst = std::max (worst, std::abs ((double) cosineOfCycles (c) - std::cos (twoPi * (double) c)));
        worst = std::max (worst, std::abs ((double) sineOfCycles (c) - std::sin (twoPi * (double) c)));
    }
    return worst;
}
} // namespace

TEST (CycleTrig, CosineAndSineStayWithinOneMillionthOfExact)
{
    // A dense sweep over the angles the oscillators use (up to 16 windows per cycle, negative phases)...
    EXPECT_LT (worstError (4'000'000, [] (int i) { return -4.0f + (float) i * (24.0f / 4'000'000.0f); }), 1e-6);

    // ...every float of one cycle near its quarter points, where the folding switches...
    for (const auto centre : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        auto first = centre;
        for (int i = 0; i < 1000; ++i)
            first = std::nextafter (first, -1.0f);
        std::vector<float> neighbours { first };
        while (neighbours.size() < 2001)
            neighbours.push_back (std::nextafter (neighbours.back(), 2.0f));
        EXPECT_LT (worstError (2001, [&] (int i) { return neighbours[(size_t) i]; }), 1e-6) << "near " << centre;
    }

    // ...and tiny and large arguments.
    EXPECT_LT (worstError (8, [] (int i) { return std::ldexp (1.0f, -20 - 10 * i); }), 1e-6);
    EXPECT_LT (worstError (1000, [] (int i) { return 1000.0f + (float) i * 0.37f; }), 1e-6);
}
