#pragma once

#include "Typography.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace halvet::widgets
{

/** What an inline chip shows this frame; filled by the chip for each paint. */
struct InlineChipState
{
    juce::String label;
    juce::String value;
    bool hovered = false;
    bool pressed = false;
    bool active = false;
    bool focused = false;
    bool enabled = true;
    bool drawSurface = true;
    int variant = 0; // 0 plain, 1 well, 2 accent
    int kind = 0;    // 0 slider, 1 toggle, 2 readout
    typography::TextStyle valueTextStyle = 5;
    juce::Colour valueColour;
    bool hasValueColour = false;
};

/** Where an inline chip's label and value go; the value is left out when it has no room. */
struct InlineChipTextLayout
{
    juce::Rectangle<int> labelBox;
    juce::Rectangle<int> valueBox;
    bool showsValue = true;
};

InlineChipTextLayout inlineChipTextLayout (juce::Rectangle<int> bounds, const InlineChipState& state);

/** The value as the chip draws it: in capitals, except a trailing unit of measure ("dB", "kHz",
    "ms" ...), which keeps its own case so that a level never reads "DB". */
juce::String inlineChipValueText (const juce::String& value);

/** The value's colour: the override when set, else text.primary, or text.disabled when disabled. */
juce::Colour inlineChipValueColour (const InlineChipState& state);

/** Paints any inline chip: surface and decorations, then the label left and the value right. */
void paintInlineChip (juce::Graphics& g, juce::Rectangle<int> bounds, const InlineChipState& state);

/** A compact value chip: drag up and down to change it, double-click to type a value. */
class InlineChipSlider : public juce::Slider
{
public:
    using ValueFormatter = std::function<juce::String (double)>;

    explicit InlineChipSlider (juce::String label);
    ~InlineChipSlider() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    void setLabel (juce::String text);
    void setVariant (int variant);
    void setValueFormatter (ValueFormatter formatter);
    void setValueTextStyle (typography::TextStyle style);

    InlineChipState currentState() const;
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    void closeEditor();

    juce::String label;
    ValueFormatter formatter;
    typography::TextStyle valueTextStyle = 5;
    int variant = 0;
    bool hovered = false;
    bool pressed = false;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<juce::TextEditor> inlineEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineChipSlider)
};

/** A compact on/off chip with a switch; clicking toggles it. */
class InlineChipToggle : public juce::Button
{
public:
    explicit InlineChipToggle (juce::String label);
    ~InlineChipToggle() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    void setValueTextStyle (typography::TextStyle style);

    InlineChipState stateFor (bool highlighted, bool down) const;

protected:
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::String label;
    std::function<juce::String (bool)> stateText;
    typography::TextStyle valueTextStyle = 5;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineChipToggle)
};

/** A label and value display that takes no clicks and draws no surface. */
class InlineChipReadout : public juce::Component
{
public:
    explicit InlineChipReadout (juce::String label);

    void setValueText (juce::String text);
    /** A colour set here stays for good. */
    void setValueColour (juce::Colour colour);
    void setValueTextStyle (typography::TextStyle style);

    InlineChipState currentState() const;
    void paint (juce::Graphics&) override;

private:
    juce::String label;
    juce::String valueText;
    juce::Colour valueColour;
    bool valueColourSet = false;
    typography::TextStyle valueTextStyle = 5;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineChipReadout)
};

} // namespace halvet::widgets
