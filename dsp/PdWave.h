#pragma once

#include "dsp/WaveformTable.h"

namespace corvane::dsp
{
/** One sample of a phase-distortion wave. Stateless and reentrant, so the editor draws exactly what
    the engine plays. phase is the position in the cycle (0..1, 1 accepted); dcw is clamped to 0..1;
    resonance is the top frequency ratio of the resonant waves. Unknown wave indices give silence. */
float pdWaveSample (int wave, float phase, float dcw, float resonance) noexcept;

/** Loudness-matching gains for the ten waves (index = wave), measured at full distortion. Built on the
    first call under the thread-safe static initialisation; the same table is returned afterwards. */
const float* pdWaveGains() noexcept;
} // namespace corvane::dsp
