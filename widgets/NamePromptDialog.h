#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

/** Asks for a name inside a parent component: a card with a title, an optional message, a text field
    pre-filled with a suggestion and confirm and cancel buttons, in a floating panel that dims the
    parent. The confirm callback gets the trimmed name; either callback runs after the prompt has
    gone. A prompt whose parent is destroyed while it is open ends with it, calling neither. */
class NamePromptDialog
{
public:
    struct Config
    {
        juce::String title;
        juce::String message;
        juce::String initialText;
        juce::String confirmLabel { "Save" };
        juce::String cancelLabel { "Cancel" };
        juce::String dialogTitle { "Name prompt dialog" };
        /** The most characters the field takes as typed or pasted (0: no limit). */
        int maximumLength = 0;
    };

    static void show (juce::Component& parent, Config config, std::function<void (juce::String)> onConfirm,
                      std::function<void()> onCancel);

    /** How many prompts are open in the process. */
    static int numOpenPrompts();

    NamePromptDialog() = delete;
};

} // namespace halvet::widgets
