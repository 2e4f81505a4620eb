#pragma once

#include "processor/MacroBank.h"
#include "processor/PresetCatalogue.h"
#include "processor/Presets.h"
#include "processor/XmlReader.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace corvane::ui::views
{
struct SummaryRoute
{
    juce::String sourceLabel;
    juce::String destinationLabel;
    float depth = 0.0f;
};

struct MacroSnapshot
{
    juce::String name;
    juce::String destination { "UNASSIGNED" };
    float depth = 0.0f;
    float value = 0.0f;
    bool assigned = false;
};

/** What the browser shows and searches of a preset, worked out from its stored state without loading it. */
struct PresetSummary
{
    static constexpr size_t maxRoutes = 5;

    PresetSummary();

    /** Adds the word trimmed and in capitals, unless that is empty or already held. */
    void addKeyword (const juce::String& word);

    std::vector<juce::String> keywords;
    std::vector<juce::String> chips;
    std::vector<SummaryRoute> routes;
    std::array<MacroSnapshot, MacroBank::numMacros> macros;
    juce::String author, date, pack;
};

/** A user entry names its file by full path; a factory entry names an embedded resource. Factory names
    are never looked up as files, so a file beside the working directory cannot stand in for one. */
bool isUserEntry (const presets::PresetEntry& entry);

using presets::maximumPresetFileBytes;

/** A user preset file, parsed: regular files only, at most the size the processor reads. With an
    excerpt, read and refused as a whole, but only what the excerpt names is built. */
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file, const presets::XmlExcerpt* excerpt = nullptr);
/** The same for a file a folder scan already found regular, with the size it found. */
std::unique_ptr<juce::XmlElement> readScannedPresetFile (const juce::File& file, juce::int64 size,
                                                         const presets::XmlExcerpt* excerpt = nullptr);

/** The entry's state XML (its file or its embedded resource); null when it cannot be read. */
std::unique_ptr<juce::XmlElement> readPresetXml (const presets::PresetEntry& entry);

/** The summary of an entry from its already parsed state (null: unreadable). */
PresetSummary summarisePreset (const presets::PresetEntry& entry, const juce::XmlElement* state);

/** All that summarisePreset reads of a state: a summary of this excerpt is the summary of the whole. */
const presets::XmlExcerpt& summaryExcerpt();

/** Reads the entry's state and summarises it; a null entry gives the defaults. */
PresetSummary summarisePreset (const presets::PresetEntry* entry);

/** The upper-case label of modulation source `number` (1 ... 16), else "SRC " and the number. */
juce::String modSourceLabel (int number);
/** The upper-case label of modulation destination `number`, else "DEST " and the number. */
juce::String modDestinationLabel (int number);
} // namespace corvane::ui::views
