// The standalone application: the framework's stock window and holder, with the wrapper's audio
// set-up and saved state kept in the program's own settings file, in the store the editor shares.

#include <juce_core/system/juce_TargetPlatform.h>

#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP

#include "ui/SettingsFile.h"
#include "ui/WindowPlacement.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace corvane
{
class StandaloneApp final : public juce::JUCEApplication,
                            private juce::ChangeListener
{
public:
    const juce::String getApplicationName() override { return juce::CharPointer_UTF8 (JucePlugin_Name); }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        // The wrapper's file stays at the default place even when the editor's is moved elsewhere.
        const auto file = ui::defaultSettingsFile (getApplicationName(), "settings");
        const bool firstStart = ! file.existsAsFile();
        auto settings = ui::openSharedSettingsFile (file);
       #if JUCE_LINUX || JUCE_BSD
        // Earlier versions kept the audio set-up and the last session where the framework's stock
        // application puts them; take them over once so an update loses neither.
        if (firstStart)
            ui::importMissingSettings (*settings, juce::File ("~/.config").getChildFile (getApplicationName() + ".settings"));
       #else
        juce::ignoreUnused (firstStart);
       #endif
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.release(), true);
        keepOnScreen = std::make_unique<ui::WorkAreaKeeper> (*mainWindow);
        mainWindow->setVisible (true);

        auto& devices = mainWindow->pluginHolder->deviceManager;
        devices.addChangeListener (this);
        followAudioDevice();
        if (devices.getCurrentAudioDevice() == nullptr)
            tellNoAudioDevice();
    }

    void shutdown() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->deviceManager.removeChangeListener (this);
        keepOnScreen = nullptr;
        mainWindow = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { followAudioDevice(); }

    /** Without an open device nothing runs, so the processor reports no sample rate (the footer
        shows none) rather than the holder's placeholder; a device that opens prepares it again. */
    void followAudioDevice()
    {
        auto& holder = *mainWindow->pluginHolder;
        if (holder.deviceManager.getCurrentAudioDevice() == nullptr && holder.processor != nullptr)
            holder.processor->setRateAndBufferSizeDetails (0.0, holder.processor->getBlockSize());
    }

    /** Once, at start: without a device the instrument is silent, and the user should know where to choose one. */
    static void tellNoAudioDevice()
    {
        juce::AlertWindow::showMessageBoxAsync (
            juce::MessageBoxIconType::WarningIcon, "No audio device",
            "Corvane could not open an audio output device, so it plays no sound.\n\n"
            "Choose a device under Options > Audio/MIDI Settings... at the top left of the window.");
    }

    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<ui::WorkAreaKeeper> keepOnScreen;
};
} // namespace corvane

START_JUCE_APPLICATION (corvane::StandaloneApp)

#endif
