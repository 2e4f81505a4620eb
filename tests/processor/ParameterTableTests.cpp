/*
 * Checks that the JSON dump of the parameter table matches, row for row, the parameters a live
 * processor builds, and rejects at compile time any table row whose range cannot hold its default.
 * Each dump row is compared by identifier, name, version hint and kind, then by the fields of that
 * kind, then by its destination index.
 */
#include "dsp/ModulationTables.h"
#include "dsp/ParameterTable.h"
#include "processor/CorvaneAudioProcessor.h"
#include "tools/ParameterTableDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

// The layout, the engine and the preset generator all read the one parameter table; the generator
// reads it through a JSON dump, which these tests hold to the layout hosts see.
namespace
{
namespace dsp = corvane::dsp;

// Runs inside the static_assert below, so a bad row stops the build. Each row needs low strictly
// below high, a default within low..high inclusive, a step of zero or more, and a non-empty
// identifier and name.
constexpr bool everyRowHoldsItsDefault()
{
    for (const auto& row : dsp::parameterTable)
        if (! (row.low < row.high) || row.defaultValue < row.low || row.high < row.defaultValue || row.step < 0.0f
            || row.id.view().empty() || row.name.view().empty())
            return false;
    return true;
}
static_assert (everyRowHoldsItsDefault(), "a row lacks its identifier or name, or its default lies outside its range");

juce::String text (const juce::var& value) { return value.toString(); }
// A juce::var may hold an int or a double; casting through double reads either before narrowing to
// float.
float number (const juce::var& value) { return (float) (double) value; }
} // namespace

TEST (ParameterTable, TheDumpDescribesEveryParameterAsTheLayoutMakesIt)
{
    const auto dump = juce::JSON::parse (juce::String::fromUTF8 (corvane::tools::parameterTableJson().c_str()));
    const auto* rows = dump["parameters"].getArray();
    // A dump that fails to parse, or has no parameters array, leaves rows null, and the assertion
    // stops before it is dereferenced.
    ASSERT_NE (rows, nullptr) << "the dump does not parse";

    CorvaneAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // Rows are matched to parameters by position, so the dump must keep the layout's order, not
    // just the same set.
    ASSERT_EQ (rows->size(), parameters.size());

    std::set<juce::String> identifiers;
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = rows->getReference (i);
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        const auto id = parameter.getParameterID();
        SCOPED_TRACE (id);
        // insert reports false for an identifier already seen.
        EXPECT_TRUE (identifiers.insert (text (row["id"])).second) << "listed twice";
        EXPECT_EQ (text (row["id"]), id);
        EXPECT_EQ (text (row["name"]), parameter.getName (1024));
        EXPECT_EQ ((int) row["versionHint"], parameter.getVersionHint());

        const auto kind = text (row["kind"]);
        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        {
            EXPECT_EQ (kind, "choice");
            juce::StringArray entries;
            for (const auto& entry : *row["entries"].getArray())
                entries.add (text (entry));
            EXPECT_EQ (entries, choice->choices);
            // A choice's normalised default maps back to its entry index, which is what the dump's
            // default holds.
            EXPECT_EQ (number (row["default"]), parameter.convertFrom0to1 (parameter.getDefaultValue()));
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        {
            EXPECT_EQ (kind, "switch");
            EXPECT_EQ (number (row["default"]), parameter.getDefaultValue());
        }
        else
        {
            EXPECT_EQ (kind, "float");
            // Exactly the layout's single-precision bounds: the generator holds preset values to them.
            const auto& range = parameter.getNormalisableRange();
            EXPECT_EQ (number (row["low"]), range.start);
            EXPECT_EQ (number (row["high"]), range.end);
            EXPECT_EQ (number (row["step"]), range.interval);
            const auto defaultValue = range.convertFrom0to1 (parameter.getDefaultValue());
            // The tolerance grows with the value. A default of 20000 may differ by 0.2, while any
            // default of magnitude 1 or less gets 1e-5.
            EXPECT_NEAR (number (row["default"]), defaultValue, 1e-5f * std::max (1.0f, std::abs (defaultValue)));
            // The middle of travel: the geometric mean for a geometric range above 0, halfway for a linear one.
            const auto middle = range.convertFrom0to1 (0.5f);
            // For 20..20000 the geometric branch expects sqrt(20 * 20000), about 632.46. A range
            // starting at or below zero has no geometric mean, so it only has to put mid-travel in
            // the lower quarter.
            if (text (row["scale"]) == "linear")
                EXPECT_NEAR (middle, 0.5f * (range.start + range.end), 1e-4f * std::max (1.0f, std::abs (range.end)));
            else if (range.start > 0.0f)
                EXPECT_NEAR (middle, std::sqrt (range.start * range.end), 1e-3f * middle);
            else
                EXPECT_LT (middle, range.start + 0.25f * (range.end - range.start));
        }

        const auto destination = row["destination"];
        // A row with no destination object must belong to a parameter whose destination index is
        // 0.
        EXPECT_EQ (destination.isObject() ? (int) destination["index"] : 0, dsp::destinationIndexForParameter (id));
    }
}
