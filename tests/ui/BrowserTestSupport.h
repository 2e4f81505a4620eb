/*
 * Helpers for browser tests: preset documents built from id/value pairs as text or as parsed XML,
 * a catalogue entry that differs only in its tags, and a temporary folder that lives as long as
 * its object.
 */
#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace browsertest
{
using Params = std::vector<std::pair<juce::String, double>>;

/** A preset document: the root's attributes, PARAM children and any further children as text. */
inline juce::String presetText (const Params& params, const juce::String& rootAttributes = {}, const juce::String& children = {})
{
    // Root attributes go in verbatim, so they must already be valid attribute text. Each value is
    // written with juce::String's formatting of a double.
    juce::String text ("<PARAMS " + rootAttributes + ">");
    for (const auto& [id, value] : params)
        text << "<PARAM id=\"" << id << "\" value=\"" << juce::String (value) << "\"/>";
    return text + children + "</PARAMS>";
}

inline std::unique_ptr<juce::XmlElement> presetXml (const Params& params, const juce::String& rootAttributes = {},
                                                    const juce::String& children = {})
{
    return juce::parseXML (presetText (params, rootAttributes, children));
}

inline corvane::presets::PresetEntry entryWithTags (std::vector<juce::String> tags)
{
    corvane::presets::PresetEntry entry;
    entry.xml = "made_up.xml";
    entry.displayName = "made up";
    entry.tags = std::move (tags);
    entry.available = true;
    return entry;
}

/** A temporary folder, removed with the object. */
struct TempFolder
{
    // createTempFile only names an unused path. The constructor makes that path a directory, and
    // the destructor deletes it together with everything written into it.
    juce::File folder { juce::File::createTempFile ("corvane-browser") };
    TempFolder() { folder.createDirectory(); }
    ~TempFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }
};
} // namespace browsertest
