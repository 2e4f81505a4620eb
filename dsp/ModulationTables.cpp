/*
 * Looks up a parameter's modulation destination by scanning the parameter table's rows in order.
 */
#include "dsp/ModulationTables.h"

#include "dsp/ParameterTable.h"

namespace corvane::dsp
{
int destinationIndexForParameter (const juce::String& parameterId) noexcept
{
    // A linear scan: if an identifier appears twice, the earliest row wins.
    for (const auto& row : parameterDestinationTable)
        if (parameterId == row.parameterId)
            return row.destination;
    return 0;
}
} // namespace corvane::dsp
