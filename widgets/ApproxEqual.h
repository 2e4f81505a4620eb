#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvet::widgets
{

/** Float equality within the float epsilon relative to the larger magnitude, or below the smallest
    normal float absolute. (The framework's own helper of this version scales by the signed maximum,
    which makes the relative test useless for negative values.) */
inline bool nearlyEqual (float a, float b) noexcept
{
    const auto difference = std::abs (a - b);
    return difference < std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

} // namespace halvet::widgets
