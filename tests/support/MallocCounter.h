#pragma once

namespace testsupport
{
/** Counts the heap blocks (malloc, calloc, realloc, aligned blocks and so every operator new) made
    on this thread while it lives. Only in programs that link MallocCounter.cpp, which replaces the
    C allocator; framework threads cannot spoil the figure. */
struct MallocWindow
{
    MallocWindow();
    ~MallocWindow();
    long count() const;

    /** The test's own bookkeeping (string look-ups) runs uncounted. */
    struct Pause
    {
        Pause();
        ~Pause();
    };
};
} // namespace testsupport
