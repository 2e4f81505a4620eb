/*
 * Works out a browser summary of a preset from its stored state XML without loading it into the
 * processor. summarisePreset (entry pointer) gets the state through readPresetXml, which reads a
 * user file by absolute path or an embedded resource by name, and passes it to the overload that
 * takes the parsed state. That overload fills the header fields from attributes or child text. It
 * then builds one ParamValues index of the PARAM children, which addChips and addRoutes both read,
 * and lets addMacros walk the MACROS element. summaryExcerpt lists the names these readers use, so
 * a caller can parse only those parts of a file.
 */
#include "ui/pages/PresetSummary.h"

#include "dsp/ModulationMatrix.h"
#include "processor/ChoiceLists.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"

#include <cmath>
#include <iterator>

namespace corvane::ui::views
{
namespace
{
    constexpr int matrixSlots = dsp::ModulationMatrix::numSlots;
    constexpr int targetsPerSlot = dsp::targetsPerRow;
    // Routes whose depth magnitude is below this are left out: a depth of 0.0005 or -0.0005 adds
    // nothing, and 0.001 adds a route.
    constexpr float smallestRouteDepth = 0.001f;

    juce::String textOfChild (const juce::XmlElement& root, const char* name)
    {
        if (const auto* child = root.getChildByName (name))
            return child->getAllSubText().trim();
        return {};
    }

    // The attribute wins when it is non-empty; otherwise the trimmed text of a child element of
    // the same name is used, and the result is empty when neither has text.
    juce::String attributeOrChild (const juce::XmlElement& root, const char* name)
    {
        const auto value = root.getStringAttribute (name);
        return value.isNotEmpty() ? value : textOfChild (root, name);
    }

    // Puts a space before each capital after the first character, then upper-cases: "filterCutoff"
    // gives "FILTER CUTOFF", and a run of capitals is split letter by letter, so "LFORate" gives
    // "L F O RATE".
    juce::String spacedCapitals (const juce::String& identifier)
    {
        juce::String spaced;
        for (int i = 0; i < identifier.length(); ++i)
        {
            const auto c = identifier[i];
            if (i > 0 && c >= 'A' && c <= 'Z')
                spaced << ' ';
            spaced << juce::String::charToString (c);
        }
        return spaced.toUpperCase();
    }

    /** The state's parameter values by id (the first of duplicates), so a summary walks the state once. */
    class ParamValues
    {
    public:
        explicit ParamValues (const juce::XmlElement& state)
        {
            // Only the first PARAM with a given id is kept, even when it has no value attribute;
            // it is then stored as void, so a later duplicate with a value is still ignored and
            // the lookup falls back.
            for (const auto* param : state.getChildWithTagNameIterator ("PARAM"))
            {
                const auto id = param->getStringAttribute ("id");
                if (! values.contains (id))
                    values.set (id, param->hasAttribute ("value") ? juce::var (param->getDoubleAttribute ("value")) : juce::var());
            }
        }

        float operator() (const juce::String& id, float fallback) const
        {
            const auto stored = values[id];
            return stored.isVoid() ? fallback : (float) (double) stored;
        }

    private:
        juce::HashMap<juce::String, juce::var> values;
    };

    void addChips (PresetSummary& summary, const ParamValues& value)
    {
        // Each level counts as audible above -80. The fallbacks decide states that lack the
        // parameter: OSC 1 defaults to 0 and shows, while the other sources default to -90 and
        // stay hidden.
        const auto audible = [&value] (const char* id, float fallback) { return value (id, fallback) > -80.0f; };

        if (audible ("osc1Level", 0.0f))
            summary.chips.push_back ("OSC 1");
        if (audible ("osc2Level", -90.0f))
            summary.chips.push_back ("OSC 2");
        if (audible ("subLevel", -90.0f))
            summary.chips.push_back ("SUB");
        if (audible ("noiseLevel", -90.0f))
            summary.chips.push_back ("NOISE");
        // The filter chip shows when the filter is enabled, which is the default when unset, or
        // when the cutoff is below 18000, so a state with no filter parameters shows it.
        if (value ("filterEnabled", 1.0f) > 0.5f || value ("filterCutoff", 20000.0f) < 18000.0f)
            summary.chips.push_back ("FILTER");
        if (value ("drive", 0.0f) > 0.05f || value ("mbdEnable", 0.0f) > 0.5f)
            summary.chips.push_back ("DRIVE");

        // At most one FX chip: the loop stops at the first enabled effect.
        for (const auto* id : { "delayEnable", "reverbEnable", "crushEnable", "modFxEnable", "postEqEnable" })
        {
            if (value (id, 0.0f) > 0.5f)
            {
                summary.chips.push_back ("FX");
                break;
            }
        }
    }

    void addRoutes (PresetSummary& summary, const ParamValues& value)
    {
        // Slots and their targets are walked in order, and both loops stop once maxRoutes routes
        // are held, so later slots drop out first.
        for (int slot = 1; slot <= matrixSlots && summary.routes.size() < PresetSummary::maxRoutes; ++slot)
        {
            const auto prefix = "mod" + juce::String (slot);
            // Stored choice values are rounded to the nearest integer; a source of 0 or less means
            // the slot is off, and its targets are skipped.
            const auto source = (int) std::lround (value (prefix + "Source", 0.0f));
            if (source <= 0)
                continue;

            for (int target = 1; target <= targetsPerSlot && summary.routes.size() < PresetSummary::maxRoutes; ++target)
            {
                const auto targetPrefix = prefix + "Target" + juce::String (target);
                const auto destination = (int) std::lround (value (targetPrefix + "Dest", 0.0f));
                const auto depth = value (targetPrefix + "Depth", 0.0f);
                // The depth keeps its sign: mod2Source 5 with mod2Target1Dest 3 and
                // mod2Target1Depth -0.4 gives a route from "LFO1" to modDestinationLabel (3) at
                // -0.4.
                if (destination > 0 && std::abs (depth) >= smallestRouteDepth)
                    summary.routes.push_back ({ modSourceLabel (source), modDestinationLabel (destination), depth });
            }
        }
    }

    void addMacros (PresetSummary& summary, const juce::XmlElement& state)
    {
        const auto* macros = state.getChildByName ("MACROS");
        if (macros == nullptr)
            return;

        int counted = 0;
        for (const auto* macro : macros->getChildWithTagNameIterator ("MACRO"))
        {
            // Without an index attribute, a MACRO takes its position among the MACRO children,
            // counting skipped ones, so unindexed macros fill slots in order; a later macro with
            // the same index overwrites an earlier one.
            const auto index = macro->getIntAttribute ("index", counted);
            ++counted;
            if (index < 0 || index >= (int) summary.macros.size())
                continue;

            auto& snapshot = summary.macros[(size_t) index];
            // A missing name attribute keeps the default name; a present but empty one becomes
            // "MACRO " plus the one-based index, so index 2 gives "MACRO 3".
            auto name = macro->getStringAttribute ("name", snapshot.name);
            snapshot.name = (name.isNotEmpty() ? name : "MACRO " + juce::String (index + 1)).toUpperCase();

            const auto destination = macro->getStringAttribute ("dest").trim();
            // A destination identifier is spaced and capitalised for display, and assigned follows
            // from whether one was given; the value is clamped to 0..1, while the depth is kept as
            // stored.
            snapshot.destination = destination.isNotEmpty() ? spacedCapitals (destination) : juce::String ("UNASSIGNED");
            snapshot.depth = (float) macro->getDoubleAttribute ("depth", 0.0);
            snapshot.value = juce::jlimit (0.0f, 1.0f, (float) macro->getDoubleAttribute ("value", 0.0));
            snapshot.assigned = snapshot.destination != "UNASSIGNED";
        }
    }
} // namespace

PresetSummary::PresetSummary()
{
    const char* names[] = { "GROW", "MOTION", "WEIGHT", "AIR" };
    for (size_t k = 0; k < macros.size(); ++k)
        macros[k].name = names[k];
}

void PresetSummary::addKeyword (const juce::String& word)
{
    const auto keyword = word.trim().toUpperCase();
    if (keyword.isNotEmpty() && std::find (keywords.begin(), keywords.end(), keyword) == keywords.end())
        keywords.push_back (keyword);
}

bool isUserEntry (const presets::PresetEntry& entry) { return juce::File::isAbsolutePath (entry.xml); }

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file, const presets::XmlExcerpt* excerpt)
{
    juce::MemoryBlock bytes;
    if (! presets::readPresetFileBytes (file, bytes))
        return nullptr;
    const auto* text = static_cast<const char*> (bytes.getData());
    const auto size = (int) bytes.getSize();
    return excerpt != nullptr ? presets::parseXmlExcerpt (text, size, *excerpt) : presets::parseXmlText (text, size);
}

// A scanned size above the limit is refused without opening the file.
std::unique_ptr<juce::XmlElement> readScannedPresetFile (const juce::File& file, juce::int64 size, const presets::XmlExcerpt* excerpt)
{
    // The file may have grown or changed since the scan: the read checks its size again.
    return size <= maximumPresetFileBytes ? readPresetFile (file, excerpt) : nullptr;
}

std::unique_ptr<juce::XmlElement> readPresetXml (const presets::PresetEntry& entry)
{
    // A user entry's xml is an absolute path read from disk; any other value is the name of an
    // embedded resource.
    return isUserEntry (entry) ? readPresetFile (juce::File (entry.xml)) : presets::loadEmbeddedPresetXml (entry.xml);
}

PresetSummary summarisePreset (const presets::PresetEntry& entry, const juce::XmlElement* state)
{
    PresetSummary summary;
    // Tags are added first so they lead the keyword list; a null state adds "UNAVAILABLE" and
    // leaves every other field at its default.
    for (const auto& tag : entry.tags)
        summary.addKeyword (tag);

    if (state == nullptr)
    {
        summary.addKeyword ("UNAVAILABLE");
        return summary;
    }

    summary.author = attributeOrChild (*state, "author");
    // The modified attribute is used, or the created attribute when modified is absent; only when
    // that gives nothing are the modified and then the created child texts tried.
    summary.date = state->getStringAttribute ("modified", state->getStringAttribute ("created"));
    if (summary.date.isEmpty())
        summary.date = textOfChild (*state, "modified");
    if (summary.date.isEmpty())
        summary.date = textOfChild (*state, "created");
    summary.pack = attributeOrChild (*state, "pack");

    const ParamValues values (*state);
    addChips (summary, values);
    addRoutes (summary, values);
    addMacros (summary, *state);
    return summary;
}

const presets::XmlExcerpt& summaryExcerpt()
{
    // Built on first use and shared by every call; it names the header fields, the PARAM, MACROS
    // and MACRO elements and the attributes read from them.
    static const presets::XmlExcerpt excerpt { { "author", "modified", "created", "pack" },
                                               { "author", "modified", "created", "pack", "PARAM", "MACROS" },
                                               { "MACRO" },
                                               { "id", "value", "index", "name", "dest", "depth" } };
    return excerpt;
}

PresetSummary summarisePreset (const presets::PresetEntry* entry)
{
    if (entry == nullptr)
        return {};
    const auto state = readPresetXml (*entry);
    return summarisePreset (*entry, state.get());
}

juce::String modSourceLabel (int number)
{
    // The matrix page's upper-case source labels, until the source table is shared.
    static constexpr const char* labels[] = { "OFF",      "VEL",        "KEY",  "MWHL", "AT", "LFO1",
                                              "DCW1 ENV", "DCW2 ENV",   "FILTER ENV",   "AMP ENV",
                                              "NOTE RND", "SMOOTH RND", "BEAT", "M1",   "M2", "M3", "M4" };
    // Index 0 ("OFF") is never returned, since 0 gives the fallback; 13 gives "M1" and 17 gives
    // "SRC 17".
    if (number >= 1 && number < (int) std::size (labels))
        return labels[number];
    return "SRC " + juce::String (number);
}

juce::String modDestinationLabel (int number)
{
    // Unlike sources, destination 0 is looked up in the list; addRoutes only passes destinations
    // above 0.
    if (number >= 0 && number < modDestinationLabels.size())
        return modDestinationLabels[number];
    return "DEST " + juce::String (number);
}
} // namespace corvane::ui::views
