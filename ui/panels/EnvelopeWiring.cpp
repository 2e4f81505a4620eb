#include "ui/panels/EnvelopeWiring.h"

#include "dsp/ModulationTables.h"
#include "ui/matrix/KnobWiring.h"

namespace corvane::ui::widgets
{
void wireEnvelopeKnobs (AdsrEnvelopeEditor& editor, CorvaneAudioProcessor& processor, const juce::String& prefix)
{
    const char* const stages[] = { "Attack", "Decay", "Sustain", "Release" };
    const auto knobs = editor.knobs();
    for (size_t i = 0; i < 4; ++i)
    {
        const auto id = prefix + stages[i];
        matrix::wireKnob (*knobs[i], processor, id, dsp::destinationIndexForParameter (id));
    }
}
} // namespace corvane::ui::widgets
