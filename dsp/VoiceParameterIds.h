#pragma once

#include "dsp/ParameterTypes.h"

#include <array>

namespace corvane::dsp
{
/** The envelope families, in binding order, and the identifier prefix each binds its four stages under. */
enum class VoiceEnvelope
{
    amp = 0,
    filter,
    osc1Dcw,
    osc2Dcw,
    count
};

inline constexpr int numVoiceEnvelopes = (int) VoiceEnvelope::count;
inline constexpr std::array<const char*, numVoiceEnvelopes> voiceEnvelopePrefixes { "amp", "filter", "osc1Dcw", "osc2Dcw" };
} // namespace corvane::dsp
