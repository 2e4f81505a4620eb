#include "GuiTestBench.h"

#include "ParameterTreeProcessor.h"
#include "widgets/ListenerAdaptors.h"
#include "MixedParameterTree.h"
#include "widgets/ChoiceControls.h"

#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <thread>

using testsupport::AllocationCounter;

TEST (AsyncParamListenerRealTime, HostAutomationAllocatesNothing)
{
    bench::ParameterTreeProcessor processor ({ "cutoff" });
    int calls = 0;
    halvet::widgets::AsyncParamListener listener (processor.tree, { "cutoff" }, [&calls] { ++calls; });
    auto* parameter = processor.tree.getParameter ("cutoff");

    int allocations = -1;
    std::thread audio ([&]
    {
        AllocationCounter counter (AllocationCounter::Scope::thisThread);
        for (int i = 0; i < 1000; ++i)
            parameter->setValueNotifyingHost ((float) (i % 100) / 100.0f);
        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (bench::pumpUntil ([&calls] { return calls > 0; }));
}

TEST (SegmentedControlRealTime, HostAutomationAllocatesNothing)
{
    bench::ParameterTreeProcessor processor (bench::MixedParameterTree::mixedLayout());
    auto& parameter = *dynamic_cast<juce::AudioParameterChoice*> (processor.tree.getParameter ("fiveWay"));
    halvet::widgets::SegmentedControl control (parameter, { "a", "b", "c", "d", "e" });

    int allocations = -1;
    std::thread audio ([&]
    {
        AllocationCounter counter (AllocationCounter::Scope::thisThread);
        for (int i = 0; i < 1000; ++i)
            parameter.setValueNotifyingHost ((float) (i % 5) / 4.0f);
        allocations = counter.count();
    });
    audio.join();

    EXPECT_EQ (allocations, 0);
    EXPECT_TRUE (bench::pumpUntil ([&] { return control.getCell (4).getToggleState(); }));
}

TEST (AllocationCounterScope, CountsOnlyTheThreadThatMadeIt)
{
    std::atomic<bool> go { false };
    std::thread other ([&go]
    {
        while (! go.load())
            std::this_thread::yield();
        auto elsewhere = std::make_unique<juce::MemoryBlock> (64);
    });

    AllocationCounter counter (AllocationCounter::Scope::thisThread);
    go = true;
    other.join();
    const auto beforeOwnAllocation = counter.count();
    auto here = std::make_unique<juce::MemoryBlock> (64);

    EXPECT_EQ (beforeOwnAllocation, 0);
    EXPECT_GE (counter.count(), 1);
}
