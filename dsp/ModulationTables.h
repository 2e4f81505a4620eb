#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace corvane::dsp
{
inline constexpr int modSourceCount = 17;
inline constexpr int modDestinationCount = 59;

/** Modulation source names; the index is the source number the matrix uses (0 is off). */
inline constexpr std::array<const char*, modSourceCount> modSourceNames { {
    "off", "velocity", "key", "mod wheel", "aftertouch", "lfo 1", "dcw env osc 1", "dcw env osc 2",
    "filter env", "amp env", "note random", "smooth random", "beat phase",
    "macro 1", "macro 2", "macro 3", "macro 4",
} };

/** One modulation destination: its menu entry, its upper-case label and the parameter it
    modulates (nullptr for off, amp and pitch, which no single parameter stands behind). */
struct ModDestinationInfo
{
    const char* entry;
    const char* label;
    const char* parameterId;
};

inline constexpr std::array<ModDestinationInfo, modDestinationCount> modDestinationTable { {
    { "off",            "OFF",          nullptr },
    { "cutoff",         "CUTOFF",       "filterCutoff" },
    { "drive",          "DRIVE",        "drive" },
    { "amp",            "AMP",          nullptr },
    { "osc1 dcw",       "OSC1 DCW",     "osc1DcwDepth" },
    { "osc2 dcw",       "OSC2 DCW",     "osc2DcwDepth" },
    { "sub level",      "SUB LEVEL",    "subLevel" },
    { "pitch",          "PITCH",        nullptr },
    { "osc1 level",     "OSC1 LEVEL",   "osc1Level" },
    { "osc2 level",     "OSC2 LEVEL",   "osc2Level" },
    { "osc2 detune",    "OSC2 DETUNE",  "osc2Detune" },
    { "osc2 detune hz", "OSC2 HZ",      "osc2DetuneHz" },
    { "osc2 phase",     "OSC2 PHASE",   "osc2PhaseOffset" },
    { "sub dcw",        "SUB DCW",      "subDcwDepth" },
    { "resonance",      "RESONANCE",    "filterReso" },
    { "filter env",     "FILTER ENV",   "filterEnvAmount" },
    { "drift",          "DRIFT",        "oscDrift" },
    { "lfo1 rate",      "LFO1 RATE",    "lfo1Rate" },
    { "lfo1 depth",     "LFO1 DEPTH",   "lfo1Depth" },
    { "output",         "OUTPUT",       "outputGain" },
    { "noise level",    "NOISE LEVEL",  "noiseLevel" },
    { "osc1 pw",        "OSC1 PW",      "osc1PulseWidth" },
    { "osc2 pw",        "OSC2 PW",      "osc2PulseWidth" },
    { "pd morph",       "PD MORPH",     "pdMorphAmount" },
    { "reese beat",     "REESE BEAT",   "reeseBeat" },
    { "reese spread",   "REESE SPREAD", "reeseSpread" },
    { "phase mix",      "PHASE MIX",    "phaseMix" },
    { "phase notch",    "PHASE NOTCH",  "phaseNotch" },
    { "feedback",       "FEEDBACK",     "feedbackAmount" },
    { "mbd low",        "MBD LOW",      "mbdLowAmount" },
    { "mbd mid",        "MBD MID",      "mbdMidAmount" },
    { "mbd high",       "MBD HIGH",     "mbdHighAmount" },
    { "modfx rate",     "MODFX RATE",   "modFxRate" },
    { "modfx depth",    "MODFX DEPTH",  "modFxDepth" },
    { "eq notch hz",    "EQ NOTCH",     "postEqNotchHz" },
    { "osc1 dcw atk",   "OSC1 ATK",     "osc1DcwAttack" },
    { "osc1 dcw dec",   "OSC1 DEC",     "osc1DcwDecay" },
    { "osc1 dcw sus",   "OSC1 SUS",     "osc1DcwSustain" },
    { "osc1 dcw rel",   "OSC1 REL",     "osc1DcwRelease" },
    { "osc2 dcw atk",   "OSC2 ATK",     "osc2DcwAttack" },
    { "osc2 dcw dec",   "OSC2 DEC",     "osc2DcwDecay" },
    { "osc2 dcw sus",   "OSC2 SUS",     "osc2DcwSustain" },
    { "osc2 dcw rel",   "OSC2 REL",     "osc2DcwRelease" },
    { "amp atk",        "AMP ATK",      "ampAttack" },
    { "amp dec",        "AMP DEC",      "ampDecay" },
    { "amp sus",        "AMP SUS",      "ampSustain" },
    { "amp rel",        "AMP REL",      "ampRelease" },
    { "filter atk",     "FILTER ATK",   "filterAttack" },
    { "filter dec",     "FILTER DEC",   "filterDecay" },
    { "filter sus",     "FILTER SUS",   "filterSustain" },
    { "filter rel",     "FILTER REL",   "filterRelease" },
    { "macro 1",        "MACRO 1",      "macro1Value" },
    { "macro 2",        "MACRO 2",      "macro2Value" },
    { "macro 3",        "MACRO 3",      "macro3Value" },
    { "macro 4",        "MACRO 4",      "macro4Value" },
    { "osc1 semi",      "OSC1 SEMI",    "osc1Semitone" },
    { "osc1 fine",      "OSC1 FINE",    "osc1Fine" },
    { "osc2 semi",      "OSC2 SEMI",    "osc2Semitone" },
    { "osc2 fine",      "OSC2 FINE",    "osc2Fine" },
} };

/** A modulatable parameter and the destination that modulates it. */
struct ParameterDestination
{
    const char* parameterId;
    int destination;
};

namespace detail
{
constexpr size_t countParameterDestinations()
{
    size_t count = 0;
    for (const auto& info : modDestinationTable)
        count += info.parameterId != nullptr ? 1 : 0;
    return count;
}

template <size_t Count>
constexpr std::array<ParameterDestination, Count> collectParameterDestinations()
{
    std::array<ParameterDestination, Count> rows {};
    size_t row = 0;
    for (size_t index = 0; index < modDestinationTable.size(); ++index)
        if (modDestinationTable[index].parameterId != nullptr)
            rows[row++] = { modDestinationTable[index].parameterId, (int) index };
    return rows;
}
} // namespace detail

/** Every modulatable parameter with its destination (56 rows, in destination order). */
inline constexpr auto parameterDestinationTable =
    detail::collectParameterDestinations<detail::countParameterDestinations()>();

/** The destination that modulates the parameter with this identifier (compared exactly),
    0 when the parameter is not a modulation destination. Safe on any thread. */
int destinationIndexForParameter (const juce::String& parameterId) noexcept;
} // namespace corvane::dsp
