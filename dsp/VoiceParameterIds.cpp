/*
 * Fails the build if the parameter table lacks any envelope prefix-and-stage identifier the voice
 * binds, checking every pair at compile time.
 */
#include "dsp/VoiceParameterIds.h"

#include "dsp/ParameterTable.h"

namespace corvane::dsp
{
constexpr bool tableHoldsEveryEnvelopeStage() noexcept
{
    for (const auto* prefix : voiceEnvelopePrefixes)
        for (const auto* suffix : envelopeStageSuffixes)
            if (findParameterIndex (joined<Identifier> (prefix, suffix).view()) < 0)
                return false;
    return true;
}
static_assert (tableHoldsEveryEnvelopeStage(), "the voice binds an envelope stage the table does not hold");
} // namespace corvane::dsp
