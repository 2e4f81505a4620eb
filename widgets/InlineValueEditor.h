#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace halvet::widgets
{

namespace inline_value_editor
{
    struct Config
    {
        juce::String text;
        juce::Font font { juce::Font (14.0f) };
        juce::Justification justification { juce::Justification::centred };
        std::optional<juce::Colour> textColour;
        std::optional<juce::Colour> highlightColour;
        std::optional<juce::Colour> backgroundColour;
        std::optional<juce::Colour> outlineColour;
        std::optional<juce::Colour> focusedOutlineColour;
        juce::BorderSize<int> border { 1, 8, 1, 8 };
        int indentX = 0;
        int indentY = 0;
        std::function<void (const juce::String&)> onCommit;
        std::function<void()> onCancel;
    };

    /** Opens a focused single-line editor over `bounds` in `parent`, pre-filled and selected.
        Return or losing focus commits, Escape cancels; the caller owns the editor and closes
        it in both callbacks. */
    std::unique_ptr<juce::TextEditor> begin (juce::Component& parent, juce::Rectangle<int> bounds, Config config);
} // namespace inline_value_editor

/** Typed text as a value in a control's range: units (kHz, Hz, dB, cents, s), a "k"
    multiplier and percentages; nothing when the text holds no number. Clamped, never rejected. */
std::optional<double> parseTypedValue (juce::String text, double minimum, double maximum);

/** Typed text as a value of a control that shows its values through `shownAs`: the text is read
    the way the control writes it, so whatever it shows, typed back, gives that value. A bare number
    is in the unit shown for `current` ("40" where the control reads "25%" is 40 %); a unit typed
    along converts ("250 ms" where it reads seconds). Where the shown numbers are not a straight
    line over the range (a gain in decibels), the text is read as above. */
std::optional<double> parseTypedValue (juce::String text, double minimum, double maximum,
                                       const std::function<juce::String (double)>& shownAs, double current);

} // namespace halvet::widgets
