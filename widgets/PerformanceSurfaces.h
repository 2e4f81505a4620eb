#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace halvet::widgets
{

/** The common part of the live gesture surfaces: a value with a text at the top, a label at the
    bottom, press/drag/release gestures and arrow keys. Knows nothing of parameters or MIDI. */
class PerformanceSurface : public juce::Component
{
public:
    std::function<void()> onGestureStart;
    std::function<void (float)> onValueChange;
    std::function<void()> onGestureEnd;

    /** Sets the label, the accessible title and the help text. */
    void setLabel (juce::String newLabel);
    const juce::String& getLabel() const noexcept { return label; }
    void setValueFormatter (std::function<juce::String (float)> formatter);

    /** Clamps to the surface's range; does nothing when equal to the current value. */
    void setValue (float newValue, bool notify);
    float getValue() const noexcept { return value; }
    bool isDragging() const noexcept { return dragging; }

    /** The text drawn in the top strip. */
    juce::String valueText() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void paint (juce::Graphics&) override;

protected:
    enum class Kind { slider, wheel, pad };

    PerformanceSurface (Kind, juce::String label, const juce::String& title, int width);

    /** Panel, outline, value text and label; returns the height of the top strip. */
    float paintCommon (juce::Graphics&);
    virtual void paintBody (juce::Graphics&, float topStrip) = 0;

private:
    float minimum() const noexcept { return kind == Kind::wheel ? -1.0f : 0.0f; }
    float valueAtPointer (const juce::MouseEvent&) const;
    void followPointer (const juce::MouseEvent&);

    const Kind kind;
    juce::String label;
    std::function<juce::String (float)> valueFormatter;
    float value = 0.0f;
    bool hovered = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceSurface)
};

/** A vertical strip holding a value 0..1 where it is left (modulation wheel, velocity). */
class PerformanceSlider : public PerformanceSurface
{
public:
    PerformanceSlider();

private:
    void paintBody (juce::Graphics&, float topStrip) override;
};

/** A bipolar strip -1..+1 that springs back to 0 on release (pitch bend). */
class PerformanceWheel : public PerformanceSurface
{
public:
    PerformanceWheel();

private:
    void paintBody (juce::Graphics&, float topStrip) override;
};

/** A square pad whose touch height sets 0..1, back to 0 on release (channel pressure). */
class PressurePad : public PerformanceSurface
{
public:
    PressurePad();

private:
    void paintBody (juce::Graphics&, float topStrip) override;
};

} // namespace halvet::widgets
