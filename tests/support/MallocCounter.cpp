/*
 * Counts the heap allocations made on one thread while a MallocWindow is open. Ordinary builds
 * replace the C allocation entry points with versions that note the call and forward to glibc's
 * internal ones; sanitized builds register the same note with the sanitizer's allocation hook
 * instead. A thread-local flag decides whether a call counts, and one shared atomic total holds
 * the figure, reset to zero when a window opens.
 */
#include "MallocCounter.h"
#include "SanitizedHeap.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// Every heap allocation of the program passes through these replacements. They count only on the
// thread that opened a counting window.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
// Thread-local, so allocations made on other threads never count, even while this thread has a
// window open.
thread_local bool countingHere = false;
std::atomic<long> allocationsCounted { 0 };

void noteAllocation() noexcept
{
    if (countingHere)
        allocationsCounted.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

#if CORVANE_SANITIZED_HEAP
// A static initialiser runs before main, so the hook is in place before any test can open a
// window.
static const bool allocationHookInstalled = corvane::test::installSanitizerAllocationHook<noteAllocation>();
#else
extern "C"
{
void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t n, size_t size) { noteAllocation(); return __libc_calloc (n, size); }
void* realloc (void* p, size_t size) { noteAllocation(); return __libc_realloc (p, size); }
void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    *out = __libc_memalign (alignment, size);
    // posix_memalign reports failure through its return value, so a null block becomes ENOMEM.
    return *out != nullptr ? 0 : ENOMEM;
}
}
#endif

namespace testsupport
{
MallocWindow::MallocWindow()
{
    allocationsCounted = 0;
    countingHere = true;
}

MallocWindow::~MallocWindow() { countingHere = false; }

long MallocWindow::count() const { return allocationsCounted.load(); }

MallocWindow::Pause::Pause() { countingHere = false; }

// Counting comes back on whatever it was before, so a Pause belongs only inside an open window.
MallocWindow::Pause::~Pause() { countingHere = true; }
} // namespace testsupport
