#pragma once

#include "FrameTimer.h"
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <memory>

namespace halvet::widgets
{

/** Brings parameter changes to the message thread.

    A change only raises a per-parameter flag, so a host automating from the audio thread never
    allocates or locks here; the message thread picks the flags up (at once for its own edits,
    within a poll interval for other threads) and calls back once per changed parameter, several
    changes between two deliveries coalescing into one call. The callback reads the parameter
    itself. Nothing is posted that could outlive the adaptor. Build and destroy on the message
    thread. */
class AsyncParamListener : public juce::AudioProcessorValueTreeState::Listener,
                           private juce::AsyncUpdater,
                           private FrameTimer
{
public:
    using Callback = std::function<void (const juce::String& parameterId)>;

    /** How often changes made on other threads are picked up. */
    static constexpr int pollIntervalMs = 33;

    AsyncParamListener (juce::AudioProcessorValueTreeState& tree, juce::StringArray ids, Callback callback);
    AsyncParamListener (juce::AudioProcessorValueTreeState& tree, juce::StringArray ids, std::function<void()> callback);
    ~AsyncParamListener() override;

    void parameterChanged (const juce::String& parameterId, float newValue) override;

    /** A listener that calls `callback (component)` only while the component still exists. */
    template <typename T, typename F>
    static std::unique_ptr<AsyncParamListener> forComponent (juce::AudioProcessorValueTreeState& tree,
                                                             juce::StringArray ids, T& component, F callback)
    {
        juce::Component::SafePointer<T> safe (&component);
        return std::make_unique<AsyncParamListener> (tree, std::move (ids), std::function<void()> (
            [safe, callback]() mutable
            {
                if (auto* c = safe.getComponent())
                    callback (*c);
            }));
    }

    /** As `forComponent`, passing the changed parameter's identifier as well. */
    template <typename T, typename F>
    static std::unique_ptr<AsyncParamListener> forComponentWithParameterId (juce::AudioProcessorValueTreeState& tree,
                                                                            juce::StringArray ids, T& component, F callback)
    {
        juce::Component::SafePointer<T> safe (&component);
        return std::make_unique<AsyncParamListener> (tree, std::move (ids), Callback (
            [safe, callback] (const juce::String& id) mutable
            {
                if (auto* c = safe.getComponent())
                    callback (*c, id);
            }));
    }

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void deliverPending();

    juce::AudioProcessorValueTreeState& tree;
    const juce::StringArray parameterIds;
    Callback callback;
    std::unique_ptr<std::atomic<bool>[]> pending;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AsyncParamListener)
    JUCE_DECLARE_NON_COPYABLE (AsyncParamListener)
};

/** Calls back on each change message of a broadcaster (already delivered on the message thread). */
class AsyncChangeListener : public juce::ChangeListener
{
public:
    AsyncChangeListener (juce::ChangeBroadcaster& broadcaster, std::function<void()> callback);
    ~AsyncChangeListener() override;

    void changeListenerCallback (juce::ChangeBroadcaster*) override;

    /** A listener that calls `callback (component)` only while the component still exists. */
    template <typename T, typename F>
    static std::unique_ptr<AsyncChangeListener> forComponent (juce::ChangeBroadcaster& broadcaster, T& component, F callback)
    {
        juce::Component::SafePointer<T> safe (&component);
        return std::make_unique<AsyncChangeListener> (broadcaster, [safe, callback]() mutable
        {
            if (auto* c = safe.getComponent())
                callback (*c);
        });
    }

private:
    juce::ChangeBroadcaster& broadcaster;
    std::function<void()> callback;

    JUCE_DECLARE_NON_COPYABLE (AsyncChangeListener)
};

} // namespace halvet::widgets
