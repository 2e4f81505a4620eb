#pragma once

#include "dsp/SilenceFloors.h"

#include <juce_core/juce_core.h>

namespace corvane::ui::widgets
{
// Value texts of the sound page's controls.
juce::String semitoneLabel (double value);
juce::String formatFineCents (double value);
/** "−∞ dB" at or below the floor, else one decimal with the Unicode minus. */
juce::String formatDecibelsAboveFloor (double decibels, double floor);
juce::String formatLevelDecibels (double decibels);    // oscillator and noise levels, floor -90 dB
juce::String formatSubLevelDecibels (double decibels); // sub level, floor where the voice silences the sub
juce::String formatDetuneCents (double cents);
juce::String formatDetuneHertz (double hertz);
juce::String formatPhaseDegrees (double degrees);
juce::String subShapeLabel (double value);
juce::String formatEnvelopeAmount (double semitones);

// The floors are where the voice makes each source silent.
inline constexpr double oscLevelFloorDb = dsp::silentLevelDb, subLevelFloorDb = dsp::silentSubDb,
                        noiseLevelFloorDb = dsp::silentLevelDb;

/** The frequency offset a detune in cents gives at 440 Hz, and back. */
double detuneCentsToHertz (double cents);
double detuneHertzToCents (double hertz);
} // namespace corvane::ui::widgets
