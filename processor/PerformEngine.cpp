/*
 * Turns held keys and a step pattern into timed note-on and note-off events, one audio block at a
 * time. It either steps through the pattern transposed by the top key or arpeggiates the held
 * keys. prepare must run first; setTransport and the settings come before each process call.
 * process picks the mode, aligns the step grid to the host when its transport starts, and runs one
 * mode path. Sample counts in samplesToNextStep and gateCountdown carry over between blocks, and
 * currentStep and shownNote are atomics published for reading elsewhere.
 */
#include "processor/PerformEngine.h"

#include <cmath>

namespace corvane
{
namespace
{
constexpr float sequencerVelocityWithoutKey = 0.85f;
constexpr float accentGain = 1.5f;
// Every note-on velocity is clamped to 0.05..1. An accented step at full velocity therefore still
// sends 1, and a zero-velocity step still sounds, quietly.
constexpr float minimumVelocity = 0.05f;
// Six semitones each way reach all twelve pitch classes, so any non-empty mask is found.
constexpr int longestScaleSearch = 6;

constexpr std::array<int, 12> scaleMasks { 4095, 2741, 1453, 2477, 1709, 1451, 2773, 1717, 1387, 661, 1193, 1257 };
constexpr std::array<double, 7> divisionBeats { 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };

float noteOnVelocity (float velocity) noexcept { return juce::jlimit (minimumVelocity, 1.0f, velocity); }
/** How much of a step the first note of a swung pair gains and the second gives back. */
double swingShift (float swing) noexcept { return (double) swing * 0.5; }
// Bit n of a mask marks pitch class n above the key root. Adding 12 first keeps the shift
// non-negative for classes down to -6, the lowest that snapToScale passes.
bool isPitchClassInScale (int mask, int pitchClass) noexcept { return (mask >> ((pitchClass + 12) % 12) & 1) != 0; }

// A stable insertion sort: equal pitches keep their press order, and nothing is allocated.
template <size_t capacity>
void sortByPitch (std::array<HeldNote, capacity>& keys, int count) noexcept
{
    for (int i = 1; i < count; ++i)
    {
        const auto key = keys[(size_t) i];
        auto j = i;
        for (; j > 0 && keys[(size_t) j - 1].note > key.note; --j)
            keys[(size_t) j] = keys[(size_t) j - 1];
        keys[(size_t) j] = key;
    }
}
} // namespace

PerformEngine::PerformEngine (const StepPattern& patternToPlay) : pattern (patternToPlay) {}

//==================================================================================================
void PerformEngine::EventWriter::noteOn (int offset, int note, float velocity) noexcept
{
    // Events past maxEventsPerBlock are dropped. Notes are clamped to 0..127.
    if (count < maxEventsPerBlock)
        events[(size_t) count++] = { false, offset, juce::jlimit (0, 127, note), noteOnVelocity (velocity) };
}

void PerformEngine::EventWriter::noteOff (int offset, int note) noexcept
{
    if (count < maxEventsPerBlock)
        events[(size_t) count++] = { true, offset, juce::jlimit (0, 127, note), 0.0f };
}

//==================================================================================================
int PerformEngine::scaleMaskForIndex (int scaleIndex) noexcept
{
    return juce::isPositiveAndBelow (scaleIndex, (int) scaleMasks.size()) ? scaleMasks[(size_t) scaleIndex] : chromaticMask;
}

double PerformEngine::divisionInBeats (int divisionIndex) noexcept
{
    // Lengths in beats; an unknown index falls back to a quarter beat.
    return juce::isPositiveAndBelow (divisionIndex, (int) divisionBeats.size()) ? divisionBeats[(size_t) divisionIndex] : 0.25;
}

int PerformEngine::snapToScale (int note, int mask, int root) noexcept
{
    // A zero mask has no notes to snap to, so it is treated like the chromatic one.
    if (mask == 0 || mask == chromaticMask)
        return juce::jlimit (0, 127, note);
    if (note < 0)
        return 0;

    const auto pitchClass = ((note - root) % 12 + 12) % 12;
    if (isPitchClassInScale (mask, pitchClass))
        return juce::jmin (note, 127);

    // The nearest scale note wins; at equal distance the lower one.
    for (int distance = 1; distance <= longestScaleSearch; ++distance)
    {
        // Example with root 0: note 61 has pitch class 1. If class 0 is in the mask the result is
        // 60; otherwise 62 is tried before looking two semitones away.
        if (isPitchClassInScale (mask, pitchClass - distance))
            return juce::jlimit (0, 127, note - distance);
        if (isPitchClassInScale (mask, pitchClass + distance))
            return juce::jlimit (0, 127, note + distance);
    }

    return juce::jlimit (0, 127, note);
}

//==================================================================================================
void PerformEngine::prepare (double newSampleRate)
{
    sampleRate = juce::jmax (newSampleRate, 1.0);
    resetRunState();
}

void PerformEngine::resetRunState() noexcept
{
    running = false;
    step = -1;
    samplesToNextStep = 0.0;
    soundingNote = -1;
    gateCountdown = -1;
    arpIndex = 0;
    arpDirection = 1;
    arpOctave = 0;
    swingOffbeat = false;
    finishCountdown = 0;
    lastTopKey = -1;
    random.setSeed (randomSeed);
    lastHeldCount = 0;
    currentStep.store (-1, std::memory_order_relaxed);
    shownNote.store (-1, std::memory_order_relaxed);
}

void PerformEngine::setTransport (float tempoBpm, double ppqPosition, bool isHostPlaying) noexcept
{
    // Tempo is floored at 20 BPM, so a zero or negative host tempo cannot make step lengths
    // infinite or negative.
    tempo = juce::jmax (tempoBpm, 20.0f);
    ppq = ppqPosition;
    hostPlaying = isHostPlaying;
}

double PerformEngine::stepLengthSamples (int divisionIndex) const noexcept
{
    // Example: a quarter beat at 120 BPM and 44100 Hz is 0.25 × 44100 × 60 / 120 = 5512.5 samples.
    return divisionInBeats (divisionIndex) * sampleRate * 60.0 / (double) tempo;
}

void PerformEngine::releaseSoundingNote (int offset, EventWriter& out) noexcept
{
    if (soundingNote >= 0)
        out.noteOff (offset, soundingNote);

    soundingNote = -1;
    gateCountdown = -1;
}

//==================================================================================================
int PerformEngine::process (int numSamples, const HeldNote* held, int heldCount, EventBlock& events) noexcept
{
    if (numSamples < 1)
        return 0;

    heldCount = held != nullptr ? juce::jlimit (0, maxSteps, heldCount) : 0;
    EventWriter out { events };

    auto mode = settings.performMode;
    // With perform mode off, playing the phrase still runs the sequencer.
    if (mode == modeOff && isPhrasePlaying())
        mode = modeSequencer;

    if (mode != lastMode)
    {
        // A mode change ends the sounding note and restarts from a clean state, so nothing carries
        // from one mode into the other.
        releaseSoundingNote (0, out);
        resetRunState();
        lastMode = mode;
    }

    if (mode != modeSequencer && mode != modeArpeggiator)
    {
        releaseSoundingNote (0, out);
        currentStep.store (-1, std::memory_order_relaxed);
        shownNote.store (-1, std::memory_order_relaxed);
        // Host play state is still tracked here, so switching a mode on while the host is already
        // playing is not mistaken for a transport start.
        wasHostPlaying = hostPlaying;
        return out.count;
    }

    if (hostPlaying && ! wasHostPlaying)
        alignToHostStart (mode);
    wasHostPlaying = hostPlaying;

    if (mode == modeSequencer)
        runSequencerMode (numSamples, held, heldCount, out);
    else
        runArpeggiatorMode (numSamples, held, heldCount, out);

    shownNote.store (soundingNote, std::memory_order_relaxed);
    return out.count;
}

void PerformEngine::alignToHostStart (int mode) noexcept
{
    // Hosts may report nonsense positions; only a finite, non-negative one can place the grid.
    if (! std::isfinite (ppq) || ppq < 0.0)
        return;

    const auto division = divisionInBeats (mode == modeSequencer ? settings.patternSyncDiv : settings.arpRate);
    // Example: ppq 5.25 with a half-beat division is position 10.5. With 16 steps the step is 10,
    // and half a step length remains until the next one.
    const auto position = ppq / division;
    if (! std::isfinite (position)) // a position near the largest double overflows once divided
        return;

    const auto wholeSteps = std::floor (position);
    const auto length = (double) juce::jmax (pattern.getStepCount(), 1);

    // The step index is taken modulo the pattern length in floating point, so no huge position overflows an int.
    step = (int) std::fmod (wholeSteps, length);
    const auto stepLength = (sampleRate * 60.0 / (double) tempo) * division;
    samplesToNextStep = stepLength * (1.0 - (position - wholeSteps));
    currentStep.store (step, std::memory_order_relaxed);

    // Swing pairs follow the host's grid too: an odd step of it is the late second note of a pair.
    if (mode == modeArpeggiator)
    {
        // An even wholeSteps means the grid is inside a lengthened first step, so that step's
        // swing share is added to the time left. runArpeggiator then shortens the step that
        // follows.
        swingOffbeat = std::fmod (wholeSteps, 2.0) == 0.0;
        if (swingOffbeat)
            samplesToNextStep += stepLength * swingShift (settings.arpSwing);
    }
}

bool PerformEngine::advanceToNextStep (int& remaining, int& offset) noexcept
{
    // When the next step lies beyond this block, the whole block is used up and the countdown
    // carries into the next call.
    if (samplesToNextStep > (double) remaining)
    {
        samplesToNextStep -= remaining;
        return false;
    }

    // Steps fall on whole samples; the fraction carries over so that the grid does not drift.
    const auto wholeSamples = (int) samplesToNextStep;
    remaining -= wholeSamples;
    offset += wholeSamples;
    samplesToNextStep -= wholeSamples;
    return true;
}

//==================================================================================================
void PerformEngine::runSequencerMode (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept
{
    // The transposing key is the last entry of the held array. With no key, the pattern plays
    // untransposed at a fixed velocity.
    const auto key = heldCount > 0 ? held[heldCount - 1].note : -1;
    const auto keyVelocity = heldCount > 0 ? held[heldCount - 1].velocity : sequencerVelocityWithoutKey;
    auto wasRunning = false;

    // Latch mode keeps a running sequence going after all keys are up, but only a key or the
    // phrase can start one.
    if (isPhrasePlaying() || heldCount > 0 || (settings.holdReleaseMode == releaseLatch && running))
    {
        wasRunning = running;
        if (! running)
        {
            running = true;
            step = -1;
            finishCountdown = 0;
            samplesToNextStep = stepLengthSamples (settings.patternSyncDiv);
        }
    }
    else if (running)
    {
        wasRunning = true;
        // On release, stop mode silences at once. Finish-loop mode starts a countdown of one
        // pattern length, and requiring it to be zero keeps later blocks from restarting that
        // countdown.
        if (settings.holdReleaseMode == releaseStop)
        {
            releaseSoundingNote (0, out);
            running = false;
        }
        else if (settings.holdReleaseMode == releaseFinishLoop && finishCountdown == 0)
        {
            finishCountdown = pattern.getStepCount();
        }
    }

    // A new top key retriggers only if the key count did not drop. Letting go of a key that
    // reveals an older one underneath therefore does not restart the pattern.
    const auto newKeyPressed = key >= 0 && key != lastTopKey && heldCount >= lastHeldCount;
    if (settings.seqRetrigger && wasRunning && running && newKeyPressed)
    {
        releaseSoundingNote (0, out);
        step = -1;
        // A zero countdown makes step 0 sound at offset 0 of this block.
        samplesToNextStep = 0.0;
        finishCountdown = 0;
        currentStep.store (-1, std::memory_order_relaxed);
    }

    if (running)
        runSequencer (numSamples, key >= 0 ? key - settings.patternRoot : 0, keyVelocity, out);

    lastHeldCount = heldCount;
    lastTopKey = key;
}

void PerformEngine::runSequencer (int numSamples, int transpose, float keyVelocity, EventWriter& out) noexcept
{
    const auto stepLength = stepLengthSamples (settings.patternSyncDiv);
    if (! (stepLength >= 1.0))
        return;

    const auto length = juce::jmax (pattern.getStepCount(), 1);
    auto remaining = numSamples;
    auto offset = 0;

    for (;;)
    {
        if (! advanceToNextStep (remaining, offset))
            return;

        const auto previous = step;
        step = (step + 1) % length;
        currentStep.store (step, std::memory_order_relaxed);

        // A finishing loop ends when its countdown runs out or the pattern wraps, whichever comes first.
        if (finishCountdown > 0)
        {
            --finishCountdown;
            // A previous step of -1 means this is the first step after a start or retrigger, where
            // reaching 0 is not a wrap.
            const auto wrapped = step == 0 && previous != -1;
            if (finishCountdown == 0 || wrapped)
            {
                releaseSoundingNote (offset, out);
                running = false;
                return;
            }
        }

        const auto patternStep = pattern.getStep (step);
        if (patternStep.note < 0)
        {
            releaseSoundingNote (offset, out);
        }
        else
        {
            const auto note = snapToScale (patternStep.note + transpose, settings.scaleMask, settings.keyRoot);
            const auto accent = (patternStep.flags & 2) != 0 ? accentGain : 1.0f;
            const auto tied = (patternStep.flags & 1) != 0;

            // A tie holds the note only when the snapped, transposed pitch equals the one already
            // sounding. A tie into a different pitch still starts a new note.
            if (! tied || note != soundingNote)
            {
                releaseSoundingNote (offset, out);
                // The product of step velocity, accent and key velocity is clamped by
                // noteOnVelocity, so 0.8 × 1.5 × 1 = 1.2 sends 1.
                out.noteOn (offset, note, patternStep.velocity * accent * keyVelocity);
                soundingNote = note;
            }
        }

        samplesToNextStep += stepLength;
        if (remaining <= 0)
            return;
    }
}

//==================================================================================================
void PerformEngine::runArpeggiatorMode (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept
{
    if (heldCount > 0)
    {
        if (! running)
        {
            running = true;
            step = -1;
            // Starting with a zero countdown plays the first note at the start of this block.
            samplesToNextStep = 0.0;
            arpIndex = 0;
            arpDirection = 1;
            arpOctave = 0;
            swingOffbeat = false;
        }

        runArpeggiator (numSamples, held, heldCount, out);
    }
    else if (running)
    {
        // The arpeggiator always stops with the last key; HOLD keeps keys in the stack instead.
        releaseSoundingNote (0, out);
        running = false;
    }

    // A gate due within this block ends here, and any gate still open is then made relative to the
    // next block. A gate due at 600 in a 512-sample block becomes 88.
    endGateIfDue ((double) numSamples, out);
    if (gateCountdown >= 0)
        gateCountdown -= numSamples;
}

void PerformEngine::endGateIfDue (double limit, EventWriter& out) noexcept
{
    if (gateCountdown >= 0 && soundingNote >= 0 && (double) gateCountdown <= limit)
    {
        out.noteOff (gateCountdown, soundingNote);
        soundingNote = -1;
        gateCountdown = -1;
    }
}

PerformEngine::ArpChoice PerformEngine::nextArpChoice (int listSize) noexcept
{
    const auto size1 = juce::jmax (listSize, 1);
    const auto octaves = juce::jmax (settings.arpOctaves, 1);
    const auto advanceOctave = [this, octaves]
    {
        if (++arpOctave >= octaves)
            arpOctave = 0;
    };

    switch (settings.arpMode)
    {
        case arpUp:
        case arpDown:
        case arpAsPlayed:
        {
            // The index is taken modulo the list size because keys may have been released since it
            // was last advanced.
            const ArpChoice choice { arpIndex % size1, arpOctave };
            if (++arpIndex >= listSize)
            {
                arpIndex = 0;
                advanceOctave();
            }
            // Down mirrors the up position, so with 4 keys the positions 0,1,2,3 become 3,2,1,0.
            return settings.arpMode == arpDown ? ArpChoice { listSize - 1 - choice.position, choice.octave } : choice;
        }

        case arpUpDown:
        {
            const ArpChoice choice { arpIndex, arpOctave };
            // With 3 keys this gives 0,1,2,1,0,1,2 and so on, without repeating the ends. With
            // several octaves, the octave moves on each time the top is passed.
            arpIndex += arpDirection;
            if (arpIndex >= listSize)
            {
                arpDirection = -1;
                arpIndex = listSize >= 3 ? listSize - 2 : 0;
                advanceOctave();
            }
            else if (arpIndex < 0)
            {
                arpDirection = 1;
                arpIndex = juce::jmin (listSize - 1, 1);
            }
            return choice;
        }

        case arpRandom:
        {
            const auto position = random.nextInt (size1);
            // The octave is redrawn with a chance of 1 in size1. With 4 keys and 2 octaves,
            // nextInt(8) < 2 holds 2 times in 8.
            if (random.nextInt (size1 * octaves) < octaves)
                arpOctave = random.nextInt (octaves);
            return { position, arpOctave };
        }

        default:
            return { 0, arpOctave };
    }
}

void PerformEngine::runArpeggiator (int numSamples, const HeldNote* held, int heldCount, EventWriter& out) noexcept
{
    const auto stepLength = stepLengthSamples (settings.arpRate);
    if (! (stepLength >= 1.0) || heldCount < 1)
        return;

    // The oldest keys, sorted by pitch unless the order itself is the pattern.
    std::array<HeldNote, maxArpKeys> list {};
    const auto listSize = juce::jmin (heldCount, maxArpKeys);
    std::copy (held, held + listSize, list.begin());
    if (settings.arpMode != arpRandom && settings.arpMode != arpAsPlayed)
        sortByPitch (list, listSize);

    // Example: a gate of 0.5 on a 5512.5-sample step lasts 2756 samples, and a gate is never
    // shorter than one sample.
    const auto gateSamples = juce::jmax (1, (int) (settings.arpGate * stepLength));
    const auto swing = swingShift (settings.arpSwing);
    auto remaining = numSamples;
    auto offset = 0;

    for (;;)
    {
        // A gate that ends before the next step ends in this block, whatever the block size.
        endGateIfDue (juce::jmin ((double) offset + samplesToNextStep, (double) numSamples), out);

        if (! advanceToNextStep (remaining, offset))
            return;

        const auto choice = nextArpChoice (listSize);
        // Clamped because the up-down index is not reduced modulo the list, which may have shrunk
        // since it was set.
        const auto position = juce::jlimit (0, listSize - 1, choice.position);
        const auto note = snapToScale (list[(size_t) position].note + 12 * choice.octave, settings.scaleMask, settings.keyRoot);

        // Ends the previous note at this same offset if its gate was still open.
        releaseSoundingNote (offset, out);
        out.noteOn (offset, note, list[(size_t) position].velocity);
        soundingNote = note;
        gateCountdown = offset + gateSamples;

        // Swing lengthens the first step of each pair and shortens the second by as much, so pairs keep the grid.
        samplesToNextStep += stepLength * (1.0 + (swingOffbeat ? -swing : swing));
        swingOffbeat = ! swingOffbeat;

        if (remaining <= 0)
            return;
    }
}
} // namespace corvane
