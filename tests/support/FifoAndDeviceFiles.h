#pragma once

// Files that are not regular files, for the readers of user files: a FIFO with no writer (opening it
// to read would wait for one), a link to a character device that never ends (/dev/zero, which reports
// a size of 0), and a link to a FIFO. A reader is pointed at one as if the user had chosen it.

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace corvane::test
{
struct SpecialFile
{
    enum Kind
    {
        fifo,
        linkToDevice,
        linkToFifo
    };

    static constexpr Kind kinds[] { fifo, linkToDevice, linkToFifo };

    static const char* describe (Kind kind)
    {
        return kind == fifo ? "a FIFO" : (kind == linkToDevice ? "a link to /dev/zero" : "a link to a FIFO");
    }

    /** Makes a file of the kind at `file` (its folder created, anything there before removed). */
    static void make (Kind kind, const juce::File& file)
    {
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        if (kind == linkToDevice)
        {
            EXPECT_TRUE (juce::File ("/dev/zero").createSymbolicLink (file, true));
            return;
        }
        const auto pipe = kind == fifo ? file : file.getSiblingFile (file.getFileName() + ".fifo");
        pipe.deleteFile();
        EXPECT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0) << pipe.getFullPathName();
        if (kind == linkToFifo)
        {
            EXPECT_TRUE (pipe.createSymbolicLink (file, true));
        }
    }

    /** One file of every kind, each named `name` in a folder of its own under `folder`. */
    static std::vector<std::pair<const char*, juce::File>> makeAll (const juce::File& folder, const juce::String& name)
    {
        std::vector<std::pair<const char*, juce::File>> made;
        for (const auto kind : kinds)
        {
            const auto file = folder.getChildFile (juce::String ((int) kind)).getChildFile (name);
            make (kind, file);
            made.emplace_back (describe (kind), file);
        }
        return made;
    }

    /** Runs `read` on a thread and waits a few seconds for it. Reads stuck opening a FIFO are then
        released (a writer opens and closes `file`) until it ends, so that the test fails instead of hanging. */
    template <typename Read>
    static bool returnsPromptly (const juce::File& file, Read&& read)
    {
        auto done = std::async (std::launch::async, std::forward<Read> (read));
        if (done.wait_for (std::chrono::seconds (5)) == std::future_status::ready)
            return true;
        do
        {
            const auto writer = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close (writer);
        } while (done.wait_for (std::chrono::milliseconds (50)) != std::future_status::ready);
        return false;
    }
};
} // namespace corvane::test
