#pragma once

#include "ui/ColourTokens.h"
#include "widgets/Theme.h"

#include <vector>

namespace corvane::testsupport
{
/** Tokens and the library theme are process-wide: each test that changes them puts them back. */
class ThemeStateGuard
{
public:
    ThemeStateGuard() : library (halvet::theme::current())
    {
        for (const auto& token : ui::colourTokenTable())
            tokens.push_back (*token.colour);
    }

    ~ThemeStateGuard()
    {
        size_t index = 0;
        for (const auto& token : ui::colourTokenTable())
            *token.colour = tokens[index++];
        halvet::theme::current().replaceWith (library);
    }

private:
    std::vector<juce::Colour> tokens;
    halvet::theme::Theme library;
};
} // namespace corvane::testsupport
