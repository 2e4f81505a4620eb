#include "HeapWatch.h"

#include "tests/support/SanitizedHeap.h"

#include <cstddef>

// The C library's own allocator, which the definitions below hand every call on to. Defining
// malloc, calloc and realloc in the program puts them in front of the C library's for every
// loaded module, the plug-in included.
#if ! CORVANE_SANITIZED_HEAP
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
}
#endif

namespace
{
// Plain thread-locals of the program itself: reading them never allocates.
thread_local bool watching = false;
thread_local int heapCalls = 0;

void note() noexcept
{
    if (watching)
        ++heapCalls;
}
} // namespace

#if CORVANE_SANITIZED_HEAP
static const bool heapHookInstalled = corvane::test::installSanitizerAllocationHook<note>();
#else
extern "C"
{
void* malloc (std::size_t size)
{
    note();
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note();
    return __libc_calloc (count, size);
}

void* realloc (void* block, std::size_t size)
{
    note();
    return __libc_realloc (block, size);
}
}
#endif

namespace corvane::clap::testing
{
HeapWatch::HeapWatch()
{
    heapCalls = 0;
    watching = true;
}

HeapWatch::~HeapWatch() { watching = false; }

int HeapWatch::calls() const { return heapCalls; }
} // namespace corvane::clap::testing
