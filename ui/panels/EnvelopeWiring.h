#pragma once

#include "ui/panels/AdsrEnvelopeEditor.h"

class CorvaneAudioProcessor;

namespace corvane::ui::widgets
{
/** Wires the editor's attack, decay, sustain and release knobs, in that order, to the destinations of
    prefix + "Attack", "Decay", "Sustain" and "Release". */
void wireEnvelopeKnobs (AdsrEnvelopeEditor& editor, CorvaneAudioProcessor& processor, const juce::String& prefix);
} // namespace corvane::ui::widgets
