#pragma once

#include <juce_core/juce_core.h>

namespace corvane
{
// Entry lists of the choice parameters. The entry's position is the parameter's index value;
// the texts are what the parameters report and what menus show. Built once at start-up.
extern const juce::StringArray detuneModeChoices;
extern const juce::StringArray oscRelationChoices;
extern const juce::StringArray subModeChoices;
extern const juce::StringArray subOctaveChoices;
extern const juce::StringArray subRoutingChoices;
extern const juce::StringArray noiseColourChoices;
extern const juce::StringArray mixModeChoices;
extern const juce::StringArray driveModeChoices;
extern const juce::StringArray drivePositionChoices;
extern const juce::StringArray feedbackPositionChoices;
extern const juce::StringArray filterModelChoices;
extern const juce::StringArray phaseModeChoices;
extern const juce::StringArray stereoModeChoices;
extern const juce::StringArray octaveChoices;
extern const juce::StringArray lfoShapeChoices;
extern const juce::StringArray lfoSyncChoices;
extern const juce::StringArray lfoRetrigChoices;
extern const juce::StringArray bandModeChoices;
extern const juce::StringArray modFxModeChoices;
extern const juce::StringArray delayModeChoices;
extern const juce::StringArray ditherChoices;
extern const juce::StringArray keyChoices;
extern const juce::StringArray scaleChoices;
extern const juce::StringArray performModeChoices;
extern const juce::StringArray holdReleaseModeChoices;
extern const juce::StringArray syncDivisionChoices;
extern const juce::StringArray arpModeChoices;
extern const juce::StringArray matrixModeChoices;
extern const juce::StringArray matrixCurveChoices;

/** The wave keys, in wave order. */
extern const juce::StringArray waveformChoices;
/** The 17 modulation sources; index = source number, 0 is "off". */
extern const juce::StringArray modSourceChoices;
/** The 59 modulation destinations in lower case; index = destination number, 0 is "off". */
extern const juce::StringArray modDestinationChoices;
/** The same destinations in upper case, some shortened, for route summaries. */
extern const juce::StringArray modDestinationLabels;

/** A new list of the ten wave keys, in wave order. */
juce::StringArray makeWaveformChoices();
} // namespace corvane
