/*
 * Keeps the held keys in press order in a fixed array, with a 128-bit mask of note numbers beside
 * it for quick lookup. Press and release keep the two in step and turn each change into a
 * VoiceCommand.
 */
#include "processor/HeldNoteStack.h"

namespace corvane
{
namespace
{
bool isMidiNote (int note) noexcept { return juce::isPositiveAndBelow (note, 128); }
// Note 70 is bit 6 (70 & 63) of word 1 (70 >> 6).
std::uint64_t bitOf (int note) noexcept { return std::uint64_t { 1 } << (note & 63); }
} // namespace

bool HeldNoteStack::isHeld (int note) const noexcept
{
    return isMidiNote (note) && (mask[(size_t) (note >> 6)] & bitOf (note)) != 0;
}

void HeldNoteStack::remove (int note) noexcept
{
    auto kept = 0;
    for (int i = 0; i < count; ++i)
        if (entries[(size_t) i].note != note)
            entries[(size_t) kept++] = entries[(size_t) i];

    count = kept;
    mask[(size_t) (note >> 6)] &= ~bitOf (note);
}

VoiceCommand HeldNoteStack::press (int note, float velocity, bool legatoMode) noexcept
{
    if (! isMidiNote (note))
        return {};

    const auto hadKeys = count > 0;
    // Taking the key out first makes a repeated press move it to the top instead of holding it
    // twice.
    remove (note);
    // With the stack full, the new key is dropped and nothing plays.
    if (count >= capacity)
        return {};

    entries[(size_t) count++] = { note, velocity };
    mask[(size_t) (note >> 6)] |= bitOf (note);
    return { VoiceCommand::noteOn, note, velocity, legatoMode && hadKeys };
}

VoiceCommand HeldNoteStack::release (int note, int soundingNote) noexcept
{
    if (! isMidiNote (note))
        return {};

    remove (note);
    if (count == 0)
        return { VoiceCommand::noteOff, note, 0.0f, false };

    // Releasing a key below the top changes nothing audible.
    if (top().note == soundingNote)
        return {};

    return { VoiceCommand::noteOn, top().note, top().velocity, true };
}

void HeldNoteStack::clear() noexcept
{
    count = 0;
    mask = {};
}
} // namespace corvane
