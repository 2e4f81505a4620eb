// Prints the parameter table as JSON, which the preset generator (tools/presets/make_factory_presets.py)
// reads instead of keeping a copy of its own.
//
//   corvane_param_table > table.json

#include "ParameterTableDump.h"

#include <cstdio>

int main()
{
    const auto json = corvane::tools::parameterTableJson();
    return std::fwrite (json.data(), 1, json.size(), stdout) == json.size() ? 0 : 1;
}
