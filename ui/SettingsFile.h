#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace corvane::ui
{
/** The keys the editor and the browser keep in the settings file. */
namespace settings_keys
{
    inline constexpr const char* displayScale = "displayScale";
    inline constexpr const char* showTooltips = "showTooltips";
    inline constexpr const char* themeName = "themeName";
    inline constexpr const char* themeJson = "themeJson";
    inline constexpr const char* activePage = "activePage";
    /** A favourite's key is this prefix followed by the preset identifier. */
    inline constexpr const char* favouritePrefix = "fav_";
} // namespace settings_keys

/** Defaults of the editor's keys when the file lacks them (the page's default is the processor's). */
namespace settings_defaults
{
    inline constexpr double displayScale = 1.0;
    inline constexpr bool showTooltips = true;
    inline constexpr const char* themeName = "dark";
} // namespace settings_defaults

juce::String favouriteKey (const juce::String& presetIdentifier);

/** The environment variable that moves the editor's settings file into the folder it names. */
inline constexpr const char* settingsHomeVariable = "HALVET_SETTINGS_HOME";

/** The files bigger than this are never read: they are treated as empty, and the next save keeps them
    beside the new file under another name (as it keeps any file it could not read). */
inline constexpr juce::int64 maximumSettingsFileBytes = 1024 * 1024;

/** Nor are files of more values than this (a few hundred is a full file: favourites of every preset). */
inline constexpr int maximumSettingsValues = 4096;

/** The key of the standalone wrapper's audio set-up: XML that it reads back with the framework's parser.
    A file holding one the framework's parser should not see, or longer than maximumXmlValueBytes (the
    wrapper writes a few hundred bytes), is not read either. */
inline constexpr const char* wrapperXmlKey = "audioSetup";
inline constexpr int maximumXmlValueBytes = 64 * 1024;

/** The framework's usual place for the application's settings: the application's folder in the
    user's application-data folder (the one holding "User" and "Themes"). */
juce::File defaultSettingsFile (const juce::String& applicationName, const juce::String& suffix);

/** The editor's and the browser's settings file: inside the folder named by HALVET_SETTINGS_HOME
    when that is set, else the default file. */
juce::File settingsFileLocation (const juce::String& applicationName, const juce::String& suffix);

/** Opens the per-user settings file for the editor or the browser; never null.

    Every handle opened on one file in this process shares one store: a value set through any handle
    is seen by all the others at once and written to disk immediately, merged into what the disk
    holds, so no holder drops or reverts another's keys (keys set by other processes survive too).
    setValue followed by saveIfNeeded is the usual write; saveIfNeeded reports false when the file
    could not be written, and the values then live on in memory. A value the file cannot hold (see
    settingsFileCanHold) lives on in memory only: the file keeps what it held for that key, and the
    other keys are still written.

    The handle's own getFile() is empty because the store does all reading and writing; use
    settingsFileLocation for the path. Message thread only. */
std::unique_ptr<juce::PropertiesFile> openSettingsFile (const juce::String& applicationName,
                                                        const juce::String& suffix);

/** A handle on the shared store of any settings file (the standalone wrapper opens the default file). */
std::unique_ptr<juce::PropertiesFile> openSharedSettingsFile (const juce::File& file);

/** Whether the settings file could still hold the settings with `key` set to `value`, so that it
    reads again; a value it could not hold would be kept in memory only and lost at the next start. */
bool settingsFileCanHold (const juce::PropertySet& settings, const juce::String& key, const juce::String& value);

/** Copies every key of another settings file that `target` lacks (a file from an earlier place of the
    settings); a missing, damaged or oversized file adds nothing. */
void importMissingSettings (juce::PropertySet& target, const juce::File& source);

/** Typed reads that give the fallback when the key is absent or its text is not a value of the
    type, so a damaged entry never turns into 0 or false. */
double readSettingNumber (const juce::PropertySet& settings, const juce::String& key, double fallback);
int readSettingInteger (const juce::PropertySet& settings, const juce::String& key, int fallback);
bool readSettingBool (const juce::PropertySet& settings, const juce::String& key, bool fallback);
} // namespace corvane::ui
