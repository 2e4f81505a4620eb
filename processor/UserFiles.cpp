#include "processor/UserFiles.h"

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
