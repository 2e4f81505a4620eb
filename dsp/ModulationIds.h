#pragma once

namespace corvane::dsp
{
/** The matrix's user slots, the macros (each with a row of the matrix of its own) and the targets of each row. */
inline constexpr int numMatrixSlots = 8, numMacroRows = 4, targetsPerRow = 8;

/** Modulation sources, the indices of the source choice list; 5, 10, 11 and 12 are bipolar (-1..1),
    the others unipolar (0..1). */
namespace ModSource
{
enum : int
{
    off, velocity, key, modWheel, aftertouch, lfo1, dcwEnvOsc1, dcwEnvOsc2, filterEnv, ampEnv,
    noteRandom, smoothRandom, beatPhase, macro1, macro2, macro3, macro4, count
};

constexpr bool isBipolar (int source) noexcept
{
    return source == lfo1 || source == noteRandom || source == smoothRandom || source == beatPhase;
}
} // namespace ModSource

/** Modulation destinations, the indices of the destination choice list that presets store. What each
    one is (its entry, label, parameter, unit and limit) the parameter table says. */
namespace ModDestination
{
enum : int
{
    off, cutoff, drive, amp, osc1Dcw, osc2Dcw, subLevel, pitch, osc1Level, osc2Level, osc2Detune,
    osc2DetuneHz, osc2Phase, subDcw, resonance, filterEnv, drift, lfo1Rate, lfo1Depth, output,
    noiseLevel, osc1Pw, osc2Pw, pdMorph, reeseBeat, reeseSpread, phaseMix, phaseNotch, feedback,
    mbdLow, mbdMid, mbdHigh, modFxRate, modFxDepth, eqNotchHz,
    osc1DcwAttack, osc1DcwDecay, osc1DcwSustain, osc1DcwRelease,
    osc2DcwAttack, osc2DcwDecay, osc2DcwSustain, osc2DcwRelease,
    ampAttack, ampDecay, ampSustain, ampRelease,
    filterAttack, filterDecay, filterSustain, filterRelease,
    macro1, macro2, macro3, macro4,
    osc1Semi, osc1Fine, osc2Semi, osc2Fine,
    count
};
} // namespace ModDestination
} // namespace corvane::dsp
