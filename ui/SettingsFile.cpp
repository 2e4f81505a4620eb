#include "ui/SettingsFile.h"

#include "processor/StateIO.h"
#include "processor/UserFiles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace corvane::ui
{
namespace
{
constexpr const char* fileTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";

juce::String settingsFileName (const juce::String& applicationName, const juce::String& suffix)
{
    return suffix.startsWithChar ('.') ? applicationName + suffix : applicationName + "." + suffix;
}

juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName, const juce::String& suffix)
{
    juce::PropertiesFile::Options options;
    options.applicationName = applicationName;
    options.filenameSuffix = suffix;
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    return options;
}

bool hasElementAfterText (const juce::XmlElement& element)
{
    bool afterText = false;
    for (const auto* child : element.getChildIterator())
    {
        if (! child->isTextElement() && (afterText || hasElementAfterText (*child)))
            return true;
        afterText = child->isTextElement();
    }
    return false;
}

/** An XML value's text: one line without a declaration, as the framework stores XML values. The
    framework's one-line writer breaks on an element that follows text inside another (it writes a
    null line break), so such values keep their line breaks. */
juce::String xmlValueText (const juce::XmlElement& element)
{
    const auto format = juce::XmlElement::TextFormat().withoutHeader();
    return element.toString (hasElementAfterText (element) ? format : format.singleLine());
}

/** What a settings file on disk came to. */
enum class DiskSettings
{
    read,
    absent,     // no file, or a folder, pipe or device, which a save replaces as before
    damaged,    // read, but not a settings file we take, or too big to read
    unavailable // could not be read just now (an error opening or reading it)
};

/** The standalone wrapper reads its audio set-up back with the framework's XML parser, which crashes,
    hangs or takes seconds on some text. So that value must be XML our reader takes, in the form the
    framework's writer gives it, and of a size the wrapper writes (a few hundred bytes). */
bool isSafeForTheWrappersParser (const juce::String& value)
{
    if (value.isEmpty())
        return true;
    if (value.getNumBytesAsUTF8() > (size_t) maximumXmlValueBytes)
        return false;
    const auto xml = presets::parseXmlText (value.toRawUTF8(), (int) value.getNumBytesAsUTF8());
    return xml != nullptr && xmlValueText (*xml) == value;
}

/** The key-value pairs of a settings file's text in the framework's XML form; false when it is not a
    settings file we take. */
bool parseSettingsText (const char* text, size_t size, juce::StringPairArray& values)
{
    if (size > (size_t) maximumSettingsFileBytes)
        return false;

    // Through the program's own reader: the framework's crashes, hangs or takes minutes on some files.
    const auto document = presets::parseXmlText (text, (int) size);
    if (document == nullptr || ! document->hasTagName (fileTag) || document->getNumChildElements() > maximumSettingsValues)
        return false;

    juce::StringPairArray read (false);
    for (auto* element : document->getChildWithTagNameIterator (valueTag))
    {
        const auto name = element->getStringAttribute (nameAttribute);
        if (name.isEmpty())
            continue;
        // XML values (the standalone wrapper's audio set-up) are stored as child elements.
        const auto* child = element->getFirstChildElement();
        const auto value = child != nullptr ? xmlValueText (*child) : element->getStringAttribute (valueAttribute);
        if (name == wrapperXmlKey && ! isSafeForTheWrappersParser (value))
            return false;
        read.set (name, value);
    }
    values = read;
    return true;
}

bool fitsInASettingsFile (const juce::StringPairArray& values);

/** The key-value pairs of a settings file; `values` is left empty unless the file is read. A file is
    read only if the file a save writes of it reads again (see fitsInASettingsFile). */
DiskSettings readSettingsXml (const juce::File& file, juce::StringPairArray& values)
{
    values.clear();
    juce::MemoryBlock bytes;
    switch (files::readUserFile (file, (size_t) maximumSettingsFileBytes, bytes))
    {
        case files::UserFileRead::read: break;
        case files::UserFileRead::tooLarge: return DiskSettings::damaged;
        case files::UserFileRead::unreadable: return DiskSettings::unavailable;
        case files::UserFileRead::missing:
        case files::UserFileRead::notARegularFile: return DiskSettings::absent;
    }

    juce::StringPairArray read (false);
    if (! parseSettingsText (static_cast<const char*> (bytes.getData()), bytes.getSize(), read) || ! fitsInASettingsFile (read))
        return DiskSettings::damaged;
    values = read;
    return DiskSettings::read;
}

/** Moves a settings file that could not be read (damaged or too big) beside itself under another name,
    so that a save does not write over what the user had; tells whether it was moved. */
bool keepUnreadableFileAside (const juce::File& file)
{
    return file.moveFileTo (file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling());
}

/** The value as an element when it reads back from one unchanged (the wrapper's XML values do);
    null for any other text, XML-like or not, which stays an attribute and survives a save as it is. */
std::unique_ptr<juce::XmlElement> xmlValue (const juce::String& value)
{
    if (! value.startsWithChar ('<') || value.getNumBytesAsUTF8() > (size_t) maximumXmlValueBytes)
        return nullptr;
    auto xml = presets::parseXmlText (value.toRawUTF8(), (int) value.getNumBytesAsUTF8());
    // Text then an element inside stays an attribute too: the framework's own settings reader
    // crashes on such an element.
    return xml != nullptr && ! hasElementAfterText (*xml) && xmlValueText (*xml) == value ? std::move (xml) : nullptr;
}

juce::XmlElement settingsDocument (const juce::StringPairArray& values, bool xmlValuesAsElements)
{
    juce::XmlElement document (fileTag);
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);
        if (auto xml = xmlValuesAsElements ? xmlValue (values.getAllValues()[i]) : nullptr)
            element->addChildElement (xml.release());
        else
            element->setAttribute (valueAttribute, values.getAllValues()[i]);
    }
    return document;
}

/** The file the writer makes of the values, and its text. */
struct SettingsFileText
{
    explicit SettingsFileText (const juce::StringPairArray& values)
        : document (settingsDocument (values, true)), text (document.toString())
    {
        // An XML value sits two levels down in the file, among its other names: should the whole go beyond
        // what the reader takes, every value is written as text, so that the file always reads back.
        if (presets::parseXmlText (text.toRawUTF8(), (int) text.getNumBytesAsUTF8()) == nullptr)
        {
            document = settingsDocument (values, false);
            text = document.toString();
        }
    }

    juce::XmlElement document;
    juce::String text;
};

/** The keys the program itself writes with short values (a number, a flag, a theme's name; the last is
    the standalone wrapper's), each at least as long as the longest of them; a key the values lack is added. */
juce::StringPairArray withOwnKeysAtTheirLongest (juce::StringPairArray values)
{
    for (const auto* key : { settings_keys::displayScale, settings_keys::showTooltips, settings_keys::activePage,
                             settings_keys::themeName, "shouldMuteInput" })
        values.set (key, presets::paddedToAtLeast (values[key], presets::longestNumberTextBytes));
    return values;
}

/** Whether the file a save writes of the values reads again, to the same values, whatever the program
    then sets its own keys to: so a file is read only if its save reads again, and only that is written. */
bool fitsInASettingsFile (const juce::StringPairArray& values)
{
    const auto largest = withOwnKeysAtTheirLongest (values);
    const SettingsFileText file (largest);
    juce::StringPairArray reread (false);
    return parseSettingsText (file.text.toRawUTF8(), file.text.getNumBytesAsUTF8(), reread) && reread == largest;
}

/** Writes the values, unless the file would not read again: they then live on in memory. */
bool writeSettingsXml (const juce::File& file, const juce::StringPairArray& values)
{
    return fitsInASettingsFile (values) && file.getParentDirectory().createDirectory().wasOk()
           && SettingsFileText (values).document.writeTo (file, {});
}

class SharedSettingsFile;

/** The one in-memory copy of a settings file that every handle on it in this process shares. */
class SettingsStore
{
public:
    explicit SettingsStore (juce::File fileToUse) : file (std::move (fileToUse)) {}

    static std::shared_ptr<SettingsStore> forFile (const juce::File& file);

    void attach (SharedSettingsFile& holder);
    void detach (SharedSettingsFile& holder);
    /** Takes the holder's values as the newest, writes the file and hands the result to every holder. */
    void publish (SharedSettingsFile& from);

private:
    void reloadIfIdle();
    juce::StringArray takeChangesFrom (const juce::StringPairArray& newest);
    bool mergeWithDisk (juce::StringPairArray& disk);
    bool keepAsideWhatTheFileCannotHold (const juce::StringPairArray& disk);
    juce::StringPairArray valuesToWrite (const juce::StringPairArray& disk) const;
    void pushToHolders();

    const juce::File file;
    juce::StringPairArray values { false };
    // Keys this process set or removed: they win over the disk when merging.
    juce::StringArray keysSetHere;
    // Keys set here to values the file cannot hold: they live in memory only, the file keeps the disk's.
    juce::StringArray keysKeptAside;
    // The last write did not take the change it was given.
    bool unsavedChanges = false;
    juce::Array<SharedSettingsFile*> holders;
};

juce::CriticalSection& storeLock()
{
    static juce::CriticalSection lock;
    return lock;
}

class SharedSettingsFile final : public juce::PropertiesFile
{
public:
    SharedSettingsFile (std::shared_ptr<SettingsStore> storeToUse, const Options& fileOptions)
        : juce::PropertiesFile (juce::File(), fileOptions), store (std::move (storeToUse))
    {
        store->attach (*this);
    }

    ~SharedSettingsFile() override
    {
        const juce::ScopedLock sl (storeLock());
        store->detach (*this);
        // The store keeps what could not be written; nothing is left for the framework to save.
        setNeedsToBeSaved (false);
    }

    void adoptStoreValues (const juce::StringPairArray& storeValues, bool failedToWrite)
    {
        const juce::ScopedLock sl (getLock());
        const bool changed = getAllProperties() != storeValues;
        getAllProperties() = storeValues;
        setNeedsToBeSaved (failedToWrite);
        if (changed)
            sendChangeMessage();
    }

protected:
    void propertyChanged() override
    {
        sendChangeMessage();
        const juce::ScopedLock sl (storeLock());
        store->publish (*this);
    }

private:
    std::shared_ptr<SettingsStore> store;
};

std::shared_ptr<SettingsStore> SettingsStore::forFile (const juce::File& file)
{
    // Stores live for the process so that values that could not be written survive the editor closing.
    static std::map<juce::String, std::shared_ptr<SettingsStore>> stores;
    auto& store = stores[file.getFullPathName()];
    if (store == nullptr)
        store = std::make_shared<SettingsStore> (file);
    return store;
}

void SettingsStore::reloadIfIdle()
{
    if (! holders.isEmpty() || unsavedChanges || ! keysKeptAside.isEmpty())
        return;
    readSettingsXml (file, values);
    keysSetHere.clear();
}

void SettingsStore::attach (SharedSettingsFile& holder)
{
    reloadIfIdle();
    holders.add (&holder);
    holder.adoptStoreValues (values, unsavedChanges);
}

void SettingsStore::detach (SharedSettingsFile& holder) { holders.removeFirstMatchingValue (&holder); }

void SettingsStore::publish (SharedSettingsFile& from)
{
    const auto changed = takeChangesFrom (from.getAllProperties());
    // A key set again is tried again.
    for (const auto& key : changed)
        keysKeptAside.removeString (key);

    juce::StringPairArray disk (false);
    if (mergeWithDisk (disk))
    {
        // A value the file cannot hold must not hold back the other keys: it stays in memory only.
        auto written = writeSettingsXml (file, valuesToWrite (disk));
        if (! written && keepAsideWhatTheFileCannotHold (disk))
            written = writeSettingsXml (file, valuesToWrite (disk));
        const auto changeKeptAside = std::any_of (changed.begin(), changed.end(),
                                                  [this] (const auto& key) { return keysKeptAside.contains (key); });
        unsavedChanges = ! written || changeKeptAside;
    }
    else
    {
        unsavedChanges = true;
    }
    pushToHolders();
}

/** The keys whose values the holder changed, now taken. */
juce::StringArray SettingsStore::takeChangesFrom (const juce::StringPairArray& newest)
{
    juce::StringArray changed;
    for (int i = 0; i < newest.size(); ++i)
    {
        const auto& key = newest.getAllKeys()[i];
        const auto& value = newest.getAllValues()[i];
        if (! values.containsKey (key) || values[key] != value)
        {
            values.set (key, value);
            changed.add (key);
        }
    }
    for (const auto& key : juce::StringArray (values.getAllKeys()))
        if (! newest.containsKey (key))
        {
            values.remove (juce::StringRef (key));
            changed.add (key);
        }
    keysSetHere.mergeArray (changed);
    return changed;
}

/** Keeps aside, the longest first, the values set here that differ from the disk's until what is
    written fits; false when it fitted already. With all of them aside what is written is what was
    read, and a file is read only when that fits: nothing on disk is lost. */
bool SettingsStore::keepAsideWhatTheFileCannotHold (const juce::StringPairArray& disk)
{
    std::vector<juce::String> candidates;
    for (const auto& key : keysSetHere)
        if (! keysKeptAside.contains (key) && (values.containsKey (key) != disk.containsKey (key) || values[key] != disk[key]))
            candidates.push_back (key);
    std::stable_sort (candidates.begin(), candidates.end(), [this] (const auto& a, const auto& b)
                      { return values[a].getNumBytesAsUTF8() > values[b].getNumBytesAsUTF8(); });

    auto keptAside = false;
    for (const auto& key : candidates)
    {
        if (fitsInASettingsFile (valuesToWrite (disk)))
            break;
        keysKeptAside.add (key);
        keptAside = true;
    }
    return keptAside;
}

/** The values with each key kept aside at what the disk holds for it. */
juce::StringPairArray SettingsStore::valuesToWrite (const juce::StringPairArray& disk) const
{
    auto written = values;
    for (const auto& key : keysKeptAside)
    {
        if (disk.containsKey (key))
            written.set (key, disk[key]);
        else
            written.remove (juce::StringRef (key));
    }
    return written;
}

/** False when nothing may be written now: the file on disk could not be read just now (a passing
    error: the next save tries again), or it could not be read at all and could not be kept aside.
    `disk` is what the file held (empty when it held nothing that is read). */
bool SettingsStore::mergeWithDisk (juce::StringPairArray& disk)
{
    // Other processes (a second host) may have written since: keep their keys, let this process's win.
    juce::StringPairArray merged (false);
    switch (readSettingsXml (file, merged))
    {
        case DiskSettings::absent: return true;
        case DiskSettings::unavailable: return false;
        case DiskSettings::damaged: return keepUnreadableFileAside (file);
        case DiskSettings::read: break;
    }

    disk = merged;
    for (const auto& key : keysSetHere)
    {
        if (values.containsKey (key))
            merged.set (key, values[key]);
        else
            merged.remove (juce::StringRef (key));
    }
    values = merged;
    return true;
}

void SettingsStore::pushToHolders()
{
    for (auto* holder : holders)
        holder->adoptStoreValues (values, unsavedChanges);
}

std::optional<juce::String> trimmedSetting (const juce::PropertySet& settings, const juce::String& key)
{
    if (! settings.containsKey (key))
        return std::nullopt;
    return settings.getValue (key).trim();
}
} // namespace

juce::String favouriteKey (const juce::String& presetIdentifier)
{
    return settings_keys::favouritePrefix + presetIdentifier;
}

juce::File defaultSettingsFile (const juce::String& applicationName, const juce::String& suffix)
{
   #if JUCE_MAC || JUCE_IOS
    return settingsOptions (applicationName, suffix).getDefaultFile();
   #else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (applicationName)
        .getChildFile (settingsFileName (applicationName, suffix));
   #endif
}

juce::File settingsFileLocation (const juce::String& applicationName, const juce::String& suffix)
{
    const auto home = juce::SystemStats::getEnvironmentVariable (settingsHomeVariable, {}).trim();
    if (home.isEmpty())
        return defaultSettingsFile (applicationName, suffix);
    // A relative folder is taken from the working directory rather than tripping the framework.
    return juce::File::getCurrentWorkingDirectory().getChildFile (home).getChildFile (
        settingsFileName (applicationName, suffix));
}

std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::String& applicationName,
                                                        const juce::String& suffix)
{
    const juce::ScopedLock sl (storeLock());
    return std::make_unique<SharedSettingsFile> (
        SettingsStore::forFile (settingsFileLocation (applicationName, suffix)),
        settingsOptions (applicationName, suffix));
}

std::unique_ptr<juce::PropertiesFile> openSharedSettingsFile (const juce::File& file)
{
    const juce::ScopedLock sl (storeLock());
    auto options = settingsOptions (file.getFileNameWithoutExtension(), file.getFileExtension());
    return std::make_unique<SharedSettingsFile> (SettingsStore::forFile (file), options);
}

bool settingsFileCanHold (const juce::PropertySet& settings, const juce::String& key, const juce::String& value)
{
    // A copy, for the values of a const set (the strings are shared, not copied).
    auto values = juce::PropertySet (settings).getAllProperties();
    values.set (key, value);
    return fitsInASettingsFile (values);
}

void importMissingSettings (juce::PropertySet& target, const juce::File& source)
{
    juce::StringPairArray values (false);
    if (readSettingsXml (source, values) == DiskSettings::read)
        for (int i = 0; i < values.size(); ++i)
            if (! target.containsKey (values.getAllKeys()[i]))
                target.setValue (values.getAllKeys()[i], values.getAllValues()[i]);
}

double readSettingNumber (const juce::PropertySet& settings, const juce::String& key, double fallback)
{
    const auto text = trimmedSetting (settings, key);
    if (! text || text->isEmpty())
        return fallback;
    auto cursor = text->getCharPointer();
    const auto value = juce::CharacterFunctions::readDoubleValue (cursor);
    return cursor.isEmpty() && std::isfinite (value) ? value : fallback;
}

int readSettingInteger (const juce::PropertySet& settings, const juce::String& key, int fallback)
{
    const auto text = trimmedSetting (settings, key);
    const auto digits = text ? text->trimCharactersAtStart ("+-") : juce::String();
    if (digits.isEmpty() || digits.length() + 1 < text->length() || ! digits.containsOnly ("0123456789"))
        return fallback;
    const auto value = text->getLargeIntValue();
    return juce::isPositiveAndBelow (value + 2147483648LL, (juce::int64) 4294967296LL) ? (int) value : fallback;
}

bool readSettingBool (const juce::PropertySet& settings, const juce::String& key, bool fallback)
{
    const auto text = trimmedSetting (settings, key);
    if (! text)
        return fallback;
    if (*text == "1" || text->equalsIgnoreCase ("true"))
        return true;
    if (*text == "0" || text->equalsIgnoreCase ("false"))
        return false;
    return fallback;
}
} // namespace corvane::ui
