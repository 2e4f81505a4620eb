#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace halvet::widgets
{
/** A periodic callback on the message thread, driven by one clock that the whole process shares.

    An editor holds many pollers, previews and meters. Each with a timer of its own woke the message
    thread on its own beat, so an idle editor was woken hundreds of times a second. The clients of
    this clock are called together on one beat, each at its own rate on average. The beat is the
    display refresh of a window that a FrameClockSource watches, so the clock wakes nothing the window
    does not wake anyway; without such a window it is a timer at the shortest interval in use. The
    interface is the part of juce::Timer that widgets use, so a class switches by changing its base.
    Message thread only; a callback may start, stop or destroy any client, itself included. */
class FrameTimer
{
public:
    FrameTimer() = default;
    virtual ~FrameTimer();

    virtual void timerCallback() = 0;

    void startTimer (int intervalMilliseconds);
    void startTimerHz (int timesPerSecond);
    void stopTimer();
    bool isTimerRunning() const noexcept { return intervalMs > 0; }
    int getTimerInterval() const noexcept { return intervalMs; }

private:
    friend class FrameClock;
    int intervalMs = 0;
    double dueInMs = 0.0;

    JUCE_DECLARE_NON_COPYABLE (FrameTimer)
};

/** Lends the shared clock the display refresh of the window a component is shown in, for as long as
    it lives (an editor holds one). Several may exist; the clock follows the first that has a window. */
class FrameClockSource final : private juce::ComponentMovementWatcher,
                               private juce::ComponentPeer::VBlankListener
{
public:
    explicit FrameClockSource (juce::Component& watched);
    ~FrameClockSource() override;

    /** Whether the component's window currently drives the clock. */
    bool isDriving() const noexcept;

private:
    friend class FrameClock;
    juce::ComponentPeer* attachedPeer() const;
    void attachToPeer();
    void detachFromPeer();

    using juce::ComponentMovementWatcher::componentMovedOrResized;
    using juce::ComponentMovementWatcher::componentVisibilityChanged;
    void componentPeerChanged() override;
    void componentMovedOrResized (bool, bool) override {}
    void componentVisibilityChanged() override {}
    void onVBlank() override;

    juce::ComponentPeer* peer = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FrameClockSource)
};
} // namespace halvet::widgets
