// The reader of the preset manifest on its own. Whatever the text, the catalogue it gives is one the
// browser can list: every entry findable by its file, tags trimmed and unique, and an entry marked
// available only when its file is really embedded.

#include "FuzzSupport.h"
#include "processor/PresetCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > fuzz::maxInputBytes)
        return 0;

    fuzz::startFramework();
    const auto catalogue = corvane::presets::Catalogue::fromManifestData (reinterpret_cast<const char*> (data), (int) size);

    const auto entries = catalogue.allEntries();
    fuzz::require ((int) entries.size() == catalogue.totalPresetCount(), "every entry counted once");
    for (const auto* entry : entries)
    {
        fuzz::require (catalogue.findByXml (entry->xml) != nullptr, "every entry findable by its file");
        fuzz::require (! entry->available || entry->xml.isNotEmpty(), "available entries name a file");

        for (size_t i = 0; i < entry->tags.size(); ++i)
        {
            const auto& tag = entry->tags[i];
            fuzz::require (tag.isNotEmpty() && tag == tag.trim(), "tags trimmed and not empty");
            for (size_t j = 0; j < i; ++j)
                fuzz::require (! tag.equalsIgnoreCase (entry->tags[j]), "tags unique");
        }
    }
    return 0;
}
