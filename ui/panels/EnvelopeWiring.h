#pragma once

#include "ui/panels/AdsrEnvelopeEditor.h"
#include "ui/panels/ControlBinding.h"

namespace corvane::ui::widgets
{
/** Wires the editor's attack, decay, sustain and release knobs, in that order, to prefix + "Attack",
    "Decay", "Sustain" and "Release"; the editor keeps its own attachments. */
void wireEnvelopeKnobs (AdsrEnvelopeEditor& editor, ControlBindings& bindings, const juce::String& prefix);
} // namespace corvane::ui::widgets
