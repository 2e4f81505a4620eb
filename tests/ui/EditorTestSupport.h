#pragma once

#include "processor/CorvaneAudioProcessor.h"
#include "ui/Editor.h"
#include "../widgets/GuiTestBench.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace editortest
{
/** Points the editor's settings file at a fresh temporary folder for the life of the object. */
class SettingsHome
{
public:
    SettingsHome()
    {
        folder.createDirectory();
        ::setenv ("HALVET_SETTINGS_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~SettingsHome()
    {
        ::unsetenv ("HALVET_SETTINGS_HOME");
        folder.deleteRecursively();
    }

    juce::File file() const { return folder.getChildFile ("Corvane.settings"); }

    /** The stored settings as a fresh reader sees them. */
    std::unique_ptr<juce::PropertiesFile> read() const
    {
        juce::PropertiesFile::Options options;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return std::make_unique<juce::PropertiesFile> (file(), options);
    }

    void write (const juce::String& key, const juce::var& value) const
    {
        auto stored = read();
        stored->setValue (key, value);
        stored->saveIfNeeded();
    }

private:
    juce::File folder { juce::File::createTempFile ("corvane-settings") };
};

using bench::pumpMessages;

inline juce::MemoryBlock stateOf (CorvaneAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** A processor with its editor, the settings file in a temporary folder. */
struct EditorFixture : ::testing::Test
{
    SettingsHome home;
    CorvaneAudioProcessor processor;
    std::unique_ptr<corvane::ui::Editor> editor;

    corvane::ui::Editor& open()
    {
        editor = std::make_unique<corvane::ui::Editor> (processor);
        return *editor;
    }
    void close() { editor.reset(); }
};
} // namespace editortest
