// Hostile XML through the editor's readers, each on a thread with a host's 1 MB stack: the browser's
// quick and full reads of a user preset, the editor's settings file, and the standalone wrapper's file
// with the audio set-up it reads back. Refused (and a refused settings file kept for the user), or
// read to a sane result.

#include "SettingsTestSupport.h"

#include "tests/support/HostileXml.h"
#include "ui/SettingsFile.h"
#include "ui/pages/PresetLibrary.h"
#include "ui/pages/PresetSummary.h"

#include <gtest/gtest.h>

namespace
{
using corvane::test::HostileXml;
using corvane::test::runOnHostSizedStack;
using namespace corvane::ui;
using namespace corvane::ui::views;

std::string caseName (const testing::TestParamInfo<HostileXml>& info) { return info.param.name; }

bool write (const juce::File& file, const std::string& text)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (text.data(), text.size());
}

class HostilePresetFile : public testing::TestWithParam<HostileXml>
{
protected:
    void SetUp() override { ASSERT_TRUE (write (file, GetParam().text)); }

    juce::TemporaryFile temporary { ".xml" };
    juce::File file = temporary.getFile();
};

TEST_P (HostilePresetFile, BrowserQuickAndFullReads)
{
    std::unique_ptr<juce::XmlElement> quick, full;
    corvane::presets::PresetEntry listed;
    ASSERT_TRUE (runOnHostSizedStack ([&]
    {
        quick = readUserPresetHead (file, file.getSize());
        full = readPresetFile (file);
        listed = readUserPresetFile (file);
    }));

    for (const auto* read : { quick.get(), full.get() })
    {
        EXPECT_TRUE (GetParam().allows (read != nullptr)) << corvane::test::againstItsRow (read != nullptr);
        if (read != nullptr)
        {
            EXPECT_EQ (read->getStringAttribute ("displayName"), "Tide");
        }
    }
    EXPECT_EQ (listed.displayName, full != nullptr ? "Tide" : file.getFileNameWithoutExtension());
    // Whatever the file holds, the detail card gets a summary it can show.
    EXPECT_LE (summarisePreset (listed, full.get()).routes.size(), PresetSummary::maxRoutes);
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostilePresetFile,
                          testing::ValuesIn (corvane::test::hostileXmlCases (corvane::test::presetHostDocument)), caseName);

class HostileSettingsFile : public testing::TestWithParam<HostileXml>
{
protected:
    /** Opens the file, checks what was read, saves a change and checks that nothing the file held is lost:
        what was read, the save holds, and it reads again. */
    void expectReadSanelyOrKeptAside (const juce::File& file, const std::function<std::unique_ptr<juce::PropertiesFile>()>& open)
    {
        const auto& input = GetParam();
        ASSERT_TRUE (write (file, input.text));

        std::unique_ptr<juce::PropertiesFile> settings;
        std::unique_ptr<juce::XmlElement> audioSetup;
        ASSERT_TRUE (runOnHostSizedStack ([&]
        {
            settings = open();
            // The standalone wrapper reads its audio set-up back with the framework's parser.
            audioSetup = settings->getXmlValue ("audioSetup");
        }));

        const bool read = settings->containsKey (settings_keys::displayScale);
        auto expectedAfterTheSave = settings->getAllProperties();
        if (input.mustBeRefused || ! read)
        {
            EXPECT_TRUE (input.allows (read)) << corvane::test::againstItsRow (read);
            EXPECT_TRUE (settings->getAllProperties().getAllKeys().isEmpty()) << "an unreadable file is treated as empty";
            EXPECT_EQ (audioSetup, nullptr);
        }
        else
        {
            EXPECT_EQ (settings->getValue (settings_keys::displayScale), "1.25");
            ASSERT_NE (audioSetup, nullptr);
            EXPECT_TRUE (audioSetup->hasTagName ("DEVICESETUP"));
        }

        settings->setValue (settings_keys::showTooltips, false);
        EXPECT_TRUE (settings->saveIfNeeded());
        settings.reset();

        const auto keptAside = file.getSiblingFile (file.getFileName() + ".unreadable");
        if (read)
        {
            EXPECT_FALSE (keptAside.exists());
            juce::PropertySet reread;
            importMissingSettings (reread, file);
            expectedAfterTheSave.set (settings_keys::showTooltips, "0");
            EXPECT_TRUE (reread.getAllProperties() == expectedAfterTheSave) << "the save reads again, with the same values";
        }
        else
            EXPECT_EQ (keptAside.loadFileAsString().toStdString(), input.text) << "the unreadable file is kept beside the new one";
    }

    testsupport::SettingsSandbox sandbox;
};

TEST_P (HostileSettingsFile, EditorSettings)
{
    expectReadSanelyOrKeptAside (sandbox.settingsHome.getChildFile ("Corvane.settings"),
                                 [] { return openSettingsFile ("Corvane", "settings"); });
}

TEST_P (HostileSettingsFile, StandaloneSettings)
{
    const auto file = defaultSettingsFile ("Corvane", "settings");
    expectReadSanelyOrKeptAside (file, [file] { return openSharedSettingsFile (file); });
}

INSTANTIATE_TEST_SUITE_P (EveryClass, HostileSettingsFile, testing::ValuesIn (corvane::test::hostileSettingsCases()), caseName);
} // namespace
