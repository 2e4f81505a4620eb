#include "dsp/ParameterBounds.h"
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>
#include <string>

// The engine's bounds and the preset generator's table are copies of the layout's facts that a
// build cannot keep in step by itself: these tests do.
namespace
{
struct Facts
{
    float low, high, defaultValue;
};

using corvane::dsp::FloatBounds;
namespace Bounds = corvane::dsp::Bounds;

constexpr bool everyEntryHoldsItsDefault()
{
    for (const auto* bounds : Bounds::all)
        if (bounds->id == nullptr || ! (bounds->low < bounds->high) || bounds->defaultValue < bounds->low
            || bounds->high < bounds->defaultValue || bounds->step < 0.0f)
            return false;
    return true;
}
static_assert (everyEntryHoldsItsDefault(), "a table entry lacks its identifier or its default lies outside its range");

/** The range's middle: at the geometric mean for geometric ranges above zero, halfway for linear ones. */
void expectScale (const juce::NormalisableRange<float>& range, const FloatBounds& bounds, const juce::String& id)
{
    const auto middle = range.convertFrom0to1 (0.5f);
    if (bounds.scale == FloatBounds::Scale::linear)
        EXPECT_NEAR (middle, 0.5f * (bounds.low + bounds.high), 1e-4f * std::max (1.0f, std::abs (bounds.high))) << id;
    else if (bounds.low > 0.0f)
        EXPECT_NEAR (middle, std::sqrt (bounds.low * bounds.high), 1e-3f * middle) << id;
    else // from zero: no geometric mean, but still skewed towards the low end
        EXPECT_LT (middle, bounds.low + 0.25f * (bounds.high - bounds.low)) << id;
    EXPECT_FLOAT_EQ (range.interval, bounds.step) << id;
}

void expectLayoutHas (CorvaneAudioProcessor& processor, const juce::String& id, Facts expected)
{
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));
    ASSERT_NE (parameter, nullptr) << id;
    const juce::RangedAudioParameter& ranged = *parameter;
    const auto& range = ranged.getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, expected.low) << id;
    EXPECT_FLOAT_EQ (range.end, expected.high) << id;
    EXPECT_NEAR (range.convertFrom0to1 (ranged.getDefaultValue()), expected.defaultValue,
                 1e-4f * std::max (1.0f, std::abs (expected.defaultValue)))
        << id;
}
} // namespace

TEST (ParameterFacts, EngineBoundsAreTheLayoutsRangesScalesAndDefaults)
{
    CorvaneAudioProcessor processor;
    for (const auto* bounds : Bounds::all)
    {
        expectLayoutHas (processor, bounds->id, { bounds->low, bounds->high, bounds->defaultValue });
        if (auto* parameter = processor.apvts.getParameter (bounds->id))
            expectScale (parameter->getNormalisableRange(), *bounds, bounds->id);
    }
}

TEST (ParameterFacts, EveryFloatParameterTakesItsRangeFromTheTable)
{
    // The parameters of a family have no entries of their own, only the family's range.
    const std::regex routeDepth ("(mod|macro)[1-8]Target[1-8]Depth");
    const std::regex macroValue ("macro[1-4]Value");

    CorvaneAudioProcessor processor;
    std::set<std::string> named, seen;
    for (const auto* bounds : Bounds::all)
        EXPECT_TRUE (named.insert (bounds->id).second) << "listed twice: " << bounds->id;

    int familyMembers = 0;
    for (auto* parameter : processor.getParameters())
    {
        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (floatParameter == nullptr)
            continue;
        const auto id = floatParameter->getParameterID().toStdString();
        seen.insert (id);
        if (named.count (id) != 0)
            continue;

        const auto* family = std::regex_match (id, routeDepth) ? &Bounds::routeDepth
                           : std::regex_match (id, macroValue) ? &Bounds::macroValue
                                                               : nullptr;
        ASSERT_NE (family, nullptr) << id << " is in the layout but not in the table";
        ++familyMembers;
        const auto& range = floatParameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, family->low) << id;
        EXPECT_FLOAT_EQ (range.end, family->high) << id;
        expectScale (range, *family, id);
    }
    EXPECT_EQ (familyMembers, 8 * 8 + 4 * 8 + 4);
    for (const auto& id : named)
        EXPECT_EQ (seen.count (id), 1u) << id << " is in the table but not a float parameter of the layout";
}

TEST (ParameterFacts, PresetGeneratorSpellsEachFloatAsTheLayoutDoes)
{
    const auto script = juce::File (CORVANE_SOURCE_DIR).getChildFile ("tools/presets/make_factory_presets.py");
    const auto text = script.loadFileAsString().toStdString();
    ASSERT_FALSE (text.empty()) << script.getFullPathName();

    // ("id", F(low, high, default[, step]))
    const std::regex entry (R"re(\("(\w+)", F\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+)(, -?[\d.]+)?\)\))re");
    CorvaneAudioProcessor processor;
    int compared = 0;
    for (auto it = std::sregex_iterator (text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it, ++compared)
        expectLayoutHas (processor, (*it)[1].str(), { std::stof ((*it)[2].str()), std::stof ((*it)[3].str()), std::stof ((*it)[4].str()) });
    EXPECT_GE (compared, 70) << "the generator's table was not found in its usual form";
}
