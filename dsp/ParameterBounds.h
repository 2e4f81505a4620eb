#pragma once

namespace corvane::dsp
{
/** A float parameter's identifier, range, scale and default. The processor's layout builds the
    parameter from it and the engine clamps to the same range, so the two cannot drift apart. */
struct FloatBounds
{
    enum class Scale
    {
        linear,
        geometric // equal ratios per equal travel: frequencies and rates
    };

    const char* id;
    float low;
    float high;
    float defaultValue;
    Scale scale = Scale::linear;

    constexpr float clamp (float value) const noexcept { return value < low ? low : (high < value ? high : value); }
};

namespace Bounds
{
using Scale = FloatBounds::Scale;

inline constexpr FloatBounds osc1PulseWidth { "osc1PulseWidth", 0.05f, 0.95f, 0.5f };
inline constexpr FloatBounds osc2PulseWidth { "osc2PulseWidth", 0.05f, 0.95f, 0.5f };
inline constexpr FloatBounds filterCutoff { "filterCutoff", 20.0f, 20000.0f, 20000.0f, Scale::geometric };
inline constexpr FloatBounds feedbackTone { "feedbackTone", 80.0f, 12000.0f, 2500.0f, Scale::geometric };
inline constexpr FloatBounds reeseBeat { "reeseBeat", 0.0f, 20.0f, 0.0f };
inline constexpr FloatBounds monoLowFreq { "monoLowFreq", 40.0f, 300.0f, 120.0f, Scale::geometric };
inline constexpr FloatBounds lfo1Rate { "lfo1Rate", 0.05f, 20.0f, 1.0f, Scale::geometric };
inline constexpr FloatBounds lfo1Phase { "lfo1Phase", -180.0f, 180.0f, 0.0f };
inline constexpr FloatBounds mbdLowAmount { "mbdLowAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdMidAmount { "mbdMidAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdHighAmount { "mbdHighAmount", 0.0f, 24.0f, 0.0f };
inline constexpr FloatBounds mbdLowCross { "mbdLowCross", 60.0f, 600.0f, 200.0f, Scale::geometric };
inline constexpr FloatBounds mbdHighCross { "mbdHighCross", 800.0f, 8000.0f, 2200.0f, Scale::geometric };
inline constexpr FloatBounds modFxRate { "modFxRate", 0.05f, 8.0f, 0.6f, Scale::geometric };
inline constexpr FloatBounds modFxFeedback { "modFxFeedback", 0.0f, 0.95f, 0.0f };
inline constexpr FloatBounds postEqTilt { "postEqTilt", -12.0f, 12.0f, 0.0f };
inline constexpr FloatBounds postEqNotchHz { "postEqNotchHz", 80.0f, 8000.0f, 800.0f, Scale::geometric };

/** Every entry, for the layout's check that each is built from its bounds. */
inline constexpr const FloatBounds* all[] = { &osc1PulseWidth, &osc2PulseWidth, &filterCutoff, &feedbackTone, &reeseBeat,
                                              &monoLowFreq, &lfo1Rate, &lfo1Phase, &mbdLowAmount, &mbdMidAmount,
                                              &mbdHighAmount, &mbdLowCross, &mbdHighCross, &modFxRate, &modFxFeedback,
                                              &postEqTilt, &postEqNotchHz };
} // namespace Bounds
} // namespace corvane::dsp
