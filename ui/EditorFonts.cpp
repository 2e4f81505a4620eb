/*
 * Builds the shell's title fonts: 15 px bold and 11 px bold.
 */
#include "ui/EditorFonts.h"

namespace corvane::ui
{
juce::Font sectionTitleFont() { return juce::Font (15.0f, juce::Font::bold); }
juce::Font labelFont() { return juce::Font (11.0f, juce::Font::bold); }
} // namespace corvane::ui
