#pragma once

#include "widgets/ThemeJson.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <utility>

namespace corvane::ui
{
class Editor;

/** The current tokens as a token theme: "name" first, then one object per section, colours as #rrggbb. */
juce::String exportThemeJson();
/** Sets the tokens from a parsed token theme; false (the reason in `error`) and nothing changed when
    it is none. Base tokens the file leaves out take the dark values; derived ones keep theirs. */
bool applyTokenThemeJson (const juce::var& json, juce::String* error);
/** Sets one token from "#RRGGBB" or "#AARRGGBB" (hash optional); anything else changes nothing. */
void readTokenColour (const juce::var& json, const juce::String& section, const juce::String& key, juce::Colour& token);
bool isJsonObjectProperty (const juce::var& json, const juce::String& name);
void writeTokenSection (juce::DynamicObject& root, const juce::String& section,
                        const std::vector<std::pair<juce::String, juce::Colour>>& keysAndColours);
/** True when the text is in the widget library's theme form rather than the token form. */
bool isHalvetThemeText (const juce::String& text);
std::optional<halvet::theme::ParseResult> readHalvetThemeJson (const juce::String& text, juce::String* error);

/** Applies a token theme or a library theme from its text, as an import does, without telling the
    user: the reason it was refused (nothing changed then), empty when applied. */
juce::String applyThemeText (const juce::String& text);
/** Imports a theme text into the editor: applied, stored as "custom" and re-themed, or refused in
    one warning box with nothing changed. */
void importThemeJson (Editor& editor, const juce::String& text);
/** The text of a theme file: empty, with the reason in `error`, for a file that is missing, not a
    regular file, unreadable, over 1 MiB (never read beyond that) or not UTF-8. */
juce::String readThemeFile (const juce::File& file, juce::String& error);
/** Imports a theme file, or tells the user in one warning box why it cannot. */
void importThemeFile (Editor& editor, const juce::File& file);
/** Applies a stored custom theme text without telling the user anything; false when it is not a theme. */
bool applyStoredThemeText (const juce::String& text);
} // namespace corvane::ui
