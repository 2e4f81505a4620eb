#pragma once

#include <juce_core/juce_core.h>

namespace corvane::dsp
{
/** The destination that modulates the parameter with this identifier (compared exactly), 0 when the
    parameter is not a modulation destination. Safe on any thread. The destinations themselves are
    the parameter table's (dsp/ParameterTable.h). */
int destinationIndexForParameter (const juce::String& parameterId) noexcept;
} // namespace corvane::dsp
