// The settings file reader: any bytes as Corvane.settings, read through the shared store and the
// typed reads the editor uses. Every key gives its fallback or a value of its type that its text
// really holds; a save after the read writes the new value and keeps every other key as read.

#include "FuzzSupport.h"
#include "ui/SettingsFile.h"

#include <charconv>
#include <climits>
#include <string>

namespace
{
using namespace corvane::ui;

const juce::File& settingsFile()
{
    static const juce::File file = fuzz::scratchFile ("Corvane.settings");
    return file;
}

std::optional<long long> wholeNumber (const juce::String& text)
{
    auto digits = text.trim().toStdString();
    if (! digits.empty() && digits.front() == '+')
        digits.erase (0, 1);
    long long value = 0;
    const auto* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars (digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end || digits.front() == '+')
        return std::nullopt;
    return value;
}

/** Read with two fallbacks: the same value from both is what the text holds, else it is the fallback. */
void requireTypedReads (const juce::PropertySet& settings, const juce::String& key)
{
    const auto text = settings.getValue (key).trim();
    const bool present = settings.containsKey (key);

    const auto integer = readSettingInteger (settings, key, -7);
    if (integer != readSettingInteger (settings, key, 7))
    {
        const auto held = wholeNumber (text);
        fuzz::require (! present || ! held || *held < INT_MIN || *held > INT_MAX || text.startsWith ("+-") || text.startsWith ("-+"),
                       "an integer falls back only when its text holds none");
    }
    else
    {
        fuzz::require (present && wholeNumber (text) == (long long) integer, "an integer read is the one its text holds");
    }

    const auto number = readSettingNumber (settings, key, -0.5);
    if (number == readSettingNumber (settings, key, 0.5))
        fuzz::require (present && std::isfinite (number), "a number read is finite and present");

    const auto flag = readSettingBool (settings, key, false);
    if (flag == readSettingBool (settings, key, true))
        fuzz::require (text == (flag ? "1" : "0") || text.equalsIgnoreCase (flag ? "true" : "false"),
                       "a flag read is one its text holds");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto& file = settingsFile();
    if (! fuzz::startInputAsFile (file, data, size))
        return 0;

    juce::StringPairArray asRead (false); // keys with case, as the store keeps them
    {
        auto settings = openSharedSettingsFile (file);
        asRead = settings->getAllProperties();
        for (const auto& key : asRead.getAllKeys())
            requireTypedReads (*settings, key);
        for (const auto* key : { settings_keys::displayScale, settings_keys::showTooltips, settings_keys::activePage })
            requireTypedReads (*settings, key);

        settings->setValue (settings_keys::displayScale, 1.25);
        fuzz::require (settings->saveIfNeeded(), "a save after a read succeeds");
    }

    juce::PropertySet reread (false);
    importMissingSettings (reread, file);
    fuzz::require (reread.getValue (settings_keys::displayScale) == "1.25", "the saved value is written");
    for (int i = 0; i < asRead.size(); ++i)
    {
        const auto& key = asRead.getAllKeys()[i];
        if (key == settings_keys::displayScale)
            continue;
        if (reread.getValue (key) != asRead.getAllValues()[i])
            std::fprintf (stderr, "%s: \"%s\" became \"%s\"\n", key.toRawUTF8(), asRead.getAllValues()[i].toRawUTF8(),
                          reread.getValue (key, "(missing)").toRawUTF8());
        fuzz::require (reread.containsKey (key) && reread.getValue (key) == asRead.getAllValues()[i],
                           "a save keeps the other keys as read");
    }
    fuzz::require (reread.getAllProperties().size() == asRead.size() + (asRead.containsKey (settings_keys::displayScale) ? 0 : 1),
                   "a save adds no key");
    return 0;
}
