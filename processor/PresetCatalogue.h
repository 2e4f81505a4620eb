#pragma once

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace corvane::presets
{
/** One factory preset as the manifest describes it. */
struct PresetEntry
{
    juce::String xml;
    juce::String displayName;
    bool flagship = false;
    juce::String description;
    std::vector<juce::String> tags;
    std::vector<std::pair<juce::String, juce::String>> signature;
    juce::String preview;
    bool available = false;
};

struct Category
{
    juce::String id;
    juce::String name;
    int displayCount = 0;
    std::vector<PresetEntry> presets;
};

/** The factory presets by category, read from the embedded manifest. Problems are logged, never fatal. */
class Catalogue
{
public:
    /** Reads the embedded "manifest_xml"; an empty catalogue when it is missing or broken. */
    static Catalogue loadEmbedded();

    /** Reads a manifest from its bytes (the text of an XML document). */
    static Catalogue fromManifestData (const char* data, int size);

    std::vector<const PresetEntry*> allEntries() const;
    const PresetEntry* findByXml (const juce::String& fileName) const;
    int totalPresetCount() const;

    std::vector<Category> categories;
};
} // namespace corvane::presets
