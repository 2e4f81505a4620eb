#include "dsp/ParameterBounds.h"
#include "processor/CorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

// The engine's bounds and the preset generator's table are copies of the layout's facts that a
// build cannot keep in step by itself: these tests do.
namespace
{
struct Facts
{
    float low, high, defaultValue;
};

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
    for (const auto* bounds : corvane::dsp::Bounds::all)
    {
        expectLayoutHas (processor, bounds->id, { bounds->low, bounds->high, bounds->defaultValue });
        const auto& range = processor.apvts.getParameter (bounds->id)->getNormalisableRange();
        const auto middle = range.convertFrom0to1 (0.5f);
        if (bounds->scale == corvane::dsp::FloatBounds::Scale::geometric)
            EXPECT_NEAR (middle, std::sqrt (bounds->low * bounds->high), 1e-3f * middle) << bounds->id;
        else
            EXPECT_NEAR (middle, 0.5f * (bounds->low + bounds->high), 1e-4f) << bounds->id;
    }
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
