#pragma once

#include "ui/ColourTokenDefaults.h"

#include "widgets/SectionFrame.h"

namespace corvane::ui
{
/** The current colour of a token by name, for the shell's own painting; transparent for an unknown name. */
juce::Colour shellColour (const juce::String& tokenName);

/** The name of the first token whose current colour equals the colour; empty when none does. */
juce::String shellTokenName (juce::Colour colour);

/** Styles a page frame as a secondary surface that a theme change can follow. */
void applySecondaryTier (halvet::widgets::SectionFrame& frame);
} // namespace corvane::ui
