#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace corvane::ui
{
/** How the editor tells the user something and asks a yes-or-no question. Tests install recorders
    so that no window opens; empty functions restore the framework's asynchronous boxes. Message thread only. */
using WarningBox = std::function<void (const juce::String& title, const juce::String& message)>;
using ConfirmBox = std::function<void (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                                       std::function<void (bool confirmed)> answer)>;

void setWarningBox (WarningBox box);
void setConfirmBox (ConfirmBox box);

void showWarningBox (const juce::String& title, const juce::String& message);
/** Asks; the answer comes later, on the message thread. */
void askToConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                   std::function<void (bool confirmed)> answer);
} // namespace corvane::ui
