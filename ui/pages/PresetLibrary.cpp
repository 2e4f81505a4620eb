/*
 * Keeps the browser's list of user presets and builds the search index for every preset. A rescan
 * lists the folder, keeps cached entries whose size and modification time still match, and reads
 * only the changed files, and of those only the fields the list shows. The entries are then sorted
 * and mapped by address back to their cache slots. A summary and its lower-case search text are
 * built lazily by indexFor: a user file is re-read with the wider indexed excerpt, and a factory
 * preset is summarised once into a map the whole process shares. matches and indexAhead both go
 * through indexFor, so idle-time indexing and filtering fill the same cache.
 */
#include "ui/pages/PresetLibrary.h"

#include "processor/StateIO.h"
#include "processor/UserFiles.h"

#include <algorithm>

namespace corvane::ui::views
{
namespace
{
    /** The factory presets are built in and never change, so each is summarised once per process and
        the summary is shared by every editor: a host runs several, and opens a new one each time its
        window opens. Message thread only, as the library is. */
    std::map<juce::String, IndexedPreset>& factoryIndex()
    {
        // A function-local static, built on first use; std::map never moves its nodes, so the
        // references indexFor returns stay valid as more factory presets are added.
        static std::map<juce::String, IndexedPreset> index;
        return index;
    }

    // Semicolons count as commas and each piece is trimmed, so "Dark; Warm,Pad" adds "Dark",
    // "Warm" and "Pad".
    void appendSplitTags (std::vector<juce::String>& tags, const juce::String& text)
    {
        juce::StringArray pieces;
        pieces.addTokens (text.replaceCharacter (';', ','), ",", {});
        for (const auto& piece : pieces)
            tags.push_back (piece.trim());
    }

    // Tags may come as a root "tags" attribute, as a "tags" child's text, or as "tag" elements
    // inside that child. The attribute and the child are both read, so a file with both gets both
    // lists appended, duplicates kept.
    void readTags (presets::PresetEntry& entry, const juce::XmlElement& root)
    {
        if (const auto attribute = root.getStringAttribute ("tags"); attribute.isNotEmpty())
            appendSplitTags (entry.tags, attribute);

        const auto* element = root.getChildByName ("tags");
        if (element == nullptr)
            return;

        // A "tags" child without any "tag" element is split like the attribute.
        if (element->getChildByName ("tag") == nullptr)
        {
            appendSplitTags (entry.tags, element->getAllSubText());
            return;
        }
        // Each tag's "name" attribute wins, and its text is the fallback.
        for (const auto* tag : element->getChildWithTagNameIterator ("tag"))
            entry.tags.push_back (tag->getStringAttribute ("name", tag->getAllSubText()).trim());
    }

    /** What the list shows of a user preset, all that userEntryFromXml reads: no other name reaches the
        framework's string pool from a listing. */
    const presets::XmlExcerpt& listedExcerpt()
    {
        // In order: root attributes, children, descendants and child attributes. These match the
        // names userEntryFromXml and readTags read, so a name added there must be added here too.
        static const presets::XmlExcerpt excerpt { { "displayName", "tags" }, { "description", "tags", "preview" }, { "tag" },
                                                   { "name", "src" } };
        return excerpt;
    }

    /** What indexing a user preset reads: what the list shows and what its summary takes. Names beyond
        these never reach the string pool, so indexing many files stays linear as the listing does. */
    const presets::XmlExcerpt& indexedExcerpt()
    {
        // Built once by an immediately invoked lambda. The listed names come first, and summary
        // names are appended only if not already present, so "tags" appears once.
        static const auto excerpt = []
        {
            auto both = listedExcerpt();
            const auto& summary = summaryExcerpt();
            // A linear find per name is enough for lists this short.
            const auto add = [] (std::vector<std::string>& names, const std::vector<std::string>& more)
            {
                for (const auto& name : more)
                    if (std::find (names.begin(), names.end(), name) == names.end())
                        names.push_back (name);
            };
            add (both.rootAttributes, summary.rootAttributes);
            add (both.children, summary.children);
            add (both.descendants, summary.descendants);
            add (both.childAttributes, summary.childAttributes);
            return both;
        }();
        return excerpt;
    }

    IndexedPreset indexPreset (const presets::PresetEntry& entry, const juce::XmlElement* state)
    {
        IndexedPreset indexed;
        // The summary is built first because the haystack reads its keywords, chips and routes.
        indexed.summary = summarisePreset (entry, state);
        indexed.haystack = searchHaystack (entry, indexed.summary);
        return indexed;
    }
} // namespace

// Always returns an entry. With a null root only the path, the file stem as name and the
// availability are set. Otherwise each field read from the XML replaces its default only when
// present, and a missing displayName attribute keeps the stem.
presets::PresetEntry userEntryFromXml (const juce::File& file, const juce::XmlElement* root, bool available)
{
    presets::PresetEntry entry;
    entry.xml = file.getFullPathName();
    entry.displayName = files::readableFileStem (file);
    entry.available = available;
    if (root == nullptr)
        return entry;

    entry.displayName = root->getStringAttribute ("displayName", entry.displayName);
    if (const auto* description = root->getChildByName ("description"))
        entry.description = description->getAllSubText().trim();
    readTags (entry, *root);
    if (const auto* preview = root->getChildByName ("preview"))
        entry.preview = preview->getStringAttribute ("src");
    return entry;
}

presets::PresetEntry readUserPresetFile (const juce::File& file)
{
    // Reads the whole file; the entry counts as available only if the path is a regular file at
    // this moment.
    const auto root = readPresetFile (file);
    return userEntryFromXml (file, root.get(), files::isRegularFile (file));
}

std::unique_ptr<juce::XmlElement> readUserPresetHead (const juce::File& file, juce::int64 size)
{
    // Only the listed excerpt is built, and the size from the scan is passed on to the read.
    return readScannedPresetFile (file, size, &listedExcerpt());
}

juce::String searchHaystack (const presets::PresetEntry& entry, const PresetSummary& summary)
{
    // A user preset's identifier is its path; only the file name is its own text.
    const auto identifier = isUserEntry (entry) ? files::readableFileName (juce::File (entry.xml)) : entry.xml;

    // Fields are joined with spaces, so a search can run across them. "bass warm" matches a preset
    // named "Sub Bass" whose description starts "Warm".
    juce::String text;
    text << entry.displayName << ' ' << entry.description << ' ' << identifier;
    for (const auto& [label, value] : entry.signature)
        text << ' ' << label << ' ' << value;
    for (const auto& keyword : summary.keywords)
        text << ' ' << keyword;
    for (const auto& chip : summary.chips)
        text << ' ' << chip;
    for (const auto& route : summary.routes)
        text << ' ' << route.sourceLabel << ' ' << route.destinationLabel;
    // Lowercased once here, so matchesFilter compares against a lower-case needle with a plain
    // substring search.
    return text.toLowerCase();
}

bool matchesFilter (const IndexedPreset& preset, const juce::String& query, const juce::String& tagFilter)
{
    // The tag filter must equal one of the summary's keywords, ignoring case. A tag read from the
    // file but absent from the keywords does not count.
    if (tagFilter.isNotEmpty())
    {
        const auto& keywords = preset.summary.keywords;
        if (std::none_of (keywords.begin(), keywords.end(),
                          [&tagFilter] (const juce::String& keyword) { return keyword.equalsIgnoreCase (tagFilter); }))
            return false;
    }

    const auto needle = query.trim().toLowerCase();
    // An empty or all-space query keeps every entry that passed the tag filter.
    return needle.isEmpty() || preset.haystack.contains (needle);
}

void sortByDisplayName (std::vector<presets::PresetEntry>& entries)
{
    // Digits compare by value, so "Pad 2" sorts before "Pad 10". std::sort is not stable, so two
    // names that compare equal may come in either order.
    std::sort (entries.begin(), entries.end(), [] (const presets::PresetEntry& a, const presets::PresetEntry& b)
               { return a.displayName.compareNatural (b.displayName, false) < 0; });
}

std::vector<ListedPresetFile> userPresetFiles (const juce::File& folder)
{
    std::vector<ListedPresetFile> kept;
    // A missing folder or a plain file gives an empty list, and a rescan then drops every cached
    // user preset.
    if (! folder.isDirectory())
        return kept;

    // The iterator's own look at each file gives its size and time (of a link's target).
    for (const auto& listed : juce::RangedDirectoryIterator (folder, false, "*.xml", juce::File::findFiles))
    {
        const auto file = listed.getFile();
        // A link is kept only when its target lies in this same folder; a link that points
        // elsewhere is skipped.
        if (file.isSymbolicLink() && file.getLinkedTarget().getParentDirectory() != folder)
            continue;
        if (files::isRegularFile (file))
            kept.push_back ({ file, listed.getFileSize(), listed.getModificationTime() });
    }
    return kept;
}

void PresetLibrary::rescan (const juce::File& folder)
{
    // Map nodes stay put, so the slots to read can be filled after the listing.
    std::vector<CachedFile*> toRead;
    // The new map holds only files listed now, so a file removed from the folder drops out of the
    // cache when this map replaces it.
    std::map<juce::String, CachedFile> scanned;
    for (const auto& [file, size, modified] : userPresetFiles (folder))
    {
        const auto path = file.getFullPathName();
        const auto cached = userCache.find (path);
        // Both size and time must match; a file rewritten with the same size but a new time is
        // read again.
        const bool unchanged = cached != userCache.end() && cached->second.size == size && cached->second.modified == modified;

        auto& slot = scanned[path];
        // Moving brings the cached entry and any summary along, so an unchanged file is neither
        // read nor summarised again.
        if (unchanged)
            slot = std::move (cached->second);
        else
            toRead.push_back (&slot);
        slot.size = size;
        slot.modified = modified;
        slot.entry.xml = path;
    }

    for (auto* slot : toRead)
    {
        const juce::File file (slot->entry.xml);
        // A changed file's summary is dropped, so the next indexFor summarises the new version.
        slot->entry = userEntryFromXml (file, readUserPresetHead (file, slot->size).get(), true);
        slot->index.reset();
    }
    parsedByLastRescan = (int) toRead.size();
    userCache = std::move (scanned);

    // The vector is rebuilt from the cache and sorted. Sorting moves entries, so byAddress can
    // only be filled after it, and addresses from before the rescan are no longer found.
    users.clear();
    users.reserve (userCache.size());
    for (const auto& [path, cached] : userCache)
        users.push_back (cached.entry);
    sortByDisplayName (users);

    byAddress.clear();
    for (const auto& user : users)
        byAddress[&user] = &userCache.at (user.xml);
}

const IndexedPreset& PresetLibrary::indexUserFile (CachedFile& cached)
{
    // A summary built since the last change is returned without touching the file.
    if (cached.index)
        return *cached.index;

    const juce::File file (cached.entry.xml);
    // The wider excerpt reads what the summary needs as well as what the list shows; a null state
    // still yields an entry and a summary.
    const auto state = readPresetFile (file, &indexedExcerpt());
    auto entry = userEntryFromXml (file, state.get(), true);

    // The start tag read but the document does not (or the file changed since): list what a load would
    // find. The entry keeps its place in the list until the next rescan sorts it.
    const auto listsTheSame = entry.displayName == cached.entry.displayName && entry.description == cached.entry.description
                              && entry.tags == cached.entry.tags && entry.preview == cached.entry.preview;
    if (! listsTheSame)
    {
        // Every copy in the list with this path is updated, but the order stays as it was.
        for (auto& user : users)
            if (user.xml == entry.xml)
                user = entry;
        cached.entry = std::move (entry);
    }
    cached.index = indexPreset (cached.entry, state.get());
    return *cached.index;
}

const IndexedPreset& PresetLibrary::indexFor (const presets::PresetEntry& entry)
{
    // Entries from this library's own vector are found by address; this is the fast path used on
    // every keystroke.
    if (const auto known = byAddress.find (&entry); known != byAddress.end())
        return indexUserFile (*known->second);

    // A copy of a user entry held elsewhere is still found by its path in the cache.
    if (isUserEntry (entry))
    {
        if (const auto cached = userCache.find (entry.xml); cached != userCache.end())
            return indexUserFile (cached->second);
    }

    auto& factory = factoryIndex();
    auto found = factory.find (entry.xml);
    if (found == factory.end())
    {
        // The state may be null, and the result is stored anyway, so an unreadable factory preset
        // is not read again.
        const auto state = readPresetXml (entry);
        found = factory.emplace (entry.xml, indexPreset (entry, state.get())).first;
    }
    return found->second;
}

bool PresetLibrary::isIndexed (const presets::PresetEntry& entry) const
{
    // Follows indexFor's lookup order without reading anything. A factory preset counts as indexed
    // once any editor has summarised it.
    if (const auto known = byAddress.find (&entry); known != byAddress.end())
        return known->second->index.has_value();
    if (isUserEntry (entry))
    {
        const auto cached = userCache.find (entry.xml);
        return cached != userCache.end() && cached->second.index.has_value();
    }
    return factoryIndex().count (entry.xml) > 0;
}

bool PresetLibrary::matches (const presets::PresetEntry& entry, const juce::String& query, const juce::String& tagFilter)
{
    // An empty filter keeps the entry without reading or summarising anything.
    if (tagFilter.isEmpty() && query.trim().isEmpty())
        return true;
    return matchesFilter (indexFor (entry), query, tagFilter);
}

bool PresetLibrary::indexAhead (const std::vector<const presets::PresetEntry*>& entries, juce::RelativeTime budget)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + budget.inMilliseconds();
    for (const auto* entry : entries)
    {
        if (entry == nullptr || isIndexed (*entry))
            continue;
        // The time is checked before each read, so one slow file can run past the deadline. A zero
        // budget indexes nothing, and false means entries remain; a later call resumes, since
        // summarised and null entries are skipped.
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;
        indexFor (*entry);
    }
    return true;
}
} // namespace corvane::ui::views
