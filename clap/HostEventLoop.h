#pragma once

#include "clap/ClapAbi.h"

#include <juce_events/juce_events.h>

#include <set>

namespace juce
{
// The framework's Linux run-loop hooks that its own plug-in wrappers use (juce_events internals).
struct LinuxEventLoopInternal;
} // namespace juce

namespace corvane::clap
{
/** Runs the framework's message loop from the host's main thread.

    A plug-in has no thread of its own to run the message loop on, so the host's timer-support
    and posix-fd-support drive it: every file descriptor the framework polls (its message queue,
    the X display connection) is registered with the host, which calls back when one is ready,
    and a host timer dispatches whatever is pending in any case. The host's main thread is made
    the framework's message thread. */
class HostEventLoop
{
public:
    explicit HostEventLoop (const Host& host);
    ~HostEventLoop();

    /** True when the host drives the loop: it took our timer, our file descriptors or both. */
    bool isDriven() const noexcept { return timerId != invalidId || ! registeredFds.empty(); }

    void onTimer (Id timerId);
    void onFd (int fd);

    /** Dispatches everything the framework has pending, without waiting. */
    static void dispatchPending();

private:
    struct FdWatcher;

    void synchroniseFds();

    const Host& host;
    const HostTimerSupport* timerSupport = nullptr;
    const HostPosixFdSupport* fdSupport = nullptr;
    Id timerId = invalidId;
    std::set<int> registeredFds;
    std::unique_ptr<FdWatcher> fdWatcher;

    JUCE_DECLARE_NON_COPYABLE (HostEventLoop)
};
} // namespace corvane::clap
