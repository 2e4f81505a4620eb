#include "dsp/ModulationTables.h"

namespace corvane::dsp
{
static_assert (parameterDestinationTable.size() == 56);

int destinationIndexForParameter (const juce::String& parameterId) noexcept
{
    for (const auto& row : parameterDestinationTable)
        if (parameterId == row.parameterId)
            return row.destination;
    return 0;
}
} // namespace corvane::dsp
