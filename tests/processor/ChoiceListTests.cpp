/*
 * Pins the exact entries of every choice list, the waveform table's names, the modulation
 * destination list and its labels, the mapping from parameter id to destination and the LFO sync
 * division table. Because each check compares order, count and spelling, any renamed, added or
 * reordered entry fails one of them. These lists are read by index elsewhere, so a change to any
 * of them also changes what stored indices mean.
 */
#include "dsp/LfoSyncDivisions.h"
#include "dsp/ModulationTables.h"
#include "dsp/ParameterTable.h"
#include "dsp/WaveformTable.h"
#include "processor/ChoiceLists.h"
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <limits>

#include <set>

using namespace corvane;

TEST (ChoiceLists, Entries)
{
    // Each list is joined with '|' and compared whole, so one test covers order, count and
    // spelling.
    const std::pair<const juce::StringArray*, const char*> lists[] = {
        { &detuneModeChoices, "ct|hz" },
        { &oscRelationChoices, "free|edit|follow" },
        { &subModeChoices, "sine|pd" },
        { &subOctaveChoices, "-2|-1|0|+1|+2" },
        { &subRoutingChoices, "drive blend|clean post" },
        { &noiseColourChoices, "white|pink|brown" },
        { &mixModeChoices, "mix|ring" },
        { &driveModeChoices, "soft|diode|fold" },
        { &drivePositionChoices, "pre filter|post filter" },
        { &feedbackPositionChoices, "pre drive|post filter" },
        { &filterModelChoices, "ladder|diode|state|phase" },
        { &phaseModeChoices, "free|1st|per" },
        { &stereoModeChoices, "wide|mono" },
        { &octaveChoices, "-2|-1|0|+1|+2" },
        { &lfoShapeChoices, "sine|tri|sqr|s&h" },
        { &lfoSyncChoices, "free|sync" },
        { &lfoRetrigChoices, "free|retrig" },
        { &bandModeChoices, "follow|soft|diode|fold" },
        { &modFxModeChoices, "chorus|flanger|phaser" },
        { &delayModeChoices, "stereo|ping-pong" },
        { &ditherChoices, "off|tpdf" },
        { &keyChoices, "c|c#|d|d#|e|f|f#|g|g#|a|a#|b" },
        { &scaleChoices, "chromatic|major|minor|harm minor|dorian|phrygian|lydian|mixolydian|locrian|pent major|"
                         "pent minor|blues" },
        { &performModeChoices, "off|sequencer|arp" },
        { &holdReleaseModeChoices, "stop|finish loop|latch" },
        { &syncDivisionChoices, "1/4|1/4t|1/8|1/8t|1/16|1/16t|1/32" },
        { &arpModeChoices, "up|down|up-down|random|as played" },
        { &matrixModeChoices, "up|down|bidir|abs" },
        { &matrixCurveChoices, "lin|exp" },
        { &waveformChoices, "saw|square|pulse|sinepulse|halfsine|ressaw|restriangle|restrapezoid|pwm|respulse" },
        { &modSourceChoices, "off|velocity|key|mod wheel|aftertouch|lfo 1|dcw env osc 1|dcw env osc 2|filter env|"
                             "amp env|note random|smooth random|beat phase|macro 1|macro 2|macro 3|macro 4" },
    };

    for (const auto& [list, joined] : lists)
        EXPECT_EQ (list->joinIntoString ("|"), joined);

    // The built array must equal the stored one entry for entry.
    EXPECT_EQ (makeWaveformChoices(), waveformChoices);
}

TEST (ChoiceLists, WaveformTableNamesEachWave)
{
    // Each row holds id, short name and display name, in table order; the wave field must equal
    // its row index.
    const char* rows[][3] = {
        { "saw", "SAW", "Sawtooth" },
        { "square", "SQR", "Square" },
        { "pulse", "PLS", "Pulse" },
        { "sinepulse", "SPLS", "Short pulse" },
        { "halfsine", "HALF", "Half sine" },
        { "ressaw", "RSAW", "Resonant saw" },
        { "restriangle", "RTRI", "Resonant triangle" },
        { "restrapezoid", "RTRP", "Resonant trapezoid" },
        { "pwm", "PWM", "Pulse-width modulation" },
        { "respulse", "RPLS", "Resonant pulse" },
    };

    // Asserted first, so the loop never reads past either array.
    ASSERT_EQ (dsp::waveformTable.size(), std::size (rows));
    for (size_t i = 0; i < std::size (rows); ++i)
    {
        const auto& wave = dsp::waveformTable[i];
        EXPECT_EQ ((int) wave.wave, (int) i);
        EXPECT_STREQ (wave.id, rows[i][0]);
        EXPECT_STREQ (wave.shortName, rows[i][1]);
        EXPECT_STREQ (wave.displayName, rows[i][2]);
    }
}

TEST (ChoiceLists, DestinationsAndTheirLabels)
{
    // 59 destinations; a few fixed indices are spot-checked because other code refers to them by
    // number.
    ASSERT_EQ (modDestinationChoices.size(), 59);
    ASSERT_EQ (modDestinationLabels.size(), 59);
    EXPECT_EQ (modDestinationChoices[0], "off");
    EXPECT_EQ (modDestinationChoices[3], "amp");
    EXPECT_EQ (modDestinationChoices[7], "pitch");
    EXPECT_EQ (modDestinationChoices[58], "osc2 fine");

    // Labels are the entries in upper case, except a few shortened ones.
    const std::map<int, const char*> shortened = {
        { 11, "OSC2 HZ" },  { 34, "EQ NOTCH" }, { 35, "OSC1 ATK" }, { 36, "OSC1 DEC" }, { 37, "OSC1 SUS" },
        { 38, "OSC1 REL" }, { 39, "OSC2 ATK" }, { 40, "OSC2 DEC" }, { 41, "OSC2 SUS" }, { 42, "OSC2 REL" },
    };
    for (int i = 0; i < 59; ++i)
    {
        const auto found = shortened.find (i);
        // Example: index 11 must read "OSC2 HZ" rather than its entry in upper case.
        const auto expected = found != shortened.end() ? juce::String (found->second)
                                                       : modDestinationChoices[i].toUpperCase();
        EXPECT_EQ (modDestinationLabels[i], expected) << i;
    }
}

TEST (ModulationTables, DestinationIndexForParameter)
{
    // Lookup is exact. Empty ids, ids with changed case or a trailing space, unknown ids and
    // matrix depth parameters all give 0, the off destination.
    const std::pair<const char*, int> cases[] = {
        { "filterCutoff", 1 }, { "ampAttack", 43 },      { "macro3Value", 53 },       { "osc2Fine", 58 },
        { "osc2DetuneHz", 11 }, { "drive", 2 },          { "postEqNotchHz", 34 },     { "osc1DcwRelease", 38 },
        { "", 0 },              { "FilterCutoff", 0 },   { "mod1Target1Depth", 0 },   { "filterCutoff ", 0 },
        { "nonsense", 0 },
    };

    for (const auto& [id, destination] : cases)
        EXPECT_EQ (dsp::destinationIndexForParameter (id), destination) << "\"" << id << "\"";
}

TEST (ModulationTables, EveryModulatableParameterMapsToItsOwnDestination)
{
    // A full processor is built so that each row's id can be checked against the real parameter
    // tree.
    CorvaneAudioProcessor processor;

    // With 56 rows and 56 distinct destinations, no two rows share one; since 59 minus the three
    // excluded below leaves 56, every other destination is covered.
    ASSERT_EQ (dsp::parameterDestinationTable.size(), 56u);
    std::set<int> destinations;
    for (const auto& row : dsp::parameterDestinationTable)
    {
        EXPECT_NE (processor.apvts.getParameter (row.parameterId), nullptr) << row.parameterId;
        EXPECT_EQ (dsp::destinationIndexForParameter (row.parameterId), row.destination);
        destinations.insert (row.destination);
    }

    // Off, amp and pitch are reached only through the matrix's destination parameters.
    EXPECT_EQ (destinations.size(), 56u);
    for (int unmapped : { 0, 3, 7 })
        EXPECT_EQ (destinations.count (unmapped), 0u) << unmapped;
}

TEST (ModulationTables, LfoSyncDivisionsRunFromWholeToThirtySecondNotes)
{
    // 10 divisions, from 1/1 at the front to 1/32 at the back.
    ASSERT_EQ (dsp::lfoSyncDivisions.size(), 10u);
    EXPECT_STREQ (dsp::lfoSyncDivisions.front().label, "1/1");
    EXPECT_STREQ (dsp::lfoSyncDivisions.back().label, "1/32");

    // Each label 1/n lasts 4/n beats.
    for (const auto& division : dsp::lfoSyncDivisions)
    {
        // Example: "1/8" gives a denominator of 8, so 4 / 8 = 0.5 beats; "1/1" lasts 4 beats.
        const auto denominator = juce::String (division.label).fromFirstOccurrenceOf ("/", false, false).getFloatValue();
        EXPECT_FLOAT_EQ (division.beats, 4.0f / denominator) << division.label;
    }

    // The knob's position picks the nearest row; the ends hold whatever lies beyond them.
    struct Row { float position; const char* label; };
    // 0.05 must stay on the first row and 0.06 move to the second; positions outside 0 to 1 clamp
    // to an end row, and NaN gives the first.
    const Row rows[] = { { 0.0f, "1/1" }, { 0.05f, "1/1" }, { 0.06f, "1/2" }, { 0.5f, "1/8" }, { 1.0f, "1/32" },
                         { -3.0f, "1/1" }, { 7.0f, "1/32" }, { std::numeric_limits<float>::quiet_NaN(), "1/1" } };
    for (const auto& row : rows)
        EXPECT_STREQ (dsp::lfoSyncDivisionAt (row.position).label, row.label) << row.position;
}
