#include "processor/ParameterLayout.h"

#include "dsp/ParameterBounds.h"
#include "processor/ChoiceLists.h"
#include "processor/ParameterClasses.h"

#include <array>
#include <vector>

namespace corvane
{
namespace
{
using Parameters = std::vector<std::unique_ptr<juce::RangedAudioParameter>>;
using Range = juce::NormalisableRange<float>;

juce::ParameterID id (const juce::String& text, int versionHint = 1) { return { text, versionHint }; }

Range rangeOf (const dsp::FloatBounds& bounds)
{
    return bounds.scale == dsp::FloatBounds::Scale::geometric ? makeGeometricRange (bounds.low, bounds.high)
                                                              : makeRange (bounds.low, bounds.high, bounds.step, 1.0f);
}

/** A member of a family that shares one range of the table. */
void addFloat (Parameters& list, const juce::ParameterID& identifier, const juce::String& name,
               const dsp::FloatBounds& family, float defaultValue)
{
    list.push_back (makeFloat (identifier, name, rangeOf (family), defaultValue));
}

/** A parameter whose range and default the engine clamps to as well. */
void addFloat (Parameters& list, const dsp::FloatBounds& bounds, const juce::String& name)
{
    addFloat (list, id (bounds.id), name, bounds, bounds.defaultValue);
}

void addChoice (Parameters& list, const juce::String& identifier, const juce::String& name,
                const juce::StringArray& choices, int defaultIndex)
{
    list.push_back (makeChoice (id (identifier), name, choices, defaultIndex));
}

void addBool (Parameters& list, const juce::String& identifier, const juce::String& name, bool defaultValue)
{
    list.push_back (makeBool (id (identifier), name, defaultValue));
}

void addEnvelopeParameters (Parameters& list, const dsp::EnvelopeBounds& envelope, const juce::String& namePrefix)
{
    addFloat (list, envelope.attack, namePrefix + " attack");
    addFloat (list, envelope.decay, namePrefix + " decay");
    addFloat (list, envelope.sustain, namePrefix + " sustain");
    addFloat (list, envelope.release, namePrefix + " release");
}

/** What both oscillators have first: the wave, the dcw's depth and envelope, the level. */
void addOscillatorHead (Parameters& list, int number, const dsp::FloatBounds& dcwDepth,
                        const dsp::EnvelopeBounds& dcwEnvelope, const dsp::FloatBounds& level)
{
    const auto name = "osc " + juce::String (number);
    addChoice (list, "osc" + juce::String (number) + "Wave", name + " wave", waveformChoices, 0);
    addFloat (list, dcwDepth, name + " dcw");
    addEnvelopeParameters (list, dcwEnvelope, name + " dcw");
    addFloat (list, level, name + " level");
}

juce::String velocityTo (const char* target)
{
    return juce::String::fromUTF8 ("vel\xe2\x86\x92") + target; // "vel→" + target
}

void addOscillators (Parameters& list)
{
    addOscillatorHead (list, 1, dsp::Bounds::osc1DcwDepth, dsp::Bounds::osc1DcwEnvelope, dsp::Bounds::osc1Level);
    addFloat (list, dsp::Bounds::osc1PulseWidth, "osc 1 pw");
    addFloat (list, dsp::Bounds::osc1Semitone, "osc 1 semitone");
    addFloat (list, dsp::Bounds::osc1Fine, "osc 1 fine");
    addBool (list, "syncOsc1", "osc 1 sync", false);

    addOscillatorHead (list, 2, dsp::Bounds::osc2DcwDepth, dsp::Bounds::osc2DcwEnvelope, dsp::Bounds::osc2Level);
    addFloat (list, dsp::Bounds::osc2Detune, "osc 2 detune");
    addFloat (list, dsp::Bounds::osc2DetuneHz, "osc 2 detune hz");
    addChoice (list, "detuneMode", "detune mode", detuneModeChoices, 0);
    addFloat (list, dsp::Bounds::osc2PhaseOffset, "osc 2 phase");
    addFloat (list, dsp::Bounds::osc2PulseWidth, "osc 2 pw");
    addFloat (list, dsp::Bounds::osc2Semitone, "osc 2 semitone");
    addFloat (list, dsp::Bounds::osc2Fine, "osc 2 fine");
    addBool (list, "syncOsc2", "osc 2 sync", false);

    addChoice (list, "oscRelation", "osc relation", oscRelationChoices, 0);
    addFloat (list, dsp::Bounds::oscDrift, "drift");
}

void addSubAndNoise (Parameters& list)
{
    addChoice (list, "subMode", "sub mode", subModeChoices, 0);
    addChoice (list, "subWave", "sub wave", waveformChoices, 0);
    addChoice (list, "subOctave", "sub octave", subOctaveChoices, 1);
    addFloat (list, dsp::Bounds::subSemitone, "sub semitone");
    addFloat (list, dsp::Bounds::subFine, "sub fine");
    addFloat (list, dsp::Bounds::subDcwDepth, "sub dcw");
    addFloat (list, dsp::Bounds::subLevel, "sub");
    addFloat (list, dsp::Bounds::subDriveSend, "sub drive send");
    addChoice (list, "subRouting", "sub routing", subRoutingChoices, 0);
    addFloat (list, dsp::Bounds::noiseLevel, "noise level");
    addChoice (list, "noiseColour", "noise colour", noiseColourChoices, 0);
    addFloat (list, dsp::Bounds::noiseRouting, "noise routing");
}

void addDriveAndFeedback (Parameters& list)
{
    addChoice (list, "mode", "mode", mixModeChoices, 0);
    addFloat (list, dsp::Bounds::driveMix, "drive mix");
    addFloat (list, dsp::Bounds::drive, "drive");
    addFloat (list, dsp::Bounds::velToDrive, velocityTo ("drive"));
    addFloat (list, dsp::Bounds::driveGain, "drive makeup");
    addBool (list, "driveAutoMakeup", "auto makeup", false);
    addChoice (list, "driveMode", "drive mode", driveModeChoices, 0);
    addChoice (list, "drivePosition", "drive position", drivePositionChoices, 0);
    addFloat (list, dsp::Bounds::feedbackAmount, "feedback");
    addFloat (list, dsp::Bounds::feedbackTone, "feedback tone");
    addChoice (list, "feedbackPosition", "feedback position", feedbackPositionChoices, 0);
}

void addFilterAndEnvelopes (Parameters& list)
{
    addBool (list, "filterEnabled", "filter enabled", true);
    addFloat (list, dsp::Bounds::filterCutoff, "cutoff");
    addFloat (list, dsp::Bounds::filterReso, "resonance");
    addFloat (list, dsp::Bounds::filterEnvAmount, "env amount");
    addFloat (list, dsp::Bounds::velToFilterEnv, velocityTo ("filter"));
    addChoice (list, "filterModel", "filter model", filterModelChoices, 0);
    addFloat (list, dsp::Bounds::phaseMix, "phase mix");
    addFloat (list, dsp::Bounds::phaseStereo, "phase stereo");
    addFloat (list, dsp::Bounds::phaseNotch, "phase notch");
    addEnvelopeParameters (list, dsp::Bounds::filterEnvelope, "filter");
    addEnvelopeParameters (list, dsp::Bounds::ampEnvelope, "amp");
}

void addVoiceStereoAndOutput (Parameters& list)
{
    addFloat (list, dsp::Bounds::glideTime, "glide");
    addBool (list, "legato", "legato", false);
    addChoice (list, "phaseMode", "phase", phaseModeChoices, 2);
    addChoice (list, "stereoMode", "stereo", stereoModeChoices, 1);
    addFloat (list, dsp::Bounds::stereoWidth, "stereo width");
    addChoice (list, "octave", "octave", octaveChoices, 2);
    addFloat (list, dsp::Bounds::reeseBeat, "beat");
    addFloat (list, dsp::Bounds::reeseSpread, "spread");
    addBool (list, "reeseLock", "lock", false);
    addFloat (list, dsp::Bounds::pdMorphAmount, "pd morph");
    addBool (list, "monoLowEnabled", "mono low", true);
    addFloat (list, dsp::Bounds::monoLowFreq, "mono low freq");
    addFloat (list, dsp::Bounds::outputGain, "output");
}

void addLfo (Parameters& list)
{
    addFloat (list, dsp::Bounds::lfo1Rate, "lfo 1 rate");
    addFloat (list, dsp::Bounds::lfo1Depth, "lfo 1 depth");
    addChoice (list, "lfo1Shape", "lfo 1 shape", lfoShapeChoices, 0);
    addChoice (list, "lfo1Sync", "lfo 1 sync", lfoSyncChoices, 0);
    addFloat (list, dsp::Bounds::lfoSyncBpm, "sync bpm");
    addFloat (list, dsp::Bounds::lfo1Phase, "lfo 1 phase");
    addChoice (list, "lfo1Retrig", "lfo 1 retrig", lfoRetrigChoices, 0);
}

void addMultibandDrive (Parameters& list)
{
    addBool (list, "mbdEnable", "mb drive on", false);
    addFloat (list, dsp::Bounds::mbdMix, "mb drive mix");
    addFloat (list, dsp::Bounds::mbdLowAmount, "mb low");
    addFloat (list, dsp::Bounds::mbdMidAmount, "mb mid");
    addFloat (list, dsp::Bounds::mbdHighAmount, "mb high");
    addFloat (list, dsp::Bounds::mbdLowCross, "mb low xover");
    addFloat (list, dsp::Bounds::mbdHighCross, "mb high xover");
    addChoice (list, "mbdLowMode", "mb low mode", bandModeChoices, 0);
    addChoice (list, "mbdMidMode", "mb mid mode", bandModeChoices, 0);
    addChoice (list, "mbdHighMode", "mb high mode", bandModeChoices, 0);
}

void addEffects (Parameters& list)
{
    addBool (list, "modFxEnable", "mod fx on", false);
    addChoice (list, "modFxMode", "mod fx mode", modFxModeChoices, 0);
    addFloat (list, dsp::Bounds::modFxRate, "mod fx rate");
    addFloat (list, dsp::Bounds::modFxDepth, "mod fx depth");
    addFloat (list, dsp::Bounds::modFxFeedback, "mod fx fdbk");
    addFloat (list, dsp::Bounds::modFxMix, "mod fx mix");

    addBool (list, "postEqEnable", "post eq on", false);
    addFloat (list, dsp::Bounds::postEqTilt, "tilt");
    addFloat (list, dsp::Bounds::postEqNotchHz, "notch hz");
    addFloat (list, dsp::Bounds::postEqNotchDepth, "notch depth");

    addBool (list, "delayEnable", "delay on", false);
    addChoice (list, "delayPingPong", "delay mode", delayModeChoices, 0);
    addFloat (list, dsp::Bounds::delayTimeMs, "delay time");
    addFloat (list, dsp::Bounds::delayFeedback, "delay fdbk");
    addFloat (list, dsp::Bounds::delayTone, "delay tone");
    addFloat (list, dsp::Bounds::delayMix, "delay mix");

    addBool (list, "reverbEnable", "reverb on", false);
    addFloat (list, dsp::Bounds::reverbPredelayMs, "reverb predelay");
    addFloat (list, dsp::Bounds::reverbBandwidth, "reverb bandwidth");
    addFloat (list, dsp::Bounds::reverbDecay, "reverb decay");
    addFloat (list, dsp::Bounds::reverbDamping, "reverb damping");
    addFloat (list, dsp::Bounds::reverbMix, "reverb mix");

    addBool (list, "crushEnable", "crush on", false);
    addFloat (list, dsp::Bounds::crushBits, "crush bits");
    addFloat (list, dsp::Bounds::crushRateHz, "crush rate");
    addFloat (list, dsp::Bounds::crushJitter, "crush jitter");
    addChoice (list, "crushDither", "crush dither", ditherChoices, 0);
    addFloat (list, dsp::Bounds::crushMix, "crush mix");
}

void addPerform (Parameters& list)
{
    addChoice (list, "keyRoot", "key", keyChoices, 0);
    addChoice (list, "keyScale", "scale", scaleChoices, 0);
    addChoice (list, "performMode", "perform mode", performModeChoices, 0);
    addChoice (list, "holdReleaseMode", "hold release", holdReleaseModeChoices, 0);
    addBool (list, "seqRetrigger", "seq retrigger", false);
    addFloat (list, dsp::Bounds::patternRoot, "pattern root");
    addChoice (list, "patternSyncDiv", "pattern division", syncDivisionChoices, 4);
    addChoice (list, "arpMode", "arp mode", arpModeChoices, 0);
    addChoice (list, "arpRate", "arp rate", syncDivisionChoices, 4);
    addFloat (list, dsp::Bounds::arpOctaves, "arp octaves");
    addFloat (list, dsp::Bounds::arpGate, "arp gate");
    addFloat (list, dsp::Bounds::arpSwing, "arp swing");
}

void addMacroValues (Parameters& list)
{
    for (int k = 1; k <= 4; ++k)
    {
        const auto number = juce::String (k);
        addFloat (list, id ("macro" + number + "Value", 2), "macro " + number + " value", dsp::Bounds::macroValue,
                  dsp::Bounds::macroValue.defaultValue);
    }
}

void addMatrixSlots (Parameters& list)
{
    for (int i = 1; i <= 8; ++i)
    {
        const auto slot = juce::String (i);
        addChoice (list, "mod" + slot + "Source", "mod " + slot + " src", modSourceChoices, i == 1 ? 1 : 0);
        addChoice (list, "matrix" + slot + "Mode", "mod " + slot + " mode", matrixModeChoices, 0);
        addChoice (list, "matrix" + slot + "Curve", "mod " + slot + " curve", matrixCurveChoices, 0);

        for (int j = 1; j <= 8; ++j)
        {
            // A fresh instrument routes velocity to amp in the first target of the first slot.
            const bool firstRoute = i == 1 && j == 1;
            const auto target = juce::String (j);
            addChoice (list, "mod" + slot + "Target" + target + "Dest", "mod " + slot + " target " + target + " dst",
                       modDestinationChoices, firstRoute ? 3 : 0);
            addFloat (list, id ("mod" + slot + "Target" + target + "Depth"), "mod " + slot + " target " + target + " depth",
                      dsp::Bounds::routeDepth, firstRoute ? 0.5f : dsp::Bounds::routeDepth.defaultValue);
        }
    }
}

struct MacroTargetDefault
{
    int destination;
    float depth;
};

// Default routes of the first four targets of each macro; the others start off.
constexpr std::array<std::array<MacroTargetDefault, 4>, 4> macroTargetDefaults { {
    { { { 2, 0.35f }, { 15, 0.25f }, { 14, 0.18f }, { 30, 0.22f } } },  // drive, filter env, resonance, mbd mid
    { { { 16, 0.4f }, { 18, 0.25f }, { 17, 0.2f }, { 33, 0.22f } } },   // drift, lfo1 depth, lfo1 rate, modfx depth
    { { { 1, -0.4f }, { 6, 0.35f }, { 13, 0.2f }, { 29, 0.22f } } },    // cutoff, sub level, sub dcw, mbd low
    { { { 20, 0.55f }, { 1, 0.18f }, { 4, 0.14f }, { 34, 0.18f } } },   // noise level, cutoff, osc1 dcw, eq notch hz
} };

MacroTargetDefault macroTargetDefault (int macro, int target)
{
    if (macro >= 1 && macro <= 4 && target >= 1 && target <= 4)
        return macroTargetDefaults[(size_t) macro - 1][(size_t) target - 1];
    return { 0, 0.0f };
}

void addMacroTargets (Parameters& list)
{
    for (int k = 1; k <= 4; ++k)
    {
        const auto macro = juce::String (k);
        for (int j = 1; j <= 8; ++j)
        {
            const auto target = juce::String (j);
            const auto fallback = macroTargetDefault (k, j);
            const auto idStem = "macro" + macro + "Target" + target;
            const auto nameStem = "macro " + macro + " target " + target;
            addChoice (list, idStem + "Dest", nameStem + " dst", modDestinationChoices, fallback.destination);
            addFloat (list, id (idStem + "Depth"), nameStem + " depth", dsp::Bounds::routeDepth, fallback.depth);
        }
    }
}

void addLimiter (Parameters& list)
{
    addBool (list, "limiterEnable", "limiter on", true);
    addFloat (list, dsp::Bounds::limiterCeilingDb, "limiter ceiling");
    addFloat (list, dsp::Bounds::limiterReleaseMs, "limiter release");
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    Parameters list;
    list.reserve (361);

    addOscillators (list);
    addSubAndNoise (list);
    addDriveAndFeedback (list);
    addFilterAndEnvelopes (list);
    addVoiceStereoAndOutput (list);
    addLfo (list);
    addMultibandDrive (list);
    addEffects (list);
    addPerform (list);
    addMacroValues (list);
    addMatrixSlots (list);
    addMacroTargets (list);
    addLimiter (list);

    return { list.begin(), list.end() };
}
} // namespace corvane
