/*
 * Turns each row of the shared parameter table into a framework parameter, picking a choice,
 * switch or float parameter by the row's kind, and collects them into one layout in table order.
 */
#include "processor/ParameterLayout.h"

#include "dsp/ParameterTable.h"
#include "processor/ParameterClasses.h"

#include <vector>

namespace corvane
{
namespace
{
juce::NormalisableRange<float> rangeOf (const dsp::ParameterInfo& row)
{
    // Geometric rows get a range centred on the geometric mean of their bounds; every other row is
    // linear (skew 1) and keeps the row's step.
    return row.scale == dsp::FloatBounds::Scale::geometric ? makeGeometricRange (row.low, row.high)
                                                           : makeRange (row.low, row.high, row.step, 1.0f);
}

juce::StringArray choicesOf (const dsp::ParameterInfo& row)
{
    juce::StringArray entries;
    for (int i = 0; i < row.choices.count; ++i)
    {
        const auto entry = dsp::choiceEntry (row, i);
        // The entry is converted using its explicit size, so it needs no terminating zero.
        entries.add (juce::String::fromUTF8 (entry.data(), (int) entry.size()));
    }
    return entries;
}

std::unique_ptr<juce::RangedAudioParameter> makeParameter (const dsp::ParameterInfo& row)
{
    const juce::ParameterID id { row.id.c_str(), row.versionHint };
    const auto name = juce::String::fromUTF8 (row.name.c_str());
    switch (row.kind)
    {
        case dsp::ParameterKind::choice: return makeChoice (id, name, choicesOf (row), row.defaultIndex());
        // A toggle row stores its default as a float; anything above 0.5 starts switched on.
        case dsp::ParameterKind::toggle: return makeBool (id, name, row.defaultValue > 0.5f);
        case dsp::ParameterKind::continuous: break;
    }
    return makeFloat (id, name, rangeOf (row), row.defaultValue, row.unit);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> list;
    // One slot is reserved per table row, so the list does not regrow while it is filled.
    list.reserve (dsp::parameterTable.size());
    for (const auto& row : dsp::parameterTable)
        list.push_back (makeParameter (row));
    return { list.begin(), list.end() };
}
} // namespace corvane
