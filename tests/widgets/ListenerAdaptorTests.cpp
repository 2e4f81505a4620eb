/*
 * Tests the asynchronous listener adaptors. AsyncParamListener watches chosen ids of a parameter
 * tree on a poll interval and calls back on the message thread. AsyncChangeListener wraps a
 * ChangeBroadcaster. Each test changes values, pumps messages through settle() or pumpUntil, then
 * checks the calls made. The cases cover quick changes merging into one call, delivery from
 * another thread, component-bound forms that go quiet once their component is deleted, and
 * callbacks that destroy their own adaptor.
 */
#include "GuiTestBench.h"

#include "ParameterTreeProcessor.h"
#include "widgets/ListenerAdaptors.h"

#include <thread>

using halvet::widgets::AsyncChangeListener;
using halvet::widgets::AsyncParamListener;

namespace
{
    // Four 0..1 float parameters, "a" to "d", each with a default of 0.
    struct TreeProcessor : bench::ParameterTreeProcessor
    {
        TreeProcessor() : bench::ParameterTreeProcessor ({ "a", "b", "c", "d" }) {}
    };

    /** Waits long enough for a poll to have run. */
    void settle() { bench::pumpMessages (3 * AsyncParamListener::pollIntervalMs); }

    // Gives the component-bound callbacks something to count on, and a component the test can
    // delete while a change is pending.
    struct Counter : juce::Component
    {
        int count = 0;
    };
} // namespace

TEST (AsyncParamListener, OneCallPerChangedParameter)
{
    TreeProcessor p;
    juce::StringArray heard;
    // "nope" names no parameter of the tree. It is accepted and never reported.
    AsyncParamListener listener (p.tree, { "a", "b", "c", "nope" }, [&heard] (const juce::String& id) { heard.add (id); });

    p.set ("a", 0.1f);
    p.set ("b", 0.2f);
    p.set ("c", 0.3f);
    p.set ("d", 0.4f); // not listened to
    EXPECT_TRUE (heard.isEmpty()); // never synchronous
    settle();

    // Sorted, so the test does not depend on the order in which one poll reports several ids.
    heard.sort (false);
    EXPECT_EQ (heard, juce::StringArray ({ "a", "b", "c" }));
}

TEST (AsyncParamListener, QuickChangesCoalesce)
{
    TreeProcessor p;
    int calls = 0;
    AsyncParamListener listener (p.tree, { "a" }, [&calls] { ++calls; });

    // Two sets before the same poll give one call, not two.
    p.set ("a", 0.1f);
    p.set ("a", 0.2f);
    settle();
    EXPECT_EQ (calls, 1);

    p.set ("a", 0.3f);
    settle();
    EXPECT_EQ (calls, 2);
}

TEST (AsyncParamListener, ChangesFromAnotherThreadArriveOnTheMessageThread)
{
    TreeProcessor p;
    std::atomic<int> calls { 0 };
    std::atomic<bool> onMessageThread { false };
    AsyncParamListener listener (p.tree, { "b" }, [&]
    {
        onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        ++calls;
    });

    // 100 sets from a thread that is not the message thread.
    std::thread audio ([&p] { for (int i = 0; i < 100; ++i) p.set ("b", (float) i / 100.0f); });
    audio.join();

    EXPECT_TRUE (bench::pumpUntil ([&] { return calls.load() > 0; }));
    settle();
    // A further settle after the first call shows that the 100 changes merged into one call, with
    // none arriving later.
    EXPECT_EQ (calls.load(), 1);
    EXPECT_TRUE (onMessageThread.load());
}

TEST (AsyncParamListener, NoDeliveryAfterTheComponentIsGone)
{
    TreeProcessor p;
    auto component = std::make_unique<Counter>();
    // forComponent passes the bound component to the callback as Counter&.
    // forComponentWithParameterId also passes the changed id.
    auto listener = AsyncParamListener::forComponent (p.tree, { "a" }, *component, [] (Counter& c) { ++c.count; });
    std::vector<juce::String> ids;
    auto withId = AsyncParamListener::forComponentWithParameterId (p.tree, { "a", "c" }, *component,
                                                                   [&ids] (Counter&, const juce::String& id) { ids.push_back (id); });

    p.set ("c", 0.5f);
    settle();
    // Only "c" changed, so the id-passing form reports just "c".
    EXPECT_EQ (ids, (std::vector<juce::String> { "c" }));

    p.set ("a", 0.5f); // pending when the component goes
    // Deleting the component while the change to "a" is pending must drop that delivery, so ids
    // keeps one entry.
    component.reset();
    settle();
    EXPECT_EQ (ids.size(), 1u);

    // Destroying the adaptor with a change still pending delivers nothing and unregisters it.
    p.set ("a", 0.9f);
    listener.reset();
    withId.reset();
    settle();
    // Once both adaptors are destroyed, later changes must reach neither callback.
    p.set ("a", 0.1f);
    settle();
    EXPECT_EQ (ids.size(), 1u);
}

TEST (AsyncParamListener, CallbackMayDestroyItsAdaptor)
{
    TreeProcessor p;
    std::unique_ptr<AsyncParamListener> listener;
    int calls = 0;
    // The callback resets the unique_ptr that owns the adaptor running it. "a" and "b" both
    // changed before the poll, yet calls stays at 1, so nothing more is delivered once the adaptor
    // is gone.
    listener = std::make_unique<AsyncParamListener> (p.tree, juce::StringArray { "a", "b" }, [&] { ++calls; listener.reset(); });

    p.set ("a", 0.4f);
    p.set ("b", 0.4f);
    settle();
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (listener, nullptr);
}

TEST (AsyncChangeListener, DeliversOnlyWhileTheComponentExists)
{
    juce::ChangeBroadcaster broadcaster;
    int plainCalls = 0;
    AsyncChangeListener plain (broadcaster, [&plainCalls] { ++plainCalls; });

    auto component = std::make_unique<Counter>();
    auto* raw = component.get();
    auto bound = AsyncChangeListener::forComponent (broadcaster, *component, [] (Counter& c) { ++c.count; });

    broadcaster.sendChangeMessage();
    broadcaster.sendChangeMessage();
    EXPECT_TRUE (bench::pumpUntil ([&] { return plainCalls > 0; }));
    EXPECT_EQ (plainCalls, 1); // several messages before delivery arrive as one
    EXPECT_EQ (raw->count, 1);

    broadcaster.sendChangeMessage();
    // The third message is pending when the component goes: the plain adaptor still receives it,
    // the bound one must not.
    component.reset();
    EXPECT_TRUE (bench::pumpUntil ([&] { return plainCalls > 1; }));

    // With the bound adaptor destroyed, a synchronous message reaches the plain one at once,
    // bringing it to 3 calls without pumping.
    bound.reset();
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (plainCalls, 3);
}

namespace
{
    // Reached only through statics, so the callback touches nothing of its own closure after
    // destroying its adaptor; what it captures shows whether that closure is still alive.
    std::unique_ptr<AsyncChangeListener> selfClosingListener;
    // Points at the int shared with the callback's lambda. If it has expired, the lambda's
    // captured copy has been freed.
    std::weak_ptr<int> changeClosureToken;
    bool changeClosureAliveAfterReset = false;
}

TEST (AsyncChangeListener, CallbackMayDestroyItsAdaptor)
{
    juce::ChangeBroadcaster broadcaster;
    auto token = std::make_shared<int> (0);
    changeClosureToken = token;
    // The lambda holds token by value. The test's own copy is reset below, so the lambda's capture
    // is the only owner left.
    selfClosingListener = std::make_unique<AsyncChangeListener> (broadcaster, [token]
    {
        selfClosingListener.reset();
        changeClosureAliveAfterReset = ! changeClosureToken.expired();
    });
    token.reset();

    // Synchronous delivery runs the callback at once, so the adaptor is destroyed while its own
    // callback is still executing.
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (selfClosingListener, nullptr);
    EXPECT_TRUE (changeClosureAliveAfterReset) << "the running callback was destroyed with its adaptor";
}
