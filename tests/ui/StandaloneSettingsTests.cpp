// The framework's own standalone holder on the shared settings store, as the standalone application runs it.

#include "SettingsTestSupport.h"

#include "ui/SettingsFile.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

using namespace corvane::ui;

TEST (StandaloneSettings, EditorPreferencesSurviveTheWrapperSavingOnQuit)
{
    testsupport::SettingsSandbox sandbox;
    testsupport::ScopedEnvironmentVariable sameFile ("HALVET_SETTINGS_HOME", std::nullopt);
    const auto file = defaultSettingsFile ("Corvane", "settings");

    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE (run == 0 ? "first start" : "second start");
        auto holder = std::make_unique<juce::StandalonePluginHolder> (openSharedSettingsFile (file).release(), true);
        ASSERT_NE (holder->processor, nullptr);

        {
            auto browser = openSettingsFile ("Corvane", "settings");
            auto editor = openSettingsFile ("Corvane", "settings");
            if (run == 1)
            {
                // What the first run's editor chose is there again.
                EXPECT_EQ (editor->getValue (settings_keys::displayScale), "1.25");
                EXPECT_TRUE (browser->getBoolValue (favouriteKey ("init_sub.xml")));
            }
            editor->setValue (settings_keys::displayScale, 1.25);
            editor->saveIfNeeded();
            browser->setValue (favouriteKey ("init_sub.xml"), true);
            browser->saveIfNeeded();
        }

        // Quitting: the state is saved, then the holder goes and writes its audio set-up.
        holder->savePluginState();
        holder.reset();

        juce::PropertiesFile::Options options;
        options.doNotSave = true;
        juce::PropertiesFile disk (file, options);
        EXPECT_EQ (disk.getValue (settings_keys::displayScale), "1.25");
        EXPECT_EQ (disk.getValue ("fav_init_sub.xml"), "1");
        EXPECT_TRUE (disk.getValue ("filterState").isNotEmpty());
        // The saved session must stay far below the size at which a settings file is no longer read.
        EXPECT_LT (file.getSize(), maximumSettingsFileBytes / 8);
        EXPECT_TRUE (disk.containsKey ("shouldMuteInput"));
    }
}
