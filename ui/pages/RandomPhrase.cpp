/*
 * Draws random step phrases for the step grid, keeping new notes within a key given as a root and
 * a twelve-bit mask of pitch classes counted up from it; snapToScale and isInScale do the key
 * checks for generateRandomPhrase.
 */
#include "ui/pages/RandomPhrase.h"

namespace corvane::ui::widgets
{
namespace
{
constexpr int chromatic = 4095;

// The second modulo keeps notes below the root in 0..11: note 2 with root 5 gives 9.
int pitchClassAbove (int note, int root) noexcept { return ((note - root) % 12 + 12) % 12; }
bool hasPitchClass (int mask, int pitchClass) noexcept { return (mask >> (((pitchClass % 12) + 12) % 12) & 1) != 0; }
} // namespace

bool isInScale (int note, int root, int mask) noexcept
{
    return note >= 0 && hasPitchClass (mask, pitchClassAbove (note, root));
}

int snapToScale (int note, int root, int mask) noexcept
{
    if (mask == 0 || mask == chromatic)
        return note;
    const auto pc = pitchClassAbove (note, root);
    if (hasPitchClass (mask, pc))
        return note;
    // At each distance the lower neighbour is tried first, so ties go down; with nothing in the
    // scale within six semitones, the note is left as it is.
    for (int d = 1; d <= 6; ++d)
    {
        if (hasPitchClass (mask, pc - d))
            return note - d;
        if (hasPitchClass (mask, pc + d))
            return note + d;
    }
    return note;
}

std::vector<halvet::widgets::StepPhraseGrid::Step> generateRandomPhrase (const RandomPhraseRange& range, juce::Random& random)
{
    using Step = halvet::widgets::StepPhraseGrid::Step;
    std::vector<Step> steps;
    if (range.stepCount <= 0 || range.rows <= 0)
        return steps;
    steps.reserve ((size_t) range.stepCount);
    const auto lo = range.lowestNote, n = range.rows;
    int prev = -1;
    for (int i = 0; i < range.stepCount; ++i)
    {
        const auto r = random.nextFloat();
        // About 18% of steps are rests, and a rest also stops the next step from tying; about 10%
        // tie to the previous note when there is one, and the rest draw a new note.
        if (r < 0.18f)
        {
            steps.push_back ({ -1, false, false, 0.72f });
            prev = -1;
            continue;
        }
        if (r < 0.28f && prev >= 0)
        {
            steps.push_back ({ prev, true, false, 0.7f });
            continue;
        }
        auto note = juce::jlimit (lo, lo + n - 1, snapToScale (lo + random.nextInt (n), range.root, range.mask));
        // Snapped out of the visible rows and clamped off the scale: the next in-scale row upward, wrapping.
        if (! isInScale (note, range.root, range.mask))
            for (int k = 0; k < n; ++k)
                if (const auto candidate = lo + (note - lo + k) % n; isInScale (candidate, range.root, range.mask))
                {
                    note = candidate;
                    break;
                }
        const auto accent = random.nextFloat() < 0.18f;
        // The velocity lands in 0.55 to 0.95.
        const auto velocity = juce::jlimit (0.4f, 1.0f, 0.55f + 0.4f * random.nextFloat());
        steps.push_back ({ note, false, accent, velocity });
        prev = note;
    }
    return steps;
}
} // namespace corvane::ui::widgets
