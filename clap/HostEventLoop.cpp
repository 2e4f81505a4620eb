/*
 * Drives the framework's Linux message loop from host callbacks on the host's main thread. The
 * constructor makes that thread the message thread and keeps the timer and descriptor extensions
 * only when both of each one's functions are present. It then registers one repeating timer and,
 * through FdWatcher, mirrors the framework's descriptor set into the host. onFd runs the
 * framework's callback for a ready descriptor and dispatches; onTimer only dispatches.
 */
#include "clap/HostEventLoop.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace juce
{
// Defined by the framework's Linux messaging; the plug-in wrappers declare it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace corvane::clap
{
namespace
{
    // Period asked of the host, in milliseconds; it bounds how long pending messages wait when no
    // descriptor wakes them.
    constexpr std::uint32_t timerPeriodMs = 16;
} // namespace

/** Hears the framework add or remove file descriptors, so the host's set follows. */
struct HostEventLoop::FdWatcher final : juce::LinuxEventLoopInternal::Listener
{
    explicit FdWatcher (HostEventLoop& o) : owner (o) { juce::LinuxEventLoopInternal::registerLinuxEventLoopListener (*this); }
    ~FdWatcher() override { juce::LinuxEventLoopInternal::deregisterLinuxEventLoopListener (*this); }
    void fdCallbacksChanged() override { owner.synchroniseFds(); }

    HostEventLoop& owner;
};

HostEventLoop::HostEventLoop (const Host& h) : host (h)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    // An extension missing either function is dropped whole, so later calls need only test the
    // extension pointer.
    timerSupport = hostExtension<HostTimerSupport> (host, extension::timerSupport);
    if (timerSupport != nullptr && (timerSupport->registerTimer == nullptr || timerSupport->unregisterTimer == nullptr))
        timerSupport = nullptr;

    fdSupport = hostExtension<HostPosixFdSupport> (host, extension::posixFdSupport);
    if (fdSupport != nullptr && (fdSupport->registerFd == nullptr || fdSupport->unregisterFd == nullptr))
        fdSupport = nullptr;

    // A refused timer leaves timerId invalid, so onTimer never matches and isDriven rests on the
    // descriptors alone.
    if (timerSupport != nullptr && ! timerSupport->registerTimer (&host, timerPeriodMs, &timerId))
        timerId = invalidId;

    if (fdSupport != nullptr)
    {
        // The watcher is registered before the first sync, so no later change to the framework's
        // set goes unheard.
        fdWatcher = std::make_unique<FdWatcher> (*this);
        synchroniseFds();
    }
}

HostEventLoop::~HostEventLoop()
{
    // The watcher goes first, so no change heard during teardown can register descriptors again.
    fdWatcher.reset();

    if (fdSupport != nullptr)
        for (auto fd : registeredFds)
            fdSupport->unregisterFd (&host, fd);

    if (timerSupport != nullptr && timerId != invalidId)
        timerSupport->unregisterTimer (&host, timerId);
}

void HostEventLoop::synchroniseFds()
{
    if (fdSupport == nullptr)
        return;

    const auto current = juce::LinuxEventLoopInternal::getRegisteredFds();
    const std::set<int> wanted (current.begin(), current.end());

    // Drops descriptors the framework no longer polls; erase hands back the next iterator.
    for (auto it = registeredFds.begin(); it != registeredFds.end();)
    {
        if (wanted.count (*it) == 0)
        {
            fdSupport->unregisterFd (&host, *it);
            it = registeredFds.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // A refused registration is not recorded, so it is tried again on the next change and onFd
    // ignores that descriptor.
    for (auto fd : wanted)
        if (registeredFds.count (fd) == 0 && fdSupport->registerFd (&host, fd, fdFlag::read | fdFlag::error))
            registeredFds.insert (fd);
}

void HostEventLoop::onTimer (Id id)
{
    if (id == timerId)
        dispatchPending();
}

void HostEventLoop::onFd (int fd)
{
    // Ignores descriptors this loop did not register with the host.
    if (registeredFds.count (fd) == 0)
        return;

    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (fd);
    dispatchPending();
}

void HostEventLoop::dispatchPending()
{
    // Bounded, so that a descriptor that stays ready (a lost display connection) cannot hold the
    // host's main thread; whatever is left waits for the next timer tick.
    constexpr int maxRounds = 64;

    // dispatchPending is static and public, so it can run without an instance; it marks the
    // calling thread here as well.
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    for (int round = 0; round < maxRounds && juce::dispatchNextMessageOnSystemQueue (true); ++round)
    {
    }
}
} // namespace corvane::clap
