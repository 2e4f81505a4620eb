/*
 * Holds the editor's table of modulation sources and three lookups over it: a linear search by
 * drag key, a colour per source id read from the theme tokens on each call, and the names the
 * "Modulate from" menu shows. Each row's id equals its position in the array, so a source id
 * indexes the table directly and is also what callers store as a slot's source choice.
 */
#include "ui/matrix/ModulationSources.h"

#include "ui/ColourTokens.h"

namespace corvane::ui::matrix
{
// Row n must carry id n: findModulationSource hands back the row whose id callers use as the
// source, and menuSourceNames indexes the table by source id.
const std::array<ModulationSourceInfo, modulationSourceCount> modulationSources { {
    { 0, "off", "OFF", "OFF", "OFF", "OFF" },
    { 1, "velocity", "Velocity", "VEL", "VEL", "Velocity" },
    { 2, "key", "Key", "KEY", "KEY", "Key" },
    { 3, "modwheel", "Mod wheel", "MWHL", "MWHL", "Wheel" },
    { 4, "aftertouch", "Aftertouch", "AT", "AT", "After" },
    { 5, "lfo1", "LFO 1", "LFO 1", "LFO1", "LFO 1" },
    { 6, "dcw1Env", "DCW env osc 1", "DCW 1", "DCW1 ENV", "DCW 1" },
    { 7, "dcw2Env", "DCW env osc 2", "DCW 2", "DCW2 ENV", "DCW 2" },
    { 8, "filterEnv", "Filter env", "FENV", "FILTER ENV", "Filter" },
    { 9, "ampEnv", "Amp env", "AENV", "AMP ENV", "Amp" },
    { 10, "noteRandom", "Note random", "NRND", "NOTE RND", "Random" },
    { 11, "smoothRandom", "Smooth random", "SRND", "SMOOTH RND", "Smooth" },
    { 12, "beatPhase", "Beat phase", "BEAT", "BEAT", "Beat" },
    { 13, "macro1", "Macro 1", "M1", "M1", "M1" },
    { 14, "macro2", "Macro 2", "M2", "M2", "M2" },
    { 15, "macro3", "Macro 3", "M3", "M3", "M3" },
    { 16, "macro4", "Macro 4", "M4", "M4", "M4" },
} };

// Compares the key against every row in table order and returns a pointer into the static table,
// which stays valid for the program's life.
const ModulationSourceInfo* findModulationSource (const juce::String& key)
{
    for (const auto& row : modulationSources)
        if (key == row.key)
            return &row;
    return nullptr;
}

// The array holds pointers rather than colours, so each call reads the tokens as they are now; for
// example source 9 (amp env) shares velocity's colour, and ids such as -1 or 17 fall back to the
// ring colour.
juce::Colour sourceColour (int source)
{
    using namespace tokens;
    // Sources that never sound together share a colour; read at call time so themes follow.
    const juce::Colour* const bySource[modulationSourceCount] = {
        &accent::modRing,
        &source::velocity, &source::key, &source::modwheel, &source::aftertouch, &source::lfo1,
        &source::dcw1, &source::dcw2,
        &source::key, &source::velocity, &source::aftertouch, &source::modwheel, &source::lfo1,
        &accent::ember, &accent::modRing, &accent::display, &accent::live,
    };
    return source >= 0 && source < modulationSourceCount ? *bySource[source] : accent::modRing;
}

juce::StringArray menuSourceNames()
{
    juce::StringArray names;
    // Covers ids 1 through 7 inclusive, so menu entry n (counting from 0) names source n + 1.
    for (int source = firstMenuSource; source <= lastMenuSource; ++source)
        names.add (modulationSources[(size_t) source].name);
    return names;
}
} // namespace corvane::ui::matrix
