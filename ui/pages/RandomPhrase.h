#pragma once

#include "widgets/StepPhraseGrid.h"

#include <vector>

namespace corvane::ui::widgets
{
/** What a random phrase is drawn within: the key, the grid's visible rows and the loop length. */
struct RandomPhraseRange
{
    int root = 0;       // pitch class 0..11
    int mask = 4095;    // bit p: the pitch class p semitones above the root is in the scale
    int lowestNote = 36;
    int rows = 13;
    int stepCount = 16;
};

/** Whether the note lies in the scale of the range. */
bool isInScale (int note, int root, int mask) noexcept;

/** The note moved to the nearest pitch class of the scale within six semitones, the lower one on a
    tie; unchanged for a chromatic or empty scale. */
int snapToScale (int note, int root, int mask) noexcept;

/** `stepCount` steps of rests, ties and new notes in the key, drawn from `random` (one float for the
    branch, then for a new note an integer, an accent float and a velocity float). */
std::vector<halvet::widgets::StepPhraseGrid::Step> generateRandomPhrase (const RandomPhraseRange& range, juce::Random& random);
} // namespace corvane::ui::widgets
