/*
 * Reads the factory preset generator script from the source tree. A regular expression finds each
 * ("id", F(low, high, default[, step])) entry, and each match is checked against the float
 * parameter's range start, end and plain default. At least 70 matches are required, so a change to
 * the script's layout cannot pass by matching nothing.
 */
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

// The preset generator's table is a copy of the layout's facts that a build cannot keep in step by
// itself: this test does.
namespace
{
struct Facts
{
    float low, high, defaultValue;
};

void expectLayoutHas (CorvaneAudioProcessor& processor, const juce::String& id, Facts expected)
{
    // Each id the script names must be a float parameter; a choice, a switch or an unknown id
    // fails here.
    auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (processor.apvts.getParameter (id));
    ASSERT_NE (parameter, nullptr) << id;
    const juce::RangedAudioParameter& ranged = *parameter;
    const auto& range = ranged.getNormalisableRange();
    EXPECT_FLOAT_EQ (range.start, expected.low) << id;
    EXPECT_FLOAT_EQ (range.end, expected.high) << id;
    // The tolerance is 1e-4 of the default's size, but never less than 1e-4. A default of 20000
    // allows 2, while a default of 0.5 allows 1e-4, covering the normalised round trip.
    EXPECT_NEAR (range.convertFrom0to1 (ranged.getDefaultValue()), expected.defaultValue,
                 1e-4f * std::max (1.0f, std::abs (expected.defaultValue)))
        << id;
}
} // namespace

TEST (ParameterFacts, PresetGeneratorSpellsEachFloatAsTheLayoutDoes)
{
    const auto script = juce::File (CORVANE_SOURCE_DIR).getChildFile ("tools/presets/make_factory_presets.py");
    const auto text = script.loadFileAsString().toStdString();
    ASSERT_FALSE (text.empty()) << script.getFullPathName();

    // ("id", F(low, high, default[, step]))
    const std::regex entry (R"re(\("(\w+)", F\((-?[\d.]+), (-?[\d.]+), (-?[\d.]+)(, -?[\d.]+)?\)\))re");
    CorvaneAudioProcessor processor;
    int compared = 0;
    // Capture groups 2–4 hold low, high and default; the optional step group is not compared.
    for (auto it = std::sregex_iterator (text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it, ++compared)
        expectLayoutHas (processor, (*it)[1].str(), { std::stof ((*it)[2].str()), std::stof ((*it)[3].str()), std::stof ((*it)[4].str()) });
    EXPECT_GE (compared, 70) << "the generator's table was not found in its usual form";
}
