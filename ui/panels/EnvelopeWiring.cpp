/*
 * Binds the four knobs the editor returns to the prefix-named parameters. It indexes 0..3, so
 * knobs() needs at least four entries.
 */
#include "ui/panels/EnvelopeWiring.h"

namespace corvane::ui::widgets
{
void wireEnvelopeKnobs (AdsrEnvelopeEditor& editor, ControlBindings& bindings, const juce::String& prefix)
{
    const char* const stages[] = { "Attack", "Decay", "Sustain", "Release" };
    const auto knobs = editor.knobs();
    for (size_t i = 0; i < 4; ++i)
        bindings.wireAttached (*knobs[i], prefix + stages[i]);
}
} // namespace corvane::ui::widgets
