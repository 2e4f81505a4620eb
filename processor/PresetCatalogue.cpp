/*
 * Reads the embedded preset manifest into a Catalogue of categories, each holding preset entries.
 * loadEmbedded fetches the "manifest_xml" resource and hands its bytes to fromManifestData, which
 * checks the root tag and calls readCategory for each category child; readCategory calls readEntry
 * for each preset child. Tag names match case-insensitively, and other children are skipped.
 * Problems are logged and reading carries on, so a flawed entry is still listed. The lookup
 * methods walk categories and entries in manifest order.
 */
#include "processor/PresetCatalogue.h"

#include "processor/StateIO.h"

#include <BinaryData.h>

namespace corvane::presets
{
namespace
{
    void log (const juce::String& line) { juce::Logger::writeToLog ("preset manifest: " + line); }

    // Resource names are file names with dots turned into underscores, so "init_clean.xml" looks
    // up "init_clean_xml". An empty name is refused before any lookup, and a resource of size 0
    // counts as absent.
    bool isEmbedded (const juce::String& fileName)
    {
        int size = 0;
        return fileName.isNotEmpty()
               && BinaryData::getNamedResource (fileName.replace (".", "_").toRawUTF8(), size) != nullptr && size > 0;
    }

    // Only the first matching child counts, so a second description, tags, signature or preview
    // element under the same preset is ignored.
    juce::XmlElement* firstChild (const juce::XmlElement& parent, const juce::String& tag)
    {
        for (auto* child : parent.getChildIterator())
            if (child->getTagName().equalsIgnoreCase (tag))
                return child;
        return nullptr;
    }

    // Duplicates are compared case-insensitively and the first spelling wins: " Bass " followed by
    // "bass" leaves the single tag "Bass".
    void addTag (std::vector<juce::String>& tags, const juce::String& text)
    {
        const auto tag = text.trim();
        if (tag.isEmpty())
            return;
        for (const auto& existing : tags)
            if (existing.equalsIgnoreCase (tag))
                return;
        tags.push_back (tag);
    }

    void addTagList (std::vector<juce::String>& tags, const juce::String& text)
    {
        // Semicolons count as commas, so "pad; warm,pad" gives "pad" and "warm". Empty pieces from
        // ",," are dropped by addTag.
        for (const auto& piece : juce::StringArray::fromTokens (text.replace (";", ","), ",", {}))
            addTag (tags, piece);
    }

    // When the element has tag children, each one gives its name attribute, or its text if it has
    // none, and the element's loose text is ignored. Only without any tag child is the whole text
    // split as a list.
    void readTagsElement (std::vector<juce::String>& tags, const juce::XmlElement& element)
    {
        bool anyTagChild = false;
        for (auto* child : element.getChildIterator())
        {
            if (! child->getTagName().equalsIgnoreCase ("tag"))
                continue;
            anyTagChild = true;
            addTag (tags, child->hasAttribute ("name") ? child->getStringAttribute ("name") : child->getAllSubText());
        }

        if (! anyTagChild)
            addTagList (tags, element.getAllSubText());
    }

    // An entry missing xml or displayName is logged but still returned and kept in its category.
    PresetEntry readEntry (const juce::XmlElement& element)
    {
        PresetEntry entry;
        entry.xml = element.getStringAttribute ("xml");
        entry.displayName = element.getStringAttribute ("displayName");
        entry.flagship = element.getBoolAttribute ("flagship", false);

        if (entry.xml.isEmpty())
            log ("entry '" + entry.displayName + "' missing xml attribute");
        if (entry.displayName.isEmpty())
            log ("entry with xml='" + entry.xml + "' missing displayName attribute");

        if (auto* description = firstChild (element, "description"))
            entry.description = description->getAllSubText().trim();

        // Tags from the attribute come first, then those from the tags element, merged without
        // duplicates.
        addTagList (entry.tags, element.getStringAttribute ("tags"));
        if (auto* tags = firstChild (element, "tags"))
            readTagsElement (entry.tags, *tags);

        if (auto* signature = firstChild (element, "signature"))
        {
            for (auto* pair : signature->getChildIterator())
                if (pair->getTagName().equalsIgnoreCase ("pair"))
                    entry.signature.emplace_back (pair->getStringAttribute ("label"), pair->getStringAttribute ("value"));

            // A count other than 0 or 6 is only logged; the pairs read are kept as they are.
            const auto count = (int) entry.signature.size();
            if (count != 0 && count != 6)
                log ("'" + entry.displayName + "' has " + juce::String (count) + " signature pairs (expected 0 or 6)");
        }

        if (auto* preview = firstChild (element, "preview"))
            entry.preview = preview->getStringAttribute ("src");

        // Availability depends only on whether the named resource exists. The preset itself is not
        // parsed here, so an embedded file that fails to parse still counts as available.
        entry.available = isEmbedded (entry.xml);
        if (! entry.available)
            log ("referenced xml '" + entry.xml + "' not available " + juce::String::fromUTF8 ("\xe2\x80\x94")
                 + " entry '" + entry.displayName + "' marked unavailable");
        return entry;
    }

    Category readCategory (const juce::XmlElement& element)
    {
        Category category;
        category.id = element.getStringAttribute ("id");
        category.name = element.getStringAttribute ("name");
        category.displayCount = element.getIntAttribute ("displayCount", 0);

        if (category.id.isEmpty())
            log ("category missing id");
        if (category.name.isEmpty())
            log ("category '" + category.id + "' missing name");

        for (auto* child : element.getChildIterator())
            if (child->getTagName().equalsIgnoreCase ("preset"))
                category.presets.push_back (readEntry (*child));
        return category;
    }
} // namespace

Catalogue Catalogue::loadEmbedded()
{
    int size = 0;
    const auto* data = BinaryData::getNamedResource ("manifest_xml", size);
    // A resource of size 0 is treated the same as a missing one.
    if (data == nullptr || size <= 0)
    {
        log ("manifest_xml not embedded in BinaryData");
        return {};
    }
    return fromManifestData (data, size);
}

Catalogue Catalogue::fromManifestData (const char* data, int size)
{
    Catalogue catalogue;
    // A parse failure or a wrong root tag gives an empty catalogue, never a partial one.
    const auto root = parseXmlText (data, size);
    if (root == nullptr)
    {
        log ("failed to parse embedded manifest_xml");
        return catalogue;
    }

    if (! root->getTagName().equalsIgnoreCase ("presetManifest"))
    {
        log ("root element is '" + root->getTagName() + "', expected 'presetManifest'");
        return catalogue;
    }

    for (auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("category"))
            catalogue.categories.push_back (readCategory (*child));
    return catalogue;
}

// The pointers point into the category vectors. They stay valid only while this catalogue lives
// and its categories are not changed.
std::vector<const PresetEntry*> Catalogue::allEntries() const
{
    std::vector<const PresetEntry*> entries;
    for (const auto& category : categories)
        for (const auto& entry : category.presets)
            entries.push_back (&entry);
    return entries;
}

// The match is exact and case-sensitive, unlike the tag handling. When two entries share a file
// name, the first in manifest order wins.
const PresetEntry* Catalogue::findByXml (const juce::String& fileName) const
{
    for (const auto& category : categories)
        for (const auto& entry : category.presets)
            if (entry.xml == fileName)
                return &entry;
    return nullptr;
}

// Unavailable entries are counted too.
int Catalogue::totalPresetCount() const
{
    int count = 0;
    for (const auto& category : categories)
        count += (int) category.presets.size();
    return count;
}
} // namespace corvane::presets
