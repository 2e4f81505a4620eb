#pragma once

#include <array>
#include <atomic>

namespace corvane::dsp
{
/**
    Live modulation values published for the editor: entries 0..16 hold the source values (entry =
    source index), entries 17..24 the summed output of slots 1..8. Written by the audio thread once per
    sample, read by the editor without a lock (relaxed; a read may mix two successive samples).
*/
using ModulationMonitor = std::array<std::atomic<float>, 25>;

constexpr int modulationMonitorFirstSlotEntry = 17;
} // namespace corvane::dsp
