#pragma once

#include "processor/ProcessorTypes.h"

#include <array>
#include <cstdint>

namespace corvane
{
/** What the voice should do after a key went down or up, when the keys play it directly. */
struct VoiceCommand
{
    enum Kind
    {
        none,
        noteOn,
        noteOff
    };

    Kind kind = none;
    int note = -1;
    float velocity = 0.0f;
    bool legato = false;
};

/** The held keys of the monophonic instrument, in press order, with last-note priority.
    Fixed capacity, no allocation: it lives on the audio thread. */
class HeldNoteStack
{
public:
    static constexpr int capacity = 128;

    /** Puts the key on top (a key already held moves up). With legatoMode a key pressed while another
        is held glides in; the first key of a phrase never does. */
    VoiceCommand press (int note, float velocity, bool legatoMode) noexcept;

    /** Takes the key out. The voice falls back to the key below (legato) unless that already sounds,
        and is released when no key is left. */
    VoiceCommand release (int note, int soundingNote) noexcept;

    void clear() noexcept;

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }
    const HeldNote* data() const noexcept { return entries.data(); }
    const HeldNote& top() const noexcept { return entries[(size_t) juce::jmax (count - 1, 0)]; }
    int topNote() const noexcept { return count > 0 ? top().note : -1; }
    bool isHeld (int note) const noexcept;
    std::uint64_t maskWord (int word) const noexcept { return mask[(size_t) (word & 1)]; }

private:
    void remove (int note) noexcept;

    std::array<HeldNote, capacity> entries {};
    int count = 0;
    std::array<std::uint64_t, 2> mask {};
};
} // namespace corvane
