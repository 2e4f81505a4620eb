#include "dsp/ModulationMatrix.h"
#include "dsp/ModulationTables.h"

#include "SignalMeasurement.h"

#include <gtest/gtest.h>

using namespace corvane;
namespace Src = dsp::ModSource;
namespace Dst = dsp::ModDestination;
namespace Mode = dsp::MatrixMode;

namespace
{
dsp::ModSlot slot (int source, int mode, int curve, std::initializer_list<dsp::ModTarget> targets)
{
    dsp::ModSlot s;
    s.source = source;
    s.mode = mode;
    s.curve = curve;
    std::copy (targets.begin(), targets.end(), s.targets.begin());
    return s;
}

dsp::ModulationMatrix::SourceValues sourcesWith (int source, float value)
{
    dsp::ModulationMatrix::SourceValues values {};
    values[(size_t) source] = value;
    return values;
}
} // namespace

TEST (ModulationMatrix, PolarityCurveAndDepth)
{
    struct Case { int source; float value; int mode; int curve; float depth; float expectedSum; };
    const Case cases[] = {
        { Src::lfo1, -1.0f, Mode::up, 0, 1.0f, 0.0f },       // a bipolar source becomes 0..1
        { Src::lfo1, 0.5f, Mode::up, 0, 1.0f, 0.75f },
        { Src::lfo1, -0.5f, Mode::bidir, 0, 1.0f, -0.5f },   // and stays -1..1 in bidir
        { Src::velocity, 0.25f, Mode::bidir, 0, 1.0f, -0.5f }, // a unipolar one becomes 2v - 1
        { Src::velocity, 0.25f, Mode::bidir, 1, 1.0f, -0.25f },  // exp keeps the sign: -0.5 gives -0.25
        { Src::modWheel, 0.5f, Mode::up, 1, 1.0f, 0.25f },
        { Src::modWheel, 0.5f, Mode::down, 0, -0.5f, 0.25f },  // depth -0.5 in down acts as +0.5
        { Src::modWheel, 0.5f, Mode::down, 0, 0.5f, -0.25f },
        { Src::key, 3.0f, Mode::up, 0, 1.0f, 1.0f },          // source values are held to their range
        { Src::lfo1, -3.0f, Mode::bidir, 0, 1.0f, -1.0f },
        { Src::smoothRandom, std::numeric_limits<float>::quiet_NaN(), Mode::bidir, 0, 1.0f, 0.0f },
        { Src::velocity, std::numeric_limits<float>::infinity(), Mode::up, 0, 1.0f, 0.0f }, // not finite reads 0
    };
    for (const auto& c : cases)
    {
        dsp::ModulationMatrix matrix;
        matrix.setSlot (0, slot (c.source, c.mode, c.curve, { { Dst::resonance, c.depth } }));
        matrix.evaluate (sourcesWith (c.source, c.value), false);
        EXPECT_FLOAT_EQ (matrix.slotSum (0), c.expectedSum) << c.source << " " << c.value << " mode " << c.mode;
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::resonance), c.expectedSum);
    }
}

TEST (ModulationMatrix, OffsetsInEachDestinationsUnit)
{
    struct Case { int destination; int accumulator; float expected; };
    const Case cases[] = { { Dst::cutoff, Dst::cutoff, 24.0f }, { Dst::osc1Level, Dst::osc1Level, 30.0f },
                           { Dst::osc1Pw, Dst::osc1Pw, 0.225f }, { Dst::ampAttack, Dst::ampAttack, 2.0f },
                           { Dst::ampSustain, Dst::ampSustain, 0.5f }, { Dst::osc1Fine, Dst::osc1Semi, 0.25f },
                           { Dst::osc2Semi, Dst::osc2Semi, 6.0f }, { Dst::macro2, Dst::macro2, 0.0f },
                           { Dst::eqNotchHz, Dst::eqNotchHz, 24.0f } };
    for (const auto& c : cases)
    {
        dsp::ModulationMatrix matrix;
        matrix.setSlot (2, slot (Src::velocity, Mode::up, 0, { { c.destination, 1.0f } }));
        matrix.evaluate (sourcesWith (Src::velocity, 0.5f), false);
        EXPECT_FLOAT_EQ (matrix.offsets().get (c.accumulator), c.expected) << c.destination;
    }
}

TEST (ModulationMatrix, AbsoluteMode)
{
    dsp::ModulationMatrix matrix;
    matrix.setSlot (0, slot (Src::modWheel, Mode::absolute, 0, { { Dst::cutoff, 0.3f }, { Dst::pitch, 0.5f } }));
    matrix.evaluate (sourcesWith (Src::modWheel, 0.5f), false);

    // Cutoff is set outright (0.5 maps to 632 Hz in the voice) and takes no offset.
    EXPECT_TRUE (matrix.absolutes().isSet (Dst::cutoff));
    EXPECT_FLOAT_EQ (matrix.absolutes().get (Dst::cutoff), 0.5f);
    EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::cutoff), 0.0f);

    // Pitch has no absolute form: it acts as "up", and the slot sum takes both v and depth x v.
    EXPECT_FALSE (matrix.absolutes().isSet (Dst::pitch));
    EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::pitch), 0.25f * 48.0f);
    EXPECT_FLOAT_EQ (matrix.slotSum (0), 0.5f + 0.5f + 0.25f);

    for (int d = 0; d < Dst::count; ++d)
    {
        const bool expected = (d >= 1 && d <= 6) || (d >= 8 && d <= 11) || (d >= 13 && d <= 34);
        EXPECT_EQ (dsp::ModulationAbsolutes::hasAbsoluteForm (d), expected) << d;
    }
}

TEST (ModulationMatrix, LaterRowsWinAbsolutesAndOffsetsAdd)
{
    dsp::ModulationMatrix matrix;
    matrix.setSlot (0, slot (Src::velocity, Mode::absolute, 0, { { Dst::drive, 1.0f } }));
    matrix.setSlot (5, slot (Src::modWheel, Mode::absolute, 0, { { Dst::drive, 1.0f } }));
    matrix.setSlot (6, slot (Src::velocity, Mode::up, 0, { { Dst::drive, 0.5f }, { Dst::drive, 0.25f } }));
    auto sources = sourcesWith (Src::velocity, 0.8f);
    sources[Src::modWheel] = 0.2f;
    matrix.evaluate (sources, false);
    EXPECT_FLOAT_EQ (matrix.absolutes().get (Dst::drive), 0.2f);
    EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::drive), 0.75f * 0.8f * 24.0f);
}

TEST (ModulationMatrix, AmplitudeRule)
{
    struct Case { int mode; float depth; float value; float expected; };
    // With a = depth x v and m = min(|a|, 1): factor (1 - m) + m x (a >= 0 ? v : 1 - v).
    const Case cases[] = { { Mode::up, 1.0f, 0.25f, 0.8125f },
                           { Mode::up, 0.5f, 0.25f, 0.90625f },
                           { Mode::up, 1.0f, 1.0f, 1.0f },
                           { Mode::up, 1.0f, 0.0f, 1.0f },
                           { Mode::down, 1.0f, 0.25f, 0.9375f },  // a negative amount follows 1 - v
                           { Mode::up, 0.0f, 0.25f, 1.0f },
                           { Mode::bidir, 1.0f, 0.0f, 1.0f },     // 1 - (-1) would boost: held at 1
                           { Mode::bidir, -1.0f, 0.0f, 0.0f } };  // v = -1 would invert: held at 0
    for (const auto& c : cases)
    {
        dsp::ModulationMatrix matrix;
        matrix.setSlot (0, slot (Src::velocity, c.mode, 0, { { Dst::amp, c.depth } }));
        matrix.evaluate (sourcesWith (Src::velocity, c.value), false);
        EXPECT_FLOAT_EQ (matrix.offsets().amplitude, c.expected) << c.mode << " " << c.depth << " " << c.value;
    }
}

TEST (ModulationMatrix, MacroRowsModulateButNeverReachTheMonitorSums)
{
    dsp::ModulationMatrix matrix;
    matrix.setMacroRow (1, slot (Src::macro2, Mode::up, 0, { { Dst::resonance, 1.0f } }));
    auto sources = sourcesWith (Src::macro2, 0.7f);
    sources[Src::lfo1] = -0.4f;
    matrix.evaluate (sources, false);
    EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::resonance), 0.7f);

    dsp::ModulationMonitor monitor {};
    matrix.publish (monitor);
    for (int i = 0; i < dsp::ModulationMatrix::numSlots; ++i)
        EXPECT_EQ (monitor[(size_t) (dsp::modulationMonitorFirstSlotEntry + i)].load(), 0.0f);
    EXPECT_FLOAT_EQ (monitor[Src::macro2].load(), 0.7f);
    EXPECT_FLOAT_EQ (monitor[Src::lfo1].load(), -0.4f); // sources are published unshaped
    EXPECT_EQ (monitor[0].load(), 0.0f);
}

TEST (ModulationMatrix, FollowCopiesOscillatorOnesRoutesToOscillatorTwo)
{
    for (bool follow : { false, true })
    {
        dsp::ModulationMatrix matrix;
        matrix.setSlot (0, slot (Src::velocity, Mode::up, 0, { { Dst::osc1Pw, 1.0f }, { Dst::osc1Fine, 1.0f },
                                                               { Dst::osc1DcwDecay, 1.0f } }));
        matrix.setSlot (1, slot (Src::velocity, Mode::up, 0, { { Dst::osc2Pw, 1.0f } }));
        matrix.setSlot (2, slot (Src::velocity, Mode::absolute, 0, { { Dst::osc1Level, 1.0f } }));
        matrix.evaluate (sourcesWith (Src::velocity, 1.0f), follow);

        const auto& o = matrix.offsets();
        EXPECT_FLOAT_EQ (o.get (Dst::osc2Pw), 0.45f); // under follow osc2's own route is replaced by osc1's
        EXPECT_FLOAT_EQ (o.get (Dst::osc2Semi), follow ? 0.5f : 0.0f);
        EXPECT_FLOAT_EQ (o.get (Dst::osc2DcwDecay), follow ? 4.0f : 0.0f);
        EXPECT_EQ (matrix.absolutes().isSet (Dst::osc2Level), follow);
    }
}

TEST (ModulationMatrix, EveryTargetAtFullDepthStaysWithinItsDestination)
{
    // Eight slots and four macro rows, every target at full depth on the loudest destinations.
    const int loudest[] = { Dst::osc1Level, Dst::subLevel, Dst::noiseLevel, Dst::output,
                            Dst::pitch, Dst::cutoff, Dst::osc1Semi, Dst::drive };
    dsp::ModulationMatrix matrix;
    dsp::ModSlot row;
    for (int j = 0; j < 8; ++j)
        row.targets[(size_t) j] = { loudest[j], 1.0f };
    for (int i = 0; i < dsp::ModulationMatrix::numSlots; ++i)
    {
        row.source = Src::velocity;
        matrix.setSlot (i, row);
    }
    for (int k = 0; k < dsp::ModulationMatrix::numMacroRows; ++k)
    {
        row.source = Src::macro1 + k;
        matrix.setMacroRow (k, row);
    }
    dsp::ModulationMatrix::SourceValues sources;
    sources.fill (1.0f);
    matrix.evaluate (sources, true);

    const auto& o = matrix.offsets();
    struct Bound { int destination; float limit; };
    for (const auto& b : { Bound { Dst::osc1Level, 96.0f }, Bound { Dst::subLevel, 120.0f }, Bound { Dst::noiseLevel, 90.0f },
                           Bound { Dst::output, 66.0f }, Bound { Dst::pitch, 48.0f }, Bound { Dst::cutoff, 120.0f },
                           Bound { Dst::osc1Semi, 48.0f }, Bound { Dst::drive, 24.0f } })
    {
        EXPECT_FLOAT_EQ (o.get (b.destination), b.limit) << b.destination;
        // Even on top of the destination's highest setting, the gain or frequency ratio stays finite.
        EXPECT_TRUE (std::isfinite (std::pow (10.0f, (6.0f + o.get (b.destination)) / 20.0f)));
        EXPECT_TRUE (std::isfinite (std::pow (2.0f, o.get (b.destination) / 12.0f)));
    }
}

TEST (ModulationMatrix, SlotsFillFromTheirParameters)
{
    test::MapParameterSource parameters;
    parameters.set ("mod3Source", (float) Src::lfo1);
    parameters.set ("matrix3Mode", (float) Mode::bidir);
    parameters.set ("matrix3Curve", 1.0f);
    parameters.set ("mod3Target2Dest", (float) Dst::cutoff);
    parameters.set ("mod3Target2Depth", 1.5f);
    parameters.set ("macro4Target8Dest", (float) Dst::drive);
    parameters.set ("macro4Target8Depth", -0.3f);

    dsp::ModulationMatrix matrix;
    matrix.bindParameters (parameters);
    matrix.updateSlots();

    const auto& s = matrix.getSlot (2);
    EXPECT_EQ (s.source, Src::lfo1);
    EXPECT_EQ (s.mode, Mode::bidir);
    EXPECT_EQ (s.curve, 1);
    EXPECT_EQ (s.targets[1].destination, Dst::cutoff);
    EXPECT_FLOAT_EQ (s.targets[1].depth, 1.0f);
    EXPECT_EQ (matrix.getSlot (0).source, Src::off); // unbound parameters read as 0

    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (matrix.getMacroRow (k).source, Src::macro1 + k);
        EXPECT_EQ (matrix.getMacroRow (k).mode, Mode::up);
    }
    EXPECT_EQ (matrix.getMacroRow (3).targets[7].destination, Dst::drive);
    EXPECT_FLOAT_EQ (matrix.getMacroRow (3).targets[7].depth, -0.3f);
}

TEST (ModulationMatrix, DestinationNumbersMatchTheDestinationList)
{
    struct Case { const char* parameterId; int destination; };
    for (const auto& c : { Case { "filterCutoff", Dst::cutoff }, Case { "osc1Level", Dst::osc1Level },
                           Case { "postEqNotchHz", Dst::eqNotchHz }, Case { "mbdHighAmount", Dst::mbdHigh },
                           Case { "osc2DcwRelease", Dst::osc2DcwRelease }, Case { "filterSustain", Dst::filterSustain },
                           Case { "macro3Value", Dst::macro3 }, Case { "osc2Fine", Dst::osc2Fine } })
        EXPECT_EQ (dsp::destinationIndexForParameter (c.parameterId), c.destination) << c.parameterId;
}

TEST (ModulationMatrix, OutputsReturnToRestWhenTheirRoutesFallSilentOrGo)
{
    // Each step: the slot set (or removed), the mod wheel, then what must hold after the sample.
    dsp::ModulationMatrix matrix;
    const auto wheelTo = [] (int mode, int destination) { return slot (Src::modWheel, mode, 0, { { destination, 1.0f } }); };
    struct Step { bool change; dsp::ModSlot slot; float wheel; float cutoff, osc2Level, amplitude, resonanceAbsolute; };
    const Step steps[] = {
        { true, wheelTo (Mode::up, Dst::cutoff), 1.0f, 48.0f, 0.0f, 1.0f, -1.0f },
        { false, {}, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f },                      // the route at value 0
        { true, wheelTo (Mode::up, Dst::osc1Level), 0.5f, 0.0f, 30.0f, 1.0f, -1.0f }, // followed onto osc2
        { false, {}, 0.0f, 0.0f, 0.0f, 1.0f, -1.0f },
        { true, wheelTo (Mode::up, Dst::amp), 0.25f, 0.0f, 0.0f, 0.8125f, -1.0f },
        { true, wheelTo (Mode::absolute, Dst::resonance), 0.5f, 0.0f, 0.0f, 1.0f, 0.5f },
        { true, {}, 0.5f, 0.0f, 0.0f, 1.0f, -1.0f },                       // the slot removed
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        const auto& s = steps[i];
        if (s.change)
            matrix.setSlot (0, s.slot);
        matrix.evaluate (sourcesWith (Src::modWheel, s.wheel), true);
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::cutoff), s.cutoff) << i;
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::osc2Level), s.osc2Level) << i;
        EXPECT_FLOAT_EQ (matrix.offsets().amplitude, s.amplitude) << i;
        EXPECT_FLOAT_EQ (matrix.absolutes().get (Dst::resonance), s.resonanceAbsolute) << i;
    }
}

// Rows whose sources stand still are summed once and reused; each sample adds the moving rows on top.
TEST (ModulationMatrix, StillAndMovingRowsShareADestinationSampleBySample)
{
    dsp::ModulationMatrix matrix;
    matrix.setSlot (0, slot (Src::lfo1, Mode::bidir, 0, { { Dst::resonance, 0.5f } }));
    matrix.setSlot (1, slot (Src::velocity, Mode::up, 0, { { Dst::resonance, 0.25f }, { Dst::drive, 0.5f } }));
    matrix.setMacroRow (0, slot (Src::macro1, Mode::up, 0, { { Dst::drive, 1.0f } }));
    EXPECT_TRUE (matrix.readsChangingSources());
    EXPECT_TRUE (matrix.movesWithinChunk (Dst::resonance));
    EXPECT_FALSE (matrix.movesWithinChunk (Dst::drive)); // only still rows reach it

    struct Step { float lfo, velocity, macro, resonance, driveDb; };
    const Step steps[] = {
        { 0.0f, 1.0f, 0.0f, 0.25f, 12.0f },
        { 1.0f, 1.0f, 0.0f, 0.75f, 12.0f },  // the moving row moves, the still sums stay
        { -1.0f, 0.5f, 0.0f, -0.375f, 6.0f }, // a still source moved between samples: summed again
        { 1.0f, 1.0f, 1.0f, 0.75f, 24.0f },  // 12 + 24 dB, bounded to the destination's 24
    };
    for (const auto& step : steps)
    {
        auto sources = sourcesWith (Src::lfo1, step.lfo);
        sources[Src::velocity] = step.velocity;
        sources[Src::macro1] = step.macro;
        matrix.evaluate (sources, false);
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::resonance), step.resonance) << step.lfo << " " << step.velocity;
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::drive), step.driveDb) << step.macro;
    }
}

// Moving rows are bounded only where the still sums leave them room to pass a limit: each step moves
// the still sources, the bounds must follow.
TEST (ModulationMatrix, MovingRowsStayBoundedWhereverTheStillSumsLeaveThem)
{
    dsp::ModulationMatrix matrix;
    matrix.setSlot (0, slot (Src::velocity, Mode::up, 0, { { Dst::cutoff, 1.0f } }));
    matrix.setSlot (1, slot (Src::key, Mode::down, 0, { { Dst::cutoff, 1.0f } }));
    matrix.setSlot (2, slot (Src::lfo1, Mode::bidir, 0, { { Dst::cutoff, 1.0f } }));
    matrix.setSlot (3, slot (Src::modWheel, Mode::up, 1, { { Dst::cutoff, 1.0f } }));
    matrix.setMacroRow (0, slot (Src::macro1, Mode::up, 0, { { Dst::cutoff, -1.0f } }));

    struct Step { float velocity, key, macro, lfo, wheel, cutoff; };
    const Step steps[] = {
        { 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 96.0f },     // within reach of the limit: no bound needed
        { 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 120.0f },    // 48 still + 96 moving, held at 120
        { 1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f },
        { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 84.0f },     // 48 + 24 + 48 x 0.25 (exp)
        { 0.0f, 1.0f, 1.0f, -1.0f, 0.0f, -120.0f },  // -96 still - 48 moving, held at -120
        { 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f },
        { 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, -48.0f },
    };
    for (const auto& step : steps)
    {
        auto sources = sourcesWith (Src::velocity, step.velocity);
        sources[Src::key] = step.key;
        sources[Src::macro1] = step.macro;
        sources[Src::lfo1] = step.lfo;
        sources[Src::modWheel] = step.wheel;
        matrix.evaluate (sources, false);
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::cutoff), step.cutoff) << step.velocity << " " << step.key << " " << step.lfo;
    }
}

// Each chunk reads the rows again: a changed parameter takes effect, unchanged rows keep their outputs.
TEST (ModulationMatrix, RowsFollowTheirParametersFromChunkToChunk)
{
    test::MapParameterSource parameters;
    for (const auto* id : { "mod1Source", "matrix1Mode", "mod1Target1Dest", "mod1Target1Depth", "macro1Target1Dest",
                            "macro1Target1Depth" })
        parameters.set (id, 0.0f);
    dsp::ModulationMatrix matrix;
    matrix.bindParameters (parameters);

    struct Step { const char* parameterId; float value; float cutoff; };
    const Step steps[] = {
        { "mod1Source", (float) Src::lfo1, 0.0f },        // no target yet
        { "mod1Target1Dest", (float) Dst::cutoff, 0.0f }, // at depth 0
        { "mod1Target1Depth", 0.5f, 24.0f },
        { nullptr, 0.0f, 24.0f },                          // nothing changed
        { "matrix1Mode", (float) Mode::down, -24.0f },
        { "mod1Target1Dest", (float) Dst::drive, 0.0f },
        { "macro1Target1Dest", (float) Dst::cutoff, 0.0f },
        { "macro1Target1Depth", 0.25f, 12.0f },
        { "mod1Source", (float) Src::off, 12.0f },
    };
    auto sources = sourcesWith (Src::lfo1, 1.0f);
    sources[Src::macro1] = 1.0f;
    for (const auto& step : steps)
    {
        if (step.parameterId != nullptr)
            parameters.set (step.parameterId, step.value);
        matrix.updateSlots();
        matrix.evaluate (sources, false);
        EXPECT_FLOAT_EQ (matrix.offsets().get (Dst::cutoff), step.cutoff) << (step.parameterId != nullptr ? step.parameterId : "-");
    }

    // A row set directly gives way to its parameters at the next chunk, though none of them moved.
    matrix.setSlot (0, slot (Src::lfo1, Mode::up, 0, { { Dst::cutoff, 1.0f } }));
    matrix.updateSlots();
    EXPECT_EQ (matrix.getSlot (0).source, Src::off);
}

// A row that reaches nothing need not be evaluated every sample, whatever its source.
TEST (ModulationMatrix, OnlyRowsThatReachSomethingReadChangingSources)
{
    struct Case { int source; dsp::ModTarget target; bool changing; };
    const Case cases[] = {
        { Src::lfo1, { Dst::off, 1.0f }, false },
        { Src::lfo1, { Dst::cutoff, 0.0f }, false },
        { Src::lfo1, { Dst::macro2, 1.0f }, true },  // moves only its slot sum
        { Src::lfo1, { Dst::cutoff, 0.5f }, true },
        { Src::velocity, { Dst::cutoff, 0.5f }, false },
    };
    for (const auto& c : cases)
    {
        dsp::ModulationMatrix matrix;
        matrix.setSlot (4, slot (c.source, Mode::up, 0, { c.target }));
        EXPECT_EQ (matrix.readsChangingSources(), c.changing) << c.source << " " << c.target.destination;
    }
}

// A per-sample caller sets all sources once, then only the changing ones: the outputs and slot sums
// must be exactly those of a full set every sample.
TEST (ModulationMatrix, ChangingSourcesSetOneByOneEvaluateAsAFullSet)
{
    std::array<dsp::ModulationMatrix, 2> matrices;
    for (auto& matrix : matrices)
    {
        matrix.setSlot (0, slot (Src::lfo1, Mode::bidir, 0, { { Dst::resonance, 0.5f }, { Dst::cutoff, 0.3f } }));
        matrix.setSlot (2, slot (Src::velocity, Mode::up, 0, { { Dst::resonance, 0.25f }, { Dst::drive, 0.5f } }));
        matrix.setSlot (5, slot (Src::beatPhase, Mode::up, 1, { { Dst::cutoff, -0.7f }, { Dst::amp, 0.5f } }));
    }
    EXPECT_TRUE (matrices[0].readsPerSample (Src::lfo1));
    EXPECT_TRUE (matrices[0].readsPerSample (Src::beatPhase));
    EXPECT_FALSE (matrices[0].readsPerSample (Src::velocity)); // its row is summed once a chunk
    EXPECT_FALSE (matrices[0].readsPerSample (Src::ampEnv));

    auto sources = sourcesWith (Src::velocity, 0.7f);
    for (int i = 0; i < 64; ++i)
    {
        sources[Src::lfo1] = std::sin (0.3f * (float) i);
        sources[Src::beatPhase] = std::cos (0.11f * (float) i);
        sources[Src::ampEnv] = (float) i / 64.0f;
        matrices[0].evaluate (sources, false);
        if (i == 0)
        {
            matrices[1].evaluate (sources, false);
            continue;
        }
        for (auto s : { Src::lfo1, Src::beatPhase, Src::ampEnv })
            matrices[1].setChangingSource (s, sources[(size_t) s]);
        matrices[1].evaluate (false);

        EXPECT_EQ (matrices[1].offsets().sums, matrices[0].offsets().sums) << i;
        EXPECT_EQ (matrices[1].offsets().amplitude, matrices[0].offsets().amplitude) << i;
        for (int s = 0; s < dsp::ModulationMatrix::numSlots; ++s)
            EXPECT_EQ (matrices[1].slotSum (s), matrices[0].slotSum (s)) << i << " slot " << s;
    }
    EXPECT_NE (matrices[0].offsets().get (Dst::cutoff), 0.0f);
}

// The rows that move are shaped lane by lane and their offsets added a few terms at a time: for every
// number of rows (so every lane count) and terms that do not fill a whole group, they must give what
// the same rows give held still, bit for bit.
TEST (ModulationMatrix, MovingRowsSumAsTheSameRowsHeldStill)
{
    const int destinations[] = { Dst::cutoff, Dst::drive, Dst::resonance, Dst::pitch, Dst::mbdMid, Dst::osc1Fine, Dst::phaseMix };
    for (int rows = 1; rows <= dsp::ModulationMatrix::numSlots + dsp::ModulationMatrix::numMacroRows; ++rows)
    {
        std::array<dsp::ModulationMatrix, 2> matrices; // reading the LFO, then velocity
        for (size_t m = 0; m < matrices.size(); ++m)
        {
            for (int r = 0; r < rows; ++r)
            {
                auto row = slot (m == 0 ? Src::lfo1 : Src::velocity, Mode::up, r % 2, {});
                for (int t = 0; t <= (r + rows) % 5; ++t)
                    row.targets[(size_t) t] = { destinations[(size_t) (r + 3 * t) % std::size (destinations)], 0.13f * (float) (t + 1) - 0.1f * (float) r };
                if (r < dsp::ModulationMatrix::numSlots)
                    matrices[m].setSlot (r, row);
                else
                    matrices[m].setMacroRow (r - dsp::ModulationMatrix::numSlots, row);
            }
        }
        for (const auto value : { 0.37f, 0.81f })
        {
            auto lfo = sourcesWith (Src::lfo1, 2.0f * value - 1.0f); // read in mode up as the velocity's value
            matrices[0].evaluate (lfo, false);
            matrices[1].evaluate (sourcesWith (Src::velocity, value), false);
            for (int d = 0; d < Dst::count; ++d)
                EXPECT_EQ (matrices[0].offsets().get (d), matrices[1].offsets().get (d)) << rows << " rows, destination " << d;
        }
    }
}
