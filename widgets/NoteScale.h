#pragma once

#include <cstdint>

namespace halvet::widgets::notes
{
/** The mask of a scale holding all twelve pitch classes: nothing is out of scale. */
constexpr std::uint16_t chromatic = 0xFFF;

/** 0..11 for any MIDI note, negative ones included (C is 0). */
constexpr int pitchClass (int note) noexcept { return ((note % 12) + 12) % 12; }

constexpr bool isBlackKey (int note) noexcept
{
    const auto pc = pitchClass (note);
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

/** Whether a note belongs to the scale given by its root pitch class and a mask of pitch classes
    counted up from that root (bit 0 is the root). */
constexpr bool isInScale (int note, int root, std::uint16_t mask) noexcept
{
    return mask == chromatic || (mask & (1u << pitchClass (note - root))) != 0;
}

/** A pitch class mask clipped to the twelve pitch classes. */
constexpr std::uint16_t clipScaleMask (int pitchClassMask) noexcept
{
    return (std::uint16_t) (pitchClassMask & chromatic);
}
} // namespace halvet::widgets::notes
