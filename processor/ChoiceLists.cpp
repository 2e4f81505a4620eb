/*
 * Builds the text list of each choice parameter once, during static initialisation, from the
 * engine's tables. Each C string is read as UTF-8, and each list keeps the order of its source, so
 * an entry's position is its index value. Plain entry arrays give one list each, while the wave
 * and modulation-destination tables give one list per field picked from their rows.
 */
#include "processor/ChoiceLists.h"

#include "dsp/ParameterTable.h"

namespace corvane
{
namespace
{
// Walks the rows in order and turns the text that field picks from each row into a juce::String.
// An empty table gives an empty list.
template <typename Table, typename Field>
juce::StringArray collect (const Table& table, Field field)
{
    juce::StringArray list;
    for (const auto& row : table)
        list.add (juce::String::fromUTF8 (field (row)));
    return list;
}

// N is deduced from the array, so every entry of the fixed-size array is taken. The entries are
// already strings, so the picker hands each one back unchanged.
template <size_t N>
juce::StringArray entriesOf (const char* const (&entries)[N])
{
    return collect (entries, [] (const char* entry) { return entry; });
}
} // namespace

namespace Choices = dsp::Choices;

const juce::StringArray detuneModeChoices = entriesOf (Choices::detuneMode);
const juce::StringArray oscRelationChoices = entriesOf (Choices::oscRelation);
const juce::StringArray subModeChoices = entriesOf (Choices::subMode);
// Built from the same array as octaveChoices, so the two lists hold the same entries.
const juce::StringArray subOctaveChoices = entriesOf (Choices::octaves);
const juce::StringArray subRoutingChoices = entriesOf (Choices::subRouting);
const juce::StringArray noiseColourChoices = entriesOf (Choices::noiseColour);
const juce::StringArray mixModeChoices = entriesOf (Choices::mixMode);
const juce::StringArray driveModeChoices = entriesOf (Choices::driveMode);
const juce::StringArray drivePositionChoices = entriesOf (Choices::drivePosition);
const juce::StringArray feedbackPositionChoices = entriesOf (Choices::feedbackPosition);
const juce::StringArray filterModelChoices = entriesOf (Choices::filterModel);
const juce::StringArray phaseModeChoices = entriesOf (Choices::phaseMode);
const juce::StringArray stereoModeChoices = entriesOf (Choices::stereoMode);
const juce::StringArray octaveChoices = entriesOf (Choices::octaves);
const juce::StringArray lfoShapeChoices = entriesOf (Choices::lfoShape);
const juce::StringArray lfoSyncChoices = entriesOf (Choices::lfoSync);
const juce::StringArray lfoRetrigChoices = entriesOf (Choices::lfoRetrig);
const juce::StringArray bandModeChoices = entriesOf (Choices::bandMode);
const juce::StringArray modFxModeChoices = entriesOf (Choices::modFxMode);
const juce::StringArray delayModeChoices = entriesOf (Choices::delayMode);
const juce::StringArray ditherChoices = entriesOf (Choices::dither);
const juce::StringArray keyChoices = entriesOf (Choices::key);
const juce::StringArray scaleChoices = entriesOf (Choices::scale);
const juce::StringArray performModeChoices = entriesOf (Choices::performMode);
const juce::StringArray holdReleaseModeChoices = entriesOf (Choices::holdReleaseMode);
const juce::StringArray syncDivisionChoices = entriesOf (Choices::syncDivision);
const juce::StringArray arpModeChoices = entriesOf (Choices::arpMode);
const juce::StringArray matrixModeChoices = entriesOf (Choices::matrixMode);
const juce::StringArray matrixCurveChoices = entriesOf (Choices::matrixCurve);

// Builds a fresh list from the wave table on each call; waveformChoices keeps one built at
// start-up.
juce::StringArray makeWaveformChoices()
{
    return collect (dsp::waveformTable, [] (const dsp::WaveformInfo& wave) { return wave.id; });
}

const juce::StringArray waveformChoices = makeWaveformChoices();
const juce::StringArray modSourceChoices = entriesOf (Choices::modSource);
// Both this list and the labels below walk the same table in the same order, so index n names the
// same destination in each.
const juce::StringArray modDestinationChoices =
    collect (dsp::modDestinationTable, [] (const dsp::ModDestinationInfo& info) { return info.entry; });
const juce::StringArray modDestinationLabels =
    collect (dsp::modDestinationTable, [] (const dsp::ModDestinationInfo& info) { return info.label; });
} // namespace corvane
