/*
 * Carries parameter changes from any thread to callbacks on the message thread, through one atomic
 * flag per listened parameter. parameterChanged raises the flag and, when on the message thread,
 * posts an async update. Changes from other threads wait for the poll timer. Both routes end in
 * deliverPending, which clears each raised flag and calls back once for it. The change adaptor
 * forwards broadcaster messages directly.
 */
#include "ListenerAdaptors.h"

namespace halvet::widgets
{

AsyncParamListener::AsyncParamListener (juce::AudioProcessorValueTreeState& treeToUse, juce::StringArray ids,
                                        Callback callbackToUse)
    : tree (treeToUse),
      parameterIds (std::move (ids)),
      callback (std::move (callbackToUse)),
      pending (new std::atomic<bool>[(size_t) parameterIds.size()])
{
    // The atomics are created without a value, so each one is cleared before any listener or timer
    // can read it.
    for (int i = 0; i < parameterIds.size(); ++i)
        pending[(size_t) i].store (false);

    for (const auto& id : parameterIds)
        tree.addParameterListener (id, this);

    startTimer (pollIntervalMs);
}

AsyncParamListener::AsyncParamListener (juce::AudioProcessorValueTreeState& treeToUse, juce::StringArray ids,
                                        std::function<void()> plainCallback)
    : AsyncParamListener (treeToUse, std::move (ids), Callback ([plainCallback] (const juce::String&)
                                                                {
                                                                    if (plainCallback)
                                                                        plainCallback();
                                                                }))
{
}

AsyncParamListener::~AsyncParamListener()
{
    // The timer and the pending update stop first, so no delivery starts while the listeners are
    // being removed.
    stopTimer();
    cancelPendingUpdate();
    for (const auto& id : parameterIds)
        tree.removeParameterListener (id, this);
    callback = nullptr;
}

void AsyncParamListener::parameterChanged (const juce::String& parameterId, float)
{
    const auto index = parameterIds.indexOf (parameterId);
    if (index < 0)
        return;

    // The release store pairs with the acq_rel exchange in deliverPending.
    pending[(size_t) index].store (true, std::memory_order_release);

    // Only the message thread may post; other threads (the audio thread under host automation)
    // leave the flag for the poll.
    if (juce::MessageManager::existsAndIsCurrentThread())
        triggerAsyncUpdate();
}

void AsyncParamListener::handleAsyncUpdate() { deliverPending(); }
void AsyncParamListener::timerCallback()     { deliverPending(); }

void AsyncParamListener::deliverPending()
{
    const juce::WeakReference<AsyncParamListener> self (this);

    for (int i = 0; i < parameterIds.size(); ++i)
    {
        // The exchange clears the flag as it reads it. A change arriving during the callback
        // raises the flag again for the next delivery.
        if (! pending[(size_t) i].exchange (false, std::memory_order_acq_rel))
            continue;

        // The callback may destroy this adaptor (its owner going away): call a copy and stop
        // when that happened.
        if (auto toCall = callback)
        {
            const auto id = parameterIds[i];
            toCall (id);
            if (self == nullptr)
                return;
        }
    }
}

AsyncChangeListener::AsyncChangeListener (juce::ChangeBroadcaster& broadcasterToUse, std::function<void()> callbackToUse)
    : broadcaster (broadcasterToUse), callback (std::move (callbackToUse))
{
    broadcaster.addChangeListener (this);
}

AsyncChangeListener::~AsyncChangeListener()
{
    broadcaster.removeChangeListener (this);
    callback = nullptr;
}

void AsyncChangeListener::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The callback may destroy this adaptor (its owner going away): run a copy.
    if (auto toCall = callback)
        toCall();
}

} // namespace halvet::widgets
