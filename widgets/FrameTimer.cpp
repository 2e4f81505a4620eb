#include "FrameTimer.h"

#include <algorithm>
#include <vector>

namespace halvet::widgets
{
/** The shared clock. On every beat (a refresh of the driving window, or its own timer when no window
    drives it) each client whose time has come is called. A window drives it from its first refresh
    on; while it does, the timer only watches, four times a second, that the refreshes still come: a
    window that stopped refreshing (or went away unnoticed) hands the beat back to the timer. */
class FrameClock final : private juce::Timer
{
public:
    static FrameClock& instance()
    {
        static FrameClock clock;
        return clock;
    }

    void add (FrameTimer& client)
    {
        if (clients.empty())
            lastBeat = juce::Time::getMillisecondCounterHiRes(); // a clock at rest starts counting now
        if (std::find (clients.begin(), clients.end(), &client) == clients.end())
            clients.push_back (&client);
        retune();
    }

    void remove (FrameTimer& client)
    {
        const auto it = std::find (clients.begin(), clients.end(), &client);
        if (it == clients.end())
            return;
        if (ticking)
            *it = nullptr; // compacted at the end of the beat
        else
            clients.erase (it);
        retune();
    }

    void addSource (FrameClockSource& source)
    {
        sources.push_back (&source);
        retune();
    }

    /** A window that has not refreshed yet is not trusted with the beat: the timer beats until it does. */
    void sourceAttached()
    {
        stalled = true;
        retune();
    }

    void removeSource (FrameClockSource& source)
    {
        sources.erase (std::remove (sources.begin(), sources.end(), &source), sources.end());
        retune();
    }

    /** Called by every source on its window's refresh; only the driving one beats. */
    void refreshed (FrameClockSource& source)
    {
        if (drivingSource() != &source)
            return;
        ++refreshesSinceCheck;
        if (stalled)
        {
            stalled = false;
            retune();
        }
        beat();
    }

    const FrameClockSource* drivingSource() const
    {
        for (const auto* source : sources)
            if (source->attachedPeer() != nullptr)
                return source;
        return nullptr;
    }

    /** Sets the timer to beat, to watch the driving window, or to rest, as clients and sources come and go. */
    void retune()
    {
        const auto interval = shortestInterval();
        watching = interval > 0 && drivingSource() != nullptr && ! stalled;
        if (interval == 0)
            stopTimer();
        else
            run (watching ? watchMs : std::max (interval, shortestBeatMs));
    }

private:
    static constexpr int shortestBeatMs = 16, watchMs = 250;

    void run (int intervalMs)
    {
        if (! isTimerRunning() || getTimerInterval() != intervalMs)
            startTimer (intervalMs);
    }

    int shortestInterval() const
    {
        auto interval = 0;
        for (const auto* client : clients)
            if (client != nullptr)
                interval = interval == 0 ? client->intervalMs : std::min (interval, client->intervalMs);
        return interval;
    }

    void timerCallback() override
    {
        if (! watching)
        {
            beat();
            return;
        }
        if (refreshesSinceCheck == 0)
        {
            stalled = true;
            retune();
        }
        refreshesSinceCheck = 0;
    }

    void beat()
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto elapsed = std::min (now - lastBeat, 250.0); // no burst of catching up after a stall
        lastBeat = now;
        if (clients.empty())
            return;
        const auto halfBeat = 0.5 * elapsed;

        ticking = true;
        for (size_t i = 0; i < clients.size(); ++i)
        {
            auto* client = clients[i];
            if (client == nullptr)
                continue;
            client->dueInMs -= elapsed;
            if (client->dueInMs > halfBeat)
                continue;
            // Keeps the client's own rate on average where the beat does not divide its interval.
            client->dueInMs = std::max (client->dueInMs + client->intervalMs, 0.0);
            client->timerCallback();
        }
        ticking = false;
        clients.erase (std::remove (clients.begin(), clients.end(), nullptr), clients.end());
    }

    std::vector<FrameTimer*> clients;
    std::vector<FrameClockSource*> sources;
    double lastBeat = 0.0;
    int refreshesSinceCheck = 0;
    bool ticking = false, watching = false, stalled = false;
};

//==================================================================================================
FrameTimer::~FrameTimer() { stopTimer(); }

void FrameTimer::startTimer (int intervalMilliseconds)
{
    intervalMs = std::max (1, intervalMilliseconds);
    dueInMs = intervalMs;
    FrameClock::instance().add (*this);
}

void FrameTimer::startTimerHz (int timesPerSecond)
{
    if (timesPerSecond > 0)
        startTimer (1000 / timesPerSecond);
    else
        stopTimer();
}

void FrameTimer::stopTimer()
{
    if (intervalMs == 0)
        return;
    intervalMs = 0;
    FrameClock::instance().remove (*this);
}

//==================================================================================================
FrameClockSource::FrameClockSource (juce::Component& watched) : juce::ComponentMovementWatcher (&watched)
{
    FrameClock::instance().addSource (*this);
    attachToPeer();
}

FrameClockSource::~FrameClockSource()
{
    detachFromPeer();
    FrameClock::instance().removeSource (*this);
}

bool FrameClockSource::isDriving() const noexcept { return FrameClock::instance().drivingSource() == this; }

juce::ComponentPeer* FrameClockSource::attachedPeer() const
{
    // A window that closed took its peer (and this listener's registration) with it.
    return peer != nullptr && juce::ComponentPeer::isValidPeer (peer) ? peer : nullptr;
}

void FrameClockSource::attachToPeer()
{
    if (auto* watched = getComponent())
        if ((peer = watched->getPeer()) != nullptr)
            peer->addVBlankListener (this);
    FrameClock::instance().sourceAttached();
}

void FrameClockSource::detachFromPeer()
{
    if (auto* current = attachedPeer())
        current->removeVBlankListener (this);
    peer = nullptr;
}

void FrameClockSource::componentPeerChanged()
{
    detachFromPeer();
    attachToPeer();
}

void FrameClockSource::onVBlank() { FrameClock::instance().refreshed (*this); }
} // namespace halvet::widgets
