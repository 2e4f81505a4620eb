/*
 * Joins a number and its unit, with a space before unit words but none before signs.
 */
#include "UnitText.h"

namespace halvet::widgets
{
juce::String withUnit (const juce::String& number, const juce::String& unit)
{
    const auto isSign = unit == "%" || unit == juce::String::fromUTF8 ("\xc2\xb0");
    // An empty unit yields the bare number.
    return isSign || unit.isEmpty() ? number + unit : number + " " + unit;
}
} // namespace halvet::widgets
