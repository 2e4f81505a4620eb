/*
 * Checks that rendering a voice allocates no heap memory. MallocWindow, used here as
 * AllocationWindow, reports through count() how many allocations it has seen. The first test shows
 * the window sees both malloc and make_unique. The second builds and prepares a heavily configured
 * voice before opening a window, then plays notes, sweeps parameters and renders a long tail
 * inside it, expecting a count of zero. Parameter updates made by the test itself are wrapped in
 * an AllocationWindow::Pause scope.
 */
#include "FakeParameterSource.h"
#include "MallocCounter.h"

#include "dsp/Voice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using AllocationWindow = testsupport::MallocWindow;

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

    // The voice is created and prepared before the window opens, so its setup allocations fall
    // outside the count.
    auto voice = std::make_unique<corvane::dsp::Voice> (params, macros);
    voice->prepare (48000.0, 256);
    voice->reset();
    juce::AudioBuffer<float> out (2, 256);

    AllocationWindow window;
    for (int block = 0; block < 400; ++block)
    {
        // A new note every 20 blocks, cycling MIDI notes 36 to 59; the third argument is true on
        // every second note (blocks 20, 60, 100 and so on).
        if (block % 20 == 0)
            voice->noteOn (36 + (block / 20) % 24, 0.8f, block % 40 == 20);
        // Each note is released at block 15 of its 20, leaving 5 blocks of release before the next
        // note.
        if (block % 20 == 15)
            voice->noteOff();

        // The sweep ramps from 0 to 0.98 over each 50 blocks.
        const auto sweep = (float) (block % 50) / 50.0f;
        {
            const AllocationWindow::Pause harness;
            // Besides the sweeps, mode-like parameters switch at different block periods (wave
            // every block, filter model every 15), so model changes land during rendering.
            params.set ({ { "osc1DcwDepth", sweep }, { "pdMorphAmount", 1.0f - sweep }, { "filterCutoff", 200.0f + 10000.0f * sweep },
                              { "osc1Wave", (float) (block % 10) }, { "drivePosition", (float) (block / 30 % 2) },
                              { "subRouting", (float) (block / 40 % 2) }, { "feedbackPosition", (float) (block / 25 % 2) },
                              { "lfo1Sync", (float) (block / 60 % 2) }, { "octave", (float) (block / 70 % 5) },
                              { "filterModel", (float) (block / 15 % 4) }, { "driveMode", (float) (block / 35 % 3) },
                              { "modFxMode", (float) (block / 45 % 3) }, { "mbdLowMode", (float) (block / 55 % 4) } });
        }
        // The bend runs from -1 up to 0.96 semitones along the sweep.
        voice->setPitchBendSemitones (2.0f * sweep - 1.0f);
        voice->setModWheel (sweep);
        out.clear();
        voice->render (out, 0, 256);
    }

    voice->noteOff();
    // 30·48000/256 = 5625 blocks after the final release.
    for (int block = 0; block < 30 * 48000 / 256; ++block) // a 30 second tail
    {
        out.clear();
        voice->render (out, 0, 256);
    }
    // The reset happens while the window is still open, so it is counted as well.
    voice->reset();
    EXPECT_EQ (window.count(), 0);
}
