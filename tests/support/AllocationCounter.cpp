/*
 * Replaces the global operator new and delete. Each allocation goes to malloc or aligned_alloc,
 * and while an AllocationCounter lives it also adds one to a process-wide atomic tally or to the
 * calling thread's own tally. The constructor zeroes and switches on its scope's tally, count()
 * reads it and the destructor switches it off. Counters of one scope share that tally.
 */
#include "AllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
std::atomic<bool> countingAllThreads { false };
std::atomic<int> allThreadsCount { 0 };
thread_local bool countingThisThread = false;
thread_local int thisThreadCount = 0;

void noteAllocation() noexcept
{
    // Relaxed order is enough here, since the tally guards no other data.
    if (countingAllThreads.load (std::memory_order_relaxed))
        allThreadsCount.fetch_add (1, std::memory_order_relaxed);
    if (countingThisThread)
        ++thisThreadCount;
}

void* allocate (std::size_t size)
{
    noteAllocation();
    // Zero bytes are asked for as one because malloc(0) may return null, so a null here can only
    // mean memory ran out.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    noteAllocation();
    const auto align = std::max ((std::size_t) alignment, sizeof (void*));
    // aligned_alloc wants a size that is a multiple of the alignment: 20 bytes at an alignment of
    // 16 become 32, and 0 bytes become one alignment's worth.
    const auto rounded = (size + align - 1) / align * align;
    if (auto* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace testsupport
{
AllocationCounter::AllocationCounter (Scope countedScope) : scope (countedScope)
{
    if (scope == Scope::allThreads)
    {
        allThreadsCount.store (0);
        countingAllThreads.store (true);
    }
    else
    {
        thisThreadCount = 0;
        countingThisThread = true;
    }
}

AllocationCounter::~AllocationCounter()
{
    if (scope == Scope::allThreads)
        countingAllThreads.store (false);
    else
        countingThisThread = false;
}

int AllocationCounter::count() const
{
    // A thisThread count reads the calling thread's variable, so it must be read on the thread
    // that made the counter.
    return scope == Scope::allThreads ? allThreadsCount.load() : thisThreadCount;
}
} // namespace testsupport

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return std::malloc (size == 0 ? 1 : size); }
void* operator new (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return allocateAligned (size, alignment); }
// Every new above takes its memory from malloc or aligned_alloc, and free releases both, so every
// delete form ignores its size and alignment.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
