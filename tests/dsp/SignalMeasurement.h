#pragma once

#include <cmath>
#include <complex>
#include <functional>
#include <map>

#include "dsp/VoiceParameterSource.h"

namespace corvane::test
{
constexpr double twoPi = 6.283185307179586;

/**
    Steady-state gain of a per-sample process at one frequency, in dB: a sine runs through it long
    enough to settle, then the output's component at that frequency is measured over whole cycles.
*/
inline double sineGainDb (const std::function<float (float)>& process, double sampleRate, double frequency,
                          double amplitude = 0.001, double settleSeconds = 0.5)
{
    const auto settle = (int) (settleSeconds * sampleRate);
    const auto cycles = std::max (20.0, std::ceil (0.2 * frequency));
    const auto window = (int) std::lround (cycles * sampleRate / frequency);
    std::complex<double> sum;
    for (int n = 0; n < settle + window; ++n)
    {
        const auto phase = twoPi * frequency * n / sampleRate;
        const auto y = (double) process ((float) (amplitude * std::sin (phase)));
        if (n >= settle)
            sum += y * std::complex<double> (std::sin (phase), std::cos (phase));
    }
    const auto measured = 2.0 * std::abs (sum) / window;
    return 20.0 * std::log10 (measured / amplitude);
}

inline double toDb (double gain) { return 20.0 * std::log10 (gain); }

/** A parameter source over a plain map, for blocks that bind parameters by identifier. */
class MapParameterSource final : public dsp::VoiceParameterSource
{
public:
    void set (const juce::String& id, float value) { values[id].store (value); }

    std::atomic<float>* getRawParameterValue (const juce::String& id) const override
    {
        auto found = values.find (id);
        return found != values.end() ? &found->second : nullptr;
    }

    juce::NormalisableRange<float> getParameterRange (const juce::String&, juce::NormalisableRange<float> fallback) const override
    {
        return fallback;
    }

private:
    mutable std::map<juce::String, std::atomic<float>> values;
};
} // namespace corvane::test
