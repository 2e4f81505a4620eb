// The browser's readers of a user preset file: the quick first-scan read of what the list shows and
// the full read the summary uses. Where both accept a file they list the same name, tags, description
// and preview; the summary of anything the full read accepts is usable; a file over the preset size
// limit is never read.

#include "FuzzSupport.h"
#include "ui/pages/PresetLibrary.h"

namespace
{
using namespace corvane::ui::views;

const juce::File& presetFile()
{
    static const juce::File file = fuzz::scratchFile ("Fuzzed Preset.xml");
    return file;
}

void requireUsableSummary (const PresetSummary& summary)
{
    fuzz::require (summary.routes.size() <= PresetSummary::maxRoutes, "at most the routes the card shows");
    for (const auto& macro : summary.macros)
        fuzz::require (fuzz::isFiniteIn (macro.value, 0.0f, 1.0f) && macro.name.isNotEmpty(), "macro values finite, 0 to 1, named");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& file = presetFile();
    if (! fuzz::startInputAsFile (file, data, size))
        return 0;

    const auto head = readUserPresetHead (file, (juce::int64) size);
    const auto full = readPresetFile (file);
    const auto listed = userEntryFromXml (file, head.get(), true);
    const auto read = userEntryFromXml (file, full.get(), true);
    fuzz::require ((head != nullptr) == (full != nullptr), "quick and full reads refuse the same files");
    if (full != nullptr)
    {
        fuzz::require (listed.displayName == read.displayName, "quick and full reads agree on the name");
        fuzz::require (listed.tags == read.tags, "quick and full reads agree on the tags");
        fuzz::require (listed.description == read.description, "quick and full reads agree on the description");
        fuzz::require (listed.preview == read.preview, "quick and full reads agree on the preview");
    }
    requireUsableSummary (summarisePreset (read, full.get()));

    fuzz::require (readUserPresetHead (file, maximumPresetFileBytes + 1) == nullptr, "an oversized file is never read");
    return 0;
}
