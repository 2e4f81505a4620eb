/*
 * Checks that Lfo::step returns each shape's value at phase plus phaseOffset, or 0 when no value
 * is wanted, while the phase still advances by increment; a sample-and-hold step returns
 * heldValue.
 */
#include "dsp/CycleTrig.h"
#include "dsp/Lfo.h"

#include <gtest/gtest.h>

using corvane::dsp::Lfo;

// Each shape's value at its phase (offset included), and none when the value is not wanted; the phase runs on either way.
TEST (Lfo, EachShapeGivesItsValueAtItsPhase)
{
    struct Case { int shape; float phase, offset, expected; };
    // Phase plus offset wraps past 1, so 0.9 + 0.35 reads the sine at 0.25 cycles; the square
    // gives 1 at 0.3 and -1 at 0.6.
    const Case cases[] = {
        { Lfo::sine, 0.25f, 0.0f, corvane::dsp::sineOfCycles (0.25f) },
        { Lfo::sine, 0.9f, 0.35f, corvane::dsp::sineOfCycles (0.9f + 0.35f - 1.0f) },
        { Lfo::triangle, 0.125f, 0.0f, -0.5f },
        { Lfo::triangle, 0.5f, 0.25f, 0.0f },
        { Lfo::square, 0.3f, 0.0f, 1.0f },
        { Lfo::square, 0.3f, 0.3f, -1.0f },
    };
    for (const auto& c : cases)
    {
        for (auto wanted : { true, false })
        {
            Lfo lfo;
            lfo.prepare (1000.0);
            lfo.setShape (c.shape);
            lfo.phase = c.phase;
            lfo.phaseOffset = c.offset;
            lfo.increment = 0.01f;
            EXPECT_EQ (lfo.step (wanted), wanted ? c.expected : 0.0f) << c.shape << " at " << c.phase;
            EXPECT_EQ (lfo.phase, c.phase + 0.01f);
        }
    }

    Lfo held;
    held.prepare (1000.0);
    held.setShape (Lfo::sampleAndHold);
    EXPECT_EQ (held.step(), held.heldValue);
}
