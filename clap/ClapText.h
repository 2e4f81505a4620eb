#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>

namespace corvane::clap
{
/** Copies text as UTF-8 into a host's fixed buffer, cut at a character boundary and always
    terminated. False when there is no room for even the terminator. */
inline bool copyUtf8 (const juce::String& text, char* destination, std::size_t capacity)
{
    if (destination == nullptr || capacity == 0)
        return false;

    const auto* source = text.toRawUTF8();
    auto length = std::min (std::strlen (source), capacity - 1);
    while (length > 0 && (static_cast<unsigned char> (source[length]) & 0xc0) == 0x80)
        --length;
    std::memcpy (destination, source, length);
    destination[length] = '\0';
    return true;
}
} // namespace corvane::clap
