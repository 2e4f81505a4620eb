#pragma once

namespace corvane::dsp
{
/** One channel of the sub oscillator: a sine or a phase-distortion wave, with a 5 ms smoothstep
    crossfade from the old generator when its phase restarts. */
struct SubOscillatorChannel
{
    struct Generator
    {
        float phase = 0.0f;
        float increment = 0.0f;
        int usePd = 0;
        int wave = 0;
        float dcw = 0.0f;
        float gain = 1.0f;

        float value() const noexcept;
        void advance() noexcept;
    };

    void prepare (double newSampleRate, int newFadeLength) noexcept;
    void reset() noexcept;
    void restart() noexcept;
    float next() noexcept;

    double sampleRate = 44100.0;
    float incrementFactor = 1.0f / 44100.0f;
    Generator generator;
    int fadeLength = 1;
    int fadeCount = 0;
    Generator fading;
};
} // namespace corvane::dsp
