/*
 * Checks that host automation run on a separate thread allocates no heap memory while an
 * AsyncParamListener or a SegmentedControl listens, and that the change still reaches the message
 * thread. The global new and delete below send every allocation to malloc and free, and count it
 * only while the calling thread has switched counting on. Each test turns counting on, makes 1000
 * value changes, turns it off and copies the count out. It then joins the thread and pumps
 * messages until the change shows.
 */
#include "GuiTestBench.h"

#include "ParameterTreeProcessor.h"
#include "widgets/ListenerAdaptors.h"
#include "MixedParameterTree.h"
#include "widgets/ChoiceControls.h"

#include <cstdlib>
#include <new>
#include <thread>

// Allocations of this test program are counted per thread, and only on a thread that asks for it
// (the stand-in audio thread below); every other allocation passes straight through.
namespace
{
// Thread-local, so turning it on for the worker leaves counting off on every other thread,
// including the one running the test.
thread_local bool countThisThread = false;
thread_local int allocationsOnThisThread = 0;

// The count rises before malloc is called. A zero-size request asks malloc for 1 byte, so new
// still returns a distinct pointer.
void* countedMallocOrNull (std::size_t size) noexcept
{
    if (countThisThread)
        ++allocationsOnThisThread;
    return std::malloc (size == 0 ? 1 : size);
}

// The throwing forms of new may not return null, so a failed malloc becomes std::bad_alloc.
void* countedMalloc (std::size_t size)
{
    if (auto* p = countedMallocOrNull (size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return countedMalloc (size); }
void* operator new[] (std::size_t size) { return countedMalloc (size); }
// The nothrow forms too: left to a sanitizer's runtime they would hand its blocks to the free() below.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedMallocOrNull (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedMallocOrNull (size); }
// Every delete goes to std::free, to match the std::malloc above. The sized forms ignore the size.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }

TEST (AsyncParamListenerRealTime, HostAutomationAllocatesNothing)
{
    bench::ParameterTreeProcessor processor ({ "cutoff" });
    int calls = 0;
    halvet::widgets::AsyncParamListener listener (processor.tree, { "cutoff" }, [&calls] { ++calls; });
    auto* parameter = processor.tree.getParameter ("cutoff");

    // Starts at -1 so that a worker which never wrote its count fails the check instead of passing
    // with 0.
    int allocations = -1;
    std::thread audio ([&]
    {
        countThisThread = true;
        for (int i = 0; i < 1000; ++i)
            parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
        countThisThread = false;
        allocations = allocationsOnThisThread;
    });
    // join makes the worker's write to allocations visible before the check below reads it.
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (bench::pumpUntil ([&calls] { return calls > 0; }));
}

TEST (SegmentedControlRealTime, HostAutomationAllocatesNothing)
{
    bench::ParameterTreeProcessor processor (bench::MixedParameterTree::mixedLayout());
    // fiveWay has five choices, so i % 5 / 4 gives 0, 0.25, 0.5, 0.75 and 1, one per choice. The
    // loop ends at i = 999, where 999 % 5 = 4 sets 1.0.
    auto& parameter = *dynamic_cast<juce::AudioParameterChoice*> (processor.tree.getParameter ("fiveWay"));
    halvet::widgets::SegmentedControl control (parameter, { "a", "b", "c", "d", "e" });

    int allocations = -1;
    std::thread audio ([&]
    {
        countThisThread = true;
        for (int i = 0; i < 1000; ++i)
            parameter.setValueNotifyingHost ((float) (i % 5) / 4.0f);
        countThisThread = false;
        allocations = allocationsOnThisThread;
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    // The last value set selects index 4, so the fifth cell turning on shows that the update
    // arrived through the message loop.
    EXPECT_TRUE (bench::pumpUntil ([&] { return control.getCell (4).getToggleState(); }));
}
