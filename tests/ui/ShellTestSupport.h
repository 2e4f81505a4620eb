#pragma once

#include "EditorTestSupport.h"
#include "../processor/StateTestSupport.h"

#include "processor/Presets.h"
#include "ui/UserPrompts.h"

namespace editortest
{
/** Records warning boxes and answers questions instead of opening windows. */
struct PromptRecorder
{
    PromptRecorder()
    {
        corvane::ui::setWarningBox ([this] (const juce::String& title, const juce::String& message) { warnings.add (title + ": " + message); });
        corvane::ui::setConfirmBox ([this] (const juce::String&, const juce::String& message, const juce::String&, std::function<void (bool)> reply)
                                    {
                                        questions.add (message);
                                        reply (answer);
                                    });
    }
    ~PromptRecorder()
    {
        corvane::ui::setWarningBox (nullptr);
        corvane::ui::setConfirmBox (nullptr);
    }

    juce::StringArray warnings, questions;
    bool answer = false;
};

/** An editor fixture whose user folders (presets, themes) live in a temporary home. */
struct ShellFixture : EditorFixture
{
    corvane::test::ScopedTemporaryHome userHome;
    PromptRecorder prompts;

    static juce::File userFolder() { return corvane::presets::userPresetFolder(); }
};
} // namespace editortest
