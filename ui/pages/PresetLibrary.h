#pragma once

#include "ui/pages/PresetSummary.h"

#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

namespace corvane::ui::views
{
/** What a search looks through and shows of one preset, worked out once per version of it. */
struct IndexedPreset
{
    PresetSummary summary;
    /** Lower case: name, description, identifier (a user file's name, never its folders), signature,
        keywords, signal-flow chips and route labels. */
    juce::String haystack;
};

/** A user entry from a preset file; an unreadable file is listed under its file name. */
presets::PresetEntry readUserPresetFile (const juce::File& file);
presets::PresetEntry userEntryFromXml (const juce::File& file, const juce::XmlElement* root, bool available);

/** What the list needs of a user preset file a folder scan found regular, with the size it found: read
    and refused as a load reads it, but only what the list shows is built (the root's name and tags, and
    its description, tags and preview children). Null: unreadable. */
std::unique_ptr<juce::XmlElement> readUserPresetHead (const juce::File& file, juce::int64 size);

juce::String searchHaystack (const presets::PresetEntry& entry, const PresetSummary& summary);

/** Keeps the entry for a search text and a tag filter (an upper-case keyword, empty for none). */
bool matchesFilter (const IndexedPreset& preset, const juce::String& query, const juce::String& tagFilter);

/** Ascending by display name, digits by value, ignoring case. */
void sortByDisplayName (std::vector<presets::PresetEntry>& entries);

struct ListedPresetFile
{
    juce::File file;
    juce::int64 size = 0;
    juce::Time modified;
};

/** The files a scan of the user folder lists: regular "*.xml" files, links only when they stay in the folder. */
std::vector<ListedPresetFile> userPresetFiles (const juce::File& folder);

/** The user presets and the search index of every preset. A rescan reads only files whose size or
    modification time changed, and of those only what the list shows (the root's name and tags, the
    description, tags and preview); a preset is summarised when it is first shown or searched, or
    ahead of that in idle time. Factory presets are summarised once per process. Message thread only. */
class PresetLibrary
{
public:
    void rescan (const juce::File& folder);

    /** Sorted by display name. A rescan replaces the vector, so pointers into it last until then. */
    const std::vector<presets::PresetEntry>& userPresets() const noexcept { return users; }

    const IndexedPreset& indexFor (const presets::PresetEntry& entry);

    /** matchesFilter on the entry's index; an empty search and tag filter keep it without reading it. */
    bool matches (const presets::PresetEntry& entry, const juce::String& query, const juce::String& tagFilter);

    /** Summarises entries not yet summarised, in order, until the budget is spent; true once all are. */
    bool indexAhead (const std::vector<const presets::PresetEntry*>& entries, juce::RelativeTime budget);

    bool isIndexed (const presets::PresetEntry& entry) const;

    /** How many files the last rescan read (the rest came from the cache). */
    int filesParsedByLastRescan() const noexcept { return parsedByLastRescan; }

private:
    struct CachedFile
    {
        juce::int64 size = 0;
        juce::Time modified;
        presets::PresetEntry entry;
        std::optional<IndexedPreset> index;
    };

    const IndexedPreset& indexUserFile (CachedFile& cached);

    std::map<juce::String, CachedFile> userCache;
    // Filtering asks for every entry on each keystroke: by address first, the vector's and the catalogue's.
    std::unordered_map<const presets::PresetEntry*, CachedFile*> byAddress;
    std::vector<presets::PresetEntry> users;
    int parsedByLastRescan = 0;
};
} // namespace corvane::ui::views
