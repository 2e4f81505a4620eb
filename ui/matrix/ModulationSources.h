#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace corvane::ui::matrix
{
/** One modulation source as the editor names it; the row index is the source id, which is also the
    choice index of a slot's source parameter. */
struct ModulationSourceInfo
{
    int id;
    const char* key;        // drag payload of source chips
    const char* name;       // menus and tooltips
    const char* shortLabel; // routing rows
    const char* upperLabel; // preset summary
    const char* chipLabel;  // footer chips
};

inline constexpr int modulationSourceCount = 17;
/** Sources a knob takes from a drop or its "Modulate from" menu: velocity .. DCW env osc 2. */
inline constexpr int firstMenuSource = 1, lastMenuSource = 7;

extern const std::array<ModulationSourceInfo, modulationSourceCount> modulationSources;

/** The row whose key equals `key` exactly, or null. */
const ModulationSourceInfo* findModulationSource (const juce::String& key);

/** The source's colour in the current theme; off and out-of-range ids take the ring colour. */
juce::Colour sourceColour (int source);

/** The names of the "Modulate from" entries, in source order. */
juce::StringArray menuSourceNames();
} // namespace corvane::ui::matrix
