#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace corvane::ui::widgets
{
/** The matrix page's summary of one slot: its route, depth, mode and curve. It only paints. */
class MatrixSlotInspector final : public juce::Component
{
public:
    MatrixSlotInspector (juce::AudioProcessorValueTreeState& tree, int slot);

    /** Clamps to 1..8; true when the slot changed. */
    bool setSelectedSlot (int slot);
    int getSelectedSlot() const noexcept { return selectedSlot; }

    /** What the panel shows, as texts. */
    struct Texts
    {
        bool hasRoute = false;
        juce::String heading, route, depth, mode, curve;
    };
    Texts describe() const;

    void paint (juce::Graphics& g) override;

private:
    static void drawValueCell (juce::Graphics& g, juce::Rectangle<int> cell, const juce::String& label,
                               const juce::String& value);

    juce::AudioProcessorValueTreeState* tree;
    int selectedSlot = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MatrixSlotInspector)
};

/** The choice name at the parameter's current index, or the fallback for no choice or an index out of range. */
juce::String choiceTextOf (juce::AudioProcessorValueTreeState& tree, const juce::String& id, const juce::String& fallback);
} // namespace corvane::ui::widgets
