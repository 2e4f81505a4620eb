#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The editor's layout check: paints a component tree the way the framework does, through a
// software renderer that records every glyph it draws (which component drew it, in which font and
// colour, inside which clip), paints it again without text to know what lies behind each text, and
// judges what it recorded: text that does not fit, text below the size and contrast floors, and
// interactive components drawn over each other.
namespace layoutcheck
{
/** One line of text as drawn: consecutive glyphs of one component in one font and colour. */
struct TextRun
{
    const juce::Component* component = nullptr;
    juce::String text;                  // the glyphs' characters; spaces where the gaps are wide
    juce::Font font;
    juce::Rectangle<float> ink;         // the glyphs' outlines, in device pixels
    juce::Rectangle<int> clip;          // the clip they were drawn in, in device pixels
    juce::Colour colour;                // the fill, its opacity included
    float layerOpacity = 1.0f;          // the product of the transparency layers it was drawn in
    float deviceHeight = 0.0f;          // the font's height in device pixels
    bool squashed = false;              // drawn narrower than the font (text fitted by squeezing)
};

/** A finding of the check, ready to print. */
struct Finding
{
    juce::String kind; // "cut", "size", "contrast", "overlap"
    juce::String message;
};

/** Floors of the check, in design pixels and contrast ratios. */
struct Floors
{
    float fontSize = 9.0f;        // em size at 100 %
    float enabledContrast = 4.5f;
    float dimmedContrast = 3.0f;  // disabled or dimmed on purpose (halvet::widgets::isShownDimmed)
};

/** Paints the tree rooted at `root` (at its own size) and records its text. */
struct Recording
{
    std::vector<TextRun> runs;
    juce::Image painted;     // as the user sees it
    juce::Image background;  // the same without any text
};
Recording record (juce::Component& root);

/** The em size of a font in the units of its height: JUCE's height spans ascent and descent, which
    for the editor's families is 1.21 (sans) and 1.37 (wide) em. Read from the font files. */
float emPerHeight (const juce::Font& font);

/** A short path of the component below `root`, for reports. */
juce::String pathOf (const juce::Component& component, const juce::Component* root);

/** Checks the recorded text of `root` painted at `scale` (device pixels per design pixel). */
std::vector<Finding> checkText (const Recording& recording, const juce::Component& root, float scale,
                                const Floors& floors = {});

/** Interactive components (buttons, sliders, combo boxes, text editors, anything that takes the
    keyboard focus) whose visible areas overlap; parts of one control and areas hidden under an
    opaque component painted later do not count, and while a modal layer is open only what it
    holds does. `scale` as for checkText. */
std::vector<Finding> checkOverlaps (juce::Component& root, float scale);
} // namespace layoutcheck
