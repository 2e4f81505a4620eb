/*
 * Builds the parameter table's JSON by joining strings by hand: parameterTableJson walks
 * dsp::parameterTable in index order and asks describe for one object per row. describe builds
 * each member with field, quoting text through quoted and writing floats through number, and maps
 * the kind and unit enums to fixed names through kindName and unitName. The whole document is
 * returned as one string, one parameter object per line.
 */
#include "ParameterTableDump.h"

#include "dsp/ParameterTable.h"

#include <charconv>
#include <string_view>

namespace corvane::tools
{
namespace
{
std::string number (float value)
{
    char text[64];
    // With a format but no precision, to_chars writes the shortest fixed-point text that reads
    // back as the same float, e.g. 0.5f gives "0.5" and 20000.0f gives "20000"; the 64-character
    // buffer holds even the widest float in fixed form.
    const auto end = std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed).ptr;
    return { text, end };
}

// Only a double quote and a backslash get a backslash in front; every other character, including
// non-ASCII bytes, is copied through unchanged.
std::string quoted (std::string_view text)
{
    std::string out = "\"";
    for (const auto c : text)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// A toggle is written as "switch" and a continuous parameter as "float"; any value not named in
// the switch also falls through to "float".
const char* kindName (dsp::ParameterKind kind)
{
    switch (kind)
    {
        case dsp::ParameterKind::choice: return "choice";
        case dsp::ParameterKind::toggle: return "switch";
        case dsp::ParameterKind::continuous: break;
    }
    return "float";
}

// Unit::plain, and any value not listed, ends up as "plain".
const char* unitName (dsp::Unit unit)
{
    switch (unit)
    {
        case dsp::Unit::count:        return "count";
        case dsp::Unit::percent:      return "percent";
        case dsp::Unit::decibels:     return "decibels";
        case dsp::Unit::hertz:        return "hertz";
        case dsp::Unit::milliseconds: return "milliseconds";
        case dsp::Unit::seconds:      return "seconds";
        case dsp::Unit::semitones:    return "semitones";
        case dsp::Unit::cents:        return "cents";
        case dsp::Unit::degrees:      return "degrees";
        case dsp::Unit::plain:        break;
    }
    return "plain";
}

// Always starts with a comma, so describe must open each object with the id member written
// directly, and every later member goes through here.
std::string field (const char* name, const std::string& value) { return ", " + quoted (name) + ": " + value; }

std::string describe (const dsp::ParameterInfo& row)
{
    auto text = "{" + quoted ("id") + ": " + quoted (row.id.view()) + field ("name", quoted (row.name.view()))
                + field ("kind", quoted (kindName (row.kind)));
    // Only continuous rows carry low, high, step, scale and unit; choice and toggle rows get none
    // of them.
    if (row.kind == dsp::ParameterKind::continuous)
    {
        text += field ("low", number (row.low)) + field ("high", number (row.high)) + field ("step", number (row.step))
                + field ("scale", quoted (row.scale == dsp::FloatBounds::Scale::geometric ? "geometric" : "linear"))
                + field ("unit", quoted (unitName (row.unit)));
    }
    if (row.kind == dsp::ParameterKind::choice)
    {
        std::string entries;
        // Entries are fetched by index through dsp::choiceEntry up to choices.count, so a count of
        // zero writes an empty "entries" array.
        for (int i = 0; i < row.choices.count; ++i)
            entries += (i > 0 ? ", " : "") + quoted (dsp::choiceEntry (row, i));
        text += field ("entries", "[" + entries + "]");
    }
    // Every row, whatever its kind, ends with its default and versionHint, followed only by a
    // destination object when isDestination holds.
    text += field ("default", number (row.defaultValue)) + field ("versionHint", std::to_string (row.versionHint));
    if (row.isDestination())
    {
        const auto& d = row.destination;
        text += field ("destination", "{" + quoted ("index") + ": " + std::to_string (d.index) + field ("entry", quoted (d.entry.view()))
                                          + field ("label", quoted (d.label.view())) + field ("unit", number (d.unit))
                                          + field ("limit", number (d.limit)) + field ("absolute", d.absolute ? "true" : "false") + "}");
    }
    return text + "}";
}
} // namespace

std::string parameterTableJson()
{
    std::string json = "{\"parameters\": [\n";
    // A comma follows every object except the last; an empty table yields {"parameters": [
    // followed by a line holding ]}.
    for (std::size_t i = 0; i < dsp::parameterTable.size(); ++i)
        json += "  " + describe (dsp::parameterTable[i]) + (i + 1 < dsp::parameterTable.size() ? ",\n" : "\n");
    return json + "]}\n";
}
} // namespace corvane::tools
