/*
 * Keeps two replaceable prompt functions in function-local statics and sends every warning and
 * confirmation through them. While a slot is empty, the framework's asynchronous alert windows are
 * used instead. setWarningBox and setConfirmBox may be called at any time, and each later prompt
 * uses whatever is installed then.
 */
#include "ui/UserPrompts.h"

namespace corvane::ui
{
namespace
{
WarningBox& installedWarningBox()
{
    // Created empty on first use and kept until the program exits, so a prompt shown before any
    // set call takes the framework path.
    static WarningBox box;
    return box;
}

ConfirmBox& installedConfirmBox()
{
    static ConfirmBox box;
    return box;
}
} // namespace

void setWarningBox (WarningBox box) { installedWarningBox() = std::move (box); }
void setConfirmBox (ConfirmBox box) { installedConfirmBox() = std::move (box); }

void showWarningBox (const juce::String& title, const juce::String& message)
{
    // An empty std::function converts to false, which is how an uninstalled box is told apart from
    // an installed one.
    if (auto& box = installedWarningBox())
        return box (title, message);
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void askToConfirm (const juce::String& title, const juce::String& message, const juce::String& confirmText,
                   std::function<void (bool confirmed)> answer)
{
    if (auto& box = installedConfirmBox())
        return box (title, message, confirmText, std::move (answer));
    // The OK button reports a nonzero result and Cancel reports zero, so result != 0 is the
    // confirmation; no component is attached to the box.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, title, message, confirmText, "Cancel", nullptr,
                                        juce::ModalCallbackFunction::create ([answer = std::move (answer)] (int result)
                                                                             {
                                                                                 // A caller may pass an empty answer: the box still
                                                                                 // shows, but nothing is called back.
                                                                                 if (answer)
                                                                                     answer (result != 0);
                                                                             }));
}
} // namespace corvane::ui
