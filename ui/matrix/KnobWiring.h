#pragma once

#include "widgets/Knob.h"
#include "widgets/ScrubField.h"

#include <vector>

class CorvaneAudioProcessor;

namespace corvane::ui
{
class ControlRegistry;
}

namespace corvane::ui::matrix
{
/** Registers the knob as the destination in its editor's registry and installs every modulation
    callback (drops, "Modulate from", summary and removal, depth edits, overlays, ring colour,
    MIDI learn, "Reveal in matrix"). Wiring again replaces the callbacks and the destination. */
void wireKnob (halvet::widgets::Knob& knob, CorvaneAudioProcessor& processor, const juce::String& paramId, int destination);
void wireScrubField (halvet::widgets::ScrubField& field, CorvaneAudioProcessor& processor, const juce::String& paramId,
                     int destination);

/** "Modulating: <source> · +<n> %" for the first slot of a playing-gesture source (velocity .. DCW env
    osc 2) that reaches destination with a depth that counts; empty otherwise. */
juce::String describeModulationFor (CorvaneAudioProcessor& processor, int destination);
std::vector<halvet::widgets::ModulationOverlay> modulationOverlaysFor (CorvaneAudioProcessor& processor, int destination);
juce::Colour ringColourFor (CorvaneAudioProcessor& processor, int destination);

void pruneKnobRegistrations (ControlRegistry& registry);
void pruneScrubFieldRegistrations (ControlRegistry& registry);
void pruneKnobRegistrations();
void pruneScrubFieldRegistrations();
} // namespace corvane::ui::matrix
