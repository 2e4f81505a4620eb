#pragma once

#include "processor/PresetCatalogue.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace corvane::presets
{
inline constexpr const char* factorySourcePrefix = "factory:";
inline constexpr const char* userSourcePrefix = "user:";
inline constexpr const char* initPresetFile = "init_clean.xml";
/** A preset is a few kilobytes: a file far larger is not one and is never read into memory. */
inline constexpr juce::int64 maximumPresetFileBytes = 4 * 1024 * 1024;
/** The most characters of the name a save gives a user preset's file, before ".xml". */
inline constexpr int longestUserPresetFileStem = 65;

/** The embedded preset of that file name, parsed; null when it is missing or does not parse. */
std::unique_ptr<juce::XmlElement> loadEmbeddedPresetXml (const juce::String& fileName);

/** Copies of every catalogue entry whose preset file is embedded, in catalogue order. */
std::vector<PresetEntry> availableFactoryPresets();

/** The bytes of a user's preset file: a regular file no larger than maximumPresetFileBytes, read
    through files::readUserFile; false (and `bytes` empty) for anything else. */
bool readPresetFileBytes (const juce::File& file, juce::MemoryBlock& bytes);

/** The instrument's folder in the user's application data (settings, user presets, themes). */
juce::File corvaneDataFolder();

/** The folder user presets are saved in ("Corvane/User" in the user's application data). Not created here. */
juce::File userPresetFolder();

/** The user preset file a source key names, or the default File when the key is not a "user:" key
    naming a file inside the user preset folder. */
juce::File userPresetFileForSource (const juce::String& source);

/** The key with a doubled prefix ("factory:factory:x.xml", "factory:user:/path") reduced to its innermost one. */
juce::String withSingleSourcePrefix (const juce::String& source);

/** The name a source key stands for: a factory entry's display name, a user file's name without its
    extension; empty when there is none. Reads no file. */
juce::String presetNameForSource (const juce::String& source);

/** The source key, its prefix made single, when it is safe to keep (a factory file name, or a user file inside the user
    preset folder); an empty key otherwise. */
juce::String acceptedPresetSource (const juce::String& stored);
} // namespace corvane::presets
