#include "dsp/Lfo.h"

#include "dsp/CycleTrig.h"

#include <cmath>

namespace corvane::dsp
{
void Lfo::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    inverseSampleRate = newSampleRate > 0.0 ? (float) (1.0 / newSampleRate) : 0.0f;
    phase = 0.0f;
    heldValue = 0.0f;
    random.setSeed (prepareSeed);
    updateIncrement();
}

void Lfo::restart() noexcept
{
    phase = 0.0f;
    heldValue = shape == sampleAndHold ? nextHeldValue() : 0.0f;
}

void Lfo::restartSequence() noexcept
{
    // The sequence is taken up two draws in, where it has always stood at a loaded instance's first block
    // (prepare's switch to the loaded shape and its reset each drew one), so presets keep their values.
    constexpr int drawsBeforeFirstBlock = 2;
    random.setSeed (prepareSeed);
    for (int i = 0; i < drawsBeforeFirstBlock; ++i)
        random.nextInt();
    restart();
}

void Lfo::updateIncrement() noexcept
{
    float cyclesPerSecond = rateHz;
    if (synced)
        cyclesPerSecond = beats > 0.0f ? tempoBpm / 60.0f / beats : 0.0f;
    increment = inverseSampleRate * cyclesPerSecond;
}

void Lfo::setShape (int newShape) noexcept
{
    if (newShape == shape)
        return;
    shape = newShape;
    if (shape == sampleAndHold)
        heldValue = nextHeldValue();
}

float Lfo::step (bool wantValue) noexcept
{
    // Within the first cycle the fraction is the sum itself (its floor is 0), so most steps skip the floor.
    const auto x = phase + phaseOffset;
    const auto c = x >= 0.0f && x < 1.0f ? x : x - std::floor (x);

    // The sine, the common shape, is tested first rather than through the jump table.
    float value = 0.0f;
    if (wantValue)
    {
        if (shape == sine)
            value = sineOfCycles (c);
        else if (shape == triangle)
            value = c < 0.5f ? 4.0f * c - 1.0f : 3.0f - 4.0f * c;
        else if (shape == square)
            value = c < 0.5f ? 1.0f : -1.0f;
        else if (shape == sampleAndHold)
            value = heldValue;
    }

    advance (1);
    return value;
}

void Lfo::advance (int n) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        phase += increment;
        if (phase >= 1.0f)
        {
            phase -= std::floor (phase);
            if (shape == sampleAndHold)
                heldValue = nextHeldValue();
        }
    }
}
} // namespace corvane::dsp
