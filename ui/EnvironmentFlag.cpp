/*
 * Reads an environment variable as an on/off switch.
 */
#include "ui/EnvironmentFlag.h"

#include <cstdlib>

namespace corvane::ui
{
bool environmentFlag (const char* variableName)
{
    const auto* raw = std::getenv (variableName);
    // An unset variable counts as off, and so does any value that is not in the word list below.
    if (raw == nullptr)
        return false;

    const auto value = juce::String::fromUTF8 (raw).trim();
    for (const auto* word : { "1", "true", "yes", "on" })
        if (value.equalsIgnoreCase (word))
            return true;
    return false;
}
} // namespace corvane::ui
