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

Range linear (float start, float end, float step = 0.0f) { return makeRange (start, end, step, 1.0f); }

Range envelopeTime() { return makeGeometricRange (0.001f, 8.0f); }

void addFloat (Parameters& list, const juce::String& identifier, const juce::String& name, Range range,
               float defaultValue)
{
    list.push_back (makeFloat (id (identifier), name, range, defaultValue));
}

/** A parameter whose range and default the engine clamps to as well. */
void addFloat (Parameters& list, const dsp::FloatBounds& bounds, const juce::String& name)
{
    const auto range = bounds.scale == dsp::FloatBounds::Scale::geometric ? makeGeometricRange (bounds.low, bounds.high)
                                                                          : linear (bounds.low, bounds.high);
    addFloat (list, bounds.id, name, range, bounds.defaultValue);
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

void addEnvelopeParameters (Parameters& list, const juce::String& idPrefix, const juce::String& namePrefix,
                            float attack, float decay, float sustain, float release)
{
    addFloat (list, idPrefix + "Attack", namePrefix + " attack", envelopeTime(), attack);
    addFloat (list, idPrefix + "Decay", namePrefix + " decay", envelopeTime(), decay);
    addFloat (list, idPrefix + "Sustain", namePrefix + " sustain", linear (0.0f, 1.0f), sustain);
    addFloat (list, idPrefix + "Release", namePrefix + " release", envelopeTime(), release);
}

juce::String velocityTo (const char* target)
{
    return juce::String::fromUTF8 ("vel\xe2\x86\x92") + target; // "vel→" + target
}

void addOscillators (Parameters& list)
{
    addChoice (list, "osc1Wave", "osc 1 wave", waveformChoices, 0);
    addFloat (list, "osc1DcwDepth", "osc 1 dcw", linear (0.0f, 1.0f), 0.0f);
    addEnvelopeParameters (list, "osc1Dcw", "osc 1 dcw", 0.005f, 0.5f, 0.8f, 0.3f);
    addFloat (list, "osc1Level", "osc 1 level", linear (-90.0f, 6.0f), 0.0f);
    addFloat (list, dsp::Bounds::osc1PulseWidth, "osc 1 pw");
    addFloat (list, "osc1Semitone", "osc 1 semitone", linear (-24.0f, 24.0f, 1.0f), 0.0f);
    addFloat (list, "osc1Fine", "osc 1 fine", linear (-50.0f, 50.0f, 1.0f), 0.0f);
    addBool (list, "syncOsc1", "osc 1 sync", false);

    addChoice (list, "osc2Wave", "osc 2 wave", waveformChoices, 0);
    addFloat (list, "osc2DcwDepth", "osc 2 dcw", linear (0.0f, 1.0f), 0.0f);
    addEnvelopeParameters (list, "osc2Dcw", "osc 2 dcw", 0.005f, 0.5f, 0.8f, 0.3f);
    addFloat (list, "osc2Level", "osc 2 level", linear (-90.0f, 6.0f), -90.0f);
    addFloat (list, "osc2Detune", "osc 2 detune", linear (-100.0f, 100.0f), 0.0f);
    addFloat (list, "osc2DetuneHz", "osc 2 detune hz", linear (-20.0f, 20.0f), 0.0f);
    addChoice (list, "detuneMode", "detune mode", detuneModeChoices, 0);
    addFloat (list, "osc2PhaseOffset", "osc 2 phase", linear (-180.0f, 180.0f), 0.0f);
    addFloat (list, dsp::Bounds::osc2PulseWidth, "osc 2 pw");
    addFloat (list, "osc2Semitone", "osc 2 semitone", linear (-24.0f, 24.0f, 1.0f), 0.0f);
    addFloat (list, "osc2Fine", "osc 2 fine", linear (-50.0f, 50.0f, 1.0f), 0.0f);
    addBool (list, "syncOsc2", "osc 2 sync", false);

    addChoice (list, "oscRelation", "osc relation", oscRelationChoices, 0);
    addFloat (list, "oscDrift", "drift", linear (0.0f, 1.0f), 0.0f);
}

void addSubAndNoise (Parameters& list)
{
    addChoice (list, "subMode", "sub mode", subModeChoices, 0);
    addChoice (list, "subWave", "sub wave", waveformChoices, 0);
    addChoice (list, "subOctave", "sub octave", subOctaveChoices, 1);
    addFloat (list, "subSemitone", "sub semitone", linear (-12.0f, 12.0f, 1.0f), 0.0f);
    addFloat (list, "subFine", "sub fine", linear (-50.0f, 50.0f, 1.0f), 0.0f);
    addFloat (list, "subDcwDepth", "sub dcw", linear (0.0f, 1.0f), 0.0f);
    addFloat (list, "subLevel", "sub", linear (-120.0f, 0.0f), -90.0f);
    addFloat (list, "subDriveSend", "sub drive send", linear (0.0f, 1.0f), 1.0f);
    addChoice (list, "subRouting", "sub routing", subRoutingChoices, 0);
    addFloat (list, "noiseLevel", "noise level", linear (-90.0f, 0.0f), -90.0f);
    addChoice (list, "noiseColour", "noise colour", noiseColourChoices, 0);
    addFloat (list, "noiseRouting", "noise routing", linear (0.0f, 1.0f), 0.0f);
}

void addDriveAndFeedback (Parameters& list)
{
    addChoice (list, "mode", "mode", mixModeChoices, 0);
    addFloat (list, "driveMix", "drive mix", linear (0.0f, 1.0f), 1.0f);
    addFloat (list, "drive", "drive", linear (0.0f, 24.0f), 0.0f);
    addFloat (list, "velToDrive", velocityTo ("drive"), linear (0.0f, 1.0f), 0.0f);
    addFloat (list, "driveGain", "drive makeup", linear (-12.0f, 24.0f), 0.0f);
    addBool (list, "driveAutoMakeup", "auto makeup", false);
    addChoice (list, "driveMode", "drive mode", driveModeChoices, 0);
    addChoice (list, "drivePosition", "drive position", drivePositionChoices, 0);
    addFloat (list, "feedbackAmount", "feedback", linear (0.0f, 1.0f), 0.0f);
    addFloat (list, dsp::Bounds::feedbackTone, "feedback tone");
    addChoice (list, "feedbackPosition", "feedback position", feedbackPositionChoices, 0);
}

void addFilterAndEnvelopes (Parameters& list)
{
    addBool (list, "filterEnabled", "filter enabled", true);
    addFloat (list, dsp::Bounds::filterCutoff, "cutoff");
    addFloat (list, "filterReso", "resonance", linear (0.0f, 1.0f), 0.0f);
    addFloat (list, "filterEnvAmount", "env amount", linear (-48.0f, 48.0f), 0.0f);
    addFloat (list, "velToFilterEnv", velocityTo ("filter"), linear (0.0f, 1.0f), 0.0f);
    addChoice (list, "filterModel", "filter model", filterModelChoices, 0);
    addFloat (list, "phaseMix", "phase mix", linear (0.0f, 1.0f), 0.5f);
    addFloat (list, "phaseStereo", "phase stereo", linear (0.0f, 1.0f), 0.0f);
    addFloat (list, "phaseNotch", "phase notch", linear (0.0f, 1.0f), 1.0f);
    addEnvelopeParameters (list, "filter", "filter", 0.005f, 0.5f, 0.6f, 0.3f);
    addEnvelopeParameters (list, "amp", "amp", 0.005f, 0.1f, 1.0f, 0.2f);
}

void addVoiceStereoAndOutput (Parameters& list)
{
    addFloat (list, "glideTime", "glide", makeGeometricRange (0.0f, 2.0f), 0.0f);
    addBool (list, "legato", "legato", false);
    addChoice (list, "phaseMode", "phase", phaseModeChoices, 2);
    addChoice (list, "stereoMode", "stereo", stereoModeChoices, 1);
    addFloat (list, "stereoWidth", "stereo width", linear (0.0f, 1.0f), 0.0f);
    addChoice (list, "octave", "octave", octaveChoices, 2);
    addFloat (list, dsp::Bounds::reeseBeat, "beat");
    addFloat (list, "reeseSpread", "spread", linear (0.0f, 1.0f), 0.0f);
    addBool (list, "reeseLock", "lock", false);
    addFloat (list, "pdMorphAmount", "pd morph", linear (0.0f, 1.0f), 0.0f);
    addBool (list, "monoLowEnabled", "mono low", true);
    addFloat (list, dsp::Bounds::monoLowFreq, "mono low freq");
    addFloat (list, "outputGain", "output", linear (-60.0f, 6.0f), -6.0f);
}

void addLfo (Parameters& list)
{
    addFloat (list, dsp::Bounds::lfo1Rate, "lfo 1 rate");
    addFloat (list, "lfo1Depth", "lfo 1 depth", linear (0.0f, 1.0f), 0.0f);
    addChoice (list, "lfo1Shape", "lfo 1 shape", lfoShapeChoices, 0);
    addChoice (list, "lfo1Sync", "lfo 1 sync", lfoSyncChoices, 0);
    addFloat (list, "lfoSyncBpm", "sync bpm", linear (40.0f, 240.0f), 120.0f);
    addFloat (list, dsp::Bounds::lfo1Phase, "lfo 1 phase");
    addChoice (list, "lfo1Retrig", "lfo 1 retrig", lfoRetrigChoices, 0);
}

void addMultibandDrive (Parameters& list)
{
    addBool (list, "mbdEnable", "mb drive on", false);
    addFloat (list, "mbdMix", "mb drive mix", linear (0.0f, 1.0f), 1.0f);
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
    addFloat (list, "modFxDepth", "mod fx depth", linear (0.0f, 1.0f), 0.5f);
    addFloat (list, dsp::Bounds::modFxFeedback, "mod fx fdbk");
    addFloat (list, "modFxMix", "mod fx mix", linear (0.0f, 1.0f), 0.5f);

    addBool (list, "postEqEnable", "post eq on", false);
    addFloat (list, dsp::Bounds::postEqTilt, "tilt");
    addFloat (list, dsp::Bounds::postEqNotchHz, "notch hz");
    addFloat (list, "postEqNotchDepth", "notch depth", linear (0.0f, 1.0f), 0.0f);

    addBool (list, "delayEnable", "delay on", false);
    addChoice (list, "delayPingPong", "delay mode", delayModeChoices, 0);
    addFloat (list, "delayTimeMs", "delay time", makeGeometricRange (1.0f, 1500.0f), 250.0f);
    addFloat (list, "delayFeedback", "delay fdbk", linear (0.0f, 0.95f), 0.4f);
    addFloat (list, "delayTone", "delay tone", makeGeometricRange (200.0f, 20000.0f), 6000.0f);
    addFloat (list, "delayMix", "delay mix", linear (0.0f, 1.0f), 0.3f);

    addBool (list, "reverbEnable", "reverb on", false);
    addFloat (list, "reverbPredelayMs", "reverb predelay", linear (0.0f, 200.0f), 10.0f);
    addFloat (list, "reverbBandwidth", "reverb bandwidth", linear (0.0f, 1.0f), 0.7f);
    addFloat (list, "reverbDecay", "reverb decay", linear (0.0f, 0.95f), 0.6f);
    addFloat (list, "reverbDamping", "reverb damping", linear (0.0f, 1.0f), 0.4f);
    addFloat (list, "reverbMix", "reverb mix", linear (0.0f, 1.0f), 0.25f);

    addBool (list, "crushEnable", "crush on", false);
    addFloat (list, "crushBits", "crush bits", linear (4.0f, 16.0f), 12.0f);
    addFloat (list, "crushRateHz", "crush rate", makeGeometricRange (100.0f, 96000.0f), 22050.0f);
    addFloat (list, "crushJitter", "crush jitter", linear (0.0f, 1.0f), 0.0f);
    addChoice (list, "crushDither", "crush dither", ditherChoices, 0);
    addFloat (list, "crushMix", "crush mix", linear (0.0f, 1.0f), 0.5f);
}

void addPerform (Parameters& list)
{
    addChoice (list, "keyRoot", "key", keyChoices, 0);
    addChoice (list, "keyScale", "scale", scaleChoices, 0);
    addChoice (list, "performMode", "perform mode", performModeChoices, 0);
    addChoice (list, "holdReleaseMode", "hold release", holdReleaseModeChoices, 0);
    addBool (list, "seqRetrigger", "seq retrigger", false);
    addFloat (list, "patternRoot", "pattern root", linear (0.0f, 127.0f, 1.0f), 60.0f);
    addChoice (list, "patternSyncDiv", "pattern division", syncDivisionChoices, 4);
    addChoice (list, "arpMode", "arp mode", arpModeChoices, 0);
    addChoice (list, "arpRate", "arp rate", syncDivisionChoices, 4);
    addFloat (list, "arpOctaves", "arp octaves", linear (1.0f, 4.0f, 1.0f), 1.0f);
    addFloat (list, "arpGate", "arp gate", linear (0.05f, 1.0f), 0.5f);
    addFloat (list, "arpSwing", "arp swing", linear (0.0f, 0.75f), 0.0f);
}

void addMacroValues (Parameters& list)
{
    for (int k = 1; k <= 4; ++k)
    {
        const auto number = juce::String (k);
        list.push_back (makeFloat (id ("macro" + number + "Value", 2), "macro " + number + " value",
                                   linear (0.0f, 1.0f), 0.0f));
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
            addFloat (list, "mod" + slot + "Target" + target + "Depth",
                      "mod " + slot + " target " + target + " depth", linear (-1.0f, 1.0f), firstRoute ? 0.5f : 0.0f);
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
            addFloat (list, idStem + "Depth", nameStem + " depth", linear (-1.0f, 1.0f), fallback.depth);
        }
    }
}

void addLimiter (Parameters& list)
{
    addBool (list, "limiterEnable", "limiter on", true);
    addFloat (list, "limiterCeilingDb", "limiter ceiling", linear (-12.0f, 0.0f), -0.3f);
    addFloat (list, "limiterReleaseMs", "limiter release", linear (10.0f, 500.0f), 80.0f);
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
