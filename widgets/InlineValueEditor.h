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

} // namespace halvet::widgets
