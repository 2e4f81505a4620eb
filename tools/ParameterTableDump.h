#pragma once

#include <string>

namespace corvane::tools
{
/** The parameter table as JSON, for the preset generator: {"parameters": [...]}, one object per
    parameter in index order with its identifier, name, kind ("float", "choice" or "switch"), default,
    version hint, and for a float its range, step, scale and unit, for a choice its entries, for a
    modulation destination its index, entry, label, unit, limit and whether it can be set outright.
    Numbers are the shortest texts that read back as the table's single-precision values. */
std::string parameterTableJson();
} // namespace corvane::tools
