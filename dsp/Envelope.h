#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace corvane::dsp
{
/**
    Linear attack-decay-sustain-release envelope, step for step the framework's ADSR, with one
    difference: new settings that arrive during the release keep the release running from the level
    it has reached. (The framework's recomputes the release from the sustain level, so with a sustain of
    0 it stops the envelope dead: a click whenever a note-on re-applies the settings over a release.)
*/
class Envelope
{
public:
    using Parameters = juce::ADSR::Parameters;

    Envelope() noexcept { recalculateRates(); }

    void setSampleRate (double newSampleRate) noexcept { sampleRate = newSampleRate; }

    void setParameters (const Parameters& newParameters) noexcept
    {
        parameters = newParameters;
        recalculateRates();
    }

    const Parameters& getParameters() const noexcept { return parameters; }
    bool isActive() const noexcept { return state != State::idle; }

    void reset() noexcept
    {
        value = 0.0f;
        state = State::idle;
    }

    /** Starts the attack from the present level (or jumps to the decay or sustain when the stage before is 0 s). */
    void noteOn() noexcept
    {
        if (attackRate > 0.0f)
        {
            state = State::attack;
        }
        else if (decayRate > 0.0f)
        {
            value = 1.0f;
            state = State::decay;
        }
        else
        {
            value = parameters.sustain;
            state = State::sustain;
        }
    }

    /** Falls from the present level to 0 in the release time. */
    void noteOff() noexcept
    {
        if (state == State::idle)
            return;
        if (parameters.release > 0.0f)
        {
            releaseRate = (float) (value / (parameters.release * sampleRate));
            state = State::release;
        }
        else
        {
            reset();
        }
    }

    float getNextSample() noexcept
    {
        // A held note spends most of its samples here: one comparison instead of the jump table.
        if (state == State::sustain)
            return value = parameters.sustain;

        switch (state)
        {
            case State::idle:
                return 0.0f;
            case State::attack:
                value += attackRate;
                if (value >= 1.0f)
                {
                    value = 1.0f;
                    goToNextState();
                }
                break;
            case State::decay:
                value -= decayRate;
                if (value <= parameters.sustain)
                {
                    value = parameters.sustain;
                    goToNextState();
                }
                break;
            case State::sustain:
                value = parameters.sustain;
                break;
            case State::release:
                value -= releaseRate;
                if (value <= 0.0f)
                    goToNextState();
                break;
        }
        return value;
    }

private:
    enum class State
    {
        idle,
        attack,
        decay,
        sustain,
        release
    };

    static float rate (float distance, float seconds, double sr) noexcept
    {
        return seconds > 0.0f ? (float) (distance / (seconds * sr)) : -1.0f;
    }

    void recalculateRates() noexcept
    {
        attackRate = rate (1.0f, parameters.attack, sampleRate);
        decayRate = rate (1.0f - parameters.sustain, parameters.decay, sampleRate);

        if (state == State::release)
        {
            noteOff(); // the rest of the release, from here, in the new release time
            return;
        }
        releaseRate = rate (parameters.sustain, parameters.release, sampleRate);

        if ((state == State::attack && attackRate <= 0.0f) || (state == State::decay && (decayRate <= 0.0f || value <= parameters.sustain)))
            goToNextState();
    }

    void goToNextState() noexcept
    {
        if (state == State::attack)
            state = decayRate > 0.0f ? State::decay : State::sustain;
        else if (state == State::decay)
            state = State::sustain;
        else if (state == State::release)
            reset();
    }

    Parameters parameters;
    State state = State::idle;
    double sampleRate = 44100.0;
    float value = 0.0f, attackRate = 0.0f, decayRate = 0.0f, releaseRate = 0.0f;
};
} // namespace corvane::dsp
