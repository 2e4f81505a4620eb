// Speed of the filter, drive and effect blocks in a heavy setting, without the voice around them:
// two channels of resonant ladder with a moving cutoff, soft drive at high gain and the multiband
// drive at the oversampled rate, with periodic model and curve flips; the full matrix, phaser, EQ,
// DC blockers and the whole output chain at the host rate. Also counts allocations while it runs.

#include "dsp/DcBlocker.h"
#include "dsp/DriveShaper.h"
#include "dsp/ModFx.h"
#include "dsp/ModulationMatrix.h"
#include "dsp/MultibandDrive.h"
#include "dsp/OutputFxChain.h"
#include "dsp/PostEq.h"
#include "dsp/VoiceFilter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>

namespace
{
// Counts every call to the replaced global operator new. run resets it just before the timed loop
// and prints it afterwards, so a nonzero figure means some block allocated while processing.
std::atomic<long> allocations { 0 };
}

// Replaces the global operator new for the whole tool, so allocations from every linked block are
// counted. A zero-byte request goes to malloc as one byte so a usable non-null pointer comes back,
// and a failed malloc throws as the standard form does.
void* operator new (std::size_t size)
{
    allocations.fetch_add (1, std::memory_order_relaxed);
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
// Both delete forms hand the pointer to free, matching the malloc in operator new.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
using namespace corvane::dsp;

// Parameter source for the output chain, kept in a map of atomics. set creates an entry on first
// use, a lookup of an id never set returns null, and getParameterRange returns the caller's
// fallback range unchanged.
class Parameters final : public VoiceParameterSource
{
public:
    void set (const juce::String& id, float v) { values[id].store (v); }
    std::atomic<float>* getRawParameterValue (const juce::String& id) const override
    {
        auto found = values.find (id);
        return found != values.end() ? &found->second : nullptr;
    }
    juce::NormalisableRange<float> getParameterRange (const juce::String&, juce::NormalisableRange<float> f) const override { return f; }

private:
    // Mutable because the const lookup hands out writable atomic pointers. Map nodes keep their
    // addresses when later ids are inserted, so the pointers stay valid.
    mutable std::map<juce::String, std::atomic<float>> values;
};

// One side of the stereo path. The filter, drive and multiband run at twice the host rate, while
// the phaser, EQ and DC blocker run at the host rate.
struct Channel
{
    VoiceFilter filter;
    DriveShaper drive;
    MultibandDrive multiband;
    ModFx modFx;
    PostEq eq;
    DcBlocker dc;

    // The first three blocks get double the rate because run calls oversampledStep twice for each
    // host sample.
    void prepare (double baseRate)
    {
        filter.prepare (2.0 * baseRate);
        filter.setResonance (0.8f);
        drive.prepare (2.0 * baseRate);
        drive.setDriveDb (20.0f);
        multiband.prepare (2.0 * baseRate);
        multiband.setEnabled (true);
        multiband.setBandAmounts (12.0f, 18.0f, 6.0f);
        modFx.prepare (baseRate);
        modFx.setEnabled (true);
        modFx.setMode (ModFxMode::phaser);
        modFx.setFeedback (0.6f);
        eq.prepare (baseRate);
        eq.setEnabled (true);
        eq.setTilt (3.0f);
        eq.setNotchDepth (0.7f);
        dc.sampleRate = baseRate;
        dc.setCutoff (10.0f);
    }

    // driveFirst only swaps drive and filter; the multiband always comes last.
    float oversampledStep (float x, bool driveFirst)
    {
        const auto shaped = driveFirst ? filter.process (drive.process (x)) : drive.process (filter.process (x));
        return multiband.process (shaped);
    }
};

// Returns the real-time factor, which is audio seconds rendered divided by wall seconds: 20 s
// rendered in 4 s gives 5.0.
double run (double baseRate, double seconds)
{
    Channel channels[2];
    for (auto& c : channels)
        c.prepare (baseRate);
    channels[1].modFx.lfoPhaseOffset = pi * 0.5f;

    Parameters parameters;
    for (const auto* id : { "delayEnable", "delayPingPong", "reverbEnable", "crushEnable", "crushDither", "limiterEnable" })
        parameters.set (id, 1.0f);
    parameters.set ("crushJitter", 0.5f);
    parameters.set ("crushBits", 10.0f);
    parameters.set ("crushRateHz", 16000.0f);
    parameters.set ("outputGain", 0.0f);
    OutputFxChain chain;
    chain.attachParameters (parameters);
    chain.prepare (baseRate);

    ModulationMatrix matrix;
    // Every slot gets a source cycling through the eight entries from lfo1 and eight targets
    // wrapping over ids 1 to 58. For example, slot 7 gets ids 57, 58 and then 1 to 6.
    for (int i = 0; i < ModulationMatrix::numSlots; ++i)
    {
        ModSlot slot;
        slot.source = ModSource::lfo1 + (i % 8);
        for (int j = 0; j < 8; ++j)
            slot.targets[(size_t) j] = { 1 + (i * 8 + j) % 58, 0.3f };
        matrix.setSlot (i, slot);
    }

    constexpr int blockSize = 256;
    juce::AudioBuffer<float> block (2, blockSize);
    // Truncated to whole blocks: 20 s at 48000 Hz is 3750 blocks of 256.
    const auto totalBlocks = (int) (seconds * baseRate / blockSize);
    // The envelope falls from 1 to 0 over 0.3 s of host samples, a step of 1/14400 at 48000 Hz.
    const auto envelopeStep = 1.0f / (float) (0.3 * baseRate);
    float envelope = 1.0f, phase = 0.0f;
    int flips = 0;
    ModulationMatrix::SourceValues sources {};

    juce::ScopedNoDenormals noDenormals; // as on the audio thread
    // Reset after all setup, so only allocations made inside the timed loop are counted.
    allocations.store (0);
    const auto start = std::chrono::steady_clock::now();
    for (int b = 0; b < totalBlocks; ++b)
    {
        // Every 40 blocks, about 0.21 s at 48000 Hz. flips % 4 steps through four filter models,
        // flips % 3 through three drive modes, and flips % 2 alternates the order.
        if (b % 40 == 0)
        {
            ++flips; // every few blocks: a new filter model and drive curve, and the other order
            for (auto& c : channels)
            {
                c.filter.requestModel (flips % 4);
                c.drive.requestMode (flips % 3);
            }
        }
        const bool driveFirst = flips % 2 == 0;
        for (int n = 0; n < blockSize; ++n)
        {
            envelope = envelope > 0.0f ? envelope - envelopeStep : 1.0f; // a falling filter sweep, retriggered
            sources[ModSource::lfo1] = 2.0f * phase - 1.0f;
            sources[ModSource::filterEnv] = envelope;
            matrix.evaluate (sources, false);
            // Exponential sweep over six octaves: an envelope of 1 gives 12800 Hz and 0 gives 200
            // Hz.
            const auto cutoff = 200.0f * std::pow (2.0f, 6.0f * envelope);

            float out[2];
            for (int side = 0; side < 2; ++side)
            {
                auto& c = channels[side];
                // The setters are called again on every sample, so their per-sample cost is part
                // of the timing.
                c.filter.setCutoff (cutoff);
                c.filter.setResonance (0.8f);
                c.drive.setDriveDb (20.0f);
                c.multiband.setLowCrossover (200.0f);
                c.multiband.setHighCrossover (2200.0f);
                float y = 0.0f;
                // Two steps per host sample at the doubled rate. Only the second result is kept in
                // y, so the output takes every other oversampled sample.
                for (int j = 0; j < 2; ++j)
                {
                    // phase is shared by both sides and all four steps, so the channels read
                    // successive points of one ramp.
                    phase += 0.0021f; // a saw at about 100 Hz
                    if (phase >= 1.0f)
                        phase -= 1.0f;
                    y = c.oversampledStep (phase - 0.5f, driveFirst);
                }
                out[side] = c.dc.process (c.eq.process (c.modFx.process (y)));
            }
            block.setSample (0, n, out[0]);
            block.setSample (1, n, out[1]);
        }
        // The output chain runs once per block, after the per-sample loop has filled both
        // channels.
        chain.updateParameters();
        chain.process (block);
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf ("  allocations while processing: %ld\n", allocations.load());
    return seconds / elapsed.count();
}
} // namespace

int main (int argc, char** argv)
{
    // An optional first argument sets the seconds rendered per rate (shorter runs for profilers).
    const auto seconds = argc > 1 ? std::max (0.1, std::atof (argv[1])) : 20.0;
    // Each rate builds fresh channels, chain and matrix inside run.
    for (double rate : { 48000.0, 96000.0 })
        std::printf ("effect blocks, heavy case at %.0f Hz: %.1fx real time\n", rate, run (rate, seconds));
    return 0;
}
