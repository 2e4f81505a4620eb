#include "FakeParameterSource.h"
#include "tests/support/SanitizedHeap.h"

#include "dsp/Voice.h"
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

// Every heap allocation of this test program passes through these replacements. They count only on
// the thread that opened a counting window, so framework threads cannot spoil the figure.
extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);

namespace
{
thread_local bool countingHere = false;
std::atomic<long> allocationsCounted { 0 };

void noteAllocation() noexcept
{
    if (countingHere)
        allocationsCounted.fetch_add (1, std::memory_order_relaxed);
}

/** Counts allocations made on this thread while it lives. */
struct AllocationWindow
{
    AllocationWindow() { allocationsCounted = 0; countingHere = true; }
    ~AllocationWindow() { countingHere = false; }
    long count() const { return allocationsCounted.load(); }

    /** The test's own bookkeeping (string look-ups) runs uncounted. */
    struct Pause
    {
        Pause() { countingHere = false; }
        ~Pause() { countingHere = true; }
    };
};
} // namespace

#if CORVANE_SANITIZED_HEAP
static const bool allocationHookInstalled = corvane::test::installSanitizerAllocationHook<noteAllocation>();
#else
extern "C"
{
void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
void* calloc (size_t n, size_t size) { noteAllocation(); return __libc_calloc (n, size); }
void* realloc (void* p, size_t size) { noteAllocation(); return __libc_realloc (p, size); }
void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : ENOMEM;
}
}
#endif

TEST (RealTimeSafety, CountingWindowSeesAllocations)
{
    AllocationWindow window;
    // Both pointers escape into the checks, so the compiler cannot drop either allocation.
    auto* p = std::malloc (16);
    EXPECT_NE (p, nullptr);
    std::free (p);
    auto owned = std::make_unique<int> (3);
    EXPECT_NE (owned.get(), nullptr);
    EXPECT_GE (window.count(), 2);
}

TEST (RealTimeSafety, VoiceRendersNotesGlidesSweepsAndTailWithoutAllocating)
{
    corvane::test::FakeMacroValues macros;
    corvane::test::FakeParameterSource params;
    params.set ({ { "osc1Wave", 5.0f }, { "osc2Wave", 7.0f }, { "osc2Level", -3.0f }, { "pdMorphAmount", 0.4f },
                      { "syncOsc2", 1.0f }, { "osc1DcwDepth", 0.9f }, { "osc2DcwDepth", 0.8f }, { "subMode", 1.0f },
                      { "subLevel", -6.0f }, { "noiseLevel", -24.0f }, { "noiseColour", 1.0f }, { "noiseRouting", 0.5f },
                      { "feedbackAmount", 0.6f }, { "reeseSpread", 1.0f }, { "osc2Detune", 30.0f }, { "oscDrift", 0.5f },
                      { "lfo1Depth", 0.7f }, { "lfo1Shape", 3.0f }, { "glideTime", 0.08f }, { "ampRelease", 2.0f } });
    // The shaping stages and the matrix, all on.
    params.set ({ { "drive", 12.0f }, { "driveAutoMakeup", 1.0f }, { "filterReso", 0.7f }, { "mbdEnable", 1.0f },
                  { "mbdLowAmount", 12.0f }, { "mbdHighAmount", 6.0f }, { "modFxEnable", 1.0f }, { "modFxFeedback", 0.8f },
                  { "postEqEnable", 1.0f }, { "postEqTilt", 6.0f }, { "postEqNotchDepth", 0.5f },
                  { "mod1Source", 5.0f }, { "matrix1Mode", 2.0f }, { "mod1Target1Dest", 1.0f }, { "mod1Target1Depth", 0.5f },
                  { "mod1Target2Dest", 2.0f }, { "mod1Target2Depth", 0.3f }, { "mod2Source", 8.0f }, { "mod2Target1Dest", 26.0f },
                  { "mod2Target1Depth", 0.6f }, { "mod3Source", 11.0f }, { "matrix3Mode", 3.0f }, { "mod3Target1Dest", 32.0f },
                  { "mod3Target1Depth", 1.0f }, { "macro1Target1Dest", 14.0f }, { "macro1Target1Depth", 0.5f } });

    auto voice = std::make_unique<corvane::dsp::Voice> (params, macros);
    voice->prepare (48000.0, 256);
    voice->reset();
    juce::AudioBuffer<float> out (2, 256);

    AllocationWindow window;
    for (int block = 0; block < 400; ++block)
    {
        if (block % 20 == 0)
            voice->noteOn (36 + (block / 20) % 24, 0.8f, block % 40 == 20);
        if (block % 20 == 15)
            voice->noteOff();

        const auto sweep = (float) (block % 50) / 50.0f;
        {
            const AllocationWindow::Pause harness;
            params.set ({ { "osc1DcwDepth", sweep }, { "pdMorphAmount", 1.0f - sweep }, { "filterCutoff", 200.0f + 10000.0f * sweep },
                              { "osc1Wave", (float) (block % 10) }, { "drivePosition", (float) (block / 30 % 2) },
                              { "subRouting", (float) (block / 40 % 2) }, { "feedbackPosition", (float) (block / 25 % 2) },
                              { "lfo1Sync", (float) (block / 60 % 2) }, { "octave", (float) (block / 70 % 5) },
                              { "filterModel", (float) (block / 15 % 4) }, { "driveMode", (float) (block / 35 % 3) },
                              { "modFxMode", (float) (block / 45 % 3) }, { "mbdLowMode", (float) (block / 55 % 4) } });
        }
        voice->setPitchBendSemitones (2.0f * sweep - 1.0f);
        voice->setModWheel (sweep);
        out.clear();
        voice->render (out, 0, 256);
    }

    voice->noteOff();
    for (int block = 0; block < 30 * 48000 / 256; ++block) // a 30 second tail
    {
        out.clear();
        voice->render (out, 0, 256);
    }
    voice->reset();
    EXPECT_EQ (window.count(), 0);
}

TEST (RealTimeSafety, ProcessorBlocksDoNotAllocate)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer noteOn, noteOff, none;
    noteOn.addEvent (juce::MidiMessage::noteOn (1, 40, 0.9f), 10);
    noteOn.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 40);
    noteOff.addEvent (juce::MidiMessage::noteOff (1, 40), 100);

    AllocationWindow window;
    for (int block = 0; block < 200; ++block)
    {
        processor.engine.setTempoBpm (120.0f);
        if (block % 50 == 0)
            processor.engine.noteOn (40 + block / 50, 1.0f, false);
        auto& midi = block % 50 == 0 ? noteOn : (block % 50 == 30 ? noteOff : none);
        processor.processBlock (buffer, midi);
    }
    processor.engine.reset();
    EXPECT_EQ (window.count(), 0);
}
