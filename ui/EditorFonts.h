#pragma once

#include <juce_graphics/juce_graphics.h>

namespace corvane::ui
{
/** The shell's page and section title fonts. */
juce::Font sectionTitleFont();
juce::Font labelFont();
} // namespace corvane::ui
