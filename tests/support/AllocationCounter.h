#pragma once

namespace testsupport
{
/** Counts the operator new calls made while it lives: by every thread, or only by the thread that
    made it (a stand-in audio thread, say). A test program that uses it links AllocationCounter.cpp,
    which replaces the global operator new for the whole program; every allocation nobody counts
    passes straight through. */
class AllocationCounter
{
public:
    enum class Scope
    {
        allThreads,
        thisThread
    };

    explicit AllocationCounter (Scope scope = Scope::allThreads);
    ~AllocationCounter();

    int count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    Scope scope;
};
} // namespace testsupport
