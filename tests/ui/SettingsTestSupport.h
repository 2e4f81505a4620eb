#pragma once

#include <random>

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testsupport
{
/** Sets (or with no value, removes) an environment variable for the life of the object. */
class ScopedEnvironmentVariable
{
public:
    ScopedEnvironmentVariable (const char* nameToUse, std::optional<juce::String> value) : name (nameToUse)
    {
        if (const char* old = std::getenv (name))
            previous = std::string (old);
        apply (value ? std::optional<std::string> (value->toStdString()) : std::nullopt);
    }

    ~ScopedEnvironmentVariable() { apply (previous); }

private:
    void apply (const std::optional<std::string>& value)
    {
       #if JUCE_WINDOWS
        _putenv_s (name, value ? value->c_str() : "");
       #else
        if (value)
            setenv (name, value->c_str(), 1);
        else
            unsetenv (name);
       #endif
    }

    const char* name;
    std::optional<std::string> previous;

    JUCE_DECLARE_NON_COPYABLE (ScopedEnvironmentVariable)
};

/** A fresh temporary folder that stands in for the user's folders: the settings folder and the
    application-data folder both point into it, so no test touches the real ones. */
struct SettingsSandbox
{
    SettingsSandbox()
    {
        userHome.createDirectory();
    }

    ~SettingsSandbox() { root.deleteRecursively(); }

    // Test programs run in parallel: the name must be unique across processes, not only within one.
    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("corvane-settings-test-"
                                         + juce::String::toHexString ((juce::int64) std::random_device {}() << 32
                                                                      | std::random_device {}()));
    juce::File settingsHome = root.getChildFile ("home");
    juce::File userHome = root.getChildFile ("user");
    ScopedEnvironmentVariable settingsVariable { "HALVET_SETTINGS_HOME", settingsHome.getFullPathName() };
    // The framework finds the application-data folder under the home folder.
    ScopedEnvironmentVariable homeVariable { "HOME", userHome.getFullPathName() };
};
} // namespace testsupport
