#include "processor/ChoiceLists.h"

#include "dsp/ModulationTables.h"
#include "dsp/WaveformTable.h"

namespace corvane
{
namespace
{
template <typename Table, typename Field>
juce::StringArray collect (const Table& table, Field field)
{
    juce::StringArray list;
    for (const auto& row : table)
        list.add (field (row));
    return list;
}
} // namespace

const juce::StringArray detuneModeChoices { "ct", "hz" };
const juce::StringArray oscRelationChoices { "free", "edit", "follow" };
const juce::StringArray subModeChoices { "sine", "pd" };
const juce::StringArray subOctaveChoices { "-2", "-1", "0", "+1", "+2" };
const juce::StringArray subRoutingChoices { "drive blend", "clean post" };
const juce::StringArray noiseColourChoices { "white", "pink", "brown" };
const juce::StringArray mixModeChoices { "mix", "ring" };
const juce::StringArray driveModeChoices { "soft", "diode", "fold" };
const juce::StringArray drivePositionChoices { "pre filter", "post filter" };
const juce::StringArray feedbackPositionChoices { "pre drive", "post filter" };
const juce::StringArray filterModelChoices { "ladder", "diode", "state", "phase" };
const juce::StringArray phaseModeChoices { "free", "1st", "per" };
const juce::StringArray stereoModeChoices { "wide", "mono" };
const juce::StringArray octaveChoices { "-2", "-1", "0", "+1", "+2" };
const juce::StringArray lfoShapeChoices { "sine", "tri", "sqr", "s&h" };
const juce::StringArray lfoSyncChoices { "free", "sync" };
const juce::StringArray lfoRetrigChoices { "free", "retrig" };
const juce::StringArray bandModeChoices { "follow", "soft", "diode", "fold" };
const juce::StringArray modFxModeChoices { "chorus", "flanger", "phaser" };
const juce::StringArray delayModeChoices { "stereo", "ping-pong" };
const juce::StringArray ditherChoices { "off", "tpdf" };
const juce::StringArray keyChoices { "c", "c#", "d", "d#", "e", "f", "f#", "g", "g#", "a", "a#", "b" };
const juce::StringArray scaleChoices { "chromatic", "major",  "minor",      "harm minor", "dorian",     "phrygian",
                                       "lydian",    "mixolydian", "locrian", "pent major", "pent minor", "blues" };
const juce::StringArray performModeChoices { "off", "sequencer", "arp" };
const juce::StringArray holdReleaseModeChoices { "stop", "finish loop", "latch" };
const juce::StringArray syncDivisionChoices { "1/4", "1/4t", "1/8", "1/8t", "1/16", "1/16t", "1/32" };
const juce::StringArray arpModeChoices { "up", "down", "up-down", "random", "as played" };
const juce::StringArray matrixModeChoices { "up", "down", "bidir", "abs" };
const juce::StringArray matrixCurveChoices { "lin", "exp" };

juce::StringArray makeWaveformChoices()
{
    return collect (dsp::waveformTable, [] (const dsp::WaveformInfo& wave) { return wave.id; });
}

const juce::StringArray waveformChoices = makeWaveformChoices();
const juce::StringArray modSourceChoices = collect (dsp::modSourceNames, [] (const char* name) { return name; });
const juce::StringArray modDestinationChoices =
    collect (dsp::modDestinationTable, [] (const dsp::ModDestinationInfo& info) { return info.entry; });
const juce::StringArray modDestinationLabels =
    collect (dsp::modDestinationTable, [] (const dsp::ModDestinationInfo& info) { return info.label; });
} // namespace corvane
