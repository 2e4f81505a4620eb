#include "processor/ParameterLayout.h"
#include "tests/support/QuietProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

// A host or a saved state hands a plain value back; converting it to 0..1 and back must land on
// the same value, or every reload of a project nudges the sound.
TEST (ParameterRanges, EveryReachableValueSurvivesAReload)
{
    testsupport::QuietProcessor holder;
    juce::AudioProcessorValueTreeState tree (holder, nullptr, "PARAMS", corvane::createParameterLayout());

    int checked = 0;
    for (auto* parameter : holder.getParameters())
    {
        auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter);
        if (floatParameter == nullptr)
            continue;

        const auto& range = floatParameter->getNormalisableRange();
        for (int i = 0; i <= 4000; ++i)
        {
            const auto value = range.snapToLegalValue (range.convertFrom0to1 ((float) i / 4000.0f));
            const auto reloaded = range.snapToLegalValue (range.convertFrom0to1 (range.convertTo0to1 (value)));
            ASSERT_EQ (reloaded, value) << floatParameter->getParameterID() << " at " << i;
            ++checked;
        }
    }
    EXPECT_EQ (checked, 193 * 4001);
}

// Hosts are outside input: a NaN from automation must never reach the sound as a NaN value.
TEST (ParameterRanges, NotANumberFromAHostBecomesTheRangeStart)
{
    testsupport::QuietProcessor holder;
    juce::AudioProcessorValueTreeState tree (holder, nullptr, "PARAMS", corvane::createParameterLayout());

    for (auto* parameter : holder.getParameters())
        if (auto* floatParameter = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            floatParameter->setValueNotifyingHost (std::nanf (""));
            const auto raw = tree.getRawParameterValue (floatParameter->getParameterID())->load();
            EXPECT_EQ (raw, floatParameter->getNormalisableRange().start) << floatParameter->getParameterID();
            EXPECT_FALSE (std::isnan (parameter->getValue())) << floatParameter->getParameterID();
        }
}
