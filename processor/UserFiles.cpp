#include "processor/UserFiles.h"

#include <string>
#include <string_view>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace corvane::files
{
namespace
{
constexpr size_t readChunkBytes = 64 * 1024;

bool isContinuation (unsigned char c) { return c >= 0x80 && c <= 0xbf; }

/** The length of the well-formed UTF-8 sequence at bytes[i], 0 when there is none there. */
size_t validSequenceLength (std::string_view bytes, size_t i)
{
    const auto lead = (unsigned char) bytes[i];
    if (lead < 0x80)
        return 1;
    // The allowed range of the second byte rules out overlong forms, surrogates and code points past U+10FFFF.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        low = lead == 0xe0 ? 0xa0 : 0x80;
        high = lead == 0xed ? 0x9f : 0xbf;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        low = lead == 0xf0 ? 0x90 : 0x80;
        high = lead == 0xf4 ? 0x8f : 0xbf;
    }
    if (length == 0 || i + length > bytes.size())
        return 0;
    const auto second = (unsigned char) bytes[i + 1];
    if (second < low || second > high)
        return 0;
    for (size_t k = 2; k < length; ++k)
        if (! isContinuation ((unsigned char) bytes[i + k]))
            return 0;
    return length;
}

bool isWellFormed (std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto length = validSequenceLength (bytes, i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

juce::String readableBytes (std::string_view bytes)
{
    std::string shown;
    shown.reserve (bytes.size());
    for (size_t i = 0; i < bytes.size();)
    {
        if (const auto length = validSequenceLength (bytes, i); length > 0)
        {
            shown.append (bytes.substr (i, length));
            i += length;
        }
        else
        {
            shown += '?';
            ++i;
        }
    }
    return juce::String::fromUTF8 (shown.data(), (int) shown.size());
}

/** The bytes of the file's name: the framework's character steps do not agree on bytes that are not
    UTF-8, so the name is cut from the path's bytes. */
std::string nameBytes (const juce::File& file)
{
    const std::string path (file.getFullPathName().toRawUTF8());
    const auto separator = path.find_last_of (juce::File::getSeparatorChar());
    return separator == std::string::npos ? path : path.substr (separator + 1);
}

#if ! JUCE_WINDOWS
/** A descriptor that closes itself. */
struct OpenFile
{
    int descriptor = -1;
    ~OpenFile()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }
};

bool isRegular (const struct stat& info) { return S_ISREG (info.st_mode); }

UserFileRead readOpenFile (int descriptor, size_t maximumBytes, juce::MemoryBlock& bytes)
{
    juce::HeapBlock<char> chunk (readChunkBytes);
    size_t total = 0;
    for (;;)
    {
        const auto wanted = juce::jmin (readChunkBytes, maximumBytes + 1 - total);
        const auto count = ::read (descriptor, chunk.get(), wanted);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return UserFileRead::unreadable;
        if (count == 0)
            return UserFileRead::read;
        bytes.append (chunk.get(), (size_t) count);
        total += (size_t) count;
        if (total > maximumBytes)
            return UserFileRead::tooLarge;
    }
}
#endif
} // namespace

juce::String readableText (const juce::String& text)
{
    // The stored bytes themselves: the framework counts a string's bytes by decoding it.
    const std::string_view bytes (text.toRawUTF8());
    return isWellFormed (bytes) ? text : readableBytes (bytes);
}

juce::String readableFileName (const juce::File& file) { return readableBytes (nameBytes (file)); }

juce::String readableFileStem (const juce::File& file)
{
    const auto name = nameBytes (file);
    const auto dot = name.rfind ('.');
    return readableBytes (dot != std::string::npos && dot > 0 ? std::string_view (name).substr (0, dot) : std::string_view (name));
}

bool isRegularFile (const juce::File& file)
{
   #if JUCE_WINDOWS
    return file.existsAsFile();
   #else
    struct stat info {};
    return file != juce::File() && ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 && isRegular (info);
   #endif
}

UserFileRead readUserFile (const juce::File& file, size_t maximumBytes, juce::MemoryBlock& bytes)
{
    bytes.reset();
    auto result = UserFileRead::unreadable;

   #if JUCE_WINDOWS
    // No pipes or devices live among the files here; the cap is all the guard a read needs.
    if (! file.existsAsFile())
        return UserFileRead::missing;
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return UserFileRead::unreadable;
    stream.readIntoMemoryBlock (bytes, (juce::ssize_t) maximumBytes + 1);
    result = bytes.getSize() > maximumBytes ? UserFileRead::tooLarge : UserFileRead::read;
   #else
    if (file == juce::File())
        return UserFileRead::missing;
    const auto* path = file.getFullPathName().toRawUTF8();

    // Looked at before it is opened, so that no device is ever opened (opening some does something),
    // then opened without waiting for a writer and looked at again: the name may have changed between.
    struct stat info {};
    if (::stat (path, &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? UserFileRead::missing : UserFileRead::unreadable;
    if (! isRegular (info))
        return UserFileRead::notARegularFile;

    OpenFile opened { ::open (path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) };
    if (opened.descriptor < 0)
        return UserFileRead::unreadable;
    if (::fstat (opened.descriptor, &info) != 0)
        return UserFileRead::unreadable;
    if (! isRegular (info))
        return UserFileRead::notARegularFile;

    result = readOpenFile (opened.descriptor, maximumBytes, bytes);
   #endif

    if (result != UserFileRead::read)
        bytes.reset();
    return result;
}
} // namespace corvane::files
