#pragma once

#include "SectionHeader.h"

#include <functional>
#include <memory>

namespace halvet::widgets
{

/** A small upper-case caption above one control (not owned). */
class FieldBox : public juce::Component
{
public:
    explicit FieldBox (juce::String caption);

    void setContent (juce::Component* newContent);
    juce::Component* getContent() const noexcept { return content; }
    void setCompact (bool shouldBeCompact);
    /** Where the caption is drawn for the current size. */
    juce::Rectangle<int> captionBounds() const;
    const juce::String& getCaption() const noexcept { return caption; }

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String caption;
    juce::Component* content = nullptr;
    bool compact = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FieldBox)
};

/** A card's title row: the section header's card variant, transparent to the mouse. */
class SectionTitle : public SectionHeader
{
public:
    explicit SectionTitle (juce::String heading);
};

/** A signed amount -1..+1 as a bar growing left or right from a centre tick, with an optional
    percentage readout; when editable it is dragged, scrolled, stepped, reset and typed into. */
class BipolarBar : public juce::Component,
                   public juce::SettableTooltipClient
{
public:
    std::function<void()> onGestureStart;
    std::function<void (float)> onValueChange;
    std::function<void()> onGestureEnd;

    BipolarBar();
    ~BipolarBar() override;

    /** Clamps and stores; fires no callback. */
    void setValue (float newValue);
    float getValue() const noexcept { return value; }
    void setTrackWidth (int width);
    int getTrackWidth() const noexcept { return trackWidth; }
    void setShowsReadout (bool shouldShow);
    void setEditable (bool shouldBeEditable);
    bool isEditable() const noexcept { return editable; }
    bool isEditingValue() const noexcept { return valueEditor != nullptr; }
    juce::TextEditor* getValueEditor() const noexcept { return valueEditor.get(); }

    /** "+25 %", "-100 %", "0 %". */
    static juce::String readoutText (float value);
    /** The readout's box (2 px grown) as the last paint left it. */
    juce::Rectangle<int> getReadoutArea() const noexcept { return readoutArea; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void paint (juce::Graphics&) override;

private:
    void setValueFromUser (float newValue);
    void changeAsGesture (float newValue);
    float valueAtPointer (const juce::MouseEvent&) const;
    void openValueEditor();
    void closeValueEditor();

    float value = 0.0f;
    int trackWidth = 252;
    bool showsReadout = true;
    bool editable = false;
    bool dragging = false;
    bool hovered = false;
    juce::Rectangle<int> readoutArea;
    std::unique_ptr<juce::TextEditor> valueEditor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BipolarBar)
};

} // namespace halvet::widgets
