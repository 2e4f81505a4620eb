#pragma once

#include <juce_core/juce_core.h>

namespace corvane::ui
{
/** True when the environment variable is set to "1", "true", "yes" or "on" (any case, spaces trimmed). */
bool environmentFlag (const char* variableName);
} // namespace corvane::ui
