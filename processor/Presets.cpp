// Presets: loading and building preset elements, the init preset, host programs over the
// embedded factory presets, and the preset identity the editor shows.

#include "processor/CorvaneAudioProcessor.h"
#include "processor/Presets.h"
#include "processor/StateIO.h"
#include "processor/UserFiles.h"

#include <BinaryData.h>

#include <cstring>

namespace corvane::presets
{
std::unique_ptr<juce::XmlElement> loadEmbeddedPresetXml (const juce::String& fileName)
{
    if (fileName.isEmpty())
        return nullptr;

    int size = 0;
    const auto* data = BinaryData::getNamedResource (fileName.replace (".", "_").toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return nullptr;

    return parseXmlText (data, size);
}

std::vector<PresetEntry> availableFactoryPresets()
{
    const auto catalogue = Catalogue::loadEmbedded();
    std::vector<PresetEntry> available;
    for (const auto* entry : catalogue.allEntries())
        if (entry->available)
            available.push_back (*entry);
    return available;
}

bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    return files::readUserFile (file, (size_t) maximumPresetFileBytes, bytes) == files::UserFileRead::read;
}

juce::File corvaneDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Corvane");
}

juce::File userPresetFolder() { return corvaneDataFolder().getChildFile ("User"); }

juce::File userPresetFileForSource (const juce::String& source)
{
    if (! source.startsWith (userSourcePrefix))
        return {};

    const auto path = source.fromFirstOccurrenceOf (userSourcePrefix, false, false);
    if (! juce::File::isAbsolutePath (path))
        return {};

    // The path is compared by its text, so a ".." anywhere could climb out of the folder.
    const auto segments = juce::StringArray::fromTokens (path.replaceCharacter ('\\', '/'), "/", {});
    if (segments.contains ("..") || segments.contains ("."))
        return {};

    const juce::File file (path);
    return file.isAChildOf (userPresetFolder()) ? file : juce::File();
}

juce::String withSingleSourcePrefix (const juce::String& source)
{
    // Earlier versions stored the browser's key behind a second prefix ("factory:factory:x.xml",
    // "factory:user:/path"); the innermost prefix is the real one.
    auto key = source;
    for (;;)
    {
        const auto prefix = key.startsWith (factorySourcePrefix) ? factorySourcePrefix
                          : key.startsWith (userSourcePrefix)    ? userSourcePrefix
                                                                 : nullptr;
        if (prefix == nullptr)
            return key;
        const auto rest = key.substring ((int) std::strlen (prefix));
        if (! rest.startsWith (factorySourcePrefix) && ! rest.startsWith (userSourcePrefix))
            return key;
        key = rest;
    }
}

juce::String presetNameForSource (const juce::String& source)
{
    if (source.startsWith (factorySourcePrefix))
    {
        const auto fileName = source.substring ((int) std::strlen (factorySourcePrefix));
        const auto catalogue = Catalogue::loadEmbedded();
        for (const auto* entry : catalogue.allEntries())
            if (entry->xml == fileName)
                return entry->displayName;
        return {};
    }
    return userPresetFileForSource (source).getFileNameWithoutExtension();
}

juce::String acceptedPresetSource (const juce::String& stored)
{
    const auto source = withSingleSourcePrefix (stored);
    if (source.startsWith (factorySourcePrefix))
    {
        const auto fileName = source.fromFirstOccurrenceOf (factorySourcePrefix, false, false);
        const bool plainName = fileName.isNotEmpty() && ! fileName.containsAnyOf ("/\\:")
                               && fileName != ".." && fileName != ".";
        return plainName ? source : juce::String();
    }

    return userPresetFileForSource (source) != juce::File() ? source : juce::String();
}
} // namespace corvane::presets

//==================================================================================================
namespace ids = corvane::presets::ids;

juce::String CorvaneAudioProcessor::getPresetName() const
{
    const juce::ScopedLock lock (presetLock);
    return presetName;
}

juce::String CorvaneAudioProcessor::getPresetSource() const
{
    const juce::ScopedLock lock (presetLock);
    return presetSource;
}

void CorvaneAudioProcessor::setPresetName (const juce::String& name)
{
    const juce::ScopedLock lock (presetLock);
    presetName = corvane::presets::withinTypedNameLength (name);
}

void CorvaneAudioProcessor::setPresetInfo (const juce::String& name, const juce::String& source)
{
    {
        const juce::ScopedLock lock (presetLock);
        presetName = name;
        presetSource = source;
    }
    presetDirty.store (false);
}

bool CorvaneAudioProcessor::applyPresetXml (const juce::XmlElement& xml)
{
    // Checked before anything changes: a refused preset leaves even a running audition as it is.
    const auto tree = presetStateToLoad (xml);
    if (! tree.isValid())
        return false;

    endAudition();
    loadPresetState (tree, LoadMode::replace);
    return true;
}

bool CorvaneAudioProcessor::acceptsPresetXml (const juce::XmlElement& xml) const
{
    return presetStateToLoad (xml).isValid();
}

bool CorvaneAudioProcessor::beginAudition (const juce::XmlElement& preset)
{
    // Nothing is kept aside for a preset that is refused: the state before it stays the live one.
    const auto tree = presetStateToLoad (preset);
    if (! tree.isValid())
        return false;

    endAudition();
    juce::MemoryBlock before;
    getStateInformation (before);
    {
        const juce::ScopedLock lock (auditionLock);
        stateBeforeAudition = std::move (before);
    }
    loadPresetState (tree, LoadMode::inPlace);
    return true;
}

bool CorvaneAudioProcessor::endAudition()
{
    // The saved state stays readable while it is put back, so a host asking meanwhile gets it; the
    // lock is not held across the load, whose parameter changes reach the host.
    juce::MemoryBlock before;
    {
        const juce::ScopedLock lock (auditionLock);
        if (stateBeforeAudition.isEmpty())
            return false;
        before = stateBeforeAudition;
    }

    if (const auto xml = corvane::presets::xmlFromChunk (before.getData(), (int) before.getSize()))
        restoreState (sanitisedState (*xml), LoadMode::inPlace);

    const juce::ScopedLock lock (auditionLock);
    if (stateBeforeAudition == before)
        stateBeforeAudition.reset();
    return true;
}

bool CorvaneAudioProcessor::isAuditioning() const
{
    const juce::ScopedLock lock (auditionLock);
    return ! stateBeforeAudition.isEmpty();
}

juce::ValueTree CorvaneAudioProcessor::presetStateToLoad (const juce::XmlElement& xml) const
{
    if (! xml.hasTagName (ids::params.toString()))
        return {};

    auto tree = juce::ValueTree::fromXml (xml);
    if (! tree.isValid())
        return {};

    sanitiseState (tree);
    // A preset sounds the same whatever was loaded before it: what it leaves out starts at its default.
    corvane::presets::addMissingParametersAtDefaults (tree, parameters);
    // A preset starts with its macros at 0.
    macroBank.resetValuesInTree (tree);
    return savesIntoReadableChunk (tree) ? tree : juce::ValueTree();
}

void CorvaneAudioProcessor::loadPresetState (const juce::ValueTree& tree, LoadMode mode)
{
    replaceParameterState (tree, mode);
    presetDirty.store (false);

    readMacrosFromState (tree);
    macroBank.clearValues();
    macrosChanged.sendChangeMessage();

    readPatternFromState (tree);
    patternChanged.sendChangeMessage();
}

std::unique_ptr<juce::XmlElement> CorvaneAudioProcessor::createPresetXml()
{
    // A preset is the sound only: the learn map and the editor state (with its file paths) stay behind.
    // What is saved is never an auditioned sound.
    endAudition();
    return createSoundState().createXml();
}

void CorvaneAudioProcessor::loadInitPreset()
{
    const auto xml = corvane::presets::loadEmbeddedPresetXml (corvane::presets::initPresetFile);
    if (xml == nullptr || ! applyPresetXml (*xml))
        return;

    juce::String name ("init clean");
    const auto catalogue = corvane::presets::Catalogue::loadEmbedded();
    if (const auto* entry = catalogue.findByXml (corvane::presets::initPresetFile))
        name = entry->displayName;

    setPresetInfo (name, juce::String (corvane::presets::factorySourcePrefix) + corvane::presets::initPresetFile);
}

//==================================================================================================
int CorvaneAudioProcessor::getNumPrograms()
{
    return juce::jmax (1, (int) corvane::presets::availableFactoryPresets().size());
}

int CorvaneAudioProcessor::getCurrentProgram()
{
    return currentProgram < 0 ? 0 : juce::jmin (currentProgram, getNumPrograms() - 1);
}

void CorvaneAudioProcessor::setCurrentProgram (int index)
{
    const auto programs = corvane::presets::availableFactoryPresets();
    if (programs.empty())
    {
        currentProgram = 0;
        return;
    }

    const auto i = juce::jlimit (0, (int) programs.size() - 1, index);
    const auto& entry = programs[(size_t) i];
    const auto xml = corvane::presets::loadEmbeddedPresetXml (entry.xml);
    if (xml == nullptr || ! applyPresetXml (*xml))
        return;

    setPresetInfo (entry.displayName, corvane::presets::factorySourcePrefix + entry.xml);
    currentProgram = i;
    programChosenByHost = true;
}

const juce::String CorvaneAudioProcessor::getProgramName (int index)
{
    const auto programs = corvane::presets::availableFactoryPresets();
    if (programs.empty())
        return "Init";
    if (index < 0 || index >= (int) programs.size())
        return {};
    return programs[(size_t) index].displayName;
}
