#pragma once

#include "dsp/ParameterTypes.h"
#include "dsp/ModulationIds.h"
#include "dsp/WaveformTable.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace corvane::dsp
{
/**
    Every parameter of the instrument, in the order hosts index them: identifier, name, kind, range,
    scale, step, default, version hint, unit, choice entries, and for a modulation destination its
    menu entry, label, unit and limit. The processor's layout, the engine's bindings and clamps, the
    destination lists, the host texts and the preset generator's dump all read this one table.

    Lookups by identifier run at compile time where their result is constant: an identifier the
    table does not hold does not build.
*/

//==================================================================================================
// The row's parts

/** Text held in place, so the table can spell a family's identifiers ("mod3Target2Depth") at compile time. */
template <std::size_t Capacity>
struct FixedText
{
    char chars[Capacity] {};
    std::size_t size = 0;

    constexpr FixedText() noexcept = default;
    constexpr FixedText (std::string_view text) noexcept { append (text); }

    constexpr std::string_view view() const noexcept { return { chars, size }; }
    constexpr const char* c_str() const noexcept { return chars; }

    constexpr FixedText& append (std::string_view text) noexcept;
    constexpr FixedText& append (int number) noexcept;
};

/** Reached only by a lookup or text the table cannot satisfy: during compilation it stops the build. */
inline void notInParameterTable() noexcept {}

template <std::size_t Capacity>
constexpr FixedText<Capacity>& FixedText<Capacity>::append (std::string_view text) noexcept
{
    if (size + text.size() >= Capacity)
    {
        notInParameterTable(); // a text longer than its place
        return *this;
    }
    for (const auto c : text)
        chars[size++] = c;
    return *this;
}

template <std::size_t Capacity>
constexpr FixedText<Capacity>& FixedText<Capacity>::append (int number) noexcept
{
    // The families number their members from 1: whole numbers of a few digits.
    char digits[12] {};
    std::size_t count = 0;
    do
    {
        digits[count++] = (char) ('0' + number % 10);
        number /= 10;
    } while (number > 0 && count < sizeof (digits));
    while (count > 0)
        append (std::string_view (&digits[--count], 1));
    return *this;
}

using Identifier = FixedText<24>;
using DisplayName = FixedText<32>;
using DestinationText = FixedText<16>;

/** The pieces joined: text ("mod", 3, "Target") is "mod3Target". */
template <typename Text, typename... Pieces>
constexpr Text joined (Pieces... pieces) noexcept
{
    Text text;
    (text.append (pieces), ...);
    return text;
}

/** A choice parameter's entries; the entry's position is the parameter's value. */
struct ChoiceList
{
    const char* const* entries = nullptr; // nullptr: the modulation destinations, which the table itself lists
    int count = 0;
    // Said apart from the pointer: the sanitizer builds' compiler cannot compare the address of a
    // list with null at compile time.
    bool listsDestinations = false;
};

/** What a parameter is as a modulation destination. */
struct DestinationInfo
{
    int index = 0; // in the destination list; 0: the parameter is no destination
    DestinationText entry, label; // "osc2 detune hz" in menus, "OSC2 HZ" in route summaries
    float unit = 0.0f;  // what depth 1 and value 1 move the parameter by, in its own unit
    float limit = 0.0f; // the largest offset the parameter can use, either way
    bool absolute = false; // mode "abs" sets the parameter outright, its 0..1 over its own range
};

/** Whether mode "abs" can set a destination outright. */
inline constexpr bool settable = true, offsetOnly = false;

/** One parameter: a row of the table. */
struct ParameterInfo
{
    Identifier id;
    DisplayName name; // UTF-8
    ParameterKind kind = ParameterKind::continuous;
    float low = 0.0f, high = 1.0f, defaultValue = 0.0f;
    FloatBounds::Scale scale = FloatBounds::Scale::linear;
    float step = 0.0f;
    int versionHint = 1;
    Unit unit = Unit::plain;
    ChoiceList choices;
    DestinationInfo destination;

    constexpr FloatBounds bounds() const noexcept { return { id.c_str(), low, high, defaultValue, scale, step }; }

    /** Makes the parameter a modulation destination. */
    constexpr ParameterInfo& modulatedAs (int index, std::string_view entry, std::string_view label, float offsetUnit,
                                          float offsetLimit, bool absolute) noexcept
    {
        destination = { index, DestinationText (entry), DestinationText (label), offsetUnit, offsetLimit, absolute };
        return *this;
    }
    constexpr int defaultIndex() const noexcept { return (int) defaultValue; }
    constexpr bool isDestination() const noexcept { return destination.index > 0; }
};

//==================================================================================================
// Choice entries

template <std::size_t N>
constexpr ChoiceList choicesOf (const char* const (&entries)[N]) noexcept
{
    return { entries, (int) N };
}

namespace Choices
{
inline constexpr const char* waves[] = { waveformTable[0].id, waveformTable[1].id, waveformTable[2].id, waveformTable[3].id,
                                         waveformTable[4].id, waveformTable[5].id, waveformTable[6].id, waveformTable[7].id,
                                         waveformTable[8].id, waveformTable[9].id };
static_assert (std::size (waves) == waveformTable.size());
inline constexpr const char* detuneMode[] = { "ct", "hz" };
inline constexpr const char* oscRelation[] = { "free", "edit", "follow" };
inline constexpr const char* subMode[] = { "sine", "pd" };
inline constexpr const char* octaves[] = { "-2", "-1", "0", "+1", "+2" };
inline constexpr const char* subRouting[] = { "drive blend", "clean post" };
inline constexpr const char* noiseColour[] = { "white", "pink", "brown" };
inline constexpr const char* mixMode[] = { "mix", "ring" };
inline constexpr const char* driveMode[] = { "soft", "diode", "fold" };
inline constexpr const char* drivePosition[] = { "pre filter", "post filter" };
inline constexpr const char* feedbackPosition[] = { "pre drive", "post filter" };
inline constexpr const char* filterModel[] = { "ladder", "diode", "state", "phase" };
inline constexpr const char* phaseMode[] = { "free", "1st", "per" };
inline constexpr const char* stereoMode[] = { "wide", "mono" };
inline constexpr const char* lfoShape[] = { "sine", "tri", "sqr", "s&h" };
inline constexpr const char* lfoSync[] = { "free", "sync" };
inline constexpr const char* lfoRetrig[] = { "free", "retrig" };
inline constexpr const char* bandMode[] = { "follow", "soft", "diode", "fold" };
inline constexpr const char* modFxMode[] = { "chorus", "flanger", "phaser" };
inline constexpr const char* delayMode[] = { "stereo", "ping-pong" };
inline constexpr const char* dither[] = { "off", "tpdf" };
inline constexpr const char* key[] = { "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" };
inline constexpr const char* scale[] = { "chromatic", "major",      "minor",   "harm minor", "dorian",     "phrygian",
                                         "lydian",    "mixolydian", "locrian", "pent major", "pent minor", "blues" };
inline constexpr const char* performMode[] = { "off", "sequencer", "arp" };
inline constexpr const char* holdReleaseMode[] = { "stop", "finish loop", "latch" };
inline constexpr const char* syncDivision[] = { "1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32" };
inline constexpr const char* arpMode[] = { "up", "down", "up-down", "random", "as played" };
inline constexpr const char* matrixMode[] = { "up", "down", "bidir", "abs" };
inline constexpr const char* matrixCurve[] = { "lin", "exp" };
/** The modulation sources; the index is the source number the matrix uses (0 is off). */
inline constexpr const char* modSource[] = { "off",        "velocity",      "key",           "mod wheel",  "aftertouch", "lfo 1",
                                             "dcw env osc 1", "dcw env osc 2", "filter env", "amp env",    "note random",
                                             "smooth random", "beat phase",  "macro 1",    "macro 2",    "macro 3",   "macro 4" };
} // namespace Choices

inline constexpr int modSourceCount = (int) std::size (Choices::modSource);

//==================================================================================================
// Destinations that no single parameter stands behind

struct UnboundDestination
{
    int index;
    const char* entry;
    const char* label;
    float unit, limit;
    bool absolute;
};

inline constexpr UnboundDestination unboundDestinations[] = {
    { ModDestination::off, "off", "OFF", 0.0f, 0.0f, false },
    { ModDestination::amp, "amp", "AMP", 0.0f, 0.0f, true }, // the amplitude rule; set outright, a factor on the amp gain
    { ModDestination::pitch, "pitch", "PITCH", 48.0f, 48.0f, false }, // semitones
};

//==================================================================================================
// Parameter families: the matrix slots' and macros' identifiers, spelt in one place

constexpr Identifier macroValueId (int macro) noexcept { return joined<Identifier> ("macro", macro, "Value"); }
constexpr Identifier slotSourceId (int slot) noexcept { return joined<Identifier> ("mod", slot, "Source"); }
constexpr Identifier slotModeId (int slot) noexcept { return joined<Identifier> ("matrix", slot, "Mode"); }
constexpr Identifier slotCurveId (int slot) noexcept { return joined<Identifier> ("matrix", slot, "Curve"); }
/** A slot's ("mod", slot) or a macro's ("macro", macro) target destination and depth. */
constexpr Identifier targetDestinationId (std::string_view row, int number, int target) noexcept
{
    return joined<Identifier> (row, number, "Target", target, "Dest");
}
constexpr Identifier targetDepthId (std::string_view row, int number, int target) noexcept
{
    return joined<Identifier> (row, number, "Target", target, "Depth");
}


//==================================================================================================
// Building the table

namespace detail
{
using Scale = FloatBounds::Scale;

/** A macro's default target, by the parameter it modulates. */
struct DefaultRoute
{
    const char* parameter;
    float depth;
};

// The first four targets of each macro; the others start off.
inline constexpr DefaultRoute macroDefaultRoutes[numMacroRows][4] = {
    { { "drive", 0.35f }, { "filterEnvAmount", 0.25f }, { "filterReso", 0.18f }, { "mbdMidAmount", 0.22f } },
    { { "oscDrift", 0.4f }, { "lfo1Depth", 0.25f }, { "lfo1Rate", 0.2f }, { "modFxDepth", 0.22f } },
    { { "filterCutoff", -0.4f }, { "subLevel", 0.35f }, { "subDcwDepth", 0.2f }, { "mbdLowAmount", 0.22f } },
    { { "noiseLevel", 0.55f }, { "filterCutoff", 0.18f }, { "osc1DcwDepth", 0.14f }, { "postEqNotchHz", 0.18f } },
};

/** Collects the rows in order. */
template <std::size_t Capacity>
struct TableBuilder
{
    std::array<ParameterInfo, Capacity> rows {};
    std::size_t size = 0;
    ParameterInfo spare {}; // what a row beyond the room is written to

    constexpr ParameterInfo& add (std::string_view id, std::string_view name, ParameterKind kind) noexcept
    {
        auto& row = size < Capacity ? rows[size] : spare;
        ++size;
        row.id = Identifier (id);
        row.name = DisplayName (name);
        row.kind = kind;
        return row;
    }

    constexpr ParameterInfo& continuous (std::string_view id, std::string_view name, float low, float high, float defaultValue,
                                         Unit unit, Scale scale = Scale::linear, float step = 0.0f) noexcept
    {
        auto& row = add (id, name, ParameterKind::continuous);
        row.low = low;
        row.high = high;
        row.defaultValue = defaultValue;
        row.unit = unit;
        row.scale = scale;
        row.step = step;
        return row;
    }

    constexpr ParameterInfo& fraction (std::string_view id, std::string_view name, float defaultValue) noexcept
    {
        return continuous (id, name, 0.0f, 1.0f, defaultValue, Unit::percent);
    }

    constexpr ParameterInfo& choice (std::string_view id, std::string_view name, ChoiceList entries, int defaultIndex) noexcept
    {
        auto& row = add (id, name, ParameterKind::choice);
        row.high = (float) (entries.count - 1);
        row.defaultValue = (float) defaultIndex;
        row.step = 1.0f;
        row.choices = entries;
        return row;
    }

    constexpr ParameterInfo& toggle (std::string_view id, std::string_view name, bool on) noexcept
    {
        auto& row = add (id, name, ParameterKind::toggle);
        row.defaultValue = on ? 1.0f : 0.0f;
        row.step = 1.0f;
        return row;
    }

    constexpr int destinationOf (std::string_view parameter) const noexcept
    {
        for (std::size_t i = 0; i < size && i < Capacity; ++i)
            if (rows[i].id.view() == parameter)
                return rows[i].destination.index;
        if (Capacity != 0)
            notInParameterTable();
        return 0;
    }
};

// Times move in octaves (4 per unit) over 1 ms..8 s, about 13 octaves.
inline constexpr float envelopeTimeUnit = 4.0f, envelopeTimeLimit = 13.0f;

/** The four stages of an envelope, "<prefix>Attack" .. "<prefix>Release", and their destinations from
    firstDestination on: "<entry> atk" .. "<entry> rel", labelled "<label> ATK" .. "<label> REL". */
template <typename Builder>
constexpr void addEnvelopeParameters (Builder& t, std::string_view prefix, std::string_view namePrefix, float attack, float decay,
                                      float sustain, float release, int firstDestination, std::string_view entry,
                                      std::string_view label) noexcept
{
    const float defaults[] = { attack, decay, sustain, release };
    const char* names[] = { " attack", " decay", " sustain", " release" };
    const char* entries[] = { " atk", " dec", " sus", " rel" };
    const char* labels[] = { " ATK", " DEC", " SUS", " REL" };
    for (int stage = 0; stage < 4; ++stage)
    {
        const auto id = joined<Identifier> (prefix, envelopeStageSuffixes[(std::size_t) stage]);
        const auto name = joined<DisplayName> (namePrefix, names[stage]);
        const auto isSustain = stage == 2;
        auto& row = isSustain ? t.fraction (id.view(), name.view(), defaults[stage])
                              : t.continuous (id.view(), name.view(), 0.001f, 8.0f, defaults[stage], Unit::seconds, Scale::geometric);
        row.modulatedAs (firstDestination + stage, joined<DestinationText> (entry, entries[stage]).view(),
                         joined<DestinationText> (label, labels[stage]).view(), isSustain ? 1.0f : envelopeTimeUnit,
                         isSustain ? 1.0f : envelopeTimeLimit, offsetOnly);
    }
}

/** Every parameter, in index order. */
template <typename Builder>
constexpr void describeParameters (Builder& t) noexcept
{
    namespace D = ModDestination;
    constexpr auto geometric = Scale::geometric;
    constexpr auto linear = Scale::linear;

    // Oscillators. Levels move in dB, pitches in semitones, detune in cents or Hz.
    t.choice ("osc1Wave", "osc 1 wave", choicesOf (Choices::waves), 0);
    t.fraction ("osc1DcwDepth", "osc 1 dcw", 0.0f).modulatedAs (D::osc1Dcw, "osc1 dcw", "OSC1 DCW", 1.0f, 1.0f, settable);
    addEnvelopeParameters (t, "osc1Dcw", "osc 1 dcw", 0.005f, 0.5f, 0.8f, 0.3f, D::osc1DcwAttack, "osc1 dcw", "OSC1");
    t.continuous ("osc1Level", "osc 1 level", -90.0f, 6.0f, 0.0f, Unit::decibels)
        .modulatedAs (D::osc1Level, "osc1 level", "OSC1 LEVEL", 60.0f, 96.0f, settable);
    t.continuous ("osc1PulseWidth", "osc 1 pw", 0.05f, 0.95f, 0.5f, Unit::percent)
        .modulatedAs (D::osc1Pw, "osc1 pw", "OSC1 PW", 0.45f, 0.9f, settable);
    t.continuous ("osc1Semitone", "osc 1 semitone", -24.0f, 24.0f, 0.0f, Unit::semitones, linear, 1.0f)
        .modulatedAs (D::osc1Semi, "osc1 semi", "OSC1 SEMI", 12.0f, 48.0f, offsetOnly);
    t.continuous ("osc1Fine", "osc 1 fine", -50.0f, 50.0f, 0.0f, Unit::cents, linear, 1.0f)
        .modulatedAs (D::osc1Fine, "osc1 fine", "OSC1 FINE", 0.5f, 48.0f, offsetOnly);
    t.toggle ("syncOsc1", "osc 1 sync", false);

    t.choice ("osc2Wave", "osc 2 wave", choicesOf (Choices::waves), 0);
    t.fraction ("osc2DcwDepth", "osc 2 dcw", 0.0f).modulatedAs (D::osc2Dcw, "osc2 dcw", "OSC2 DCW", 1.0f, 1.0f, settable);
    addEnvelopeParameters (t, "osc2Dcw", "osc 2 dcw", 0.005f, 0.5f, 0.8f, 0.3f, D::osc2DcwAttack, "osc2 dcw", "OSC2");
    t.continuous ("osc2Level", "osc 2 level", -90.0f, 6.0f, -90.0f, Unit::decibels)
        .modulatedAs (D::osc2Level, "osc2 level", "OSC2 LEVEL", 60.0f, 96.0f, settable);
    t.continuous ("osc2Detune", "osc 2 detune", -100.0f, 100.0f, 0.0f, Unit::cents)
        .modulatedAs (D::osc2Detune, "osc2 detune", "OSC2 DETUNE", 100.0f, 200.0f, settable);
    t.continuous ("osc2DetuneHz", "osc 2 detune hz", -20.0f, 20.0f, 0.0f, Unit::hertz)
        .modulatedAs (D::osc2DetuneHz, "osc2 detune hz", "OSC2 HZ", 20.0f, 40.0f, settable);
    t.choice ("detuneMode", "detune mode", choicesOf (Choices::detuneMode), 0);
    // The phase offset is taken at the next note-on, so nothing sets it outright.
    t.continuous ("osc2PhaseOffset", "osc 2 phase", -180.0f, 180.0f, 0.0f, Unit::degrees)
        .modulatedAs (D::osc2Phase, "osc2 phase", "OSC2 PHASE", 180.0f, 360.0f, offsetOnly);
    t.continuous ("osc2PulseWidth", "osc 2 pw", 0.05f, 0.95f, 0.5f, Unit::percent)
        .modulatedAs (D::osc2Pw, "osc2 pw", "OSC2 PW", 0.45f, 0.9f, settable);
    t.continuous ("osc2Semitone", "osc 2 semitone", -24.0f, 24.0f, 0.0f, Unit::semitones, linear, 1.0f)
        .modulatedAs (D::osc2Semi, "osc2 semi", "OSC2 SEMI", 12.0f, 48.0f, offsetOnly);
    t.continuous ("osc2Fine", "osc 2 fine", -50.0f, 50.0f, 0.0f, Unit::cents, linear, 1.0f)
        .modulatedAs (D::osc2Fine, "osc2 fine", "OSC2 FINE", 0.5f, 48.0f, offsetOnly);
    t.toggle ("syncOsc2", "osc 2 sync", false);

    t.choice ("oscRelation", "osc relation", choicesOf (Choices::oscRelation), 0);
    t.fraction ("oscDrift", "drift", 0.0f).modulatedAs (D::drift, "drift", "DRIFT", 1.0f, 1.0f, settable);

    // Sub oscillator and noise
    t.choice ("subMode", "sub mode", choicesOf (Choices::subMode), 0);
    t.choice ("subWave", "sub wave", choicesOf (Choices::waves), 0);
    t.choice ("subOctave", "sub octave", choicesOf (Choices::octaves), 1);
    t.continuous ("subSemitone", "sub semitone", -12.0f, 12.0f, 0.0f, Unit::semitones, linear, 1.0f);
    t.continuous ("subFine", "sub fine", -50.0f, 50.0f, 0.0f, Unit::cents, linear, 1.0f);
    t.fraction ("subDcwDepth", "sub dcw", 0.0f).modulatedAs (D::subDcw, "sub dcw", "SUB DCW", 1.0f, 1.0f, settable);
    t.continuous ("subLevel", "sub", -120.0f, 0.0f, -90.0f, Unit::decibels)
        .modulatedAs (D::subLevel, "sub level", "SUB LEVEL", 60.0f, 120.0f, settable);
    t.fraction ("subDriveSend", "sub drive send", 1.0f);
    t.choice ("subRouting", "sub routing", choicesOf (Choices::subRouting), 0);
    t.continuous ("noiseLevel", "noise level", -90.0f, 0.0f, -90.0f, Unit::decibels)
        .modulatedAs (D::noiseLevel, "noise level", "NOISE LEVEL", 60.0f, 90.0f, settable);
    t.choice ("noiseColour", "noise colour", choicesOf (Choices::noiseColour), 0);
    t.fraction ("noiseRouting", "noise routing", 0.0f);

    // Mix mode, drive and feedback
    t.choice ("mode", "mode", choicesOf (Choices::mixMode), 0);
    t.fraction ("driveMix", "drive mix", 1.0f);
    t.continuous ("drive", "drive", 0.0f, 24.0f, 0.0f, Unit::decibels).modulatedAs (D::drive, "drive", "DRIVE", 24.0f, 24.0f, settable);
    t.fraction ("velToDrive", "vel\xe2\x86\x92" "drive", 0.0f); // "vel→drive"
    t.continuous ("driveGain", "drive makeup", -12.0f, 24.0f, 0.0f, Unit::decibels);
    t.toggle ("driveAutoMakeup", "auto makeup", false);
    t.choice ("driveMode", "drive mode", choicesOf (Choices::driveMode), 0);
    t.choice ("drivePosition", "drive position", choicesOf (Choices::drivePosition), 0);
    t.fraction ("feedbackAmount", "feedback", 0.0f).modulatedAs (D::feedback, "feedback", "FEEDBACK", 1.0f, 1.0f, settable);
    t.continuous ("feedbackTone", "feedback tone", 80.0f, 12000.0f, 2500.0f, Unit::hertz, geometric);
    t.choice ("feedbackPosition", "feedback position", choicesOf (Choices::feedbackPosition), 0);

    // Filter and envelopes. The cutoff, the envelope's amount and the notch move in semitones:
    // 20 Hz..20 kHz is about 120 of them.
    t.toggle ("filterEnabled", "filter enabled", true);
    t.continuous ("filterCutoff", "cutoff", 20.0f, 20000.0f, 20000.0f, Unit::hertz, geometric)
        .modulatedAs (D::cutoff, "cutoff", "CUTOFF", 48.0f, 120.0f, settable);
    t.fraction ("filterReso", "resonance", 0.0f).modulatedAs (D::resonance, "resonance", "RESONANCE", 1.0f, 1.0f, settable);
    t.continuous ("filterEnvAmount", "env amount", -48.0f, 48.0f, 0.0f, Unit::semitones)
        .modulatedAs (D::filterEnv, "filter env", "FILTER ENV", 48.0f, 96.0f, settable);
    t.fraction ("velToFilterEnv", "vel\xe2\x86\x92" "filter", 0.0f); // "vel→filter"
    t.choice ("filterModel", "filter model", choicesOf (Choices::filterModel), 0);
    t.fraction ("phaseMix", "phase mix", 0.5f).modulatedAs (D::phaseMix, "phase mix", "PHASE MIX", 1.0f, 1.0f, settable);
    t.fraction ("phaseStereo", "phase stereo", 0.0f);
    t.fraction ("phaseNotch", "phase notch", 1.0f).modulatedAs (D::phaseNotch, "phase notch", "PHASE NOTCH", 1.0f, 1.0f, settable);
    addEnvelopeParameters (t, "filter", "filter", 0.005f, 0.5f, 0.6f, 0.3f, D::filterAttack, "filter", "FILTER");
    addEnvelopeParameters (t, "amp", "amp", 0.005f, 0.1f, 1.0f, 0.2f, D::ampAttack, "amp", "AMP");

    // Voice, stereo and output. The glide's range starts at zero, where no geometric middle exists:
    // its travel keeps a fixed skew towards short times.
    t.continuous ("glideTime", "glide", 0.0f, 2.0f, 0.0f, Unit::seconds, geometric);
    t.toggle ("legato", "legato", false);
    t.choice ("phaseMode", "phase", choicesOf (Choices::phaseMode), 2);
    t.choice ("stereoMode", "stereo", choicesOf (Choices::stereoMode), 1);
    t.fraction ("stereoWidth", "stereo width", 0.0f);
    t.choice ("octave", "octave", choicesOf (Choices::octaves), 2);
    t.continuous ("reeseBeat", "beat", 0.0f, 20.0f, 0.0f, Unit::plain)
        .modulatedAs (D::reeseBeat, "reese beat", "REESE BEAT", 20.0f, 40.0f, settable);
    t.fraction ("reeseSpread", "spread", 0.0f).modulatedAs (D::reeseSpread, "reese spread", "REESE SPREAD", 1.0f, 1.0f, settable);
    t.toggle ("reeseLock", "lock", false);
    t.fraction ("pdMorphAmount", "pd morph", 0.0f).modulatedAs (D::pdMorph, "pd morph", "PD MORPH", 1.0f, 1.0f, settable);
    t.toggle ("monoLowEnabled", "mono low", true);
    t.continuous ("monoLowFreq", "mono low freq", 40.0f, 300.0f, 120.0f, Unit::hertz, geometric);
    t.continuous ("outputGain", "output", -60.0f, 6.0f, -6.0f, Unit::decibels)
        .modulatedAs (D::output, "output", "OUTPUT", 24.0f, 66.0f, settable);

    // LFO
    t.continuous ("lfo1Rate", "lfo 1 rate", 0.05f, 20.0f, 1.0f, Unit::plain, geometric)
        .modulatedAs (D::lfo1Rate, "lfo1 rate", "LFO1 RATE", 20.0f, 20.0f, settable);
    t.fraction ("lfo1Depth", "lfo 1 depth", 0.0f).modulatedAs (D::lfo1Depth, "lfo1 depth", "LFO1 DEPTH", 1.0f, 1.0f, settable);
    t.choice ("lfo1Shape", "lfo 1 shape", choicesOf (Choices::lfoShape), 0);
    t.choice ("lfo1Sync", "lfo 1 sync", choicesOf (Choices::lfoSync), 0);
    t.continuous ("lfoSyncBpm", "sync bpm", 40.0f, 240.0f, 120.0f, Unit::plain);
    t.continuous ("lfo1Phase", "lfo 1 phase", -180.0f, 180.0f, 0.0f, Unit::degrees);
    t.choice ("lfo1Retrig", "lfo 1 retrig", choicesOf (Choices::lfoRetrig), 0);

    // Multiband drive
    t.toggle ("mbdEnable", "mb drive on", false);
    t.fraction ("mbdMix", "mb drive mix", 1.0f);
    t.continuous ("mbdLowAmount", "mb low", 0.0f, 24.0f, 0.0f, Unit::decibels)
        .modulatedAs (D::mbdLow, "mbd low", "MBD LOW", 24.0f, 24.0f, settable);
    t.continuous ("mbdMidAmount", "mb mid", 0.0f, 24.0f, 0.0f, Unit::decibels)
        .modulatedAs (D::mbdMid, "mbd mid", "MBD MID", 24.0f, 24.0f, settable);
    t.continuous ("mbdHighAmount", "mb high", 0.0f, 24.0f, 0.0f, Unit::decibels)
        .modulatedAs (D::mbdHigh, "mbd high", "MBD HIGH", 24.0f, 24.0f, settable);
    t.continuous ("mbdLowCross", "mb low xover", 60.0f, 600.0f, 200.0f, Unit::hertz, geometric);
    t.continuous ("mbdHighCross", "mb high xover", 800.0f, 8000.0f, 2200.0f, Unit::hertz, geometric);
    t.choice ("mbdLowMode", "mb low mode", choicesOf (Choices::bandMode), 0);
    t.choice ("mbdMidMode", "mb mid mode", choicesOf (Choices::bandMode), 0);
    t.choice ("mbdHighMode", "mb high mode", choicesOf (Choices::bandMode), 0);

    // Modulation effect
    t.toggle ("modFxEnable", "mod fx on", false);
    t.choice ("modFxMode", "mod fx mode", choicesOf (Choices::modFxMode), 0);
    t.continuous ("modFxRate", "mod fx rate", 0.05f, 8.0f, 0.6f, Unit::plain, geometric)
        .modulatedAs (D::modFxRate, "modfx rate", "MODFX RATE", 8.0f, 8.0f, settable);
    t.fraction ("modFxDepth", "mod fx depth", 0.5f).modulatedAs (D::modFxDepth, "modfx depth", "MODFX DEPTH", 1.0f, 1.0f, settable);
    t.continuous ("modFxFeedback", "mod fx fdbk", 0.0f, 0.95f, 0.0f, Unit::percent);
    t.fraction ("modFxMix", "mod fx mix", 0.5f);

    // Post equaliser
    t.toggle ("postEqEnable", "post eq on", false);
    t.continuous ("postEqTilt", "tilt", -12.0f, 12.0f, 0.0f, Unit::decibels);
    t.continuous ("postEqNotchHz", "notch hz", 80.0f, 8000.0f, 800.0f, Unit::hertz, geometric)
        .modulatedAs (D::eqNotchHz, "eq notch hz", "EQ NOTCH", 48.0f, 96.0f, settable);
    t.fraction ("postEqNotchDepth", "notch depth", 0.0f);

    // Delay
    t.toggle ("delayEnable", "delay on", false);
    t.choice ("delayPingPong", "delay mode", choicesOf (Choices::delayMode), 0);
    t.continuous ("delayTimeMs", "delay time", 1.0f, 1500.0f, 250.0f, Unit::milliseconds, geometric);
    t.continuous ("delayFeedback", "delay fdbk", 0.0f, 0.95f, 0.4f, Unit::percent);
    t.continuous ("delayTone", "delay tone", 200.0f, 20000.0f, 6000.0f, Unit::hertz, geometric);
    t.fraction ("delayMix", "delay mix", 0.3f);

    // Reverb
    t.toggle ("reverbEnable", "reverb on", false);
    t.continuous ("reverbPredelayMs", "reverb predelay", 0.0f, 200.0f, 10.0f, Unit::milliseconds);
    t.fraction ("reverbBandwidth", "reverb bandwidth", 0.7f);
    t.continuous ("reverbDecay", "reverb decay", 0.0f, 0.95f, 0.6f, Unit::percent);
    t.fraction ("reverbDamping", "reverb damping", 0.4f);
    t.fraction ("reverbMix", "reverb mix", 0.25f);

    // Bit crusher
    t.toggle ("crushEnable", "crush on", false);
    t.continuous ("crushBits", "crush bits", 4.0f, 16.0f, 12.0f, Unit::plain);
    t.continuous ("crushRateHz", "crush rate", 100.0f, 96000.0f, 22050.0f, Unit::hertz, geometric);
    t.fraction ("crushJitter", "crush jitter", 0.0f);
    t.choice ("crushDither", "crush dither", choicesOf (Choices::dither), 0);
    t.fraction ("crushMix", "crush mix", 0.5f);

    // Perform. The pattern's root is a note number, shown as such and labelled in semitones.
    t.choice ("keyRoot", "key", choicesOf (Choices::key), 0);
    t.choice ("keyScale", "scale", choicesOf (Choices::scale), 0);
    t.choice ("performMode", "perform mode", choicesOf (Choices::performMode), 0);
    t.choice ("holdReleaseMode", "hold release", choicesOf (Choices::holdReleaseMode), 0);
    t.toggle ("seqRetrigger", "seq retrigger", false);
    t.continuous ("patternRoot", "pattern root", 0.0f, 127.0f, 60.0f, Unit::semitones, linear, 1.0f);
    t.choice ("patternSyncDiv", "pattern division", choicesOf (Choices::syncDivision), 4);
    t.choice ("arpMode", "arp mode", choicesOf (Choices::arpMode), 0);
    t.choice ("arpRate", "arp rate", choicesOf (Choices::syncDivision), 4);
    t.continuous ("arpOctaves", "arp octaves", 1.0f, 4.0f, 1.0f, Unit::count, linear, 1.0f);
    t.continuous ("arpGate", "arp gate", 0.05f, 1.0f, 0.5f, Unit::percent);
    t.continuous ("arpSwing", "arp swing", 0.0f, 0.75f, 0.0f, Unit::percent);

    // Macro values: destinations of their own, which move nothing.
    for (int k = 1; k <= numMacroRows; ++k)
    {
        auto& row = t.fraction (macroValueId (k).view(), joined<DisplayName> ("macro ", k, " value").view(), 0.0f);
        row.versionHint = 2;
        row.modulatedAs (D::macro1 + k - 1, joined<DestinationText> ("macro ", k).view(), joined<DestinationText> ("MACRO ", k).view(),
                         0.0f, 0.0f, offsetOnly);
    }

    // Matrix slots. A fresh instrument routes velocity to amp in the first target of the first slot.
    const ChoiceList destinations { nullptr, D::count, true };
    for (int i = 1; i <= numMatrixSlots; ++i)
    {
        t.choice (slotSourceId (i).view(), joined<DisplayName> ("mod ", i, " src").view(), choicesOf (Choices::modSource),
                  i == 1 ? ModSource::velocity : ModSource::off);
        t.choice (slotModeId (i).view(), joined<DisplayName> ("mod ", i, " mode").view(), choicesOf (Choices::matrixMode), 0);
        t.choice (slotCurveId (i).view(), joined<DisplayName> ("mod ", i, " curve").view(), choicesOf (Choices::matrixCurve), 0);
        for (int j = 1; j <= targetsPerRow; ++j)
        {
            const auto firstRoute = i == 1 && j == 1;
            t.choice (targetDestinationId ("mod", i, j).view(), joined<DisplayName> ("mod ", i, " target ", j, " dst").view(),
                      destinations, firstRoute ? D::amp : D::off);
            t.continuous (targetDepthId ("mod", i, j).view(), joined<DisplayName> ("mod ", i, " target ", j, " depth").view(),
                          -1.0f, 1.0f, firstRoute ? 0.5f : 0.0f, Unit::plain);
        }
    }

    // Macro targets
    for (int k = 1; k <= numMacroRows; ++k)
        for (int j = 1; j <= targetsPerRow; ++j)
        {
            const auto route = j <= 4 ? macroDefaultRoutes[k - 1][j - 1] : DefaultRoute { nullptr, 0.0f };
            t.choice (targetDestinationId ("macro", k, j).view(), joined<DisplayName> ("macro ", k, " target ", j, " dst").view(),
                      destinations, route.parameter != nullptr ? t.destinationOf (route.parameter) : D::off);
            t.continuous (targetDepthId ("macro", k, j).view(), joined<DisplayName> ("macro ", k, " target ", j, " depth").view(),
                          -1.0f, 1.0f, route.depth, Unit::plain);
        }

    // Limiter
    t.toggle ("limiterEnable", "limiter on", true);
    t.continuous ("limiterCeilingDb", "limiter ceiling", -12.0f, 0.0f, -0.3f, Unit::decibels);
    t.continuous ("limiterReleaseMs", "limiter release", 10.0f, 500.0f, 80.0f, Unit::milliseconds);
}

constexpr std::size_t countParameters() noexcept
{
    TableBuilder<0> counter;
    describeParameters (counter);
    return counter.size;
}

template <std::size_t Count>
constexpr std::array<ParameterInfo, Count> buildParameterTable() noexcept
{
    TableBuilder<Count> t;
    describeParameters (t);
    return t.rows;
}
} // namespace detail

//==================================================================================================
// The table and its lookups

inline constexpr auto parameterTable = detail::buildParameterTable<detail::countParameters()>();
inline constexpr int parameterCount = (int) parameterTable.size();

/** The index of the parameter with this identifier, -1 when there is none (compared exactly). */
constexpr int findParameterIndex (std::string_view id) noexcept
{
    for (int i = 0; i < parameterCount; ++i)
        if (parameterTable[(std::size_t) i].id.view() == id)
            return i;
    return -1;
}

/** The index of a parameter the table must hold: used where the result is constant, a missing one does not build. */
constexpr int parameterIndex (std::string_view id) noexcept
{
    const auto index = findParameterIndex (id);
    if (index < 0)
        notInParameterTable();
    return index;
}

constexpr const ParameterInfo& parameterNamed (std::string_view id) noexcept
{
    const auto index = parameterIndex (id);
    return parameterTable[(std::size_t) (index < 0 ? 0 : index)];
}

/** The parameter with this identifier, or nullptr. */
constexpr const ParameterInfo* findParameter (std::string_view id) noexcept
{
    const auto index = findParameterIndex (id);
    return index < 0 ? nullptr : &parameterTable[(std::size_t) index];
}

constexpr FloatBounds boundsOf (std::string_view id) noexcept { return parameterNamed (id).bounds(); }

constexpr EnvelopeBounds envelopeBoundsOf (std::string_view prefix) noexcept
{
    return { boundsOf (joined<Identifier> (prefix, "Attack").view()), boundsOf (joined<Identifier> (prefix, "Decay").view()),
             boundsOf (joined<Identifier> (prefix, "Sustain").view()), boundsOf (joined<Identifier> (prefix, "Release").view()) };
}

//==================================================================================================
// Modulation destinations, as the table lists them

/** One modulation destination: its menu entry, its upper-case label, the parameter it modulates
    (nullptr for off, amp and pitch), and how an offset or an absolute value reaches it. */
struct ModDestinationInfo
{
    const char* entry = nullptr;
    const char* label = nullptr;
    const char* parameterId = nullptr;
    float unit = 0.0f;
    float limit = 0.0f;
    bool absolute = false;
};

namespace detail
{
template <std::size_t Count>
constexpr std::array<ModDestinationInfo, Count> collectDestinations() noexcept
{
    std::array<ModDestinationInfo, Count> list {};
    std::array<int, Count> uses {};
    for (const auto& d : unboundDestinations)
    {
        list[(std::size_t) d.index] = { d.entry, d.label, nullptr, d.unit, d.limit, d.absolute };
        ++uses[(std::size_t) d.index];
    }
    for (const auto& row : parameterTable)
        if (row.isDestination())
        {
            const auto& d = row.destination;
            list[(std::size_t) d.index] = { d.entry.c_str(), d.label.c_str(), row.id.c_str(), d.unit, d.limit, d.absolute };
            ++uses[(std::size_t) d.index];
        }
    for (const auto n : uses)
        if (n != 1)
            notInParameterTable(); // a destination listed twice, or one that nothing lists
    return list;
}
} // namespace detail

inline constexpr int modDestinationCount = ModDestination::count;

/** The destinations in the order of the destination choice list; index = destination number, 0 is off. */
inline constexpr auto modDestinationTable = detail::collectDestinations<(std::size_t) modDestinationCount>();

/** A modulatable parameter and the destination that modulates it. */
struct ParameterDestination
{
    const char* parameterId;
    int destination;
};

namespace detail
{
constexpr std::size_t countParameterDestinations() noexcept
{
    std::size_t count = 0;
    for (const auto& row : parameterTable)
        count += row.isDestination() ? 1u : 0u;
    return count;
}

template <std::size_t Count>
constexpr std::array<ParameterDestination, Count> collectParameterDestinations() noexcept
{
    // Matched by destination number rather than by a pointer into the table: the sanitizer builds'
    // compiler cannot compare such a pointer with null at compile time.
    std::array<ParameterDestination, Count> rows {};
    std::size_t n = 0;
    for (int destination = 0; destination < modDestinationCount; ++destination)
        for (const auto& row : parameterTable)
            if (row.isDestination() && row.destination.index == destination)
                rows[n++] = { row.id.c_str(), destination };
    return rows;
}
} // namespace detail

/** Every modulatable parameter with its destination, in destination order. */
inline constexpr auto parameterDestinationTable = detail::collectParameterDestinations<detail::countParameterDestinations()>();

/** The destination that modulates the parameter, which the table must hold as one. */
constexpr int destinationOf (std::string_view parameterId) noexcept
{
    const auto& row = parameterNamed (parameterId);
    if (! row.isDestination())
        notInParameterTable();
    return row.destination.index;
}

/** A choice parameter's entry, "" outside its list. */
constexpr std::string_view choiceEntry (const ParameterInfo& row, int index) noexcept
{
    if (index < 0 || index >= row.choices.count)
        return {};
    if (row.choices.listsDestinations)
        return modDestinationTable[(std::size_t) index].entry;
    return row.choices.entries[(std::size_t) index];
}

/** The index of an entry of a choice parameter the table must hold: choiceIndex ("filterModel", "phase") is 3. */
constexpr int choiceIndex (std::string_view parameterId, std::string_view entry) noexcept
{
    const auto& row = parameterNamed (parameterId);
    for (int i = 0; i < row.choices.count; ++i)
        if (choiceEntry (row, i) == entry)
            return i;
    notInParameterTable();
    return 0;
}
/** Whether a choice parameter's raw value selects the entry: a raw value stands for the entry it rounds to. */
constexpr bool selectsEntry (float rawValue, int entry) noexcept
{
    return (float) entry - 0.5f <= rawValue && rawValue < (float) entry + 0.5f;
}
} // namespace corvane::dsp
