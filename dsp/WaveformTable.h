#pragma once

#include <array>

namespace corvane::dsp
{
/** The ten phase-distortion waves, in the order the wave parameters index them. */
enum class Waveform : int
{
    saw = 0,
    square,
    pulse,
    sinepulse,
    halfsine,
    ressaw,
    restriangle,
    restrapezoid,
    pwm,
    respulse
};

inline constexpr int numWaveforms = 10;

struct WaveformInfo
{
    Waveform wave;
    const char* id;          // key stored in the wave parameters' choice lists
    const char* shortName;   // cell caption
    const char* displayName; // full name for menus and tooltips
};

inline constexpr std::array<WaveformInfo, numWaveforms> waveformTable { {
    { Waveform::saw,          "saw",          "SAW",  "Sawtooth" },
    { Waveform::square,       "square",       "SQR",  "Square" },
    { Waveform::pulse,        "pulse",        "PLS",  "Pulse" },
    { Waveform::sinepulse,    "sinepulse",    "SPLS", "Short pulse" },
    { Waveform::halfsine,     "halfsine",     "HALF", "Half sine" },
    { Waveform::ressaw,       "ressaw",       "RSAW", "Resonant saw" },
    { Waveform::restriangle,  "restriangle",  "RTRI", "Resonant triangle" },
    { Waveform::restrapezoid, "restrapezoid", "RTRP", "Resonant trapezoid" },
    { Waveform::pwm,          "pwm",          "PWM",  "Pulse-width modulation" },
    { Waveform::respulse,     "respulse",     "RPLS", "Resonant pulse" },
} };
} // namespace corvane::dsp
