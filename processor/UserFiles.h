#pragma once

#include <juce_core/juce_core.h>

namespace corvane::files
{
/** What reading a file the user chose, or keeps in a user folder, came to. */
enum class UserFileRead
{
    read,
    missing,
    notARegularFile, // a folder, a pipe, a device, a socket, or a link to one
    tooLarge,
    unreadable
};

/** Text as it can be shown: each byte that is no part of valid UTF-8 (a file name from a system that
    writes another encoding) becomes '?', which every font of the editor has; valid text comes back as it is. */
juce::String readableText (const juce::String& text);
/** The file's name, and the name without its extension (cut at the last dot after the first
    character), as readableText. The file keeps its own name for reading. */
juce::String readableFileName (const juce::File& file);
juce::String readableFileStem (const juce::File& file);

/** Whether the file is a regular file, or a link that leads to one. */
bool isRegularFile (const juce::File& file);

/**
    The one reader of user files: presets, themes and the settings file. Only a regular file is
    opened (a link only when it leads to one), without waiting on it, and at most maximumBytes + 1
    bytes are read whatever size it reports, so a pipe, a device or a file that grows while it is read
    can neither stall the caller nor fill its memory. `bytes` holds the file's contents on read and is
    empty otherwise.
*/
UserFileRead readUserFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes);
} // namespace corvane::files
