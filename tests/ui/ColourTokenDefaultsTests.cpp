/*
 * Checks the static start-value table of the colour tokens: the number of distinct names, a few
 * base values, the alpha bytes of the derived fills, derived marks that copy a base token, and two
 * fixed constants.
 */
#include "ui/ColourTokenDefaults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace corvane::ui;

namespace
{
// Returns the argb of the first entry with that name. A missing name records a failure and returns
// 0, so the caller's comparison fails too.
juce::uint32 startValue (const std::string& name)
{
    for (const auto& token : colourTokenStartValues)
        if (name == token.name)
            return token.argb;
    ADD_FAILURE() << "no token " << name;
    return 0;
}
} // namespace

TEST (ColourTokenDefaults, BaseAndDerivedStartValues)
{
    // Keyed by name, so a duplicated name counts once and 50 means 50 distinct names.
    std::map<std::string, juce::uint32> unique;
    for (const auto& token : colourTokenStartValues)
        unique[token.name] = token.argb;
    EXPECT_EQ (unique.size(), 50u);

    EXPECT_EQ (startValue ("bg.ground"), 0xff030d0au);
    EXPECT_EQ (startValue ("accent.live"), 0xffff3c76u);
    EXPECT_EQ (startValue ("source.dcw2"), 0xffb98cffu);

    // Alpha 0.72, 0.76 and 0.78 of the control fill round to the bytes 184, 194 and 199.
    EXPECT_EQ (startValue ("control.valueBg"), 0xb80d2a2fu);
    EXPECT_EQ (startValue ("control.toggleBg"), 0xc20d2a2fu);
    EXPECT_EQ (startValue ("control.dropdownBg"), 0xc70d2a2fu);
    EXPECT_EQ (startValue ("control.toggleMark"), startValue ("accent.primary"));
    EXPECT_EQ (startValue ("control.dropdownMark"), startValue ("control.text"));
    EXPECT_EQ (startValue ("control.valueMark"), startValue ("control.value"));
    EXPECT_EQ (startValue ("control.buttonBgActive"), startValue ("control.fillActive"));

    EXPECT_EQ (fixed_colours::hoverWash, 0x12ffffffu);
    EXPECT_EQ (corvaneHierarchyTier.toString(), "corvaneHierarchyTier");
}
