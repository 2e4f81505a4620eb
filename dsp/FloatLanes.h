#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// A build may set CORVANE_FLOAT_LANES_SSE to 0 to try the portable lanes on an SSE machine.
#ifndef CORVANE_FLOAT_LANES_SSE
 #if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  #define CORVANE_FLOAT_LANES_SSE 1
 #else
  #define CORVANE_FLOAT_LANES_SSE 0
 #endif
#endif
#if CORVANE_FLOAT_LANES_SSE
 #include <emmintrin.h>
#endif

namespace corvane::dsp
{
/**
    Four floats worked on at once, each lane doing exactly the arithmetic a float would: maths written
    once over a type T (float or FloatLanes) gives the same bits either way. A comparison gives a
    LaneMask, which select, not if, consumes; minOf, maxOf and clampOf keep std::min, std::max and
    std::clamp's choices, signed zeros and NaNs included.
*/
#if CORVANE_FLOAT_LANES_SSE
struct LaneMask
{
    __m128 v;
};

struct FloatLanes
{
    __m128 v;

    FloatLanes() noexcept : v (_mm_setzero_ps()) {}
    FloatLanes (__m128 lanes) noexcept : v (lanes) {}
    FloatLanes (float x) noexcept : v (_mm_set1_ps (x)) {} // every lane
    static FloatLanes of (float a, float b, float c = 0.0f, float d = 0.0f) noexcept { return _mm_setr_ps (a, b, c, d); }
    float lane (int index) const noexcept
    {
        alignas (16) float all[4];
        _mm_store_ps (all, v);
        return all[index];
    }
};

inline FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return _mm_add_ps (a.v, b.v); }
inline FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return _mm_sub_ps (a.v, b.v); }
inline FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return _mm_mul_ps (a.v, b.v); }
inline FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return _mm_div_ps (a.v, b.v); }
inline FloatLanes operator- (FloatLanes a) noexcept { return _mm_xor_ps (a.v, _mm_set1_ps (-0.0f)); }
inline LaneMask operator< (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmplt_ps (a.v, b.v) }; }
inline LaneMask operator> (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpgt_ps (a.v, b.v) }; }
inline LaneMask operator<= (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmple_ps (a.v, b.v) }; }
inline LaneMask operator>= (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpge_ps (a.v, b.v) }; }
inline LaneMask operator== (FloatLanes a, FloatLanes b) noexcept { return { _mm_cmpeq_ps (a.v, b.v) }; }

inline LaneMask operator| (LaneMask a, LaneMask b) noexcept { return { _mm_or_ps (a.v, b.v) }; }
inline bool anyLane (LaneMask m) noexcept { return _mm_movemask_ps (m.v) != 0; }

inline FloatLanes select (LaneMask m, FloatLanes ifTrue, FloatLanes ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (m.v, ifTrue.v), _mm_andnot_ps (m.v, ifFalse.v));
}
// _mm_min_ps (x, y) is x < y ? x : y, _mm_max_ps (x, y) is x > y ? x : y.
inline FloatLanes minOf (FloatLanes a, FloatLanes b) noexcept { return _mm_min_ps (b.v, a.v); } // b < a ? b : a
inline FloatLanes maxOf (FloatLanes a, FloatLanes b) noexcept { return _mm_max_ps (b.v, a.v); } // a < b ? b : a
inline FloatLanes absOf (FloatLanes a) noexcept { return _mm_andnot_ps (_mm_set1_ps (-0.0f), a.v); }
inline FloatLanes sqrtOf (FloatLanes a) noexcept { return _mm_sqrt_ps (a.v); }

/** v < low ? low : (high < v ? high : v): the inner choice is min (high, v), and low > it exactly where
    v < low (for low <= high), so a NaN comes through as std::clamp lets it. */
inline FloatLanes clampOf (FloatLanes v, FloatLanes low, FloatLanes high) noexcept
{
    return _mm_max_ps (low.v, _mm_min_ps (high.v, v.v));
}

/** std::floor: truncation, one down where that rounded up, the sign kept (floor (-0) is -0); values
    from 2^23 up are whole already, and a NaN stays one. */
inline FloatLanes floorOf (FloatLanes v) noexcept
{
    const auto truncated = _mm_cvtepi32_ps (_mm_cvttps_epi32 (v.v));
    const auto down = _mm_sub_ps (truncated, _mm_and_ps (_mm_cmpgt_ps (truncated, v.v), _mm_set1_ps (1.0f)));
    const auto signedDown = _mm_or_ps (down, _mm_and_ps (v.v, _mm_set1_ps (-0.0f)));
    return select (absOf (v) < FloatLanes (8388608.0f), signedDown, v);
}

/** Lanes 0 and 1 of a, then lanes 0 and 1 of b. */
inline FloatLanes lowHalves (FloatLanes a, FloatLanes b) noexcept { return _mm_movelh_ps (a.v, b.v); }
/** Lanes 2 and 3 of a, then lanes 2 and 3 of b. */
inline FloatLanes highHalves (FloatLanes a, FloatLanes b) noexcept { return _mm_movehl_ps (b.v, a.v); }
/** The four lanes into out[0..3]. */
inline void storeLanes (float* out, FloatLanes a) noexcept { _mm_storeu_ps (out, a.v); }
#else
/** The portable form: four floats in a row. */
struct LaneMask
{
    bool v[4];
};

struct FloatLanes
{
    float v[4];

    FloatLanes() noexcept : v {} {}
    FloatLanes (float x) noexcept : v { x, x, x, x } {}
    static FloatLanes of (float a, float b, float c = 0.0f, float d = 0.0f) noexcept
    {
        FloatLanes r;
        r.v[0] = a, r.v[1] = b, r.v[2] = c, r.v[3] = d;
        return r;
    }
    float lane (int index) const noexcept { return v[index]; }
};

template <typename Result = FloatLanes, typename Op>
Result eachLane (FloatLanes a, FloatLanes b, Op op) noexcept
{
    Result r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = op (a.v[i], b.v[i]);
    return r;
}
inline FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return x + y; }); }
inline FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return x - y; }); }
inline FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return x * y; }); }
inline FloatLanes operator/ (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return x / y; }); }
inline FloatLanes operator- (FloatLanes a) noexcept { return eachLane (a, a, [] (float x, float) { return -x; }); }
inline LaneMask operator< (FloatLanes a, FloatLanes b) noexcept { return eachLane<LaneMask> (a, b, [] (float x, float y) { return x < y; }); }
inline LaneMask operator> (FloatLanes a, FloatLanes b) noexcept { return eachLane<LaneMask> (a, b, [] (float x, float y) { return x > y; }); }
inline LaneMask operator<= (FloatLanes a, FloatLanes b) noexcept { return eachLane<LaneMask> (a, b, [] (float x, float y) { return x <= y; }); }
inline LaneMask operator>= (FloatLanes a, FloatLanes b) noexcept { return eachLane<LaneMask> (a, b, [] (float x, float y) { return x >= y; }); }
inline LaneMask operator== (FloatLanes a, FloatLanes b) noexcept { return eachLane<LaneMask> (a, b, [] (float x, float y) { return x == y; }); }
inline LaneMask operator| (LaneMask a, LaneMask b) noexcept
{
    LaneMask r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = a.v[i] || b.v[i];
    return r;
}
inline bool anyLane (LaneMask m) noexcept { return m.v[0] || m.v[1] || m.v[2] || m.v[3]; }
inline FloatLanes select (LaneMask m, FloatLanes ifTrue, FloatLanes ifFalse) noexcept
{
    FloatLanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = m.v[i] ? ifTrue.v[i] : ifFalse.v[i];
    return r;
}
inline FloatLanes minOf (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return std::min (x, y); }); }
inline FloatLanes maxOf (FloatLanes a, FloatLanes b) noexcept { return eachLane (a, b, [] (float x, float y) { return std::max (x, y); }); }
inline FloatLanes absOf (FloatLanes a) noexcept { return eachLane (a, a, [] (float x, float) { return std::abs (x); }); }
inline FloatLanes sqrtOf (FloatLanes a) noexcept { return eachLane (a, a, [] (float x, float) { return std::sqrt (x); }); }
inline FloatLanes clampOf (FloatLanes v, FloatLanes low, FloatLanes high) noexcept
{
    FloatLanes r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = std::clamp (v.v[i], low.v[i], high.v[i]);
    return r;
}
inline FloatLanes floorOf (FloatLanes a) noexcept { return eachLane (a, a, [] (float x, float) { return std::floor (x); }); }
inline FloatLanes lowHalves (FloatLanes a, FloatLanes b) noexcept { return FloatLanes::of (a.v[0], a.v[1], b.v[0], b.v[1]); }
inline FloatLanes highHalves (FloatLanes a, FloatLanes b) noexcept { return FloatLanes::of (a.v[2], a.v[3], b.v[2], b.v[3]); }
inline void storeLanes (float* out, FloatLanes a) noexcept { std::copy (a.v, a.v + 4, out); }
#endif

// The float forms, so maths written over T reads the same for one value.
inline float select (bool condition, float ifTrue, float ifFalse) noexcept { return condition ? ifTrue : ifFalse; }
inline float minOf (float a, float b) noexcept { return std::min (a, b); }
inline float maxOf (float a, float b) noexcept { return std::max (a, b); }
inline float absOf (float a) noexcept { return std::abs (a); }
inline float sqrtOf (float a) noexcept { return std::sqrt (a); }
inline float clampOf (float v, float low, float high) noexcept { return std::clamp (v, low, high); }
inline float floorOf (float a) noexcept { return std::floor (a); }
} // namespace corvane::dsp
