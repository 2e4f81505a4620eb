/*
 * Drives PerformEngine through a rig that copies how the processor calls it. Before each block the
 * rig pushes settings and transport, passes the held keys, and turns the returned block-relative
 * events into absolute sample times. The tests cover scale snapping and its mask table, step
 * divisions, and sequencer stepping, ties, velocity, release modes and host alignment. Further
 * tests cover arpeggiator orders, gate and swing, mode changes, the per-block event cap, run-state
 * reset and StepPattern clamping. Timings assume 48 kHz and 120 BPM unless a test sets another
 * tempo.
 */
#include "processor/PerformEngine.h"

#include <gtest/gtest.h>

#include <vector>

using corvane::HeldNote;
using corvane::PatternStep;
using corvane::PerformEngine;

namespace
{
constexpr double sampleRate = 48000.0;
// At 120 BPM a beat lasts 0.5 s, 24000 samples at 48 kHz, and a sixteenth is a quarter of that.
constexpr int sixteenth = 6000; // samples of a 1/16 step at 120 BPM and 48 kHz

struct Event
{
    bool isNoteOff;
    long long time; // absolute sample position
    int note;
    float velocity;

    // Velocity is left out of equality so expected lists can write 0 for it; velocity is checked
    // on its own where it matters.
    bool operator== (const Event& other) const
    {
        return isNoteOff == other.isNoteOff && time == other.time && note == other.note;
    }
};

std::vector<int> notesOn (const std::vector<Event>& events)
{
    std::vector<int> notes;
    for (const auto& event : events)
        if (! event.isNoteOff)
            notes.push_back (event.note);
    return notes;
}

std::vector<long long> noteOnTimes (const std::vector<Event>& events)
{
    std::vector<long long> times;
    for (const auto& event : events)
        if (! event.isNoteOff)
            times.push_back (event.time);
    return times;
}

/** Drives the engine block by block, the way the processor does, and logs events at absolute times. */
struct PerformRig
{
    // Declared before engine so it is built first; later edits through setPattern reach the
    // engine, as the sequencer tests rely on.
    corvane::StepPattern pattern;
    PerformEngine engine { pattern };
    PerformEngine::Settings settings;
    std::vector<HeldNote> keys;
    std::vector<Event> events;
    long long now = 0;
    int blockSize = 512;
    float tempo = 120.0f;
    // A negative position with the host stopped; tests that need host alignment set both ppq and
    // hostPlaying.
    double ppq = -1.0;
    bool hostPlaying = false;

    explicit PerformRig (int performMode, int arpMode = PerformEngine::arpUp, int arpOctaves = 1)
    {
        // Prepared once at the fixed rate so every sample count in the tests follows from 48 kHz.
        engine.prepare (sampleRate);
        settings.performMode = performMode;
        settings.arpMode = arpMode;
        settings.arpOctaves = arpOctaves;
    }

    // Keys are kept in press order, which is the order the as-played arpeggio mode follows.
    void press (int note, float velocity = 1.0f) { keys.push_back ({ note, velocity }); }

    void release (int note)
    {
        // Removes every held entry with that note, so a key pressed twice is fully released.
        keys.erase (std::remove_if (keys.begin(), keys.end(), [note] (const HeldNote& k) { return k.note == note; }), keys.end());
    }

    int block (int numSamples)
    {
        // Settings and transport are pushed at every block, so a change made between blocks takes
        // effect at the start of the next one.
        engine.setSettings (settings);
        engine.setTransport (tempo, ppq, hostPlaying);
        PerformEngine::EventBlock block {};
        // process fills at most one EventBlock and returns how many events it wrote; only that
        // many entries are read.
        const auto count = engine.process (numSamples, keys.data(), (int) keys.size(), block);
        for (int i = 0; i < count; ++i)
            events.push_back ({ block[(size_t) i].isNoteOff, now + block[(size_t) i].sampleOffset, block[(size_t) i].note,
                                block[(size_t) i].velocity });
        now += numSamples;
        return count;
    }

    void run (long long numSamples)
    {
        // Splits the span into blockSize chunks; the last chunk is shorter when the span does not
        // divide evenly.
        for (auto end = now + numSamples; now < end;)
            block ((int) std::min<long long> (blockSize, end - now));
    }

    void setPattern (std::initializer_list<PatternStep> steps)
    {
        // Writes steps from index 0 and sets the step count to the number given, so earlier steps
        // past that count are not played.
        int i = 0;
        for (const auto& step : steps)
            pattern.setStep (i++, step);
        pattern.setStepCount (i);
    }
};

PerformRig sequencerRig() { return PerformRig (PerformEngine::modeSequencer); }
PerformRig arpRig (int arpMode, int octaves = 1) { return PerformRig (PerformEngine::modeArpeggiator, arpMode, octaves); }
} // namespace

//==================================================================================================
TEST (ScaleSnap, SnapsToTheNearestScaleNoteAndTiesGoDown)
{
    const auto minor = PerformEngine::scaleMaskForIndex (2);
    const auto major = PerformEngine::scaleMaskForIndex (1);
    const auto pentMinor = PerformEngine::scaleMaskForIndex (10);

    struct Case { int note, mask, root, expected; };
    // Ties between two scale notes go down, results are clamped to 0..127, and a mask of 0 behaves
    // as chromatic.
    const Case cases[] = {
        { 69, minor, 0, 68 },      // pitch class 9: 8 and 10 are both in the scale, below wins
        { 64, major, 0, 64 },      // in the scale
        { 61, major, 0, 60 },      // C# between C and D goes down
        { 66, major, 2, 66 },      // F# is in D major
        { 61, pentMinor, 0, 60 },  // C# -> C
        { 62, pentMinor, 0, 63 },  // D -> Eb: one above is nearer than two below
        { 130, 4095, 0, 127 },     // chromatic only clamps
        { -4, major, 0, 0 },
        { 127, major, 1, 126 },    // G is not in C# major; F# below it is
        { 70, 0, 0, 70 },          // an empty mask is treated as chromatic
    };

    for (const auto& c : cases)
        EXPECT_EQ (PerformEngine::snapToScale (c.note, c.mask, c.root), c.expected)
            << "note " << c.note << " mask " << c.mask << " root " << c.root;
}

TEST (ScaleSnap, MaskTableAndDivisions)
{
    // Index 0 and any index outside 0..11 give 4095, the mask used as chromatic in the cases
    // above.
    const int masks[] = { 4095, 2741, 1453, 2477, 1709, 1451, 2773, 1717, 1387, 661, 1193, 1257 };
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (PerformEngine::scaleMaskForIndex (i), masks[i]);
    EXPECT_EQ (PerformEngine::scaleMaskForIndex (12), 4095);
    EXPECT_EQ (PerformEngine::scaleMaskForIndex (-1), 4095);

    // At 120 BPM these beat lengths are 24000, 16000, 12000, 8000, 6000, 4000 and 3000 samples. An
    // index past the table falls back to a quarter beat.
    const double beats[] = { 1.0, 2.0 / 3.0, 0.5, 1.0 / 3.0, 0.25, 1.0 / 6.0, 0.125 };
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ (PerformEngine::divisionInBeats (i), beats[i]);
    EXPECT_DOUBLE_EQ (PerformEngine::divisionInBeats (9), 0.25);
}

//==================================================================================================
TEST (Sequencer, FirstStepSoundsOneStepAfterTheKeyAtEachDivision)
{
    // The sequencer's first step sounds one whole step after the key, not at once. At the step
    // boundary the previous note's off comes before the next note's on, at the same sample.
    const std::pair<int, long long> divisions[] = { { 0, 24000 }, { 2, 12000 }, { 4, sixteenth }, { 6, 3000 } };

    for (const auto& [division, stepLength] : divisions)
    {
        auto rig = sequencerRig();
        rig.settings.patternSyncDiv = division;
        rig.setPattern ({ { 60 }, { 67 } });
        rig.press (60);
        // One extra sample brings the event at exactly two steps into the run.
        rig.run (stepLength * 2 + 1);

        ASSERT_GE (rig.events.size(), 3u) << "division " << division;
        EXPECT_EQ (rig.events[0], (Event { false, stepLength, 60, 0 })) << "division " << division;
        EXPECT_EQ (rig.events[1], (Event { true, stepLength * 2, 60, 0 }));
        EXPECT_EQ (rig.events[2], (Event { false, stepLength * 2, 67, 0 }));
    }
}

TEST (Sequencer, TiesRestsAndTransposition)
{
    auto rig = sequencerRig();
    // Step 1's 62 starts a new note even though its flag is set, while step 2 repeats 62 with the
    // flag set and so adds no event. The rest at step 3 ends the note at four sixteenths. Root and
    // key are both 60, so nothing is transposed.
    rig.setPattern ({ { 60, 0, 0.72f }, { 62, 1, 0.72f }, { 62, 1, 0.72f }, { -1, 0, 0.72f } });
    rig.settings.patternRoot = 60;
    rig.press (60);
    rig.run (sixteenth * 4 + 1);

    const std::vector<Event> expected { { false, sixteenth, 60, 0 },
                                        { true, sixteenth * 2, 60, 0 },
                                        { false, sixteenth * 2, 62, 0 },
                                        { true, sixteenth * 4, 62, 0 } };
    EXPECT_EQ (rig.events, expected);
}

TEST (Sequencer, KeyTransposesAndTheScaleSnaps)
{
    auto rig = sequencerRig();
    rig.setPattern ({ { 64 } });
    rig.settings.patternRoot = 60;
    rig.settings.scaleMask = PerformEngine::scaleMaskForIndex (2);
    rig.press (65);
    rig.run (sixteenth + 1);

    ASSERT_EQ (rig.events.size(), 1u);
    // The key is 5 above the root, so 64 becomes 69; scale index 2 then snaps 69 down to 68, as in
    // the snapping cases.
    EXPECT_EQ (rig.events[0].note, 68);
}

TEST (Sequencer, VelocityFromStepAccentAndKey)
{
    struct Case { float stepVelocity; int flags; float keyVelocity; bool keyHeld; float expected; };
    // Accent (flag 2) scales by 1.5 and the key velocity multiplies in, so 0.5 * 1.5 * 0.8 = 0.6.
    // Without accent, 0.5 * 0.8 = 0.4. Results are clamped to 0.05..1.
    const Case cases[] = {
        { 0.72f, 2, 1.0f, true, 1.0f },          // accent: 1.08 clamps to 1
        { 0.5f, 2, 0.8f, true, 0.6f },
        { 0.5f, 0, 0.8f, true, 0.4f },
        { 0.01f, 0, 1.0f, true, 0.05f },         // floor
        { 0.5f, 0, 0.0f, false, 0.425f },        // phrase playback without a key plays at 0.85
    };

    for (const auto& c : cases)
    {
        auto rig = sequencerRig();
        rig.setPattern ({ { 0, c.flags, c.stepVelocity } });
        rig.settings.patternRoot = 0;
        if (c.keyHeld)
            rig.press (0, c.keyVelocity);
        else
            rig.engine.setPhrasePlaying (true);
        rig.run (sixteenth + 1);

        ASSERT_FALSE (rig.events.empty());
        EXPECT_NEAR (rig.events[0].velocity, c.expected, 1.0e-5f);
    }
}

TEST (Sequencer, LoopsWhileKeysAreHeld)
{
    // The wrap of the pattern ends only a finishing loop, never a held phrase.
    auto rig = sequencerRig();
    rig.setPattern ({ { 60 }, { 62 }, { 64 }, { 65 } });
    rig.press (60);
    rig.run (sixteenth * 10 + 1);

    // Ten steps of a four-step pattern wrap twice and go on while the key stays held.
    EXPECT_EQ (notesOn (rig.events), (std::vector<int> { 60, 62, 64, 65, 60, 62, 64, 65, 60, 62 }));
}

TEST (Sequencer, ReleaseModes)
{
    struct Case { int releaseMode; std::vector<int> stepsAfterRelease; };
    // The key is released after steps 0..5. Stop plays nothing more, finish-loop plays to step 15
    // and ends at the wrap, and latch keeps going through the wrap for all 20 remaining steps.
    const Case cases[] = {
        { PerformEngine::releaseStop, {} },
        { PerformEngine::releaseFinishLoop, { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { PerformEngine::releaseLatch, { 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
    };

    for (const auto& c : cases)
    {
        auto rig = sequencerRig();
        rig.settings.holdReleaseMode = c.releaseMode;
        rig.settings.patternRoot = 60;
        // With one step per block, each release falls exactly on a step boundary.
        rig.blockSize = sixteenth; // one step per block
        for (int i = 0; i < 16; ++i)
            rig.pattern.setStep (i, { 60 + i });
        rig.press (60);
        rig.run (sixteenth * 6); // steps 0..5 played

        rig.release (60);
        const auto releasedAt = rig.events.size();
        rig.run (sixteenth * 20);

        std::vector<int> stepsAfter;
        for (auto i = releasedAt; i < rig.events.size(); ++i)
            if (! rig.events[i].isNoteOff)
                stepsAfter.push_back (rig.events[i].note - 60);
        EXPECT_EQ (stepsAfter, c.stepsAfterRelease) << "release mode " << c.releaseMode;
        ASSERT_FALSE (rig.events.empty());
        // Latch is still playing when the run ends, so its last event need not be a note-off.
        if (c.releaseMode != PerformEngine::releaseLatch)
        {
            EXPECT_TRUE (rig.events.back().isNoteOff) << "release mode " << c.releaseMode;
        }
    }
}

TEST (Sequencer, KeyDuringFinishCountdownDoesNotCancelItButRetriggerRestarts)
{
    for (const auto retrigger : { false, true })
    {
        auto rig = sequencerRig();
        rig.settings.holdReleaseMode = PerformEngine::releaseFinishLoop;
        rig.settings.seqRetrigger = retrigger;
        rig.settings.patternRoot = 60;
        rig.blockSize = sixteenth;
        for (int i = 0; i < 16; ++i)
            rig.pattern.setStep (i, { 60 + i });
        rig.press (60);
        rig.run (sixteenth * 6);
        rig.release (60);
        rig.run (sixteenth * 2); // steps 6, 7 in the countdown
        rig.press (60);
        rig.run (sixteenth * 9);

        const auto notes = notesOn (rig.events);
        if (retrigger)
        {
            // The key restarts the pattern at step 0 at the start of the block that sees it.
            EXPECT_EQ (notes.size(), 6u + 2u + 10u);
            EXPECT_EQ (notes[8], 60);
        }
        else
        {
            // Without retrigger the new key is ignored by the countdown, which still stops at the
            // wrap after step 15.
            EXPECT_EQ (notes.size(), 16u); // steps 0..15 once, then the countdown ends at the wrap
            EXPECT_TRUE (rig.events.back().isNoteOff);
        }
    }
}

TEST (Sequencer, HostStartAlignsTheStep)
{
    auto rig = sequencerRig();
    rig.settings.patternSyncDiv = 0;
    rig.engine.setPhrasePlaying (true);
    for (int i = 0; i < 16; ++i)
        rig.pattern.setStep (i, { 60 + i });
    rig.settings.patternRoot = 60;
    // The engine is already running before the host starts, so the next block must realign it.
    rig.block (256); // running, before the host starts

    rig.hostPlaying = true;
    rig.ppq = 10.25;
    rig.events.clear();
    const auto start = rig.now;
    rig.block (256);
    // With quarter-note steps, ppq 10.25 lies inside step 10. The next grid line is ppq 11, 0.75
    // beat or 18000 samples away, where step 11 plays 60 + 11 = 71.
    EXPECT_EQ (rig.engine.getCurrentStep(), 10);
    rig.run (24000);

    ASSERT_FALSE (rig.events.empty());
    EXPECT_EQ (notesOn (rig.events).front(), 71);
    EXPECT_EQ (noteOnTimes (rig.events).front() - start, 18000); // three quarters of a beat
}

TEST (Sequencer, HostPositionsThatCannotPlaceTheGridAreSafe)
{
    struct Case { double ppq; int division; int expectedStep; };
    const Case cases[] = {
        { 1.0e12 + 5.0, 0, 5 }, // far beyond any int, still the right step
        { 1.0e300, 0, 0 },
        { std::numeric_limits<double>::max(), 6, -1 }, // finite, but counted in 1/32 steps it overflows
        { std::numeric_limits<double>::quiet_NaN(), 0, -1 },
        { std::numeric_limits<double>::infinity(), 0, -1 },
        { -3.0, 0, -1 },
    };

    for (const auto& c : cases)
    {
        auto rig = sequencerRig();
        rig.settings.patternSyncDiv = c.division;
        rig.engine.setPhrasePlaying (true);
        rig.hostPlaying = true;
        rig.ppq = c.ppq;
        rig.block (256);
        // A step of -1 means the engine placed no step from that host position, instead of
        // computing one from an overflowing or undefined count.
        EXPECT_EQ (rig.engine.getCurrentStep(), c.expectedStep) << "ppq " << c.ppq;
    }
}

//==================================================================================================
TEST (Arpeggiator, Orders)
{
    // Up and down sort the keys, and as-played keeps press order; each extra octave repeats the
    // set 12 semitones higher. Up-down does not repeat its top and bottom notes. A single key
    // repeats itself.
    struct Case { int mode; int octaves; std::vector<int> keys; std::vector<int> expected; };
    const Case cases[] = {
        { PerformEngine::arpUp, 2, { 64, 60, 67 }, { 60, 64, 67, 72, 76, 79, 60, 64 } },
        { PerformEngine::arpAsPlayed, 2, { 64, 60, 67 }, { 64, 60, 67, 76, 72, 79, 64 } },
        { PerformEngine::arpDown, 1, { 64, 60, 67 }, { 67, 64, 60, 67, 64 } },
        { PerformEngine::arpUpDown, 1, { 64, 60, 67 }, { 60, 64, 67, 64, 60, 64, 67 } },
        { PerformEngine::arpUpDown, 1, { 60, 64 }, { 60, 64, 60, 64, 60 } },
        { PerformEngine::arpUp, 1, { 60 }, { 60, 60, 60 } },
        { 9, 1, { 64, 60 }, { 60, 60, 60 } }, // an unknown mode plays the lowest key
    };

    for (const auto& c : cases)
    {
        auto rig = arpRig (c.mode, c.octaves);
        for (const auto key : c.keys)
            rig.press (key);
        // Unlike the sequencer, the arpeggiator sounds its first note at sample 0, so n notes need
        // n - 1 steps plus one sample.
        rig.run ((long long) sixteenth * (long long) (c.expected.size() - 1) + 1);
        EXPECT_EQ (notesOn (rig.events), c.expected) << "mode " << c.mode;
    }
}

TEST (Arpeggiator, RandomStaysWithinTheKeysAndOctaves)
{
    auto rig = arpRig (PerformEngine::arpRandom, 2);
    rig.press (60);
    rig.press (63);
    rig.run (sixteenth * 200);

    // Two keys across two octaves allow only 60, 63, 72 and 75.
    for (const auto note : notesOn (rig.events))
        EXPECT_TRUE (note == 60 || note == 63 || note == 72 || note == 75) << note;
}

TEST (Arpeggiator, FirstNoteAtTheBlockStartAndGateEndsIt)
{
    auto rig = arpRig (PerformEngine::arpUp);
    rig.settings.arpGate = 0.25f;
    rig.press (60);
    rig.run (sixteenth + 1);

    // A gate of 0.25 ends each note 0.25 * 6000 = 1500 samples after it starts.
    const std::vector<Event> expected { { false, 0, 60, 0 }, { true, 1500, 60, 0 }, { false, sixteenth, 60, 0 } };
    EXPECT_EQ (rig.events, expected);
}

TEST (Arpeggiator, KeepsAdvancingWhenTheKeyListShrinks)
{
    auto rig = arpRig (PerformEngine::arpUp, 2);
    rig.blockSize = sixteenth;
    for (const auto key : { 60, 64, 67 })
        rig.press (key);
    rig.run (sixteenth); // 60 at the start, 64 at the end: the index now points past a two-key list
    rig.release (67);
    rig.run (sixteenth * 4);

    // After 67 is released the run does not stall on the stale position. It plays 60 and then
    // carries on through the two-key, two-octave notes 72 and 76.
    EXPECT_EQ (notesOn (rig.events), (std::vector<int> { 60, 64, 60, 72, 76, 60 }));
}

TEST (Arpeggiator, TimingDoesNotDependOnTheBlockSize)
{
    const auto runWithBlockSize = [] (int blockSize)
    {
        auto rig = arpRig (PerformEngine::arpUpDown, 2);
        // Index 5 is a sixth of a beat, 4000 samples at 120 BPM, which does not divide the block
        // sizes tried.
        rig.settings.arpRate = 5; // 1/16 triplets: a fractional step length
        rig.settings.arpGate = 0.3f;
        rig.settings.arpSwing = 0.4f;
        rig.blockSize = blockSize;
        for (const auto key : { 60, 63, 67 })
            rig.press (key);
        rig.run (48000);
        return rig.events;
    };

    const auto small = runWithBlockSize (32);
    const auto large = runWithBlockSize (4096);
    ASSERT_GT (small.size(), 20u);
    // Identical event lists for blocks of 32 and 4096 samples show that step times come from the
    // absolute sample count, not from block boundaries.
    EXPECT_EQ (small, large);

    // Every note ends at its gate, 0.3 of a 4000-sample step after it began.
    for (size_t i = 0; i + 1 < small.size(); i += 2)
    {
        ASSERT_FALSE (small[i].isNoteOff);
        ASSERT_TRUE (small[i + 1].isNoteOff);
        // The gate is measured from each note's own start, swung or not: 0.3 * 4000 = 1200.
        EXPECT_EQ (small[i + 1].time - small[i].time, 1200);
    }
}

TEST (Arpeggiator, SwingKeepsEveryPairOnTheGrid)
{
    auto rig = arpRig (PerformEngine::arpUp);
    rig.settings.arpSwing = 0.75f;
    for (const auto key : { 60, 64, 67 })
        rig.press (key);
    rig.run (sixteenth * 8 + 1);

    // Swing delays only the second step of each pair, by swing times half a step: 0.75 * 3000 =
    // 2250, so 6000 becomes 8250. The even steps stay on the 12000-sample grid.
    const std::vector<long long> expected { 0, 8250, 12000, 20250, 24000, 32250, 36000, 44250, 48000 };
    EXPECT_EQ (noteOnTimes (rig.events), expected);
}

TEST (Arpeggiator, HostStartPutsTheSwingOnTheHostsOffbeats)
{
    // Quarter-note steps (24000 samples) swung by 0.5: an odd step of the host's grid sounds a quarter
    // of a step late and the even step after it sounds on the grid again.
    struct Case { double ppq; std::vector<long long> expectedTimes; };
    // At ppq 1.3 the next grid line is ppq 2, 0.7 beat or 16800 samples away, and it is even, so
    // it plays on time. Step 3 follows at 16800 + 24000 + 6000. At ppq 0.3 the next line, ppq 1,
    // is odd, so 16800 + 6000 = 22800.
    const Case cases[] = {
        { 1.3, { 16800, 46800, 64800, 94800 } }, // step 2 on the grid, step 3 late
        { 0.3, { 22800, 40800, 70800, 88800 } }, // step 1 late, step 2 on the grid
    };

    for (const auto& c : cases)
    {
        auto rig = arpRig (PerformEngine::arpUp);
        rig.settings.arpRate = 0;
        rig.settings.arpSwing = 0.5f;
        rig.press (60);
        // One block before the host starts, so the host's position must override a run already in
        // progress.
        rig.block (256); // running, one note played, before the host starts

        rig.hostPlaying = true;
        rig.ppq = c.ppq;
        rig.events.clear();
        const auto start = rig.now;
        rig.run (24000 * 4);

        auto times = noteOnTimes (rig.events);
        for (auto& time : times)
            time -= start;
        EXPECT_EQ (times, c.expectedTimes) << "ppq " << c.ppq;
    }
}

TEST (Arpeggiator, StopsWithTheLastKeyWhateverTheReleaseMode)
{
    auto rig = arpRig (PerformEngine::arpUp);
    // Latch does not keep the arpeggiator going. With a gate of 1 the note is still sounding at
    // release, so the only events are its on and its off.
    rig.settings.holdReleaseMode = PerformEngine::releaseLatch;
    rig.settings.arpGate = 1.0f;
    rig.press (60);
    rig.run (sixteenth / 2);
    rig.release (60);
    rig.run (sixteenth * 4);

    ASSERT_EQ (rig.events.size(), 2u);
    EXPECT_TRUE (rig.events.back().isNoteOff);
    // A shown note of -1 means no note is sounding.
    EXPECT_EQ (rig.engine.getShownNote(), -1);
}

//==================================================================================================
TEST (PerformEngine, ModeChangeReleasesTheSoundingNote)
{
    auto rig = sequencerRig();
    rig.setPattern ({ { 60 } });
    rig.settings.patternRoot = 60;
    rig.press (60);
    rig.run (sixteenth + 1);
    EXPECT_EQ (rig.engine.getShownNote(), 60);

    rig.settings.performMode = PerformEngine::modeArpeggiator;
    rig.events.clear();
    rig.block (64);

    ASSERT_GE (rig.events.size(), 2u);
    // The change takes effect at the start of the next block, and the sounding note's off comes
    // before the arpeggiator's first note.
    EXPECT_EQ (rig.events[0], (Event { true, rig.now - 64, 60, 0 }));
    EXPECT_FALSE (rig.events[1].isNoteOff); // the arpeggiator starts at once
}

TEST (PerformEngine, AtMostSixtyFourEventsPerBlock)
{
    auto rig = arpRig (PerformEngine::arpUp);
    rig.settings.arpRate = 6;
    // Index 6 is an eighth of a beat; at 300 BPM a beat is 9600 samples, so a step is 1200. Forty
    // steps would make 80 events, more than one EventBlock holds, so the count stops at the cap.
    rig.tempo = 300.0f; // 1/32 at 300 BPM: 1200 samples a step, two events each
    rig.press (60);

    EXPECT_EQ (rig.block (1200 * 40), PerformEngine::maxEventsPerBlock);
}

TEST (PerformEngine, ResetStartsThePatternFromTheTop)
{
    auto rig = sequencerRig();
    rig.setPattern ({ { 0 }, { 1 }, { 2 } });
    rig.engine.setPhrasePlaying (true);
    rig.run (sixteenth * 2 + 1);
    // Step 0 sounds at one sixteenth and step 1 at two, so after two sixteenths plus a sample the
    // current step is 1.
    EXPECT_EQ (rig.engine.getCurrentStep(), 1);

    rig.engine.resetRunState();
    EXPECT_EQ (rig.engine.getCurrentStep(), -1);
    EXPECT_EQ (rig.engine.getShownNote(), -1);

    rig.events.clear();
    rig.run (sixteenth + 1);
    ASSERT_FALSE (rig.events.empty());
    // After the reset the first note is step 0 again, one step after playing resumes.
    EXPECT_EQ (rig.events.back().note, 0);
}

TEST (StepPattern, EditsAreClampedAndOutOfRangeReadsGiveDefaults)
{
    corvane::StepPattern pattern;
    // Velocity 1.4 is clamped to 1. Index 128 is outside the steps and the write is dropped.
    pattern.setStep (3, { 70, 3, 1.4f });
    pattern.setStep (128, { 50, 0, 0.5f });
    pattern.setStepCount (0);

    EXPECT_EQ (pattern.getStep (3).note, 70);
    EXPECT_EQ (pattern.getStep (3).flags, 3);
    EXPECT_FLOAT_EQ (pattern.getStep (3).velocity, 1.0f);
    // Reading outside the steps gives the default step: note -1 (a rest) and velocity 0.72.
    EXPECT_EQ (pattern.getStep (128).note, -1);
    EXPECT_FLOAT_EQ (pattern.getStep (-1).velocity, 0.72f);
    // The step count is clamped to 1..128, so 0 becomes 1 and 500 becomes 128.
    EXPECT_EQ (pattern.getStepCount(), 1);
    pattern.setStepCount (500);
    EXPECT_EQ (pattern.getStepCount(), 128);

    // clear empties every step but leaves the step count as it was.
    pattern.clear();
    EXPECT_EQ (pattern.getStep (3).note, -1);
    EXPECT_EQ (pattern.getStepCount(), 128);
}
